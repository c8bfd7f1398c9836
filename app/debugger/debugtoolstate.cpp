/*
 * Tracks which debugger commands are enabled and turns run events into signals for the windows.
 * setEnabled stores each command's state in an array indexed by the enum and emits it. setRunState
 * enables the run commands only when stopped and Suspend only when running, and hides them once
 * the run ended. runStarting and runEnding switch Stop debugging and the Debug command, and
 * setActivity maps the device's activity to a cursor shape.
 */
#include "app/debugger/debugtoolstate.h"

#include "foundation/conversions.h"

#include <Qt>

#include <string>

namespace {

// The commands a state offers or withholds, in the order they are switched.
constexpr TDebugAction RunCommands[] = {TDebugAction::actStart, TDebugAction::actSingleStep, TDebugAction::actContinue,
                                        TDebugAction::actReset, TDebugAction::actProgramScript};
// The commands shown while a run is on (Stop debugging has its own place).
constexpr TDebugAction ShownCommands[] = {TDebugAction::actStart,    TDebugAction::actStop,
                                          TDebugAction::actSingleStep, TDebugAction::actContinue,
                                          TDebugAction::actReset,    TDebugAction::actProgramScript};

// Extended hints of the tool buttons, by caption (any letter case).
struct TToolHintRow {
    const char *caption;
    const char *suffix;
};
constexpr TToolHintRow ToolHints[] = {
    {"Resume", " - execution at current line"},
    {"Restart", " - execution at start of script"},
    {"Reset", " - the device"},
    {"Single Step", " - execute a single instruction"},
    {"Suspend", " - the execution"},
};

} // namespace

TDebugToolState::TDebugToolState(QObject *parent) : QObject(parent) {}

void TDebugToolState::setEnabled(TDebugAction action, bool enabled)
{
    // The enum's seven values index the seven slots directly.
    FEnabled[static_cast<std::size_t>(action)] = enabled;
    // The signal is emitted on every call, even when the state does not change.
    emit actionEnabledChanged(action, enabled);
}

void TDebugToolState::runStarting()
{
    // The Debug command is withdrawn before Stop debugging is offered.
    emit debugCommandEnabledChanged(false);
    setEnabled(TDebugAction::actStopDebugging, true);
}

void TDebugToolState::runEnding()
{
    setEnabled(TDebugAction::actStopDebugging, false);
    setEnabled(TDebugAction::actProgramScript, false);
    emit debugCommandEnabledChanged(true);
}

void TDebugToolState::setRunState(TRunState state)
{
    // Busy and ended are neither stopped nor running, so every run command and Suspend are
    // disabled.
    const bool stopped = state == TRunState::stopped;
    for (TDebugAction action : RunCommands)
        setEnabled(action, stopped);
    setEnabled(TDebugAction::actStop, state == TRunState::running);
    if (state == TRunState::ended)
        setActionsVisible(false);
}

void TDebugToolState::setActivity(TDeviceActivity activity)
{
    switch (activity) {
    // -1 stands outside Qt::CursorShape and asks for the normal cursor.
    case TDeviceActivity::idle: emit cursorShapeChanged(-1); break;
    case TDeviceActivity::working: emit cursorShapeChanged(Qt::BusyCursor); break;
    case TDeviceActivity::storing: emit cursorShapeChanged(Qt::WaitCursor); break;
    }
}

void TDebugToolState::setActionsVisible(bool visible)
{
    for (TDebugAction action : ShownCommands)
        emit actionVisibleChanged(action, visible);
}

QString TDebugToolState::extendedHint(const QString &caption)
{
    // Captions compare without regard to case and keep the caller's spelling, so "single step"
    // gives "single step - execute a single instruction".
    const std::string text = caption.toStdString();
    for (const TToolHintRow &row : ToolHints)
        if (SameText(row.caption, text))
            return caption + QLatin1String(row.suffix);
    return caption;
}
