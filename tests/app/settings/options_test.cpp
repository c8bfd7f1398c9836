// The settings store: values by control kind, names ignoring case, the
// boolean and integer readers, and the check box stored as a string.
#include "app/common/languageselect.h"
#include "app/settings/options.h"
#include "apptestsupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTableWidget>
#include <QtTest>

namespace {
// A page with one control of every kind the store handles.
struct TTestPage {
    // Builds a parentless page with one control of each kind; the combo holds COM1 twice so a read
    // can show which duplicate is chosen, and the check box starts checked so its design state can
    // be told apart from a stored one; each test deletes the page itself.
    explicit TTestPage(const char *name = "TestPage")
    {
        page = new QWidget;
        page->setObjectName(QString::fromLatin1(name));
        edit = new QLineEdit(QStringLiteral("design"), page);
        edit->setObjectName(QStringLiteral("Fontname"));
        combo = new QComboBox(page);
        combo->setObjectName(QStringLiteral("PortNumber"));
        combo->addItems({QStringLiteral("offline"), QStringLiteral("COM1"), QStringLiteral("COM1")});
        check = new QCheckBox(page);
        check->setObjectName(QStringLiteral("ToolbarList"));
        check->setChecked(true);
        radio = new QRadioButton(page);
        radio->setObjectName(QStringLiteral("Radio"));
        list = new QListWidget(page);
        list->setObjectName(QStringLiteral("Files"));
        grid = new QTableWidget(3, 2, page);
        grid->setObjectName(QStringLiteral("Grid"));
    }
    // Owns every other control through Qt parenting, so deleting it frees them all.
    QWidget *page;
    QLineEdit *edit;
    QComboBox *combo;
    QCheckBox *check;
    QRadioButton *radio;
    QListWidget *list;
    QTableWidget *grid;
};

// Registers the page, whose object name becomes the settings group; without setFieldBusName, Read
// throws, as readWithoutProductNameFails shows.
std::unique_ptr<TOptions> NewOptions(TTestPage &p)
{
    auto options = std::make_unique<TOptions>();
    options->setFieldBusName(QStringLiteral("Veltrix.3"));
    options->RegisterSheet(p.page);
    return options;
}
} // namespace

class OptionsTest : public QObject {
    Q_OBJECT
private slots:
    // Stores through one options object, destroys it and its page, then reads into a fresh page
    // with the same names, so the values can only come from the store.
    void storesAndReadsEveryControlKind()
    {
        TPromptRecorder recorder;
        {
            TTestPage p;
            auto options = NewOptions(p);
            recorder.answerFor(*options);
            p.edit->setText(QStringLiteral("Mono"));
            p.combo->setCurrentIndex(2);
            p.check->setChecked(false);
            p.radio->setChecked(true);
            p.list->addItems({QStringLiteral("/a"), QStringLiteral("/b")});
            p.grid->setItem(1, 1, new QTableWidgetItem(QStringLiteral("cell")));
            // Each control is stored under Page/Name; the list is stored as a count plus Files(i)
            // entries, and the grid as GridRows plus Grid[row:col] entries for filled cells only.
            options->Store();
            options.reset();
            delete p.page;
        }
        QSettings reg;
        QCOMPARE(reg.value(QStringLiteral("TestPage/Fontname")).toString(), QStringLiteral("Mono"));
        QCOMPARE(reg.value(QStringLiteral("TestPage/ToolbarList")).toInt(), 0);
        QCOMPARE(reg.value(QStringLiteral("TestPage/Files")).toInt(), 2);
        QCOMPARE(reg.value(QStringLiteral("TestPage/Files(1)")).toString(), QStringLiteral("/b"));
        QCOMPARE(reg.value(QStringLiteral("TestPage/GridRows")).toInt(), 3);
        QCOMPARE(reg.value(QStringLiteral("TestPage/Grid[1:1]")).toString(), QStringLiteral("cell"));
        // The empty cell at 0,0 was never written, so only filled cells reach the store.
        QVERIFY(!reg.contains(QStringLiteral("TestPage/Grid[0:0]")));

        TTestPage q;
        auto options = NewOptions(q);
        recorder.answerFor(*options);
        options->Read();
        QCOMPARE(q.edit->text(), QStringLiteral("Mono"));
        QCOMPARE(q.combo->currentIndex(), 2); // the last item equal to the text
        QVERIFY(!q.check->isChecked());
        QVERIFY(q.radio->isChecked());
        QCOMPARE(q.list->count(), 2);
        QCOMPARE(q.grid->item(1, 1)->text(), QStringLiteral("cell"));
        QVERIFY(recorder.messages.isEmpty());
        delete q.page;
    }

    // Nothing stored: edits and combos empty, check boxes keep their design state.
    void firstReadOfEmptyStore()
    {
        TPromptRecorder recorder;
        TTestPage p;
        auto options = NewOptions(p);
        recorder.answerFor(*options);
        // Only the check box keeps its design state; the edit's "design" text is cleared because
        // nothing is stored for it.
        options->Read();
        QCOMPARE(p.edit->text(), QString());
        QVERIFY(p.check->isChecked());
        QVERIFY(!p.radio->isChecked());
        QCOMPARE(p.list->count(), 0);
        delete p.page;
    }

    // A check box value stored as text that is not a number reads as unchecked, and Read writes it
    // back as 0.
    void checkBoxStoredAsTextBecomesZero()
    {
        TPromptRecorder recorder;
        QSettings()
            .setValue(QStringLiteral("TestPage/ToolbarList"), QStringLiteral("yes"));
        TTestPage p;
        auto options = NewOptions(p);
        recorder.answerFor(*options);
        options->Read();
        QVERIFY(!p.check->isChecked());
        QCOMPARE(QSettings()
                     .value(QStringLiteral("TestPage/ToolbarList"))
                     .toInt(),
                 0);
        delete p.page;
    }

    void propertiesByNameIgnoringCase()
    {
        TPromptRecorder recorder;
        // A language is set before the lookups, and the missing-setting and not-a-number errors
        // below are compared as exact English text.
        LanguageSelect language;
        language.readDefaultLang();
        TTestPage p;
        auto options = NewOptions(p);
        recorder.answerFor(*options);
        options->setLanguage(&language);
        // A check box's value reads as the text "1" or "0", not as a boolean.
        QCOMPARE(options->GetProp(QStringLiteral("toolbarlist")), QStringLiteral("1"));
        QCOMPARE(options->GetProp(QStringLiteral("FONTNAME")), QStringLiteral("design"));
        p.edit->clear();
        QVERIFY(options->GetBoolProp(QStringLiteral("FontName"))); // an empty text is true
        QVERIFY(!options->GetBoolProp(QStringLiteral("NoSuchSetting")));
        try {
            (void)options->GetProp(QStringLiteral("NoSuchSetting"));
            QFAIL("no exception");
        } catch (const std::exception &e) {
            QCOMPARE(QString::fromStdString(e.what()), QStringLiteral("The setting NoSuchSetting does not exist."));
        }
        try {
            (void)options->GetIntProp(QStringLiteral("Fontname"));
            QFAIL("no exception");
        } catch (const std::exception &e) {
            QCOMPARE(QString::fromStdString(e.what()), QStringLiteral("The setting is not a whole number: Fontname"));
        }
        // SetProp stores every control of every page at once.
        p.radio->setChecked(true);
        // The number goes into the line edit as the text "12", which GetIntProp reads back below;
        // the radio button checked just before is stored in the same pass.
        options->SetIntProp(QStringLiteral("fontname"), 12);
        QSettings reg;
        QCOMPARE(reg.value(QStringLiteral("TestPage/Fontname")).toString(), QStringLiteral("12"));
        QCOMPARE(reg.value(QStringLiteral("TestPage/Radio")).toInt(), 1);
        QCOMPARE(options->GetIntProp(QStringLiteral("FontName")), 12);
        // Setting a check box through its name, in any case, also changes the control itself.
        options->SetBoolProp(QStringLiteral("ToolBarList"), false);
        QVERIFY(!p.check->isChecked());
        delete p.page;
    }

    // A TOptions without setFieldBusName throws std::runtime_error on Read, whereas NewOptions
    // always sets it.
    void readWithoutProductNameFails()
    {
        TPromptRecorder recorder;
        TOptions options;
        recorder.answerFor(options);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, options.Read());
    }
};

QTEST_MAIN(OptionsTest)
#include "options_test.moc"
