// The "Script commands" panel: groups and subgroups, doubles, help addresses
// and the double click that asks for a command to be inserted.
#include "commanditems.h"
#include "language/cmdtreeform.h"

#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

namespace {

QStringList childTexts(const QTreeWidgetItem *node)
{
    QStringList texts;
    for (int i = 0; i < node->childCount(); ++i)
        texts.append(node->child(i)->text(0));
    return texts;
}

QStringList topTexts(const QTreeWidget *tree)
{
    QStringList texts;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        texts.append(tree->topLevelItem(i)->text(0));
    return texts;
}

} // namespace

class CmdTreeFormTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { qRegisterMetaType<TBaseScriptItem *>(); }
    void init() { ClearCommands(); }
    void cleanup() { ClearCommands(); }
    void groupsSubgroupsAndHiddenCommands();
    void doublesAreReportedPerEarlierDefinition();
    void helpAddressOfTheSelectedNode();
    void doubleClickAsksForInsertionUnlessDebugging();
};

void CmdTreeFormTest::groupsSubgroupsAndHiddenCommands()
{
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

void CmdTreeFormTest::doublesAreReportedPerEarlierDefinition()
{
    command("X1", "G", "X");
    command("X2", "G", "X");
    command("Y1", "G", "Y");
    command("X3", "G", "X");
    command("Y2", "G", "Y");
    command("y", "G", "y"); // key words are compared exact-case
    TCmdTreeForm form;
    const QStringList doubles = form.buildCommandTree();
    QCOMPARE(doubles, (QStringList{"X", "X", "X", "Y"}));
    QCOMPARE(TCmdTreeForm::doublesReport({"X", "Y"}),
             QStringLiteral("\r\nCommands double declared:\r\n                    \r\nX\r\nY\r\n"));
}

void CmdTreeFormTest::helpAddressOfTheSelectedNode()
{
    command("Jump", "Flow", "Jump", "commands/flow.html", "Continues elsewhere");
    TCmdTreeForm form;
    form.buildCommandTree();
    QTreeWidgetItem *group = form.CmdTree->topLevelItem(0);
    form.CmdTree->setCurrentItem(group);
    QCOMPARE(form.GetHelpURL(), QString());
    QCOMPARE(TCmdTreeForm::hintFor(group), QStringLiteral("Flow"));
    form.CmdTree->setCurrentItem(group->child(0));
    QCOMPARE(form.GetHelpURL(), QStringLiteral("commands/flow.html"));
    QCOMPARE(TCmdTreeForm::hintFor(group->child(0)), QStringLiteral("Continues elsewhere"));
}

void CmdTreeFormTest::doubleClickAsksForInsertionUnlessDebugging()
{
    command("Jump", "Flow", "Jump");
    TCmdTreeForm form;
    form.buildCommandTree();
    QSignalSpy spy(&form, &TCmdTreeForm::commandActivated);
    bool debugging = true;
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

QTEST_MAIN(CmdTreeFormTest)
#include "cmdtreeform_test.moc"
