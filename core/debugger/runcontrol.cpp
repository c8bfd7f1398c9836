// Control of a debugging run: the run's start and end, the user's actions and
// the command sequences they send, the queue of follow-up operations after a
// stop, the breakpoint table, the reset and the device's own restarts.
#include "debugger/runcontrol.h"

#include "compiler/code.h"
#include "language/symboltable.h"
#include "language/typecodes.h"
#include "debugger/dbgvariable.h"
#include "debugger/eventpump.h"
#include "debugger/imagetransfer.h"
#include "debugger/progressreport.h"
#include "foundation/conversions.h"
#include "language/devicemanager.h"
#include "language/language.h"

#include <algorithm>
#include <utility>

namespace {

constexpr std::int64_t EthernetIpStartMs = 3000;

} // namespace

TAsynchOperations::TAsynchOperations(std::initializer_list<TAsynchOperation> operations)
{
    for (TAsynchOperation operation : operations)
        add(operation);
}

TRunControl::TRunControl(const TLanguage &language, TSymbolTable &symbols, TConnectedDevice &device, IDebugLink &link,
                         IImageTransfer &transfer, TProgressReport &progress,
                         IEventPump &pump, IDebuggerEvents &events)
    : FLanguage(language), FSymbols(symbols), FConnectedDevice(device), FLink(link), FTransfer(transfer), FProgress(progress), FPump(pump), FEvents(events),
      FAlive(std::make_shared<TRunControl *>(this))
{
    iBreakpoint.fill(FreeBreakpoint);
    iShadowBreakpoint.fill(FreeBreakpoint);
    FLink.setReports(this);
}

TRunControl::~TRunControl()
{
    FLink.setReports(nullptr);
}

TSymbolTable &TRunControl::SymbolTable() const
{
    return FSymbols;
}

TDbgMemory &TRunControl::Memory()
{
    return FLink.Memory();
}

void TRunControl::Initialize()
{
    RefreshBreakpointList();
}

void TRunControl::setImage(const TEEROM *image)
{
    FTransfer.setImage(image);
}

void TRunControl::post(std::function<void(TRunControl &)> call)
{
    std::weak_ptr<TRunControl *> alive = FAlive;
    FPump.post([alive, call = std::move(call)] {
        if (const auto debugger = alive.lock())
            call(**debugger);
    });
}

void TRunControl::postFollowUp(std::function<void(TRunControl &)> call)
{
    FFollowUps.push_back(std::move(call));
    post([](TRunControl &debugger) { debugger.runFollowUp(); });
}

// Every queued piece has a posted call; one that finds another piece running
// leaves its piece queued, and the running piece posts a call for the rest
// when it has returned.
void TRunControl::runFollowUp()
{
    if (FFollowUpRunning || FFollowUps.empty())
        return;
    const std::function<void(TRunControl &)> call = std::move(FFollowUps.front());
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
        post([](TRunControl &debugger) { debugger.runFollowUp(); });
}

void TRunControl::postVariableEditorRunning(bool running)
{
    post([running](TRunControl &debugger) { debugger.FEvents.variableEditorRunning(running); });
}

std::int32_t TRunControl::lineOf(std::int64_t address) const
{
    return AddressToLine ? AddressToLine(address) : NoLine;
}

void TRunControl::setActivity(TDeviceActivity activity)
{
    FEvents.activityChanged(activity);
}

// --- what the protocol reports

void TRunControl::programCounterReported(std::int32_t programCounter)
{
    FProgramCounter = programCounter;
    FEvents.currentLine(lineOf(programCounter), static_cast<std::uint16_t>(programCounter));
}

void TRunControl::errorAddressReported(std::int32_t address)
{
    fErrorAddress = address;
}

// The stop ends the wait for it; after a reset everything is read anew.
void TRunControl::deviceStopped()
{
    if (FAsyncOperations.contains(TAsynchOperation::aoWaitStop)) {
        FAsyncOperations.remove(TAsynchOperation::aoWaitStop);
        setActivity(TDeviceActivity::idle);
    }
    if (fResetRequest) {
        fResetRequest = false;
        FAsyncOperations = {TAsynchOperation::aoDownload, TAsynchOperation::aoRefreshDebugMem,
                            TAsynchOperation::aoRefreshBusData};
    }
    ProcessPendingOperations();
}

// The device sent its start byte. The answer waits, so it is follow-up work;
// start bytes that come before the answer went out are answered by it.
void TRunControl::deviceStarted()
{
    if (FStartAnswerQueued)
        return;
    FStartAnswerQueued = true;
    postFollowUp([](TRunControl &control) { control.debugModeStart(); });
}

// A run cannot go on without its device: it ends as Stop debugging ends it,
// once what waited for the device has returned.
void TRunControl::connectionLost()
{
    if (Factive)
        postFollowUp([](TRunControl &control) {
            if (control.Factive)
                control.actStopDebuggingExecute();
        });
}

void TRunControl::replyUnreadable()
{
    FAsyncOperations = {};
}

// Answers the start byte with "O" after 200 ms, then forgets the breakpoints
// and, depending on the run, clears memory or warns of the restart.
void TRunControl::debugModeStart()
{
    FRestartHandling = true;
    struct THandlingScope {
        bool &handling;
        ~THandlingScope() { handling = false; }
    } scope{FRestartHandling};
    FLink.WaitMilliseconds(200);
    FStartAnswerQueued = false;
    FLink.SendChar('O');
    FEvents.stateText("Device started in debug mode ...");
    debugModeRestart();
}


// --- states

// Lets the pending events run, except inside a receive event: that would
// receive again inside it; they run when it has returned.
void TRunControl::processPendingEvents()
{
    if (!FLink.Dispatching())
        FPump.pump();
}

// The windows follow the state; then the pending events get one round for
// each of the six commands the state offers or withholds, as they always had.
void TRunControl::setRunState(TRunState state)
{
    FEvents.runStateChanged(state);
    for (int command = 0; command < (state == TRunState::ended ? 12 : 6); ++command)
        processPendingEvents();
}

void TRunControl::EnableDebugActions(bool stopped)
{
    setRunState(stopped ? TRunState::stopped : TRunState::running);
}

void TRunControl::ShowRunIndicator(bool visible)
{
    FEvents.deviceRunning(visible);
}

void TRunControl::SetRunningState()
{
    setActivity(TDeviceActivity::working);
    frunning = true;
    FEvents.editorRepaint();
    FEvents.variablesEnabled(false);
    FEvents.breakpointsEnabled(false);
    ShowRunIndicator(true);
    EnableDebugActions(false);
}

void TRunControl::StopDevice()
{
    FLink.SendText("X");
    FAsyncOperations.add(TAsynchOperation::aoWaitStop);
}

// Starts the next queued operation (download, then memory, then bus) as
// follow-up work; with nothing queued the stopped state is restored. While
// one operation is queued nothing more is started: it runs this again when
// it has ended.
void TRunControl::ProcessPendingOperations()
{
    // While the device's restart is handled nothing of the old run goes on:
    // its handling starts what follows.
    if (restartPending())
        return;
    // Without the port nothing more can be read.
    if (FLink.PortLost())
        FAsyncOperations = {};
    if (!FAsyncOperations.empty())
        setActivity(TDeviceActivity::working);
    if (FOperationQueued) {
        // The queued operation runs this again when it has ended.
    } else if (FAsyncOperations.contains(TAsynchOperation::aoDownload)) {
        FProgress.label("Downloading");
        FOperationQueued = true;
        postFollowUp([](TRunControl &debugger) {
            debugger.FOperationQueued = false;
            debugger.downloadHandler();
        });
    } else if (FAsyncOperations.contains(TAsynchOperation::aoRefreshDebugMem)) {
        FProgress.label("Reading memory");
        FEvents.variablesEnabled(false);
        FOperationQueued = true;
        postFollowUp([](TRunControl &debugger) {
            debugger.FOperationQueued = false;
            debugger.MemoryRefresh();
        });
    } else if (FAsyncOperations.contains(TAsynchOperation::aoRefreshBusData)) {
        FOperationQueued = true;
        postFollowUp([](TRunControl &debugger) {
            debugger.FOperationQueued = false;
            debugger.ReadBusData();
        });
        FProgress.label("Reading bus");
    } else if (FAsyncOperations.empty()) {
        if (FProgress.visible())
            FProgress.hide();
        EnableDebugActions(true);
        setActivity(TDeviceActivity::idle);
        frunning = false;
        FEvents.variablesEnabled(true);
        FEvents.breakpointsEnabled(true);
        RefreshBreakpointList();
    }
    FEvents.editorRepaint();
    ShowRunIndicator(false);
}

void TRunControl::downloadHandler()
{
    FAsyncOperations.remove(TAsynchOperation::aoDownload);
    const bool afterRestart = std::exchange(FRestartDownload, false);
    if (FTransfer.SafeBinaryDownload(true) && afterRestart) {
        // The restarted device has no breakpoints and stands where the download
        // left it: the breakpoints are set again and its stop is asked for; the
        // stop report then starts the reads.
        restoreBreakpoints();
        StopDevice();
        return;
    }
    ProcessPendingOperations();
}

// --- a debugging run

void TRunControl::Execute()
{
    Factive = true;
    FRestartDownload = false;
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

void TRunControl::actStopDebuggingExecute()
{
    StopDevice();
    Factive = false;
    FRestartDownload = false;
    FEvents.stateText("Debugger stopped");
    FEvents.debugRunEnding();
    FEvents.closeValueHint();
    setActivity(TDeviceActivity::idle);
    FProgress.hide();
    FEvents.onStop();
    setRunState(TRunState::ended);
    // Whether the device still runs or not, the run does not any more.
    frunning = false;
    ShowRunIndicator(false);
}

void TRunControl::actStartExecute()
{
    SetRunningState();
    FLink.SendText("P0000");
    FLink.SendText("G0000");
    FAsyncOperations.add(TAsynchOperation::aoRefreshDebugMem);
    FAsyncOperations.add(TAsynchOperation::aoRefreshBusData);
    FPump.pump();
    postVariableEditorRunning(true);
}

void TRunControl::actContinueExecute()
{
    SetRunningState();
    FLink.SendText("G0000");
    FAsyncOperations.add(TAsynchOperation::aoRefreshDebugMem);
    FAsyncOperations.add(TAsynchOperation::aoRefreshBusData);
    FPump.pump();
    postVariableEditorRunning(true);
}

void TRunControl::actSingleStepExecute()
{
    postVariableEditorRunning(true);
    SetRunningState();
    FLink.SendText("S01");
    FAsyncOperations.add(TAsynchOperation::aoRefreshDebugMem);
    FAsyncOperations.add(TAsynchOperation::aoRefreshBusData);
    FPump.pump();
    postVariableEditorRunning(false);
}

void TRunControl::actStopExecute()
{
    FPump.pump();
    StopDevice();
    FPump.pump();
    EnableDebugActions(true);
    postVariableEditorRunning(false);
}

// "E" stores the downloaded script permanently; the device needs about
// 100 ms per 6 bytes.
TOperationState TRunControl::actProgramScriptExecute()
{
    const std::int64_t timeout = FTransfer.ImageSize() / 6 * 100;
    FLink.BeginReply(0, 1);
    FLink.SendText("E");
    setActivity(TDeviceActivity::storing);
    const TOperationState state = FLink.WaitReply(timeout);
    setActivity(TDeviceActivity::idle);
    FLink.ShowResultHint(state);
    return state;
}

// Restarts the device with "R" and waits up to 50 s (or the time set with
// setResetTimeoutMs) for it to report back in debug mode; the breakpoints are then sent again from the shadow table.
void TRunControl::actResetExecute()
{
    FLink.BeginReset();
    const std::int64_t start = FPump.nowMs();

    postVariableEditorRunning(true);
    FProgress.show("Reset device", static_cast<int>(std::min<std::int64_t>(FResetTimeoutMs, 0x7FFFFFFF)));
    setRunState(TRunState::busy);
    FPump.pump();

    fResetRequest = true;
    FLink.SendText("R");
    bool timedOut = false;
    while (fResetRequest && Factive && !FLink.ConnectionLost()) {
        const std::int64_t elapsed = FPump.nowMs() - start;
        if (elapsed >= FResetTimeoutMs) {
            timedOut = true;
            break;
        }
        FPump.pump();
        FProgress.position(FPump.nowMs() - start);
    }
    if (timedOut) {
        FProgress.hide();
        FEvents.stopWindowText("Timeout", "A timeout occured on last reset operation.\r\n"
                                          "It may be the best to restart the device manually.");
    }
    postVariableEditorRunning(false);
    fResetRequest = false;
    restoreBreakpoints();
}

// The device has started in debug mode (after its start byte was answered).
// Any failure here ends the handling silently.
// A restart by itself: until the user has answered the restart warning no
// action is offered (the device lost the image, its breakpoints and its
// variables); "Download again" downloads the image, sets the breakpoints
// again, asks for the device's stop and reads the values fresh.
void TRunControl::debugModeRestart()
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
            Memory().clear();
            return;
        }
        if (!Factive) {
            FRestartHandling = false;
            FAsyncOperations = {};
            EnableDebugActions(false);
            return;
        }
        FAsyncOperations = {};
        setRunState(TRunState::busy);
        Memory().clear();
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

void TRunControl::actBinaryUploadExecute()
{
    fDbgDeviceRead = FTransfer.SafeBinaryUpload(false);
}

// Uploads the information block again; true when it arrived.
bool TRunControl::actReadDeviceInfoExecute()
{
    return FTransfer.SafeBinaryUpload(false);
}

// The device table's lines for the selected device.
std::vector<std::string> TRunControl::DeviceInfoLines() const
{
    std::vector<std::string> lines;
    FConnectedDevice.GetStrings(FLanguage.DeviceManager(), lines);
    return lines;
}

// --- breakpoints: numbers 1 to 15, 0xFFFF marks a free entry

std::uint8_t TRunControl::GetBreakNr(std::uint32_t address) const
{
    for (int n = 1; n <= BreakpointCount; ++n)
        if (iBreakpoint[static_cast<std::size_t>(n)] == address)
            return static_cast<std::uint8_t>(n);
    return 0;
}

std::uint8_t TRunControl::FreeBreakNr() const
{
    return GetBreakNr(FreeBreakpoint);
}

std::uint32_t TRunControl::GetBreakAddress(int number) const
{
    if (number < 1 || number > BreakpointCount)
        return FreeBreakpoint;
    return iBreakpoint[static_cast<std::size_t>(number)];
}

void TRunControl::restoreBreakpoints()
{
    for (int n = 1; n <= BreakpointCount; ++n)
        if (iShadowBreakpoint[static_cast<std::size_t>(n)] != FreeBreakpoint)
            AddBreak(iShadowBreakpoint[static_cast<std::size_t>(n)]);
}

void TRunControl::SetBreakAddress(int number, std::uint32_t address)
{
    iBreakpoint[static_cast<std::size_t>(number)] = address;
    iShadowBreakpoint[static_cast<std::size_t>(number)] = address;
}

void TRunControl::AddBreak(std::uint32_t address)
{
    if (fUsedBreakpoints >= BreakpointCount) {
        FEvents.sound();
        return;
    }
    if (GetBreakNr(address) == 0) {
        const std::uint8_t n = FreeBreakNr();
        SetBreakAddress(n, address);
        ++fUsedBreakpoints;
        FLink.SendText(Format("B%2.2X%4.4X", n, address));
    }
    RefreshBreakpointList();
}

void TRunControl::DeleteBreak(std::uint32_t address)
{
    const std::uint8_t n = GetBreakNr(address);
    if (n == 0) {
        FEvents.stopWindow(THintMessages::hmUnknownBreak);
        return;
    }
    SetBreakAddress(n, FreeBreakpoint);
    --fUsedBreakpoints;
    FLink.SendText(Format("B%2.2X0000", n));
    RefreshBreakpointList();
}

// Forgets the device's breakpoints; the shadow table keeps them for a reset.
void TRunControl::ClearAllDbgBreakpoints()
{
    fUsedBreakpoints = 0;
    iBreakpoint.fill(FreeBreakpoint);
}

void TRunControl::RefreshBreakpointList()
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

void TRunControl::ChangePC(std::uint16_t address)
{
    FLink.SendText(Format("P%4.4X", address));
    FLink.SendText("X");
}

std::int32_t TRunControl::ErrorLineNum() const
{
    return lineOf(fErrorAddress);
}

// --- watched variables

void TRunControl::AddVariable(const std::shared_ptr<TDbgVariable> &variable)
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

void TRunControl::DeleteVariable(std::string_view name)
{
    const auto found = std::find_if(fWatchVariables.begin(), fWatchVariables.end(),
                                    [name](const auto &variable) { return variable->VarName == name; });
    if (found != fWatchVariables.end())
        fWatchVariables.erase(found);
}

// Reads the 32-byte blocks that hold watched variables (addresses 0 to 0x1FFF).
void TRunControl::MemoryRefresh()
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
        if (marked[static_cast<std::size_t>(k)] && !FLink.ReadMemory(static_cast<std::uint16_t>(32 * k), 32)) {
            ok = false;
            failed = 32 * k;
        }
    FAsyncOperations.remove(TAsynchOperation::aoRefreshDebugMem);
    if (ok)
        FEvents.variablesRefresh();
    else if (FLink.OperationState() != TOperationState::oRestart &&
             FLink.OperationState() != TOperationState::oConnectionBroken)
        FEvents.messageBox("", IDebugLink::MemoryReadErrorText(failed, 32), false);
    ProcessPendingOperations();
}

// Writes a variable's mirror bytes to the device in blocks of 128 bytes.
void TRunControl::WriteSingleVariable(const TVariableSymbol &symbol)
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
    for (std::int32_t block = 0; block < blocks; ++block)
        FLink.WriteMemoryBlock(static_cast<std::uint16_t>(address + 128 * block), 128);
    WriteMemoryBlock(static_cast<std::uint16_t>(address + 128 * blocks), static_cast<std::uint16_t>(size % 128));
}

// The value hint of the selected text, read fresh from the device.
void TRunControl::actOnlineVariableExecute(std::string_view selectedText)
{
    if (!Factive || frunning || FLink.OperationState() == TOperationState::oPending)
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
    TDbgMemory &memory = Memory();
    switch (symbol->iTypeHashCode) {
    case tcLONG: value = memory.Text(symbol->Value, TMemSize::msLong, TDisplayStyle::dsHex, 4); break;
    case tcWORD: value = memory.Text(symbol->Value, TMemSize::msWord, TDisplayStyle::dsHex, 2); break;
    case tcBYTE: value = memory.Text(symbol->Value, TMemSize::msByte, TDisplayStyle::dsHex, 1); break;
    case tcFLOAT: value = memory.Text(symbol->Value, TMemSize::msFloat, TDisplayStyle::dsFloat, 4); break;
    case tcBUFFER:
        value = memory.Text(symbol->Value, TMemSize::msBuffer, TDisplayStyle::dsHex, static_cast<std::int32_t>(size));
        if (symbol->Size > 32)
            value += "...";
        break;
    default: break;
    }
    lines.push_back(value);
    FEvents.valueHint(lines);
}

void TRunControl::ReadSymbolMemory(std::int64_t address, std::int64_t size)
{
    SetRunningState();
    FLink.ReadMemory(static_cast<std::uint16_t>(address), static_cast<std::uint16_t>(std::max<std::int64_t>(size, 0)));
    FAsyncOperations.remove(TAsynchOperation::aoRefreshDebugMem);
    ProcessPendingOperations();
}

// Watches the word at the caret (the editor finds it); FLOAT shows as float,
// BUFFER in hexadecimal, others in decimal.
void TRunControl::actAddSelectedVariableExecute(std::string_view word)
{
    auto variable = std::make_shared<TDbgVariable>(Memory(), SymbolTable());
    variable->VarName = std::string(word);
    if (!dynamic_cast<const TVariableSymbol *>(SymbolTable().lookup(word, true))) {
        FEvents.messageBox("", "Selected text is not a variable.", false);
        return;
    }
    AddVariable(variable);
    postFollowUp([](TRunControl &debugger) { debugger.MemoryRefresh(); });
    FEvents.showVariablesPanel();
}

void TRunControl::ReadBusData()
{
    FLink.ReadBusData();
    FAsyncOperations.remove(TAsynchOperation::aoRefreshBusData);
    FEvents.busDataRefresh();
    ProcessPendingOperations();
}

// The watched values are read back after the write.
void TRunControl::WriteMemoryBlock(std::uint16_t address, std::uint16_t count)
{
    FLink.WriteMemoryBlock(address, count);
    postFollowUp([](TRunControl &control) { control.MemoryRefresh(); });
}
