// Commands on the editor: inserting a command without a dialog, context help
// of the word at the caret and the click counting that selects a line.
#include "app/editor/editorcommands.h"
#include "app/language/cmdtreeform.h"
#include "commanditems.h"

#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>
#include <Qsci/qsciscintilla.h>

namespace {
// Commands that note what they would compile instead of compiling it.
class TWatchedCommands : public TEditorCommands {
public:
    using TEditorCommands::TEditorCommands;
    QStringList compiled;

protected:
    void compileCommand(const std::string &text, TCompilation &) override { compiled.append(QString::fromStdString(text)); }
};
} // namespace

class EditorCommandsTest : public QObject {
    Q_OBJECT
private slots:
    void init() { context = std::make_unique<TLanguageContext>(); }
    void cleanup() { context.reset(); }
    void insertCommandWithoutDialog();
    void defaultTextOfACommandIsItsOwn();
    void contextHelpLooksOneColumnLeft();
    void thirdClickOnALineSelectsIt();

private:
    std::unique_ptr<TLanguageContext> context;
};

// A command without a dialog is inserted as the text given and CR LF; compiling
// it alone would only serve a dialog.
void EditorCommandsTest::insertCommandWithoutDialog()
{
    command(*context, "Alpha", "G", "Alpha");
    QsciScintilla editor;
    editor.setText(QStringLiteral("first\nlast"));
    editor.setSelection(0, 0, 0, 5);
    TWatchedCommands commands(*context, &editor);
    QVERIFY(!commands.InsertCommand("Unknown ;"));
    QVERIFY(commands.InsertCommand("Alpha ; "));
    QVERIFY(commands.compiled.isEmpty());
    QCOMPARE(editor.text(), QStringLiteral("Alpha ; \r\n\nlast"));
}

// The default text comes from the command's own defaults, whatever other
// commands' defaults bound before.
void EditorCommandsTest::defaultTextOfACommandIsItsOwn()
{
    auto jump = std::make_unique<TCommandItem>();
    jump->SetName("Jump");
    jump->SetSyntaxString("'Jump' dest:ADDRESS ';'");
    jump->DefaultValues = {"dest=:Start"};
    TBaseScriptItem *jumpItem = context->ScriptItems().Add(std::move(jump));
    auto move = std::make_unique<TCommandItem>();
    move->SetName("Move");
    move->SetSyntaxString("'Move' '(' dest:WPTR ',' v:NUMBER ')' ';'");
    TBaseScriptItem *moveItem = context->ScriptItems().Add(std::move(move));
    QCOMPARE(TEditorCommands::defaultTextOf(context->Language(), *jumpItem), std::string("Jump :Start ; "));
    QCOMPARE(TEditorCommands::defaultTextOf(context->Language(), *moveItem), std::string("Move ( dest , v ) ; "));
}

void EditorCommandsTest::contextHelpLooksOneColumnLeft()
{
    command(*context, "Jump", "Flow", "Jump", "commands/flow.html");
    QsciScintilla editor;
    editor.setText(QStringLiteral("  Jump ;"));
    TEditorCommands commands(*context, &editor);
    editor.setCursorPosition(0, 3);
    QCOMPARE(commands.contextHelpURL(true, nullptr), QStringLiteral("commands/flow.html"));
    editor.setCursorPosition(0, 6); // just past the word
    QCOMPARE(commands.contextHelpURL(true, nullptr), QStringLiteral("commands/flow.html"));
    editor.setCursorPosition(0, 0);
    QCOMPARE(commands.contextHelpURL(true, nullptr), QString());
    TCmdTreeForm form(context->Language());
    form.buildCommandTree();
    form.CmdTree->setCurrentItem(form.CmdTree->topLevelItem(0)->child(0));
    QCOMPARE(commands.contextHelpURL(false, &form), QStringLiteral("commands/flow.html"));
}

void EditorCommandsTest::thirdClickOnALineSelectsIt()
{
    QsciScintilla editor;
    editor.setText(QStringLiteral("one\nsecond line\n"));
    TEditorCommands commands(*context, &editor);
    QSignalSpy hintsClosed(&commands, &TEditorCommands::hintCloseRequested);
    editor.setCursorPosition(1, 2);
    commands.TextEditorClick(); // another row: counting starts again
    QCOMPARE(commands.clickCount, 0);
    commands.TextEditorClick();
    QVERIFY(!editor.hasSelectedText());
    commands.TextEditorClick();
    QCOMPARE(editor.selectedText(), QStringLiteral("second line"));
    QCOMPARE(commands.clickCount, -1);
    commands.TextEditorDblClick();
    QCOMPARE(commands.clickCount, 1);
    QCOMPARE(hintsClosed.count(), 3);
}

QTEST_MAIN(EditorCommandsTest)
#include "editorcommands_test.moc"
