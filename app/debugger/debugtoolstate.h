#pragma once
// What the debugger's tool bar shows: which of the run's commands are offered
// and visible, whether the Debug command is, the mouse cursor while the user
// waits for the device, and the buttons' extended hints. It follows what the
// run control reports (its states, the run's start and end, the device's
// activity); the windows follow its signals.
#include "debugger/debuggerevents.h"

#include <QObject>
#include <QString>

#include <array>

// The debugger's commands whose enabled state or visibility the tool bar switches.
enum class TDebugAction { actStart, actStop, actSingleStep, actContinue, actReset, actProgramScript, actStopDebugging };

class TDebugToolState : public QObject {
    Q_OBJECT
public:
    explicit TDebugToolState(QObject *parent = nullptr);

    // A run begins: the Debug command is withdrawn, Stop debugging offered.
    void runStarting();
    // A run has ended: Stop debugging and Program script are withdrawn, the
    // Debug command is offered again.
    void runEnding();
    // Stopped: run, step, reset and program script are offered, suspend is
    // not; running: only suspend; busy: none; ended: none, and the run's
    // commands are hidden.
    void setRunState(TRunState state);
    // The busy cursor while the device works, the wait cursor while it stores
    // its script, the normal one otherwise.
    void setActivity(TDeviceActivity activity);
    // Shows or hides the run's commands (all but Stop debugging).
    void setActionsVisible(bool visible);

    [[nodiscard]] bool actionEnabled(TDebugAction action) const { return FEnabled[static_cast<std::size_t>(action)]; }
    // The device stands and can be run: the editor marks the current line so.
    [[nodiscard]] bool stopped() const { return actionEnabled(TDebugAction::actStart); }

    // The hint of a tool button with extended hints on: the caption followed
    // by what the button acts on; other captions are returned unchanged.
    [[nodiscard]] static QString extendedHint(const QString &caption);

signals:
    void actionEnabledChanged(TDebugAction action, bool enabled);
    void actionVisibleChanged(TDebugAction action, bool visible);
    void debugCommandEnabledChanged(bool enabled);
    // A Qt::CursorShape, or -1 for the normal cursor.
    void cursorShapeChanged(int shape);

private:
    void setEnabled(TDebugAction action, bool enabled);

    std::array<bool, 7> FEnabled{};
};
