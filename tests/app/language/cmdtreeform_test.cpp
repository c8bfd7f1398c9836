// The "Script commands" panel: groups and subgroups, doubles, help addresses
// and the double click that asks for a command to be inserted.
#include "app/language/cmdtreeform.h"
#include "commanditems.h"

#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

namespace {

// Reads column 0 of each direct child of node in tree order, so one level of the tree can be
// compared at a time; deeper descendants are left out.
QStringList childTexts(const QTreeWidgetItem *node)
{
    QStringList texts;
    for (int i = 0; i < node->childCount(); ++i)
        texts.append(node->child(i)->text(0));
    return texts;
}

// Reads column 0 of each top-level node in tree order, which gives the group names.
QStringList topTexts(const QTreeWidget *tree)
{
    QStringList texts;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        texts.append(tree->topLevelItem(i)->text(0));
    return texts;
}

} // namespace

// Each test builds its commands in a fresh TLanguageContext made by init, and cleanup drops it, so
// no command carries over into the next test.
class CmdTreeFormTest : public QObject {
    Q_OBJECT
private slots:
    // Registering the pointer type lets signal arguments of type TBaseScriptItem * be stored as
    // QVariant, as QSignalSpy needs.
    void initTestCase() { qRegisterMetaType<TBaseScriptItem *>(); }
    void init() { context = std::make_unique<TLanguageContext>(); }
    void cleanup() { context.reset(); }
    void groupsSubgroupsAndHiddenCommands();
    void doublesAreReportedPerEarlierDefinition();
    void helpAddressOfTheSelectedNode();
    void doubleClickAsksForInsertionUnlessDebugging();

private:
    std::unique_ptr<TLanguageContext> context;
};

void CmdTreeFormTest::groupsSubgroupsAndHiddenCommands()
{
    // The group strings cover each case the tree handles: an empty one goes under "Commands", "-"
    // hides the command, and a backslash splits group from subgroup, so "IO\\Digital" makes node
    // IO with a child Digital.
    TBaseScriptItem *loose = command(*context, "Loose", "", "Loose");
    command(*context, "Hidden", "-", "Hidden");
    command(*context, "DigIn", "IO\\Digital", "DigIn");
    command(*context, "AnIn", "IO\\Analog", "AnIn");
    command(*context, "DigOut", "IO\\Digital", "DigOut");
    command(*context, "Jump", "Flow", "Jump");
    auto parameter = std::make_unique<TParameterItem>();
    parameter->sName = "Speed";
    parameter->Command = "Jump";
    context->ScriptItems().Add(std::move(parameter));

    TCmdTreeForm form(context->Language());
    QVERIFY(form.buildCommandTree().isEmpty());
    // Groups come out in alphabetical order, not in the order their commands were added.
    QCOMPARE(topTexts(form.CmdTree), (QStringList{"Commands", "Flow", "IO"}));
    // The loose command sits under "Commands"; the loaded catalogue stays as it was.
    QCOMPARE(childTexts(form.CmdTree->topLevelItem(0)), QStringList{"Loose"});
    QCOMPARE(loose->sCommandGroup, std::string());
    const QTreeWidgetItem *io = form.CmdTree->topLevelItem(2);
    // Analog comes before Digital although AnIn was added after DigIn, while inside Digital the
    // commands stay in the order DigIn, DigOut.
    QCOMPARE(childTexts(io), (QStringList{"Analog", "Digital"}));
    QCOMPARE(childTexts(io->child(1)), (QStringList{"DigIn", "DigOut"}));
    // Group and subgroup nodes carry no script item, so itemOf gives null for them and the
    // command's item for a leaf.
    QVERIFY(TCmdTreeForm::itemOf(io) == nullptr);
    QCOMPARE(TCmdTreeForm::itemOf(io->child(1)->child(0))->sName, std::string("DigIn"));
    // A recursive exact search finds no node for the hidden command at any depth.
    QVERIFY(form.CmdTree->findItems(QStringLiteral("Hidden"), Qt::MatchExactly | Qt::MatchRecursive).isEmpty());
    // parameters go to the help page
    QCOMPARE(form.ParameterHelp.ParameterHelpItemList.size(), std::size_t(1));
}

void CmdTreeFormTest::doublesAreReportedPerEarlierDefinition()
{
    command(*context, "X1", "G", "X");
    command(*context, "X2", "G", "X");
    command(*context, "Y1", "G", "Y");
    command(*context, "X3", "G", "X");
    command(*context, "Y2", "G", "Y");
    command(*context, "y", "G", "y"); // key words are compared exact-case
    TCmdTreeForm form(context->Language());
    const QStringList doubles = form.buildCommandTree();
    // Each repeat is listed once per earlier definition with the same key word: X2 against X1 and
    // X3 against X1 and X2 give three X, and Y2 against Y1 gives one Y.
    QCOMPARE(doubles, (QStringList{"X", "X", "X", "Y"}));
    // The report is a CR LF, the heading, a line of spaces, then each given name on its own CR LF
    // terminated line.
    QCOMPARE(TCmdTreeForm::doublesReport({"X", "Y"}),
             QStringLiteral("\r\nCommands double declared:\r\n                    \r\nX\r\nY\r\n"));
}

void CmdTreeFormTest::helpAddressOfTheSelectedNode()
{
    command(*context, "Jump", "Flow", "Jump", "commands/flow.html", "Continues elsewhere");
    TCmdTreeForm form(context->Language());
    form.buildCommandTree();
    QTreeWidgetItem *group = form.CmdTree->topLevelItem(0);
    form.CmdTree->setCurrentItem(group);
    // A group node has no help address and its hint is its own text; a command node gives the URL
    // and the short description it was declared with.
    QCOMPARE(form.GetHelpURL(), QString());
    QCOMPARE(TCmdTreeForm::hintFor(group), QStringLiteral("Flow"));
    form.CmdTree->setCurrentItem(group->child(0));
    QCOMPARE(form.GetHelpURL(), QStringLiteral("commands/flow.html"));
    QCOMPARE(TCmdTreeForm::hintFor(group->child(0)), QStringLiteral("Continues elsewhere"));
}

void CmdTreeFormTest::doubleClickAsksForInsertionUnlessDebugging()
{
    command(*context, "Jump", "Flow", "Jump");
    TCmdTreeForm form(context->Language());
    form.buildCommandTree();
    QSignalSpy spy(&form, &TCmdTreeForm::commandActivated);
    // While debugging, a double click on a command emits nothing; after setDebugging(false) the
    // same selection emits once.
    form.setDebugging(true);
    form.CmdTree->setCurrentItem(form.CmdTree->topLevelItem(0)->child(0));
    form.CmdTreeDblClick();
    QCOMPARE(spy.count(), 0);
    form.setDebugging(false);
    form.CmdTreeDblClick();
    QCOMPARE(spy.count(), 1);
    form.CmdTree->setCurrentItem(form.CmdTree->topLevelItem(0)); // a group inserts nothing
    form.CmdTreeDblClick();
    QCOMPARE(spy.count(), 1);
}

QTEST_MAIN(CmdTreeFormTest)
#include "cmdtreeform_test.moc"
