#pragma once
// What the debugger shows: every window, box, status text and trace line of
// the debugger reaches the program through this observer. Every call has an
// empty default so that a test overrides only what it watches.
#include "debugger/hintmessages.h"

#include <cstdint>
#include <string>
#include <vector>

// What a debugging run can do now.
enum class TRunState {
    stopped, // the device stands: it can run, step, be reset, store its script
    running, // the device runs, or is read after its stop: it can be suspended
    busy,    // a reset or the device's own restart is handled: nothing can be done
    ended,   // the run has ended
};

// What the user waits for: nothing, the device (running, read, downloaded),
// the device storing its script.
enum class TDeviceActivity { idle, working, storing };

// One row of the breakpoints list: number caption, address text and line text.
struct TBreakpointRow {
    std::string number;
    std::string address;
    std::string line;
};

class IDebuggerEvents {
public:
    virtual ~IDebuggerEvents() = default;

    // The debugger's message memo (the traffic trace).
    virtual void traceLine(const std::string &line) {}
    // A line for the terminal (shown followed by a line end).
    virtual void terminalLine(const std::string &line) {}
    // A received byte that the protocol did not consume, for the terminal.
    virtual void terminalChar(std::uint8_t b) {}
    // A message box; an empty caption means the program's title.
    virtual void messageBox(const std::string &caption, const std::string &text, bool isError) {}
    // The one stop window, centred on the main window, with a message of the table.
    virtual void stopWindow(THintMessages message) {}
    // The stop window with a caption and text of its own.
    virtual void stopWindowText(const std::string &caption, const std::string &text) {}
    // The main window's status text (panel 0).
    virtual void stateText(const std::string &text) {}
    // The editor's current-line mark moves to the line of the program counter
    // (scrolled into view and repainted).
    virtual void currentLine(int line, std::uint16_t programCounter) {}
    // The error window's return code from a stop report.
    virtual void errorCode(std::uint8_t code) {}
    // Toggles the visibility of the error list panel.
    virtual void toggleErrorPanel() {}
    virtual void sound() {}
    virtual void activityChanged(TDeviceActivity activity) {}
    virtual void editorRepaint() {}

    // The progress window: shown in front with a label and a bar range.
    virtual void progressShow(const std::string &label, int minimum, int maximum) {}
    virtual void progressLabel(const std::string &label) {}
    virtual void progressPosition(std::int64_t position) {}
    virtual void progressHide() {}
    // The device runs: true when a run, step or read began, false once it
    // stopped and what followed the stop has been done, or the run ended.
    virtual void deviceRunning(bool running) {}
    // The run's state changed.
    virtual void runStateChanged(TRunState state) {}

    // The variable editor's OK button: disabled while the device runs.
    virtual void variableEditorRunning(bool running) {}
    virtual void variablesEnabled(bool enabled) {}
    // The watched values changed: the variables window refreshes.
    virtual void variablesRefresh() {}
    virtual void showVariablesPanel() {}
    virtual void breakpointsEnabled(bool enabled) {}
    virtual void breakpointList(const std::vector<TBreakpointRow> &rows) {}
    // The fieldbus data window shows the bus data read last.
    virtual void busDataRefresh() {}
    virtual void labelsChanged() {}

    // The restart warning, modal: true for "Download again", false for "Stop debugging".
    [[nodiscard]] virtual bool restartWarning() { return true; }

    // A debugging run begins: the variables window reads its stored watch list
    // and refreshes, the fieldbus window reads its settings, the debugger's tool
    // bars are shown below the main tool bar (as the settings say).
    virtual void debugRunStarting() {}
    // A debugging run ends: the windows store their settings, the dock layout is
    // written, the tool panels except the command tree are hidden, the variable
    // editor is cancelled, the tool bars and the value hint are hidden, the
    // "View precompiled source" command is enabled.
    virtual void debugRunEnding() {}
    // The run has ended (the main window restores the editor).
    virtual void onStop() {}

    // The value hint of a variable (two lines); closeValueHint removes it.
    virtual void valueHint(const std::vector<std::string> &lines) {}
    virtual void closeValueHint() {}
};
