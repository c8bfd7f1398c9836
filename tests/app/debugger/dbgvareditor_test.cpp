// The variable editor: its input checks and conversions, the bytes it writes
// to the device, the keys it lets through and its Ok button while the device runs.
#include "app/common/constants.h"
#include "debugrunfixture.h"

#include "app/debugger/dbgvareditor.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

// Registered so the display style can be a column of the data-driven rows.
Q_DECLARE_METATYPE(TDisplayStyle)

class DbgVarEditorTest : public QObject {
    Q_OBJECT
private slots:
    // Each slot builds its own fixture and watches, so no state passes from one check to the next.
    void editorWritesValues_data();
    void editorWritesValues();
    void editorFiltersKeys();
    void editorOkIsDisabledWhileTheDeviceRuns();
    void modalFormPicksTheVariableAndStyle();
    void readOnlyValuesSaySo_data();
    void readOnlyValuesSaySo();
};

void DbgVarEditorTest::editorWritesValues_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<TDisplayStyle>("style");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("message");  // the box shown, empty for none
    QTest::addColumn<bool>("stays");       // the editor stays open
    QTest::addColumn<QString>("written");  // what reaches the device, empty for nothing
    QTest::addColumn<QByteArray>("mirror"); // the debug memory from the variable's address on

    // A refused input shows one of these texts, keeps the editor open and writes nothing.
    const QString noPrefix = QStringLiteral("Wrong format, value must start with \"0x\"");
    const QString twoX = QStringLiteral("Wrong format, too many \"x\" in value");
    const QString lineError = QStringLiteral("Input line has an error, check for not allowed empty lines");
    // A hex value needs the 0x prefix, in either case, and exactly one x.
    QTest::newRow("hex without 0x") << "b" << TDisplayStyle::dsHex << "1A" << noPrefix << true << "" << QByteArray(1, 0);
    QTest::newRow("hex with two x") << "b" << TDisplayStyle::dsHex << "0x0x1" << twoX << true << "" << QByteArray(1, 0);
    // A write reads W, the address in four hex digits, the byte count in two, then the bytes: byte
    // b at 0x0005 set to 0x1A gives W0005011A.
    QTest::newRow("hex byte") << "b" << TDisplayStyle::dsHex << "0x1A" << "" << false << "W0005011A" << QByteArray("\x1A", 1);
    QTest::newRow("hex prefix in capitals") << "b" << TDisplayStyle::dsHex << "0X2b" << "" << false << "W0005012B"
                                            << QByteArray("\x2B", 1);
    // 300 does not fit a byte and is kept modulo 256: 300 - 256 = 44 = 0x2C.
    QTest::newRow("decimal byte wraps") << "b" << TDisplayStyle::dsDez << "300" << "" << false << "W0005012C"
                                        << QByteArray("\x2C", 1);
    // A word goes out most significant byte first: 4660 = 0x1234, sent and mirrored as 12 34.
    QTest::newRow("decimal word") << "w" << TDisplayStyle::dsDez << "4660" << "" << false << "W0006021234"
                                  << QByteArray("\x12\x34", 2);
    QTest::newRow("float with comma") << "f" << TDisplayStyle::dsFloat << "1,5"
                                      << "Please use the decimal dot \".\" for your input value" << true << ""
                                      << QByteArray(4, 0);
    // 1.5 is the single-precision pattern 0x3FC00000, mirrored most significant byte first; only
    // the address and size of the command are compared.
    QTest::newRow("float") << "f" << TDisplayStyle::dsFloat << "1.5" << "" << false << "W000804" << QByteArray("\x3F\xC0\x00\x00", 4);
    // Buffer values are separated by spaces; bytes the input does not reach stay 0.
    QTest::newRow("buffer decimal") << "buf" << TDisplayStyle::dsDez << "1 2 3" << "" << false << "W000C04010203"
                                    << QByteArray("\x01\x02\x03\x00", 4);
    // An empty value between commas shows the line error, yet the editor closes and the bytes
    // before it, here 01, are still written.
    QTest::newRow("buffer empty value") << "buf" << TDisplayStyle::dsDez << "1,,2" << lineError << false << "W000C0401"
                                        << QByteArray("\x01\x00\x00\x00", 4);
    QTest::newRow("buffer hex") << "buf" << TDisplayStyle::dsHex << "0x0A 0xff" << "" << false << "W000C040AFF"
                                << QByteArray("\x0A\xFF\x00\x00", 4);
    // Values past the variable's four bytes are dropped, not written beyond it.
    QTest::newRow("buffer longer than the variable") << "buf" << TDisplayStyle::dsDez << "1 2 3 4 5 6" << "" << false
                                                     << "W000C0401020304" << QByteArray("\x01\x02\x03\x04", 4);
    // A buffer in text view cannot be saved: the box says so and the editor closes without
    // writing.
    QTest::newRow("buffer as text") << "buf" << TDisplayStyle::dsAscii << "AB"
                                    << "Saving a value using this format is not supported yet, use Hex or Dez instead."
                                    << false << "" << QByteArray(4, 0);
}

void DbgVarEditorTest::editorWritesValues()
{
    QFETCH(QString, name);
    QFETCH(TDisplayStyle, style);
    QFETCH(QString, input);
    QFETCH(QString, message);
    QFETCH(bool, stays);
    QFETCH(QString, written);
    QFETCH(QByteArray, mirror);

    TDebugRunFixture f;
    StartStopped(f);
    const auto variable = Watch(f, name.toStdString(), style);
    TDbgVarEditor &editor = *f.ui.VarEditor;
    // Given an item, the editor opens without blocking, so the test can fill it in and press OK
    // itself.
    editor.execute(variable, true);
    // A buffer is edited in the multi-line field, every other variable in the one-line field.
    if (name == QLatin1String("buf"))
        editor.SynEdit1->setPlainText(input);
    else
        editor.Edit1->setText(input);
    // Earlier traffic is cleared so written() holds only what OK sends.
    f.port.clearWritten();
    editor.ButtonOkClick();

    // Only the first box shown is compared; no box at all counts as an empty message.
    QCOMPARE(f.boxes.isEmpty() ? QString() : f.boxes.first(), message);
    QCOMPARE(editor.isVisible(), stays);
    // Only the first characters, as many as the expected command has, are compared.
    QCOMPARE(QString::fromStdString(f.port.written().substr(0, static_cast<std::size_t>(written.size()))), written);
    const TDbgMemory &memory = f.controller.debugger().Memory();
    // The debugger's memory copy is checked byte by byte from the variable's address, so the view
    // reflects what was sent.
    for (int i = 0; i < mirror.size(); ++i)
        QCOMPARE(memory.GetByte(f.symbols.lookup(name.toStdString())->Value + i),
                 static_cast<std::uint8_t>(mirror[i]));
}

void DbgVarEditorTest::editorFiltersKeys()
{
    TDebugRunFixture f;
    StartStopped(f);
    TDbgVarEditor &editor = *f.ui.VarEditor;
    editor.execute(Watch(f, "b", TDisplayStyle::dsDez), true);
    editor.Edit1->clear();
    // Keys are filtered by the chosen style: in decimal x, A and '-' are dropped, leaving 12; in
    // hex only the 0x prefix and hex digits pass, so g and '.' are dropped.
    QTest::keyClicks(editor.Edit1, QStringLiteral("1x2A-"));
    QCOMPARE(editor.Edit1->text(), QStringLiteral("12"));
    editor.rbHex->click();
    editor.Edit1->clear();
    QTest::keyClicks(editor.Edit1, QStringLiteral("0x1Ag."));
    QCOMPARE(editor.Edit1->text(), QStringLiteral("0x1A"));
    // A float variable enables the float view and disables decimal; its filter keeps digits and
    // the dot but drops '-' and 'e'.
    editor.execute(Watch(f, "f", TDisplayStyle::dsFloat), true);
    QVERIFY(editor.rbFloat->isEnabled());
    QVERIFY(!editor.rbDez->isEnabled());
    editor.Edit1->clear();
    QTest::keyClicks(editor.Edit1, QStringLiteral("-1.5e"));
    QCOMPARE(editor.Edit1->text(), QStringLiteral("1.5"));
}

// Without an item the form is modal: it offers the variables, and what is
// chosen when OK closes it becomes the new item; a cancelled form picks nothing.
void DbgVarEditorTest::modalFormPicksTheVariableAndStyle()
{
    TDebugRunFixture f;
    StartStopped(f);
    TDbgVarEditor &editor = *f.ui.VarEditor;
    QStringList offered;
    // The hook stands in for the modal run: it records the offered names, picks w in hex and
    // accepts.
    f.prompts.onVariableEditor = [&offered](TDbgVarEditor &form) {
        for (int i = 0; i < form.ComboBox1->count(); ++i)
            offered << form.ComboBox1->itemText(i);
        form.ComboBox1->setCurrentText(QStringLiteral("w"));
        form.rbHex->setChecked(true);
        return int(QDialog::Accepted);
    };
    // Accepting returns true, and the choice made in the form becomes the editor's item.
    QVERIFY(editor.execute(nullptr, false));
    QVERIFY(offered.contains(QStringLiteral("w")));
    QCOMPARE(QString::fromStdString(editor.Item()->VarName), QStringLiteral("w"));
    QCOMPARE(editor.Item()->Style, TDisplayStyle::dsHex);

    f.prompts.onVariableEditor = [](TDbgVarEditor &) { return int(QDialog::Rejected); };
    QVERIFY(!editor.execute(nullptr, false));
}

void DbgVarEditorTest::editorOkIsDisabledWhileTheDeviceRuns()
{
    TDebugRunFixture f;
    StartStopped(f);
    TDbgVarEditor &editor = *f.ui.VarEditor;
    editor.execute(Watch(f, "b", TDisplayStyle::dsDez), true);
    QVERIFY(editor.ButtonOk->isEnabled());
    // Continue sets the device running; a few pump cycles let the editor hear of it.
    f.action(ActionId::actContinue)->trigger();
    f.pump.runFor(2);
    // While the device runs, OK stays disabled, so no value can be written.
    QVERIFY(!editor.ButtonOk->isEnabled());
    f.action(ActionId::actStop)->trigger();
    QVERIFY(f.waitStopped());
    f.pump.runFor(10); // the editor hears of the stop through a posted call

    QVERIFY(editor.ButtonOk->isEnabled());
}

void DbgVarEditorTest::readOnlyValuesSaySo_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("button"); // the style clicked
    QTest::addColumn<bool>("readOnly");
    // Text view is read-only for both kinds, and a float can be changed only in its float view,
    // not in hex.
    QTest::newRow("byte as text") << "b" << "rbAscii" << true;
    QTest::newRow("byte in hex") << "b" << "rbHex" << false;
    QTest::newRow("buffer as text") << "buf" << "rbAscii" << true;
    QTest::newRow("buffer in decimal") << "buf" << "rbDez" << false;
    QTest::newRow("float in hex") << "f" << "rbHex" << true;
    QTest::newRow("float as float") << "f" << "rbFloat" << false;
}

// A value field that cannot be changed in the chosen view says so in its
// hint; an editable one has no such hint.
void DbgVarEditorTest::readOnlyValuesSaySo()
{
    QFETCH(QString, name);
    QFETCH(QString, button);
    QFETCH(bool, readOnly);
    TDebugRunFixture f;
    StartStopped(f);
    TDbgVarEditor &editor = *f.ui.VarEditor;
    editor.execute(Watch(f, name.toStdString(), TDisplayStyle::dsDez), true);
    const QHash<QString, QRadioButton *> buttons{{QStringLiteral("rbHex"), editor.rbHex},
                                                 {QStringLiteral("rbDez"), editor.rbDez},
                                                 {QStringLiteral("rbAscii"), editor.rbAscii},
                                                 {QStringLiteral("rbFloat"), editor.rbFloat}};
    QRadioButton *style = buttons.value(button);
    style->click();
    const bool buffer = name == QLatin1String("buf");
    QWidget *field = buffer ? static_cast<QWidget *>(editor.SynEdit1) : editor.Edit1;
    const bool fieldReadOnly = buffer ? editor.SynEdit1->isReadOnly() : editor.Edit1->isReadOnly();
    QCOMPARE(fieldReadOnly, readOnly);
    // The two fields use slightly different hints: the buffer's ends with a full stop, the
    // one-line field's does not.
    const QString hint = buffer ? QStringLiteral("Not editable in this view.") : QStringLiteral("Not editable in this view");
    QCOMPARE(field->toolTip(), readOnly ? hint : QString());
    editor.reject();
}

QTEST_MAIN(DbgVarEditorTest)
#include "dbgvareditor_test.moc"
