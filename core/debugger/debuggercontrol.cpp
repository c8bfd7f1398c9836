// Control of a debugging run: the run's start and end, the user's actions and
// the command sequences they send, the queue of follow-up operations after a
// stop, the breakpoint table, the reset and the device's own restarts.
#include "debugger/debugger.h"

#include "compiler/code.h"
#include "compiler/eerom.h"
#include "language/symboltable.h"
#include "language/typecodes.h"
#include "debugger/dbgvariable.h"
#include "debugger/eventpump.h"
#include "debugger/serialport.h"
#include "foundation/conversions.h"
#include "language/devicemanager.h"
#include "language/language.h"

#include <algorithm>
#include <utility>

namespace {

constexpr std::int64_t EthernetIpStartMs = 3000;

// Extended hints of the debugger's tool buttons, by caption (any letter case).
struct TToolHintRow {
    std::string_view caption;
    std::string_view suffix;
};
constexpr TToolHintRow ToolHints[] = {
    {"Resume", " - execution at current line"},
    {"Restart", " - execution at start of script"},
    {"Reset", " - the device"},
    {"Single Step", " - execute a single instruction"},
    {"Suspend", " - the execution"},
};

} // namespace

std::string ExtendedToolHint(std::string_view caption)
{
    for (const TToolHintRow &row : ToolHints)
        if (SameText(row.caption, caption))
            return std::string(caption) + std::string(row.suffix);
    return std::string(caption);
}

TAsynchOperations::TAsynchOperations(std::initializer_list<TAsynchOperation> operations)
{
    for (TAsynchOperation operation : operations)
        add(operation);
}

TDebugger::TDebugger(const TLanguage &language, TSymbolTable &symbols, TConnectedDevice &device, ISerialPort &port,
                     IEventPump &pump, IDebuggerEvents &events)
    : FLanguage(language), FSymbols(symbols), FConnectedDevice(device), FPort(port), FPump(pump), FEvents(events),
      FAlive(std::make_shared<TDebugger *>(this))
{
    iBreakpoint.fill(FreeBreakpoint);
    iShadowBreakpoint.fill(FreeBreakpoint);
    fDebugMemory.OnRangeError = [this](std::int64_t address) {
        terminal(Format("Debug memory address %lld is outside the memory", static_cast<long long>(address)));
    };
}

TSymbolTable &TDebugger::SymbolTable() const
{
    return FSymbols;
}

TDebugger::~TDebugger()
{
    if (FPort.onReceive)
        FPort.onReceive = nullptr;
}

void TDebugger::Initialize()
{
    FPort.onReceive = [this](std::span<const std::uint8_t> bytes) { ReceiveBlock(bytes); };
    RefreshBreakpointList();
}

void TDebugger::post(std::function<void(TDebugger &)> call)
{
    std::weak_ptr<TDebugger *> alive = FAlive;
    FPump.post([alive, call = std::move(call)] {
        if (const auto debugger = alive.lock())
            call(**debugger);
    });
}

void TDebugger::postFollowUp(std::function<void(TDebugger &)> call)
{
    FFollowUps.push_back(std::move(call));
    post([](TDebugger &debugger) { debugger.runFollowUp(); });
}

// Every queued piece has a posted call; one that finds another piece running
// leaves its piece queued, and the running piece posts a call for the rest
// when it has returned.
void TDebugger::runFollowUp()
{
    if (FFollowUpRunning || FFollowUps.empty())
        return;
    const std::function<void(TDebugger &)> call = std::move(FFollowUps.front());
    FFollowUps.pop_front();
    {
        FFollowUpRunning = true;
        struct TRunningScope {
            bool &running;
            ~TRunningScope() { running = false; }
        } scope{FFollowUpRunning};
        call(*this);
    }
    if (!FFollowUps.empty())
        post([](TDebugger &debugger) { debugger.runFollowUp(); });
}

void TDebugger::postVariableEditorRunning(bool running)
{
    post([running](TDebugger &debugger) { debugger.FEvents.variableEditorRunning(running); });
}

std::int32_t TDebugger::lineOf(std::int64_t address) const
{
    return AddressToLine ? AddressToLine(address) : NoLine;
}

void TDebugger::setCursor(TDebugCursor cursor)
{
    FEvents.cursor(cursor);
}

void TDebugger::progressShow(const std::string &label, int maximum)
{
    FProgressVisible = true;
    FEvents.progressShow(label, 0, maximum);
    FEvents.progressPosition(0);
}

void TDebugger::progressHide()
{
    FProgressVisible = false;
    FEvents.progressHide();
}

void TDebugger::setAction(TDebugAction action, bool enabled)
{
    FActionEnabled[static_cast<std::size_t>(action)] = enabled;
    FEvents.actionEnabled(action, enabled);
}

// --- states

// Lets the pending events run, except inside a receive event: that would
// receive again inside it; they run when it has returned.
void TDebugger::processPendingEvents()
{
    if (!FDispatching)
        FPump.pump();
}

void TDebugger::setActionsVisible(bool state)
{
    for (TDebugAction action : {TDebugAction::actStart, TDebugAction::actStop, TDebugAction::actSingleStep,
                                TDebugAction::actContinue, TDebugAction::actReset, TDebugAction::actProgramScript}) {
        FEvents.actionVisible(action, state);
        processPendingEvents();
    }
}

void TDebugger::EnableDebugActions(bool stopped)
{
    for (TDebugAction action : {TDebugAction::actStart, TDebugAction::actSingleStep, TDebugAction::actContinue,
                                TDebugAction::actReset, TDebugAction::actProgramScript}) {
        setAction(action, stopped);
        processPendingEvents();
    }
    setAction(TDebugAction::actStop, !stopped);
    processPendingEvents();
}

void TDebugger::ShowRunIndicator(bool visible)
{
    FEvents.runIndicator(visible);
}

void TDebugger::SetRunningState()
{
    setCursor(TDebugCursor::crAppStart);
    frunning = true;
    FEvents.editorRepaint();
    FEvents.variablesEnabled(false);
    FEvents.breakpointsEnabled(false);
    ShowRunIndicator(true);
    EnableDebugActions(false);
}

void TDebugger::StopDevice()
{
    SendText("X");
    FAsyncOperations.add(TAsynchOperation::aoWaitStop);
}

// Starts the next queued operation (download, then memory, then bus) as
// follow-up work; with nothing queued the stopped state is restored. While
// one operation is queued nothing more is started: it runs this again when
// it has ended.
void TDebugger::ProcessPendingOperations()
{
    // While the device's restart is handled nothing of the old run goes on:
    // its handling starts what follows.
    if (restartPending())
        return;
    // Without the port nothing more can be read.
    if (FPort.lost())
        FAsyncOperations = {};
    if (!FAsyncOperations.empty())
        setCursor(TDebugCursor::crAppStart);
    if (FOperationQueued) {
        // The queued operation runs this again when it has ended.
    } else if (FAsyncOperations.contains(TAsynchOperation::aoDownload)) {
        FEvents.progressLabel("Downloading");
        FOperationQueued = true;
        postFollowUp([](TDebugger &debugger) {
            debugger.FOperationQueued = false;
            debugger.downloadHandler();
        });
    } else if (FAsyncOperations.contains(TAsynchOperation::aoRefreshDebugMem)) {
        FEvents.progressLabel("Reading memory");
        FEvents.variablesEnabled(false);
        FOperationQueued = true;
        postFollowUp([](TDebugger &debugger) {
            debugger.FOperationQueued = false;
            debugger.MemoryRefresh();
        });
    } else if (FAsyncOperations.contains(TAsynchOperation::aoRefreshBusData)) {
        FOperationQueued = true;
        postFollowUp([](TDebugger &debugger) {
            debugger.FOperationQueued = false;
            debugger.ReadBusData();
        });
        FEvents.progressLabel("Reading bus");
    } else if (FAsyncOperations.empty()) {
        if (FProgressVisible)
            progressHide();
        EnableDebugActions(true);
        setCursor(TDebugCursor::crDefault);
        frunning = false;
        FEvents.variablesEnabled(true);
        FEvents.breakpointsEnabled(true);
        RefreshBreakpointList();
    }
    FEvents.editorRepaint();
    ShowRunIndicator(false);
}

void TDebugger::downloadHandler()
{
    FAsyncOperations.remove(TAsynchOperation::aoDownload);
    const bool afterRestart = std::exchange(FRestartDownload, false);
    if (SafeBinaryDownload(true) && afterRestart) {
        // The restarted device has no breakpoints and stands where the download
        // left it: the breakpoints are set again and its stop is asked for; the
        // stop report then starts the reads.
        for (int n = 1; n <= BreakpointCount; ++n)
            if (iShadowBreakpoint[static_cast<std::size_t>(n)] != FreeBreakpoint)
                AddBreak(iShadowBreakpoint[static_cast<std::size_t>(n)]);
        StopDevice();
        return;
    }
    ProcessPendingOperations();
}

// --- a debugging run

void TDebugger::Execute()
{
    Factive = true;
    FRestartDownload = false;
    FEvents.debugCommandEnabled(false);
    setAction(TDebugAction::actStopDebugging, true);
    FEvents.debugRunStarting();

    FLabels.clear();
    const TSymbolTable &table = SymbolTable();
    for (int i = 0; i < table.Count(); ++i)
        if (const auto *label = dynamic_cast<const TLabelSymbol *>(table.GetItems(i)))
            FLabels.push_back({label->Name, Format("0x%4.4X", static_cast<unsigned>(label->Value & 0xFFFF)),
                               label->Value});
    FEvents.labelsChanged();

    StopDevice();
    FPump.pump();
    FPump.pump();
    EnableDebugActions(true);
    FPump.pump();
}

void TDebugger::actStopDebuggingExecute()
{
    StopDevice();
    Factive = false;
    FRestartDownload = false;
    FEvents.stateText("Debugger stopped");
    FEvents.debugRunEnding();
    setAction(TDebugAction::actStopDebugging, false);
    setAction(TDebugAction::actProgramScript, false);
    FEvents.debugCommandEnabled(true);
    FEvents.closeValueHint();
    setCursor(TDebugCursor::crDefault);
    progressHide();
    FEvents.onStop();
    EnableDebugActions(false);
    setActionsVisible(false);
    setAction(TDebugAction::actStop, false);
    // Whether the device still runs or not, the run does not any more.
    frunning = false;
    ShowRunIndicator(false);
}

void TDebugger::actStartExecute()
{
    SetRunningState();
    SendText("P0000");
    SendText("G0000");
    FAsyncOperations.add(TAsynchOperation::aoRefreshDebugMem);
    FAsyncOperations.add(TAsynchOperation::aoRefreshBusData);
    FPump.pump();
    postVariableEditorRunning(true);
}

void TDebugger::actContinueExecute()
{
    SetRunningState();
    SendText("G0000");
    FAsyncOperations.add(TAsynchOperation::aoRefreshDebugMem);
    FAsyncOperations.add(TAsynchOperation::aoRefreshBusData);
    FPump.pump();
    postVariableEditorRunning(true);
}

void TDebugger::actSingleStepExecute()
{
    postVariableEditorRunning(true);
    SetRunningState();
    SendText("S01");
    FAsyncOperations.add(TAsynchOperation::aoRefreshDebugMem);
    FAsyncOperations.add(TAsynchOperation::aoRefreshBusData);
    FPump.pump();
    postVariableEditorRunning(false);
}

void TDebugger::actStopExecute()
{
    FPump.pump();
    StopDevice();
    FPump.pump();
    EnableDebugActions(true);
    postVariableEditorRunning(false);
}

// "E" stores the downloaded script permanently; the device needs about
// 100 ms per 6 bytes.
TOperationState TDebugger::actProgramScriptExecute()
{
    const std::int64_t timeout = (FImage ? FImage->UseSize() / 6 : 0) * 100;
    BeginReply(0, 1);
    SendText("E");
    setCursor(TDebugCursor::crHourGlass);
    const TOperationState state = WaitReply(timeout);
    setCursor(TDebugCursor::crDefault);
    ShowResultHint(state);
    return state;
}

// Restarts the device with "R" and waits up to 50 s (or the time set with
// setResetTimeoutMs) for it to report back in debug mode; the breakpoints are then sent again from the shadow table.
void TDebugger::actResetExecute()
{
    FPort.flushIn();
    fMessageChar = mcReset;
    fRS_Message.clear();
    fRemainingChars = 0;
    fOperationState = TOperationState::oUnused;
    fOperationStart = FPump.nowMs();

    postVariableEditorRunning(true);
    progressShow("Reset device", static_cast<int>(std::min<std::int64_t>(FResetTimeoutMs, 0x7FFFFFFF)));
    EnableDebugActions(false);
    setAction(TDebugAction::actStop, false);
    FPump.pump();

    fResetRequest = true;
    SendText("R");
    bool timedOut = false;
    while (fResetRequest && Factive && !ConnectionLost()) {
        const std::int64_t elapsed = FPump.nowMs() - fOperationStart;
        if (elapsed >= FResetTimeoutMs) {
            timedOut = true;
            break;
        }
        FPump.pump();
        FEvents.progressPosition(FPump.nowMs() - fOperationStart);
    }
    if (timedOut) {
        progressHide();
        FEvents.stopWindowText("Timeout", "A timeout occured on last reset operation.\r\n"
                                          "It may be the best to restart the device manually.");
    }
    postVariableEditorRunning(false);
    fResetRequest = false;
    for (int n = 1; n <= BreakpointCount; ++n)
        if (iShadowBreakpoint[static_cast<std::size_t>(n)] != FreeBreakpoint)
            AddBreak(iShadowBreakpoint[static_cast<std::size_t>(n)]);
}

// The device has started in debug mode (after its start byte was answered).
// Any failure here ends the handling silently.
// A restart by itself: until the user has answered the restart warning no
// action is offered (the device lost the image, its breakpoints and its
// variables); "Download again" downloads the image, sets the breakpoints
// again, asks for the device's stop and reads the values fresh.
void TDebugger::debugModeRestart()
{
    try {
        ClearAllDbgBreakpoints();
        if (fResetRequest) {
            FRestartHandling = false;
            const TDevice *device = FConnectedDevice.Device();
            if (!device)
                return;
            if (device->sName == "KT Ethernet/IP")
                FPump.sleep(EthernetIpStartMs);
            fDebugMemory.clear();
            return;
        }
        if (!Factive) {
            FRestartHandling = false;
            FAsyncOperations = {};
            EnableDebugActions(false);
            return;
        }
        FAsyncOperations = {};
        EnableDebugActions(false);
        setAction(TDebugAction::actStop, false);
        fDebugMemory.clear();
        RefreshBreakpointList();
        const bool downloadAgain = FEvents.restartWarning();
        FRestartHandling = false;
        if (downloadAgain && Factive && FStartAnswerQueued) {
            // The device restarted once more meanwhile: the handling of that
            // restart decides.
        } else if (downloadAgain && Factive) {
            FRestartDownload = true;
            FAsyncOperations = {TAsynchOperation::aoDownload, TAsynchOperation::aoRefreshDebugMem,
                                TAsynchOperation::aoRefreshBusData};
            ProcessPendingOperations();
        } else if (Factive) {
            FAsyncOperations = {};
            actStopDebuggingExecute();
        }
    } catch (const std::exception &) {
    }
}

void TDebugger::actBinaryUploadExecute()
{
    fDbgDeviceRead = SafeBinaryUpload(false);
}

// Uploads the information block again; true when it arrived.
bool TDebugger::actReadDeviceInfoExecute()
{
    return SafeBinaryUpload(false);
}

// The device table's lines for the selected device.
std::vector<std::string> TDebugger::DeviceInfoLines() const
{
    std::vector<std::string> lines;
    FConnectedDevice.GetStrings(FLanguage.DeviceManager(), lines);
    return lines;
}

// --- breakpoints: numbers 1 to 15, 0xFFFF marks a free entry

std::uint8_t TDebugger::GetBreakNr(std::uint32_t address) const
{
    for (int n = 1; n <= BreakpointCount; ++n)
        if (iBreakpoint[static_cast<std::size_t>(n)] == address)
            return static_cast<std::uint8_t>(n);
    return 0;
}

std::uint8_t TDebugger::FreeBreakNr() const
{
    return GetBreakNr(FreeBreakpoint);
}

std::uint32_t TDebugger::GetBreakAddress(int number) const
{
    if (number < 1 || number > BreakpointCount)
        return FreeBreakpoint;
    return iBreakpoint[static_cast<std::size_t>(number)];
}

void TDebugger::SetBreakAddress(int number, std::uint32_t address)
{
    iBreakpoint[static_cast<std::size_t>(number)] = address;
    iShadowBreakpoint[static_cast<std::size_t>(number)] = address;
}

void TDebugger::AddBreak(std::uint32_t address)
{
    if (fUsedBreakpoints >= BreakpointCount) {
        FEvents.sound();
        return;
    }
    if (GetBreakNr(address) == 0) {
        const std::uint8_t n = FreeBreakNr();
        SetBreakAddress(n, address);
        ++fUsedBreakpoints;
        SendText(Format("B%2.2X%4.4X", n, address));
    }
    RefreshBreakpointList();
}

void TDebugger::DeleteBreak(std::uint32_t address)
{
    const std::uint8_t n = GetBreakNr(address);
    if (n == 0) {
        FEvents.stopWindow(THintMessages::hmUnknownBreak);
        return;
    }
    SetBreakAddress(n, FreeBreakpoint);
    --fUsedBreakpoints;
    SendText(Format("B%2.2X0000", n));
    RefreshBreakpointList();
}

// Forgets the device's breakpoints; the shadow table keeps them for a reset.
void TDebugger::ClearAllDbgBreakpoints()
{
    fUsedBreakpoints = 0;
    iBreakpoint.fill(FreeBreakpoint);
}

void TDebugger::RefreshBreakpointList()
{
    std::vector<TBreakpointRow> rows;
    for (int n = 1; n <= BreakpointCount; ++n) {
        const std::uint32_t address = iBreakpoint[static_cast<std::size_t>(n)];
        if (address == FreeBreakpoint)
            rows.push_back({std::to_string(n), "-", " "});
        else
            rows.push_back({std::to_string(n), Format("0x%4.4X", address), Format("%d", lineOf(address))});
    }
    FEvents.breakpointList(rows);
}

void TDebugger::ChangePC(std::uint16_t address)
{
    SendText(Format("P%4.4X", address));
    SendText("X");
}

std::int32_t TDebugger::ErrorLineNum() const
{
    return lineOf(fErrorAddress);
}

// --- watched variables

void TDebugger::AddVariable(const std::shared_ptr<TDbgVariable> &variable)
{
    if (!variable)
        return;
    const TSymbol *symbol = SymbolTable().lookup(variable->VarName, true);
    if (symbol) {
        if (symbol->iTypeHashCode == tcFLOAT)
            variable->Style = TDisplayStyle::dsFloat;
        else if (symbol->iTypeHashCode == tcBUFFER)
            variable->Style = TDisplayStyle::dsHex;
        fWatchVariables.push_back(variable);
    } else {
        std::erase(fWatchVariables, variable);
    }
}

void TDebugger::DeleteVariable(std::string_view name)
{
    const auto found = std::find_if(fWatchVariables.begin(), fWatchVariables.end(),
                                    [name](const auto &variable) { return variable->VarName == name; });
    if (found != fWatchVariables.end())
        fWatchVariables.erase(found);
}

// Reads the 32-byte blocks that hold watched variables (addresses 0 to 0x1FFF).
void TDebugger::MemoryRefresh()
{
    SetRunningState();
    if (fWatchVariables.empty()) {
        FAsyncOperations.remove(TAsynchOperation::aoRefreshDebugMem);
        ProcessPendingOperations();
        return;
    }
    std::array<bool, 256> marked{};
    // Every watched variable is covered, however long the list is.
    for (const auto &variable : fWatchVariables) {
        const auto *symbol = dynamic_cast<const TVariableSymbol *>(variable->Symbol());
        if (!symbol)
            continue;
        const std::int64_t first = (symbol->Value / 32) & 0xFF;
        const std::int64_t last = ((symbol->Value + symbol->Size - 1) / 32) & 0xFF;
        for (std::int64_t k = first; k <= last; ++k)
            marked[static_cast<std::size_t>(k)] = true;
    }
    bool ok = true;
    std::int32_t failed = 0;
    for (int k = 0; k < 256 && ok; ++k)
        if (marked[static_cast<std::size_t>(k)] && !ReadMemory(static_cast<std::uint16_t>(32 * k), 32)) {
            ok = false;
            failed = 32 * k;
        }
    FAsyncOperations.remove(TAsynchOperation::aoRefreshDebugMem);
    if (ok)
        FEvents.variablesRefresh();
    else if (fOperationState != TOperationState::oRestart && fOperationState != TOperationState::oConnectionBroken)
        FEvents.messageBox("", MemoryReadErrorText(failed, 32), false);
    ProcessPendingOperations();
}

// Writes a variable's mirror bytes to the device in blocks of 128 bytes.
void TDebugger::WriteSingleVariable(const TVariableSymbol &symbol)
{
    FEvents.traceLine("WriteSingleVariabel -- " + symbol.Name);
    FEvents.traceLine("WriteSingleVariabel -- " + std::to_string(symbol.Size));
    FEvents.traceLine("WriteSingleVariabel -- " + symbol.StringValue);
    const std::int32_t size = symbol.Size;
    const auto address = static_cast<std::uint16_t>(symbol.Value);
    if (size <= 128) {
        WriteMemoryBlock(address, static_cast<std::uint16_t>(std::max(size, 0)));
        return;
    }
    const std::int32_t blocks = size / 128;
    for (std::int32_t block = 0; block < blocks; ++block) {
        const auto blockAddress = static_cast<std::uint16_t>(address + 128 * block);
        SendText(Format("W%4.4X%2.2X", blockAddress, 128));
        for (std::uint32_t i = 0; i < 128; ++i)
            SendText(Format("%2.2X", fDebugMemory.GetByte(static_cast<std::int64_t>(blockAddress) + i)));
    }
    WriteMemoryBlock(static_cast<std::uint16_t>(address + 128 * blocks), static_cast<std::uint16_t>(size % 128));
}

// The value hint of the selected text, read fresh from the device.
void TDebugger::actOnlineVariableExecute(std::string_view selectedText)
{
    if (!Factive || frunning || fOperationState == TOperationState::oPending)
        return;
    const auto *symbol = dynamic_cast<const TVariableSymbol *>(SymbolTable().lookup(selectedText, true));
    if (!symbol) {
        FEvents.closeValueHint();
        return;
    }
    const std::int64_t size = std::min<std::int64_t>(symbol->Size, 32);
    ReadSymbolMemory(symbol->Value, size);
    std::vector<std::string> lines;
    lines.push_back(Format("%s (%s): 0x%4.4X", std::string(selectedText).c_str(), symbol->GetTypeString().c_str(),
                           static_cast<unsigned>(symbol->Value & 0xFFFF)));
    std::string value;
    switch (symbol->iTypeHashCode) {
    case tcLONG: value = fDebugMemory.Text(symbol->Value, TMemSize::msLong, TDisplayStyle::dsHex, 4); break;
    case tcWORD: value = fDebugMemory.Text(symbol->Value, TMemSize::msWord, TDisplayStyle::dsHex, 2); break;
    case tcBYTE: value = fDebugMemory.Text(symbol->Value, TMemSize::msByte, TDisplayStyle::dsHex, 1); break;
    case tcFLOAT: value = fDebugMemory.Text(symbol->Value, TMemSize::msFloat, TDisplayStyle::dsFloat, 4); break;
    case tcBUFFER:
        value = fDebugMemory.Text(symbol->Value, TMemSize::msBuffer, TDisplayStyle::dsHex, static_cast<std::int32_t>(size));
        if (symbol->Size > 32)
            value += "...";
        break;
    default: break;
    }
    lines.push_back(value);
    FEvents.valueHint(lines);
}

void TDebugger::ReadSymbolMemory(std::int64_t address, std::int64_t size)
{
    SetRunningState();
    ReadMemory(static_cast<std::uint16_t>(address), static_cast<std::uint16_t>(std::max<std::int64_t>(size, 0)));
    FAsyncOperations.remove(TAsynchOperation::aoRefreshDebugMem);
    ProcessPendingOperations();
}

// Watches the word at the caret (the editor finds it); FLOAT shows as float,
// BUFFER in hexadecimal, others in decimal.
void TDebugger::actAddSelectedVariableExecute(std::string_view word)
{
    auto variable = std::make_shared<TDbgVariable>(fDebugMemory, SymbolTable());
    variable->VarName = std::string(word);
    if (!dynamic_cast<const TVariableSymbol *>(SymbolTable().lookup(word, true))) {
        FEvents.messageBox("", "Selected text is not a variable.", false);
        return;
    }
    AddVariable(variable);
    postFollowUp([](TDebugger &debugger) { debugger.MemoryRefresh(); });
    FEvents.showVariablesPanel();
}
