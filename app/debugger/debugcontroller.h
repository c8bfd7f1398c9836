#pragma once
// The IDE's owner of the debugger: wires the core debugger to a port and an
// event pump, turns its observer calls into Qt signals, runs the Start
// debugging sequence and keeps the debugger's trace memo.
#include "app/debugger/debugtoolstate.h"
#include "debugger/debugger.h"
#include "debugger/debuggerevents.h"

#include <QObject>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class IEventPump;
class IRestartQuestion;
class IPortSource;
class ISerialPort;
class QWidget;
class TDebugPort;
class TDebugView;
class TEEROM;
class TConnectedDevice;
class TLanguage;
class TSymbolTable;

// The address map of the compilation being debugged: code addresses and
// lines of the precompiled text.
class IDebugAddressMap {
public:
    virtual ~IDebugAddressMap() = default;
    [[nodiscard]] virtual std::int32_t Address2Line(std::int64_t address) const = 0;
    [[nodiscard]] virtual std::int32_t Line2Address(std::int32_t line) const = 0;
    // The code bytes of a line as hex pairs.
    [[nodiscard]] virtual std::string Line2BincodeString(std::int32_t line) const = 0;
};

// What one compilation left for debugging: the precompiled text, whether it
// compiled without errors, the image and the address map (none: no line has code).
struct TDebugBuild {
    std::string Debugtext;
    bool fCodeActual = false;
    const TEEROM *image = nullptr;
    std::shared_ptr<const IDebugAddressMap> map;
};

// How Start debugging ended.
enum class TDebugStart { started, alreadyActive, compileErrors, uploadFailed, downloadFailed, viewFailed };

class TDebugController : public QObject, public IDebuggerEvents {
    Q_OBJECT
public:
    // Waits run the given pump: the serial link's (the Qt event loop on a
    // steady clock) in the app, a virtual clock in tests. The scripts are
    // compiled against the language (its devices and error codes) into the
    // symbols; the gateway's information block selects the connected device.
    TDebugController(const TLanguage &language, TSymbolTable &symbols, TConnectedDevice &device, IEventPump &pump,
                     QObject *parent = nullptr);
    ~TDebugController() override;

    [[nodiscard]] const TLanguage &language() const { return FLanguage; }
    [[nodiscard]] TDebugger &debugger() { return *FDebugger; }
    [[nodiscard]] const TDebugger &debugger() const { return *FDebugger; }
    [[nodiscard]] IEventPump &pump() { return *FPump; }
    // What the debugger's tool bar shows, as the run goes.
    [[nodiscard]] TDebugToolState &toolState() { return *FToolState; }
    [[nodiscard]] const TDebugToolState &toolState() const { return *FToolState; }
    // The window message boxes are centred on (the main window).
    void setMainWindow(QWidget *window) { FMainWindow = window; }
    [[nodiscard]] QWidget *mainWindow() const { return FMainWindow; }
    // The editor side of a run (enterDebugView, leaveDebugView, current line).
    void setView(TDebugView *view) { FView = view; }

    // --- the port, opened and closed by its owner
    // Uses a port that another owner keeps (a test port); none lets go of it.
    void usePort(ISerialPort *port);
    // Uses whichever port the source names at the time of each use (the
    // serial link's port in use, which changes when another port is applied).
    void usePortSource(const IPortSource *source);
    // The owner opened, closed or replaced the port: a lost connection is told
    // again, and the enabled states follow.
    void portChanged();
    [[nodiscard]] bool portOpen() const;

    // --- a debugging run
    // Start debugging with a compiled script: the editor text before the
    // compilation and the compilation's result (the caller has left the
    // precompiled view, saved the text and compiled it).
    TDebugStart startDebugging(const QString &editText, const TDebugBuild &build);
    void stopDebugging();
    [[nodiscard]] bool active() const { return FDebugger->active(); }
    [[nodiscard]] bool running() const { return FDebugger->running(); }
    [[nodiscard]] const QString &EditText() const { return FEditText; }
    [[nodiscard]] const std::string &Debugtext() const { return FBuild.Debugtext; }
    [[nodiscard]] bool codeActual() const { return FBuild.fCodeActual; }
    // The address map of the build (NoLine / NoAddress without one).
    [[nodiscard]] std::int32_t Address2Line(std::int64_t address) const;
    [[nodiscard]] std::int32_t Line2Address(std::int32_t line) const;
    [[nodiscard]] std::string Line2BincodeString(std::int32_t line) const;
    // The line of the program counter (fcurrentLine).
    [[nodiscard]] int currentLine() const { return FCurrentLine; }

    // --- the trace memo ("Memo1 - Debug"), each line with its time
    [[nodiscard]] const QStringList &trace() const { return FTrace; }
    void clearTrace();
    // Writes the trace lines to a file; false (with the reason) on failure.
    bool saveTrace(const QString &fileName, QString *error = nullptr) const;

    // Who is asked after the device restarted by itself; without one
    // "Download again" is assumed.
    void setRestartQuestion(IRestartQuestion *question) { FRestartQuestion = question; }

    // IDebuggerEvents
    void traceLine(const std::string &line) override;
    void terminalLine(const std::string &line) override;
    void terminalChar(std::uint8_t b) override;
    void messageBox(const std::string &caption, const std::string &text, bool isError) override;
    void stopWindow(THintMessages message) override;
    void stopWindowText(const std::string &caption, const std::string &text) override;
    void stateText(const std::string &text) override;
    void currentLine(int line, std::uint16_t programCounter) override;
    void errorCode(std::uint8_t code) override;
    void toggleErrorPanel() override;
    void sound() override;
    void activityChanged(TDeviceActivity activity) override;
    void editorRepaint() override;
    void progressShow(const std::string &label, int minimum, int maximum) override;
    void progressLabel(const std::string &label) override;
    void progressPosition(std::int64_t position) override;
    void progressHide() override;
    void deviceRunning(bool running) override;
    void runStateChanged(TRunState state) override;
    void variableEditorRunning(bool running) override;
    void variablesEnabled(bool enabled) override;
    void variablesRefresh() override;
    void showVariablesPanel() override;
    void breakpointsEnabled(bool enabled) override;
    void breakpointList(const std::vector<TBreakpointRow> &rows) override;
    void busDataRefresh() override;
    void labelsChanged() override;
    bool restartWarning() override;
    void debugRunStarting() override;
    void debugRunEnding() override;
    void onStop() override;
    void valueHint(const std::vector<std::string> &lines) override;
    void closeValueHint() override;

signals:
    void traceAdded(const QString &line);
    void terminalLineAdded(const QString &line);
    void terminalCharReceived(quint8 b);
    void stopWindowShown(const QString &caption, const QString &text, bool toFront);
    void stateTextChanged(const QString &text);
    void currentLineChanged(int line, quint16 programCounter);
    void errorCodeReported(quint8 code);
    void errorPanelToggled();
    void repaintEditor();
    void progressShown(const QString &label, int minimum, int maximum);
    void progressLabelChanged(const QString &label);
    void progressPositionChanged(qint64 position);
    void progressHidden();
    void runIndicatorChanged(bool visible);
    void actionEnabledChanged(TDebugAction action, bool enabled);
    void actionVisibleChanged(TDebugAction action, bool visible);
    void debugCommandEnabledChanged(bool enabled);
    void variableEditorRunningChanged(bool running);
    void variablesEnabledChanged(bool enabled);
    void variablesChanged();
    void variablesPanelWanted();
    void breakpointsEnabledChanged(bool enabled);
    void breakpointRowsChanged(const std::vector<TBreakpointRow> &rows);
    void busDataChanged();
    void labelsRefilled();
    void runStarting();
    void runEnding();
    void stopped();
    void valueHintShown(const QStringList &lines);
    void valueHintClosed();
    // A run starts or failed to start: the Compile command is switched off, or on again.
    void compileEnabledChanged(bool enabled);
    // A run has started: the tool panels shown as stored, the command tree hidden when set so.
    void debugPanelsWanted();
    // Any state of the run changed (active, running, port): hints and enabled states follow.
    void stateChanged();

private:
    void setCursorShape(int shape);
    // A serial port that reports its device gone (cable pulled) or its line
    // hung up closes itself; the user is told once, what waits for the device
    // ends at once, and later writes fail at once instead of waiting.
    void watchPortErrors(ISerialPort *port);

    const TLanguage &FLanguage;
    IEventPump *FPump = nullptr;
    std::unique_ptr<TDebugPort> FPort;
    std::unique_ptr<TDebugger> FDebugger;
    TDebugToolState *FToolState = nullptr;
    IRestartQuestion *FRestartQuestion = nullptr;
    QWidget *FMainWindow = nullptr;
    TDebugView *FView = nullptr;
    TDebugBuild FBuild;
    QString FEditText;
    int FCurrentLine = 0;
    QStringList FTrace;
    bool FConnectionBrokenShown = false;
    bool FCursorOverridden = false;
    QMetaObject::Connection FPortErrors;
    ISerialPort *FWatchedPort = nullptr;
};
