// What the debugger's tool bar shows for each state the run control reports:
// the commands offered and shown, the Debug command, the cursor, the
// extended hints.
#include "app/debugger/debugtoolstate.h"

#include <QSignalSpy>
#include <QtTest>

#include <vector>

// Q_DECLARE_METATYPE lets TRunState serve as a QTest data column and go through QFETCH.
Q_DECLARE_METATYPE(TRunState)

class DebugToolStateTest : public QObject {
    Q_OBJECT
private slots:
    void stateOffersItsCommands_data();
    void stateOffersItsCommands();
    void endedRunHidesTheCommandsAndGivesBackTheDebugCommand();
    void activityChoosesTheCursor();
    void extendedHintsAppendWhatTheButtonActsOn();
};

namespace {

// Start, step, continue, reset, program script, suspend.
std::vector<bool> Offered(const TDebugToolState &state)
{
    // The push order must match the expected vectors in the data rows: start, single step,
    // continue, reset, program script, suspend.
    std::vector<bool> offered;
    for (TDebugAction action : {TDebugAction::actStart, TDebugAction::actSingleStep, TDebugAction::actContinue,
                                TDebugAction::actReset, TDebugAction::actProgramScript, TDebugAction::actStop})
        offered.push_back(state.actionEnabled(action));
    return offered;
}

} // namespace

void DebugToolStateTest::stateOffersItsCommands_data()
{
    QTest::addColumn<TRunState>("runState");
    QTest::addColumn<std::vector<bool>>("offered");
    // Stopped offers every command but suspend, running offers only suspend, and busy and ended
    // offer none.
    QTest::newRow("stopped") << TRunState::stopped << std::vector<bool>{true, true, true, true, true, false};
    QTest::newRow("running") << TRunState::running << std::vector<bool>{false, false, false, false, false, true};
    QTest::newRow("busy") << TRunState::busy << std::vector<bool>{false, false, false, false, false, false};
    QTest::newRow("ended") << TRunState::ended << std::vector<bool>{false, false, false, false, false, false};
}

// Every state replaces what the one before offered.
void DebugToolStateTest::stateOffersItsCommands()
{
    QFETCH(TRunState, runState);
    QFETCH(std::vector<bool>, offered);
    // Each row is reached from three different earlier states, so that no enabled flag left over
    // from the earlier state can pass unseen; ended is never used as the earlier state.
    for (TRunState before : {TRunState::stopped, TRunState::running, TRunState::busy}) {
        TDebugToolState state;
        state.setRunState(before);
        state.setRunState(runState);
        QCOMPARE(Offered(state), offered);
        // stopped() is true for the stopped state alone.
        QCOMPARE(state.stopped(), runState == TRunState::stopped);
    }
}

void DebugToolStateTest::endedRunHidesTheCommandsAndGivesBackTheDebugCommand()
{
    TDebugToolState state;
    QSignalSpy visible(&state, &TDebugToolState::actionVisibleChanged);
    QSignalSpy debugCommand(&state, &TDebugToolState::debugCommandEnabledChanged);
    // runStarting takes the Debug command away at once (false on the first signal) and enables
    // Stop Debugging.
    state.runStarting();
    QCOMPARE(debugCommand.takeFirst().at(0).toBool(), false);
    QVERIFY(state.actionEnabled(TDebugAction::actStopDebugging));
    state.setRunState(TRunState::stopped);
    // Reaching stopped during a run changes no command's visibility.
    QVERIFY(visible.isEmpty());

    // runEnding followed by the ended state gives the Debug command back and disables Stop
    // Debugging and Program Script.
    state.runEnding();
    state.setRunState(TRunState::ended);
    QCOMPARE(debugCommand.takeFirst().at(0).toBool(), true);
    QVERIFY(!state.actionEnabled(TDebugAction::actStopDebugging));
    QVERIFY(!state.actionEnabled(TDebugAction::actProgramScript));
    // Ending emits six visibility signals, each of them hiding a command, and none of them for
    // Stop Debugging.
    QCOMPARE(visible.size(), 6);
    for (const QList<QVariant> &signal : visible) {
        QVERIFY(signal.at(0).value<TDebugAction>() != TDebugAction::actStopDebugging);
        QCOMPARE(signal.at(1).toBool(), false);
    }
}

void DebugToolStateTest::activityChoosesTheCursor()
{
    TDebugToolState state;
    QSignalSpy shapes(&state, &TDebugToolState::cursorShapeChanged);
    // Each change of activity emits one cursor shape: working gives BusyCursor and storing gives
    // WaitCursor.
    state.setActivity(TDeviceActivity::working);
    state.setActivity(TDeviceActivity::storing);
    state.setActivity(TDeviceActivity::idle);
    QCOMPARE(shapes.size(), 3);
    QCOMPARE(shapes.at(0).at(0).toInt(), int(Qt::BusyCursor));
    QCOMPARE(shapes.at(1).at(0).toInt(), int(Qt::WaitCursor));
    // Idle sends -1 in place of a shape.
    QCOMPARE(shapes.at(2).at(0).toInt(), -1);
}

void DebugToolStateTest::extendedHintsAppendWhatTheButtonActsOn()
{
    // The suffix is added to the text as the caller wrote it; lower-case "single step" gets it
    // here, and "Single Step" gets it on the tool bar.
    QCOMPARE(TDebugToolState::extendedHint(QStringLiteral("Reset")), QStringLiteral("Reset - the device"));
    QCOMPARE(TDebugToolState::extendedHint(QStringLiteral("single step")),
             QStringLiteral("single step - execute a single instruction"));
    // Text with no known suffix comes back as it is.
    QCOMPARE(TDebugToolState::extendedHint(QStringLiteral("Stop debug ")), QStringLiteral("Stop debug "));
}

QTEST_MAIN(DebugToolStateTest)
#include "debugtoolstate_test.moc"
