// The action table: captions, short-cuts and initial states of the commands,
// each owner's actions apart, and the debugger's run commands in the Run/Debug
// menu's order.
#include "app/common/actionregistry.h"
#include "app/common/constants.h"
#include "app/debugger/debugtoolstate.h"

#include <QAction>
#include <QtTest>

class ActionRegistryTest : public QObject {
    Q_OBJECT
private slots:
    // Each row names an action id, its exact caption with any mnemonic ampersand, and its
    // short-cut; an empty QKeySequence means the action must have none.
    void captionsAndShortcuts_data()
    {
        using namespace ActionId;
        QTest::addColumn<QByteArray>("id");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QKeySequence>("shortcut");
        QTest::newRow("new") << QByteArray(actFileNew) << "&New" << QKeySequence(QStringLiteral("Ctrl+N"));
        QTest::newRow("template") << QByteArray(actNewFromTemplate) << "New from &template"
                                  << QKeySequence(QStringLiteral("Ctrl+Alt+N"));
        QTest::newRow("example") << QByteArray(actFileNewFormExample) << "New from example" << QKeySequence();
        QTest::newRow("save as") << QByteArray(actFileSaveAs) << "Save &as" << QKeySequence(QStringLiteral("Ctrl+Alt+S"));
        QTest::newRow("exit") << QByteArray(actFileExit) << "E&xit" << QKeySequence(QStringLiteral("Ctrl+E"));
        QTest::newRow("delete") << QByteArray(actDelete) << "Delete" << QKeySequence(QStringLiteral("Ctrl+Del"));
        QTest::newRow("find prev") << QByteArray(actSearchPrev) << "Find &previous"
                                   << QKeySequence(QStringLiteral("Shift+F3"));
        QTest::newRow("compile") << QByteArray(actCompile) << "Compile" << QKeySequence(QStringLiteral("F9"));
        QTest::newRow("debug") << QByteArray(actStartDebugging) << "&Debug" << QKeySequence(QStringLiteral("Ctrl+F9"));
        // Captions are compared character for character, so the trailing space here and in "Read
        // again " is part of what the test expects.
        QTest::newRow("breakpoint") << QByteArray(actToggleBreak) << "Toggle breakpoint "
                                    << QKeySequence(QStringLiteral("F5"));
        QTest::newRow("line code") << QByteArray(actCompiledCode) << "Show Lines Code"
                                   << QKeySequence(QStringLiteral("Ctrl+B"));
        QTest::newRow("view source") << QByteArray(actViewCompiledSource) << "View precompiled source" << QKeySequence();
        QTest::newRow("context help") << QByteArray(actContextSensitiveHelp) << "help for command"
                                      << QKeySequence(QStringLiteral("Ctrl+F1"));
        // Restart shares F9 with Compile; the two belong to different owners, and each row checks
        // only its own action.
        QTest::newRow("restart") << QByteArray(actStart) << "Restart" << QKeySequence(QStringLiteral("F9"));
        QTest::newRow("program script") << QByteArray(actProgramScript) << "Program Script"
                                        << QKeySequence(QStringLiteral("Ctrl+P"));
        QTest::newRow("refresh") << QByteArray(actRefreshDeviceInfo) << "Read again " << QKeySequence();
    }
    void captionsAndShortcuts()
    {
        QFETCH(QByteArray, id);
        QFETCH(QString, caption);
        QFETCH(QKeySequence, shortcut);
        QObject mainWindow, debugger;
        const TActionRegistry main(TActionOwner::MainWindow, &mainWindow);
        const TActionRegistry debug(TActionOwner::Debugger, &debugger);
        // The id is looked up in the main window's registry first and in the debugger's otherwise,
        // so a row may name an action of either owner; an id known to neither yields null and
        // fails the QVERIFY.
        QAction *a = main.action(id.toStdString()) ? main.action(id.toStdString()) : debug.action(id.toStdString());
        QVERIFY(a);
        QCOMPARE(a->objectName(), QString::fromLatin1(id));
        QCOMPARE(a->text(), caption);
        QCOMPARE(a->shortcut(), shortcut);
    }

    // Each owner gets its own actions as its children; the other's ids are unknown to it.
    void ownersKeepTheirActions()
    {
        QObject mainWindow, debugger;
        const TActionRegistry main(TActionOwner::MainWindow, &mainWindow);
        const TActionRegistry debug(TActionOwner::Debugger, &debugger);
        QVERIFY(main.action(ActionId::actCompile));
        QVERIFY(!main.action(ActionId::actStart));
        QVERIFY(!debug.action(ActionId::actCompile));
        QCOMPARE(main.action(ActionId::actCompile)->parent(), &mainWindow);
        QCOMPARE(debug.action(ActionId::actStart)->parent(), &debugger);
        // Only the counts are compared, so the main window may hold no QAction child beyond the
        // ones its registry lists.
        QCOMPARE(mainWindow.findChildren<QAction *>().size(), main.actions().size());
        QCOMPARE(main.action(ActionId::actCompile)->property("category").toString(), QStringLiteral("Debug"));
        // The "category" property is set on the main window's actions but not on the debugger's,
        // where reading it gives an invalid QVariant.
        QVERIFY(!debug.action(ActionId::actStart)->property("category").isValid());
    }

    // The run commands wait hidden and disabled for a run; the keys of compiling
    // and running work from every window, Program Script's Ctrl+P only in the main window.
    void initialStates()
    {
        QObject mainWindow, debugger;
        const TActionRegistry main(TActionOwner::MainWindow, &mainWindow);
        const TActionRegistry debug(TActionOwner::Debugger, &debugger);
        // Program Script is checked together with the five run commands: all six start hidden and
        // disabled in the debugger's registry.
        for (const char *id : {ActionId::actStart, ActionId::actStop, ActionId::actSingleStep, ActionId::actContinue,
                               ActionId::actReset, ActionId::actProgramScript}) {
            QVERIFY2(!debug.action(id)->isVisible(), id);
            QVERIFY2(!debug.action(id)->isEnabled(), id);
        }
        // Stop debugging differs from the run commands: it starts visible but still disabled.
        QVERIFY(debug.action(ActionId::actStopDebugging)->isVisible());
        QVERIFY(!debug.action(ActionId::actStopDebugging)->isEnabled());
        QVERIFY(debug.action(ActionId::actAddSelectedVariable)->isEnabled());
        QCOMPARE(debug.action(ActionId::actReadDeviceInfo)->toolTip(), QStringLiteral("Refresh"));
        // The hint is the registry's own text for an action, separate from its tool-tip; the
        // comparison uses the exact string the registry holds.
        QCOMPARE(debug.hint(debug.action(ActionId::actRefreshDeviceInfo)), QStringLiteral("Refesh device info"));
        QVERIFY(debug.hint(debug.action(ActionId::actStart)).isEmpty());

        QVERIFY(main.action(ActionId::actViewToolbar)->isChecked());
        QVERIFY(main.action(ActionId::actViewCompiledSource)->isCheckable());
        QVERIFY(!main.action(ActionId::actViewCompiledSource)->isEnabled());
        QVERIFY(!main.action(ActionId::actSearchNext)->isEnabled());
        QVERIFY(main.action(ActionId::actErrorList)->isCheckable());
        QVERIFY(!main.action(ActionId::actErrorList)->isChecked());

        // Names are gathered from the main window's registry first, then the debugger's, each in
        // its own list order, and QList equality is order-sensitive, so this also fixes that
        // order.
        QList<QString> appWide;
        for (const TActionRegistry *registry : {&main, &debug})
            for (QAction *a : registry->actions())
                if (a->shortcutContext() == Qt::ApplicationShortcut)
                    appWide << a->objectName();
        // The first five names come from the main window, the remaining six from the debugger; any
        // other action, Program Script included, must keep a non-application short-cut context.
        QCOMPARE(appWide, (QList<QString>{"actCompile", "actStartDebugging", "actToggleBreak", "actSetProgramCounter",
                                          "actCompiledCode", "actStart", "actStop", "actSingleStep", "actContinue",
                                          "actReset", "actStopDebugging"}));
    }

    void runMenuOrderAndCoreNumbers()
    {
        QObject debugger;
        const TActionRegistry debug(TActionOwner::Debugger, &debugger);
        QStringList names;
        // actionsWith filters the debugger's actions by the afRunMenu flag, and the order returned
        // is the order the Run menu is expected to show.
        for (QAction *a : debug.actionsWith(afRunMenu))
            names << a->objectName();
        QCOMPARE(names, (QStringList{"actStart", "actStop", "actSingleStep", "actContinue", "actReset",
                                     "actStopDebugging", "actProgramScript", "actAddSelectedVariable",
                                     "actSaveTrace"}));
        // The core names its run actions by number.
        const std::pair<TDebugAction, const char *> numbers[] = {
            {TDebugAction::actStart, "actStart"},   {TDebugAction::actStop, "actStop"},
            {TDebugAction::actSingleStep, "actSingleStep"}, {TDebugAction::actContinue, "actContinue"},
            {TDebugAction::actReset, "actReset"},   {TDebugAction::actProgramScript, "actProgramScript"},
            {TDebugAction::actStopDebugging, "actStopDebugging"}};
        // DebugActions has to be an array for std::size; matching sizes mean the table holds no
        // entry beyond the seven numbered actions listed above.
        QCOMPARE(std::size(ActionId::DebugActions), std::size(numbers));
        // Each TDebugAction value, cast to int, indexes DebugActions; for example
        // TDebugAction::actStop must land on the entry whose text is "actStop".
        for (const auto &[number, name] : numbers)
            QCOMPARE(QString::fromLatin1(ActionId::DebugActions[static_cast<int>(number)]), QString::fromLatin1(name));
    }
};

QTEST_MAIN(ActionRegistryTest)
#include "actionregistry_test.moc"
