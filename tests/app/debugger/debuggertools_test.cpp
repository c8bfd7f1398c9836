// The debugger's tool bar: hints of the run buttons and why a disabled action is disabled.
#include "app/common/constants.h"
#include "debugrunfixture.h"

#include <QtTest>

class DebuggerToolsTest : public QObject {
    Q_OBJECT
private slots:
    void hintsAndDisabledReasons();
};

void DebuggerToolsTest::hintsAndDisabledReasons()
{
    TDebugRunFixture f;
    // Handing the closed port to the controller again makes it take up the port's state anew, so
    // the Start hint names the closed port.
    f.port.close();
    f.controller.usePort(&f.port);
    QCOMPARE(f.action(ActionId::actStart)->toolTip(), QStringLiteral("Restart (no port open)"));
    // Reopening and handing over again changes the reason to the debugger not running, for Start
    // and Stop Debugging alike.
    f.port.open({"simulator"});
    f.controller.usePort(&f.port);
    QCOMPARE(f.action(ActionId::actStart)->toolTip(), QStringLiteral("Restart (debugger not running)"));
    QCOMPARE(f.action(ActionId::actStopDebugging)->toolTip(), QStringLiteral("Stop debug (debugger not running)"));
    // Only the ToolBarExtendedHints setting answers true, so after the start the hints carry the
    // extended text, such as "Reset - the device".
    f.host.onBoolSetting = [](const QString &name) { return name == QLatin1String("ToolBarExtendedHints"); };
    QCOMPARE(f.start(), TDebugStart::started);
    QVERIFY(f.waitStopped());
    QCOMPARE(f.action(ActionId::actReset)->toolTip(), QStringLiteral("Reset - the device"));
    QCOMPARE(f.action(ActionId::actSingleStep)->toolTip(), QStringLiteral("Single Step - execute a single instruction"));
    QCOMPARE(f.action(ActionId::actStart)->shortcut(), QKeySequence(Qt::Key_F9));
    // Stop Debugging keeps its bare text, trailing space included, because the extended hint
    // leaves text it has no addition for unchanged.
    QCOMPARE(f.action(ActionId::actStopDebugging)->text(), QStringLiteral("Stop debug "));
}

QTEST_MAIN(DebuggerToolsTest)
#include "debuggertools_test.moc"
