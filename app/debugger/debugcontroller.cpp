/*
 * Connects the core debugger to the Qt side of the IDE. The constructor builds a debug port and
 * the debugger on it, and passes the tool state's signals through. The debugger then reports back
 * through the IDebuggerEvents overrides here, which convert CP1252 text and re-emit it as signals
 * or pass it on to the optional view. startDebugging stores the edit text and the build, which the
 * address-map methods, onStop and the accessors read afterwards. FConnectionBrokenShown is cleared
 * by each new run or port change, so a lost connection is reported once per run or port. The trace
 * memo keeps a header line at index 0 and is capped in length.
 */
#include "app/debugger/debugcontroller.h"

#include "app/common/cp1252.h"
#include "app/common/uiprompts.h"
#include "app/debugger/debugport.h"
#include "app/debugger/debugview.h"
#include "app/debugger/restartquestion.h"
#include "compiler/code.h"
#include "link/qtserialport.h"

#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QTime>

namespace {

// The trace memo keeps the newest lines only.
constexpr int TraceLimit = 20000;
// Prefix that messageBox matches to tell lost-connection messages apart from all other messages.
const char *const ConnectionBrokenText = "Connection broken!";

// Device and debugger strings arrive as CP1252 bytes, and the strings handed to signals here go
// through this conversion.
QString Text(const std::string &text)
{
    return Cp1252ToUnicode(text);
}

} // namespace

// FDebugger is built from *FPort and *FPump, and member initializers run in declaration order, so
// the header must keep FPort declared before FDebugger.
TDebugController::TDebugController(const TLanguage &language, TSymbolTable &symbols, TConnectedDevice &device,
                                   IEventPump &pump, QObject *parent)
    : QObject(parent), FLanguage(language), FPump(&pump), FPort(std::make_unique<TDebugPort>()),
      FDebugger(std::make_unique<TDebugger>(FLanguage, symbols, device, *FPort, *FPump, *this)),
      FToolState(new TDebugToolState(this))
{
    connect(FToolState, &TDebugToolState::actionEnabledChanged, this, &TDebugController::actionEnabledChanged);
    connect(FToolState, &TDebugToolState::actionVisibleChanged, this, &TDebugController::actionVisibleChanged);
    connect(FToolState, &TDebugToolState::debugCommandEnabledChanged, this,
            &TDebugController::debugCommandEnabledChanged);
    connect(FToolState, &TDebugToolState::cursorShapeChanged, this, &TDebugController::setCursorShape);
    // The hook is installed before Initialize so the debugger can map addresses from the start;
    // before any build exists it answers NoLine.
    FDebugger->AddressToLine = [this](std::int64_t address) { return Address2Line(address); };
    // The trace starts with this header line; traceLine trims from index 1 and clearTrace adds the
    // header back, so it always stays first.
    FTrace << QStringLiteral("Memo1 - Debug");
    FDebugger->Initialize();
}

TDebugController::~TDebugController()
{
    // Without this, a wait or busy cursor left on by a run would stay on over the whole
    // application.
    if (FCursorOverridden)
        QApplication::restoreOverrideCursor();
    // The debugger lets go of the port before the ports go.
    FDebugger.reset();
    FPort.reset();
}

// --- the port

void TDebugController::usePort(ISerialPort *port)
{
    // Clearing the flag lets the next lost connection on this port be reported again.
    FPort->setTarget(port);
    watchPortErrors(port);
    FConnectionBrokenShown = false;
    emit stateChanged();
}

void TDebugController::usePortSource(const IPortSource *source)
{
    FPort->setSource(source);
    FConnectionBrokenShown = false;
    emit stateChanged();
}

void TDebugController::portChanged()
{
    FConnectionBrokenShown = false;
    emit stateChanged();
}

void TDebugController::watchPortErrors(ISerialPort *port)
{
    // For the same port the existing connection is kept; otherwise the old one is dropped first,
    // so at most one port is watched at a time.
    if (port == FWatchedPort)
        return;
    QObject::disconnect(FPortErrors);
    FWatchedPort = port;
    // Only a port that is also a TQtSerialPort QObject can report loss; any other port is still
    // remembered, so a repeated call with it returns early.
    auto *serial = qobject_cast<TQtSerialPort *>(dynamic_cast<QObject *>(port));
    if (!serial)
        return;
    FPortErrors = connect(serial, &TQtSerialPort::portLost, this, [this, serial] {
        // A port that is no longer the debug port's target, for example after the port source
        // moved to another port, is ignored.
        if (serial != FPort->target())
            return;
        // ConnectionBroken is called only if the protocol does not already count the connection as
        // lost, so a second portLost does not repeat it.
        if (!FDebugger->protocol().ConnectionLost())
            FDebugger->protocol().ConnectionBroken();
        emit stateChanged();
        // Once more when the port has closed itself (queued before this call).
        QMetaObject::invokeMethod(this, [this] { emit stateChanged(); }, Qt::QueuedConnection);
    });
}

bool TDebugController::portOpen() const
{
    return FPort->isOpen();
}

// --- the address map

std::int32_t TDebugController::Address2Line(std::int64_t address) const
{
    // Without a map (no line has code) each query gives NoLine, NoAddress or an empty string.
    return FBuild.map ? FBuild.map->Address2Line(address) : NoLine;
}

std::int32_t TDebugController::Line2Address(std::int32_t line) const
{
    return FBuild.map ? FBuild.map->Line2Address(line) : NoAddress;
}

std::string TDebugController::Line2BincodeString(std::int32_t line) const
{
    return FBuild.map ? FBuild.map->Line2BincodeString(line) : std::string();
}

// --- a debugging run

// Start debugging once the script is compiled: the precompiled text into the
// editor, the device checked and the image downloaded, the editor's debug view,
// the stored panels, then the run. The hour-glass stays until the end, also
// on a failure; a failed transfer puts the source back into the editor.
TDebugStart TDebugController::startDebugging(const QString &editText, const TDebugBuild &build)
{
    // Both refusals happen before the wait cursor and any state change, so the previous run's text
    // and build stay in place.
    if (FDebugger->active())
        return TDebugStart::alreadyActive;
    if (!build.fCodeActual)
        return TDebugStart::compileErrors;
    // RAII guard: its destructor clears the cursor on every return path, including the transfer
    // failures and the view exception.
    struct TWaitCursor {
        TDebugController &owner;
        explicit TWaitCursor(TDebugController &c) : owner(c) { owner.setCursorShape(Qt::WaitCursor); }
        ~TWaitCursor() { owner.setCursorShape(-1); }
    } waitCursor(*this);

    // Watches again in case a port source now names a different port than at the last call.
    watchPortErrors(FPort->target());
    FEditText = editText;
    FBuild = build;
    // The current line and the once-only flag start fresh for this run, and the image is handed
    // over before the transfer steps run.
    FCurrentLine = 0;
    FConnectionBrokenShown = false;
    FDebugger->setImage(build.image);

    // Compile stays off from here on; only the two transfer failure paths turn it back on, through
    // restoreSource.
    emit compileEnabledChanged(false);
    if (FView)
        FView->showText(build.Debugtext);

    // Shared by both transfer failures: it puts the user's text back in place of the precompiled
    // text, enables Compile again and refreshes the states.
    const auto restoreSource = [this] {
        if (FView)
            FView->showSource(FEditText);
        emit compileEnabledChanged(true);
        emit stateChanged();
    };
    stateText("Check device ...");
    if (!FDebugger->transfer().SafeBinaryUpload(false)) {
        stateText("Binary download (write to device) was not successful!");
        restoreSource();
        return TDebugStart::uploadFailed;
    }
    stateText("Uploading ...");
    if (!FDebugger->transfer().SafeBinaryDownload(true)) {
        stateText("Binary upload (read from device) was not successful!");
        restoreSource();
        return TDebugStart::downloadFailed;
    }
    stateText("Pepare debugger");
    // If the view throws, the debugger is stopped and the function returns without restoreSource;
    // the guard still clears the cursor.
    try {
        if (FView)
            FView->enterDebugView();
    } catch (const std::exception &) {
        FDebugger->actStopDebuggingExecute();
        return TDebugStart::viewFailed;
    }
    // Cleared here so the cursor is normal while the run executes. The guard's later -1 then does
    // nothing, because FCursorOverridden is already false.
    setCursorShape(-1);
    stateText("Debugger active");
    FToolState->setActionsVisible(true);
    emit debugPanelsWanted();
    FDebugger->Execute();
    emit stateChanged();
    return TDebugStart::started;
}

void TDebugController::stopDebugging()
{
    if (FDebugger->active())
        FDebugger->actStopDebuggingExecute();
}

// --- the trace memo

void TDebugController::clearTrace()
{
    FTrace.clear();
    // The header is added back so that the trimming in traceLine, which spares index 0, keeps a
    // header there.
    FTrace << QStringLiteral("Memo1 - Debug");
}

bool TDebugController::saveTrace(const QString &fileName, QString *error) const
{
    QFile file(fileName);
    // Text mode lets the platform's line ending be written for each "\n" below.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    for (const QString &line : FTrace) {
        file.write(line.toUtf8());
        file.write("\n");
    }
    file.close();
    // Buffered writes may fail only when they are flushed on close, so the error is checked after
    // close rather than after each write.
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

// --- IDebuggerEvents

void TDebugController::traceLine(const std::string &line)
{
    // Example: a line traced at 14:03:07.512 is stored as "14:03:07.512 " followed by the
    // converted text.
    const QString stamped = QTime::currentTime().toString(QStringLiteral("hh:mm:ss.zzz ")) + Text(line);
    FTrace << stamped;
    if (FTrace.size() > TraceLimit)
        FTrace.erase(FTrace.begin() + 1, FTrace.begin() + 1 + (FTrace.size() - TraceLimit));
    emit traceAdded(stamped);
}

void TDebugController::terminalLine(const std::string &line)
{
    emit terminalLineAdded(Text(line));
}

void TDebugController::terminalChar(std::uint8_t b)
{
    emit terminalCharReceived(b);
}

// A lost port makes every following write fail; the user is told once per
// run (or per opening of the port), the rest goes to the trace only.
void TDebugController::messageBox(const std::string &caption, const std::string &text, bool isError)
{
    // rfind at position 0 is a starts-with test. Only messages that begin with the
    // broken-connection text are limited to one box; all others are always shown.
    if (text.rfind(ConnectionBrokenText, 0) == 0) {
        if (FConnectionBrokenShown)
            return;
        FConnectionBrokenShown = true;
    }
    // An empty caption gets a default title.
    const QString title = caption.empty() ? QStringLiteral("Veltrix") : Text(caption);
    TUiPrompts::message(FMainWindow, isError ? QMessageBox::Critical : QMessageBox::Information, title, Text(text));
}

void TDebugController::stopWindow(THintMessages message)
{
    const THintMessageText &row = HintMessage(message);
    // toFront is true only for the gwStop hint.
    emit stopWindowShown(Text(std::string(row.caption)), Text(std::string(row.text)), message == THintMessages::gwStop);
}

void TDebugController::stopWindowText(const std::string &caption, const std::string &text)
{
    emit stopWindowShown(Text(caption), Text(text), false);
}

void TDebugController::stateText(const std::string &text)
{
    emit stateTextChanged(Text(text));
}

void TDebugController::currentLine(int line, std::uint16_t programCounter)
{
    FCurrentLine = line;
    // FCurrentLine is stored first, so currentLine() already returns the new line inside the
    // view's and the signal's handlers.
    if (FView)
        FView->currentLineChanged(line);
    emit currentLineChanged(line, programCounter);
}

void TDebugController::errorCode(std::uint8_t code)
{
    emit errorCodeReported(code);
}

void TDebugController::toggleErrorPanel()
{
    emit errorPanelToggled();
}

void TDebugController::sound()
{
    QApplication::beep();
}

// The one override cursor of the debugger: busy, wait, or none (-1).
void TDebugController::setCursorShape(int shape)
{
    // Override cursors need a QApplication; under a plain QCoreApplication without widgets the
    // call does nothing.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    if (shape < 0) {
        if (FCursorOverridden)
            QApplication::restoreOverrideCursor();
        FCursorOverridden = false;
        return;
    }
    // Qt stacks override cursors. Changing the top entry instead of pushing another keeps a single
    // entry, so one restore undoes it.
    if (FCursorOverridden)
        QApplication::changeOverrideCursor(QCursor(static_cast<Qt::CursorShape>(shape)));
    else
        QApplication::setOverrideCursor(QCursor(static_cast<Qt::CursorShape>(shape)));
    FCursorOverridden = true;
}

void TDebugController::activityChanged(TDeviceActivity activity)
{
    FToolState->setActivity(activity);
}

void TDebugController::editorRepaint()
{
    if (FView)
        FView->refresh();
    emit repaintEditor();
    emit stateChanged();
}

void TDebugController::progressShow(const std::string &label, int minimum, int maximum)
{
    emit progressShown(Text(label), minimum, maximum);
}

void TDebugController::progressLabel(const std::string &label)
{
    emit progressLabelChanged(Text(label));
}

void TDebugController::progressPosition(std::int64_t position)
{
    emit progressPositionChanged(position);
}

void TDebugController::progressHide()
{
    emit progressHidden();
}

void TDebugController::deviceRunning(bool running)
{
    emit runIndicatorChanged(running);
}

void TDebugController::runStateChanged(TRunState state)
{
    FToolState->setRunState(state);
}

void TDebugController::variableEditorRunning(bool running)
{
    emit variableEditorRunningChanged(running);
}

void TDebugController::variablesEnabled(bool enabled)
{
    emit variablesEnabledChanged(enabled);
}

void TDebugController::variablesRefresh()
{
    emit variablesChanged();
}

void TDebugController::showVariablesPanel()
{
    emit variablesPanelWanted();
}

void TDebugController::breakpointsEnabled(bool enabled)
{
    emit breakpointsEnabledChanged(enabled);
}

void TDebugController::breakpointList(const std::vector<TBreakpointRow> &rows)
{
    emit breakpointRowsChanged(rows);
    if (FView)
        FView->refresh();
}

void TDebugController::busDataRefresh()
{
    emit busDataChanged();
}

void TDebugController::labelsChanged()
{
    emit labelsRefilled();
}

bool TDebugController::restartWarning()
{
    // With no question set, the answer is to download again.
    return FRestartQuestion ? FRestartQuestion->downloadAgain() : true;
}

void TDebugController::debugRunStarting()
{
    // The tool state is updated before listeners hear runStarting.
    FToolState->runStarting();
    emit runStarting();
}

void TDebugController::debugRunEnding()
{
    // runEnding is emitted while the tool state still shows the run; the tool state is updated
    // after that.
    emit runEnding();
    FToolState->runEnding();
}

// The run has ended: the editor gets the user's source back.
void TDebugController::onStop()
{
    // Leaving the debug view puts FEditText back in place of the precompiled text.
    if (FView)
        FView->leaveDebugView(FEditText);
    emit stopped();
    emit stateChanged();
}

void TDebugController::valueHint(const std::vector<std::string> &lines)
{
    QStringList list;
    for (const std::string &line : lines)
        list << Text(line);
    emit valueHintShown(list);
}

void TDebugController::closeValueHint()
{
    emit valueHintClosed();
}
