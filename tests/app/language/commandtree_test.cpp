// The command tree, the completion list, command insertion without a dialog,
// context help and the editor's click counting.
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>
#include <Qsci/qsciscintilla.h>

#include "compiler/compileerrors.h"
#include "compiler/symboltable.h"
#include "editor/completionlist.h"
#include "editor/editorcommands.h"
#include "language/commandtree.h"
#include "language/scriptitemlist.h"

namespace {

// Adds a command to the global script item list with a syntax made of its key word in quotes and
// then ';', so "Jump" gives "'Jump' ';'", and returns the stored item so tests can check it
// afterwards.
TBaseScriptItem *command(const std::string &name, const std::string &group, const std::string &keyword,
                         const std::string &url = {}, const std::string &description = {})
{
    auto item = std::make_unique<TCommandItem>();
    item->SetName(name);
    item->SetCommandGroup(group);
    item->SetSyntaxString("'" + keyword + "' ';'");
    item->SetUrlHelp(url);
    item->SetShortDescription(description);
    return ScriptItems().Add(std::move(item));
}

// Column 0 texts of node's direct children, in tree order.
QStringList childTexts(const QTreeWidgetItem *node)
{
    QStringList texts;
    for (int i = 0; i < node->childCount(); ++i)
        texts.append(node->child(i)->text(0));
    return texts;
}

// Column 0 texts of the top-level nodes, which are the group names.
QStringList topTexts(const QTreeWidget *tree)
{
    QStringList texts;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        texts.append(tree->topLevelItem(i)->text(0));
    return texts;
}

} // namespace

class CommandTreeTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { qRegisterMetaType<TBaseScriptItem *>(); }
    // The script items and the symbol table are global, so init clears them before each test and
    // cleanup clears them and the compile state afterwards.
    void init()
    {
        ScriptItems().clear();
        SymbolTable().clear();
    }
    void cleanup()
    {
        ScriptItems().clear();
        SymbolTable().clear();
        CompileState().clear();
    }
    void groupsSubgroupsAndHiddenCommands();
    void doublesAreReportedPerEarlierDefinition();
    void helpAddressOfTheSelectedNode();
    void doubleClickAsksForInsertionUnlessDebugging();
    void completionListEntries();
    void completionReplacesTheTypedWord();
    void insertCommandWithoutDialog();
    void contextHelpLooksOneColumnLeft();
    void thirdClickOnALineSelectsIt();
};

void CommandTreeTest::groupsSubgroupsAndHiddenCommands()
{
    // An empty group goes under "Commands", "-" hides the command, and a backslash splits group
    // from subgroup, so "IO\\Digital" makes IO with a child Digital.
    TBaseScriptItem *loose = command("Loose", "", "Loose");
    command("Hidden", "-", "Hidden");
    command("DigIn", "IO\\Digital", "DigIn");
    command("AnIn", "IO\\Analog", "AnIn");
    command("DigOut", "IO\\Digital", "DigOut");
    command("Jump", "Flow", "Jump");
    auto parameter = std::make_unique<TParameterItem>();
    parameter->sName = "Speed";
    parameter->Command = "Jump";
    ScriptItems().Add(std::move(parameter));

    TCmdTreeForm form;
    QVERIFY(form.buildCommandTree().isEmpty());
    QCOMPARE(topTexts(form.CmdTree), (QStringList{"Commands", "Flow", "IO"}));
    // Building the tree writes "Commands" into the loose command's group field, so the stored item
    // itself changes, not only the tree.
    QCOMPARE(loose->sCommandGroup, std::string("Commands"));
    const QTreeWidgetItem *io = form.CmdTree->topLevelItem(2);
    QCOMPARE(childTexts(io), (QStringList{"Analog", "Digital"}));
    QCOMPARE(childTexts(io->child(1)), (QStringList{"DigIn", "DigOut"}));
    QVERIFY(TCmdTreeForm::itemOf(io) == nullptr);
    QCOMPARE(TCmdTreeForm::itemOf(io->child(1)->child(0))->sName, std::string("DigIn"));
    QVERIFY(form.CmdTree->findItems(QStringLiteral("Hidden"), Qt::MatchExactly | Qt::MatchRecursive).isEmpty());
    // parameters go to the help page
    QCOMPARE(form.ParameterHelp.ParameterHelpItemList.size(), std::size_t(1));
}

void CommandTreeTest::doublesAreReportedPerEarlierDefinition()
{
    command("X1", "G", "X");
    command("X2", "G", "X");
    command("Y1", "G", "Y");
    command("X3", "G", "X");
    command("Y2", "G", "Y");
    command("y", "G", "y"); // key words are compared exact-case
    TCmdTreeForm form;
    const QStringList doubles = form.buildCommandTree();
    // The later X2 and X3 give three X (X2 against X1, X3 against X1 and X2), and Y2 against Y1
    // gives one Y.
    QCOMPARE(doubles, (QStringList{"X", "X", "X", "Y"}));
    QCOMPARE(TCmdTreeForm::doublesReport({"X", "Y"}),
             QStringLiteral("\r\nCommands double declared:\r\n                    \r\nX\r\nY\r\n"));
}

void CommandTreeTest::helpAddressOfTheSelectedNode()
{
    command("Jump", "Flow", "Jump", "commands/flow.html", "Continues elsewhere");
    TCmdTreeForm form;
    form.buildCommandTree();
    QTreeWidgetItem *group = form.CmdTree->topLevelItem(0);
    form.CmdTree->setCurrentItem(group);
    // A group node has no help address and hints its own name; the command leaf gives the URL and
    // the short description it was declared with.
    QCOMPARE(form.GetHelpURL(), QString());
    QCOMPARE(TCmdTreeForm::hintFor(group), QStringLiteral("Flow"));
    form.CmdTree->setCurrentItem(group->child(0));
    QCOMPARE(form.GetHelpURL(), QStringLiteral("commands/flow.html"));
    QCOMPARE(TCmdTreeForm::hintFor(group->child(0)), QStringLiteral("Continues elsewhere"));
}

void CommandTreeTest::doubleClickAsksForInsertionUnlessDebugging()
{
    command("Jump", "Flow", "Jump");
    TCmdTreeForm form;
    form.buildCommandTree();
    QSignalSpy spy(&form, &TCmdTreeForm::commandActivated);
    bool debugging = true;
    // The form asks debuggerActive at each double click, so flipping the captured flag changes the
    // outcome without rebuilding the form.
    form.debuggerActive = [&] { return debugging; };
    form.CmdTree->setCurrentItem(form.CmdTree->topLevelItem(0)->child(0));
    form.CmdTreeDblClick();
    QCOMPARE(spy.count(), 0);
    debugging = false;
    form.CmdTreeDblClick();
    QCOMPARE(spy.count(), 1);
    form.CmdTree->setCurrentItem(form.CmdTree->topLevelItem(0)); // a group inserts nothing
    form.CmdTreeDblClick();
    QCOMPARE(spy.count(), 1);
}

void CommandTreeTest::completionListEntries()
{
    command("Beta", "G", "beta", {}, "second");
    command("Alpha", "G", "Alpha", {}, "first");
    command("Hidden", "-", "Hidden");
    auto withDefault = std::make_unique<TCommandItem>();
    withDefault->SetName("Wait");
    withDefault->SetSyntaxString("'Wait' '(' ms:NUMBER ')' ';'");
    withDefault->DefaultValues = {"ms=100", "MS=5"};
    ScriptItems().Add(std::move(withDefault));

    QsciScintilla editor;
    TCompletionList list(&editor);
    list.buildCompletionList();
    // Entries are sorted without regard to case, so "beta" falls between "Alpha" and "Wait"; the
    // hidden command is left out, and Wait, which has no description, ends in two spaces.
    QCOMPARE(list.ItemList,
             (QStringList{"\\style{+B}Alpha \\column{} \\column{}\\style{-B} first ",
                          "\\style{+B}beta \\column{} \\column{}\\style{-B} second ",
                          "\\style{+B}Wait \\column{} \\column{}\\style{-B}  "}));
    // Each syntax token is followed by one space, and the NUMBER parameter ms is filled from
    // "ms=100"; "MS=5" is not used.
    QCOMPARE(list.InsertList, (QStringList{"Alpha ; ", "beta ; ", "Wait ( 100 ) ; "}));
    // keywordOf takes the key word back out of a styled entry, and displayText drops the style and
    // column markup, leaving "Alpha first".
    QCOMPARE(TCompletionList::keywordOf(list.ItemList[1]), QStringLiteral("beta"));
    QCOMPARE(TCompletionList::displayText(list.ItemList[0]), QStringLiteral("Alpha first"));
    // "B" matches only beta, at index 1, so the match ignores case; an empty text matches all
    // three entries.
    QCOMPARE(list.matching(QStringLiteral("B")), QList<int>{1});
    QCOMPARE(list.matching(QString()).size(), 3);
}

void CommandTreeTest::completionReplacesTheTypedWord()
{
    command("Alpha", "G", "Alpha");
    QsciScintilla editor;
    TCompletionList list(&editor);
    list.buildCompletionList();
    editor.setText(QStringLiteral("x al"));
    editor.setCursorPosition(0, 4);
    // With the cursor at column 4 of "x al", the typed word is the "al" before the cursor;
    // inserting entry 0 replaces it with "Alpha ; " and keeps the "x " in front.
    QCOMPARE(list.typedWord(), QStringLiteral("al"));
    list.insertEntry(0);
    QCOMPARE(editor.text(), QStringLiteral("x Alpha ; "));
}

// A command without a dialog is compiled alone and inserted as its text and CR LF.
void CommandTreeTest::insertCommandWithoutDialog()
{
    command("Alpha", "G", "Alpha");
    QsciScintilla editor;
    editor.setText(QStringLiteral("first\nlast"));
    editor.setSelection(0, 0, 0, 5);
    TEditorCommands commands(&editor);
    QStringList compiled;
    commands.compileCommand = [&](const std::string &text) { compiled.append(QString::fromStdString(text)); };
    // A text that names no known command returns false and is never passed to compileCommand.
    QVERIFY(!commands.InsertCommand("Unknown ;"));
    QVERIFY(compiled.isEmpty());
    QVERIFY(commands.InsertCommand("Alpha ;"));
    QCOMPARE(compiled, QStringList{"Alpha ;"});
    // compileCommand gets "Alpha ;" as it was written, while the editor gets "Alpha ; ", rebuilt
    // from the syntax, plus CR LF in place of the selected "first".
    QCOMPARE(editor.text(), QStringLiteral("Alpha ; \r\n\nlast"));
}

void CommandTreeTest::contextHelpLooksOneColumnLeft()
{
    command("Jump", "Flow", "Jump", "commands/flow.html");
    QsciScintilla editor;
    editor.setText(QStringLiteral("  Jump ;"));
    TEditorCommands commands(&editor);
    editor.setCursorPosition(0, 3);
    // Column 3 lies inside "Jump", which starts at column 2.
    QCOMPARE(commands.contextHelpURL(true, nullptr), QStringLiteral("commands/flow.html"));
    editor.setCursorPosition(0, 6); // just past the word
    // Column 6 is right after "Jump"; one column to the left is its last letter, so the word is
    // still found.
    QCOMPARE(commands.contextHelpURL(true, nullptr), QStringLiteral("commands/flow.html"));
    editor.setCursorPosition(0, 0);
    // At column 0 there is no column to the left, so no URL is found.
    QCOMPARE(commands.contextHelpURL(true, nullptr), QString());
    TCmdTreeForm form;
    form.buildCommandTree();
    form.CmdTree->setCurrentItem(form.CmdTree->topLevelItem(0)->child(0));
    // With false, the address comes from the form's current node instead of from the editor text.
    QCOMPARE(commands.contextHelpURL(false, &form), QStringLiteral("commands/flow.html"));
}

void CommandTreeTest::thirdClickOnALineSelectsIt()
{
    QsciScintilla editor;
    editor.setText(QStringLiteral("one\nsecond line\n"));
    TEditorCommands commands(&editor);
    int hintsClosed = 0;
    commands.closeHint = [&] { ++hintsClosed; };
    editor.setCursorPosition(1, 2);
    commands.TextEditorClick(); // another row: counting starts again
    QCOMPARE(commands.clickCount, 0);
    commands.TextEditorClick();
    // The second click on the same row still selects nothing.
    QVERIFY(!editor.hasSelectedText());
    commands.TextEditorClick();
    // The third click selects the whole row without its line break and sets the count to -1; a
    // double click then sets it to 1.
    QCOMPARE(editor.selectedText(), QStringLiteral("second line"));
    QCOMPARE(commands.clickCount, -1);
    commands.TextEditorDblClick();
    QCOMPARE(commands.clickCount, 1);
    // The test expects three hint closes across the three clicks and the double click.
    QCOMPARE(hintsClosed, 3);
}

QTEST_MAIN(CommandTreeTest)
#include "commandtree_test.moc"
