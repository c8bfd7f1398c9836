// Parameter dialogs of the sample profiles shown as Qt dialogs while a command is inserted.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <Qsci/qsciscintilla.h>

#include <functional>

#include "app/editor/editorcommands.h"
#include "app/language/dialogwindow.h"
#include "apptestsupport.h"
#include "pipeline/languagecontext.h"


// Loads the sample profiles once and shares one TDialogWindow, whose help requests are collected
// in FHelp; each test gets a new editor and a new TEditorCommands.
class DialogTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void okStoresTheValuesAndInsertsTheRebuiltText();
    void escapeInsertsNothing();
    void choosingAParameterOffersItsValues();

private:
    std::unique_ptr<TLanguageContext> FContext;
    TDialogWindow *FWindow = nullptr;
    QsciScintilla *FEditor = nullptr;
    TEditorCommands *FCommands = nullptr;
    QStringList FHelp;
};

void DialogTest::initTestCase()
{
    FContext = std::make_unique<TLanguageContext>();
    TPD_Init &loader = FContext->PD_Init();
    // The loader reads the profile files in the config directory of the source tree; the tests
    // below rely on its Delay and Set commands and their dialogs.
    loader.ProgramDir = VELTRIX_SOURCE_DIR "/";
    loader.Files = {VELTRIX_SOURCE_DIR "/config/"};
    loader.ReadFilesFromDir();
    QVERIFY(loader.success);
    QVERIFY(FContext->DialogList().count() > 0);
    FWindow = new TDialogWindow;
    connect(FWindow, &TDialogWindow::helpRequested, this, [this](const QString &topic) { FHelp.append(topic); });
}

void DialogTest::cleanupTestCase()
{
    delete FCommands;
    FCommands = nullptr;
    FContext.reset();
}

void DialogTest::init()
{
    // A new editor per test makes each test start from empty text; the commands object is deleted
    // first because it was built on the old editor.
    delete FCommands;
    delete FEditor;
    FEditor = new QsciScintilla;
    FCommands = new TEditorCommands(*FContext, FEditor);
    // The one shared window is the dialog host of each new TEditorCommands.
    FCommands->setDialogHost({FWindow, nullptr});
    FHelp.clear();
}

void DialogTest::okStoresTheValuesAndInsertsTheRebuiltText()
{
    // The window has compiled a script: inserting a command leaves its symbols.
    FContext->Compiler().ShowNotes = false;
    (void)CompileScript(*FContext, "Var keep : word;\r\nMoveWord(keep, 1);\r\n", "window.oss");
    // The compile above has put keep in the symbol table, so the end of the test can show that the
    // dialog's own symbols leave the window's symbols in place.
    QVERIFY(FContext->SymbolTable().lookup("keep"));
    TCommandItem *delay = FContext->ScriptItems().FindItem("Delay");
    QVERIFY(delay);
    QString shown;
    // WhenModal is set up before insertItem; inside the open dialog its callback reads the default
    // 100 from DelayEdit, types 250 and presses OK.
    WhenModal([&](QWidget *dialog) {
        auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("DelayEdit"));
        shown = edit->text();
        edit->setText(QStringLiteral("250"));
        dialog->findChild<QPushButton *>(QStringLiteral("DelayOk"))->click();
    });
    FCommands->insertItem(delay);
    QCOMPARE(shown, QStringLiteral("100"));
    // The inserted text is rebuilt from the syntax with the new value and ends in CR LF.
    QCOMPARE(FEditor->text(), QStringLiteral("Delay ( 250 ) ; \r\n"));
    // The dialog ran over symbols of its own: the window's compiled symbols are untouched.
    QVERIFY(!FContext->SymbolTable().lookup("_ms"));
    QVERIFY(FContext->SymbolTable().lookup("keep"));
    // The shared window takes the command's name as its title.
    QCOMPARE(FWindow->windowTitle(), QStringLiteral("Delay"));
}

void DialogTest::escapeInsertsNothing()
{
    WhenModal([](QWidget *dialog) {
        dialog->findChild<QLineEdit *>(QStringLiteral("DelayEdit"))->setText(QStringLiteral("7"));
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    // Escape closes the dialog after the edit, so the typed 7 goes nowhere: InsertCommand returns
    // false, the editor stays empty and _ms never appears.
    QVERIFY(!FCommands->InsertCommand("Delay ( 100 ) ;"));
    QCOMPARE(FEditor->text(), QString());
    QVERIFY(!FContext->SymbolTable().lookup("_ms"));
}

// The parameter box lists the command's parameters; another parameter refills the value box.
void DialogTest::choosingAParameterOffersItsValues()
{
    QStringList parameters, values, parityValues;
    QString selectedValue;
    WhenModal([&](QWidget *dialog) {
        auto *parameterBox = dialog->findChild<QComboBox *>(QStringLiteral("ParamBox"));
        auto *valueBox = dialog->findChild<QComboBox *>(QStringLiteral("ValueBox"));
        for (int i = 0; i < parameterBox->count(); ++i)
            parameters.append(parameterBox->itemText(i));
        for (int i = 0; i < valueBox->count(); ++i)
            values.append(valueBox->itemText(i));
        // For the first parameter the value box starts on 9600.
        selectedValue = valueBox->currentText();
        // Choosing Parity refills the value box with the parity values, and its current entry,
        // Even, is what ends up in the inserted text.
        parameterBox->setCurrentIndex(parameterBox->findText(QStringLiteral("Parity")));
        for (int i = 0; i < valueBox->count(); ++i)
            parityValues.append(valueBox->itemText(i));
        // Help sends the command's help topic through helpRequested before OK is pressed.
        dialog->findChild<QPushButton *>(QStringLiteral("SetHelp"))->click();
        dialog->findChild<QPushButton *>(QStringLiteral("SetOk"))->click();
    });
    FCommands->insertItem(FContext->ScriptItems().FindItem("Set"));
    QCOMPARE(parameters, (QStringList{"Baudrate", "NodeAddress", "Parity", "Timeout"}));
    QVERIFY(values.contains(QStringLiteral("9600")));
    QCOMPARE(selectedValue, QStringLiteral("9600"));
    QCOMPARE(parityValues, (QStringList{"Even", "None", "Odd"}));
    QCOMPARE(FHelp, QStringList{"commands/device.html"});
    QCOMPARE(FEditor->text(), QStringLiteral("Set ( Parity , Even ) ; \r\n"));
}

QTEST_MAIN(DialogTest)
#include "dialogwindow_test.moc"
