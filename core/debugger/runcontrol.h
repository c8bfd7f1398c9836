#pragma once
// Control of a debugging run over the protocol and the image transfer: the
// run's start and end, run, step, suspend, reset, the breakpoint table, the
// queue of follow-up operations after a stop, the device's own restarts and
// the watched variables.
#include "debugger/debuggerevents.h"
#include "debugger/debuglink.h"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class IEventPump;
class IImageTransfer;
class TDbgMemory;
class TDbgVariable;
class TEEROM;
class TConnectedDevice;
class TLanguage;
class TProgressReport;
class TSymbolTable;
class TVariableSymbol;

// Follow-up work after a stop: wait for the stop report after "X", download
// the image again, read the watched variables' memory, read the bus data.
enum class TAsynchOperation { aoWaitStop, aoDownload, aoRefreshDebugMem, aoRefreshBusData };

class TAsynchOperations {
public:
    TAsynchOperations() = default;
    TAsynchOperations(std::initializer_list<TAsynchOperation> operations);
    [[nodiscard]] bool contains(TAsynchOperation operation) const { return FBits & bit(operation); }
    [[nodiscard]] bool empty() const { return FBits == 0; }
    void add(TAsynchOperation operation) { FBits |= bit(operation); }
    void remove(TAsynchOperation operation) { FBits &= static_cast<std::uint8_t>(~bit(operation)); }
    bool operator==(const TAsynchOperations &) const = default;

private:
    static std::uint8_t bit(TAsynchOperation operation) { return static_cast<std::uint8_t>(1u << static_cast<int>(operation)); }
    std::uint8_t FBits = 0;
};

// A label of the last compilation as the labels list shows it.
struct TLabelItem {
    std::string name;
    std::string address; // "0x%4.4X" of the label's code address
    std::int64_t value = 0;
};

class TRunControl : private IDeviceReports {
public:
    static constexpr int BreakpointCount = 15;
    static constexpr std::uint32_t FreeBreakpoint = 0xFFFF;
    // The longest wait of a reset for the device to report back.
    static constexpr std::int64_t DefaultResetTimeoutMs = 50000;

    // Runs scripts compiled against the language (its device table names the
    // devices) into the symbols (the script's variables and labels) over the
    // link and the transfer, on the device the information block selected;
    // the progress of long exchanges is told through progress.
    TRunControl(const TLanguage &language, TSymbolTable &symbols, TConnectedDevice &device, IDebugLink &link,
                IImageTransfer &transfer, TProgressReport &progress, IEventPump &pump, IDebuggerEvents &events);
    ~TRunControl() override;
    TRunControl(const TRunControl &) = delete;
    TRunControl &operator=(const TRunControl &) = delete;

    // Shows the empty breakpoint list.
    void Initialize();
    // The script image that downloads send (owned by the caller).
    void setImage(const TEEROM *image);
    void setResetTimeoutMs(std::int64_t ms) { FResetTimeoutMs = ms; }
    // The address-to-line map of the last compilation.
    std::function<std::int32_t(std::int64_t address)> AddressToLine;

    // The protocol this run control talks through.
    [[nodiscard]] IDebugLink &link() { return FLink; }

    // --- a debugging run
    void Execute();
    void actStopDebuggingExecute();
    void actStartExecute();
    void actContinueExecute();
    void actSingleStepExecute();
    void actStopExecute();
    void actResetExecute();
    // Stores the downloaded script permanently ("E"); the state is also shown.
    TOperationState actProgramScriptExecute();
    void actBinaryUploadExecute();
    bool actReadDeviceInfoExecute();
    // The device stands (stopped) or runs: the windows are told the state.
    void EnableDebugActions(bool stopped);
    void SetRunningState();
    void StopDevice();
    void ProcessPendingOperations();
    // Reads the bus data, then goes on with what is queued.
    void ReadBusData();
    // Writes to the device's memory; the watched values are read back afterwards.
    void WriteMemoryBlock(std::uint16_t address, std::uint16_t count);
    void WriteSingleVariable(const TVariableSymbol &symbol);

    // --- breakpoints: numbers 1 to 15
    void AddBreak(std::uint32_t address);
    void DeleteBreak(std::uint32_t address);
    [[nodiscard]] std::uint8_t GetBreakNr(std::uint32_t address) const;
    [[nodiscard]] std::uint32_t GetBreakAddress(int number) const;
    void ClearAllDbgBreakpoints();
    void RefreshBreakpointList();
    [[nodiscard]] std::uint8_t UsedBreakpoints() const { return fUsedBreakpoints; }

    void ChangePC(std::uint16_t address);
    // The program counter of the last stop report that named one.
    [[nodiscard]] std::int32_t ProgramCounter() const { return FProgramCounter; }
    // The line of the device's last error.
    [[nodiscard]] std::int32_t ErrorLineNum() const;

    // --- watched variables
    void AddVariable(const std::shared_ptr<TDbgVariable> &variable);
    void DeleteVariable(std::string_view name);
    void actOnlineVariableExecute(std::string_view selectedText);
    void actAddSelectedVariableExecute(std::string_view word);
    void MemoryRefresh();
    [[nodiscard]] TDbgMemory &Memory();
    [[nodiscard]] TSymbolTable &SymbolTable() const;
    [[nodiscard]] const std::vector<std::shared_ptr<TDbgVariable>> &WatchVariables() const { return fWatchVariables; }
    [[nodiscard]] const std::vector<TLabelItem> &Labels() const { return FLabels; }
    [[nodiscard]] std::vector<std::string> DeviceInfoLines() const;

    // --- state
    [[nodiscard]] TAsynchOperations AsyncOperations() const { return FAsyncOperations; }
    [[nodiscard]] bool active() const { return Factive; }
    [[nodiscard]] bool running() const { return frunning; }
    [[nodiscard]] bool resetRequest() const { return fResetRequest; }
    // The device's start byte came and its handling (the answer, the restart
    // warning, the decision about the run) has not ended yet.
    [[nodiscard]] bool restartPending() const { return FStartAnswerQueued || FRestartHandling; }
    [[nodiscard]] bool DbgDeviceRead() const { return fDbgDeviceRead; }

private:
    // IDeviceReports
    void programCounterReported(std::int32_t programCounter) override;
    void errorAddressReported(std::int32_t address) override;
    void deviceStopped() override;
    void deviceStarted() override;
    void connectionLost() override;
    void replyUnreadable() override;

    void debugModeStart();
    void debugModeRestart();
    void processPendingEvents();
    void SetBreakAddress(int number, std::uint32_t address);
    [[nodiscard]] std::uint8_t FreeBreakNr() const;
    // Sends the breakpoints of the shadow table again.
    void restoreBreakpoints();
    void ShowRunIndicator(bool visible);
    void setRunState(TRunState state);
    void setActivity(TDeviceActivity activity);
    void downloadHandler();
    void ReadSymbolMemory(std::int64_t address, std::int64_t size);
    // Runs the call through the event pump after the current handler returns.
    void post(std::function<void(TRunControl &)> call);
    // Queues follow-up work that may wait (and so run the event pump): it runs
    // after the current handler returns, one piece at a time in the order
    // queued; a piece whose turn comes inside another one's wait stays queued
    // until that one has returned. Follow-up work therefore never nests.
    void postFollowUp(std::function<void(TRunControl &)> call);
    void runFollowUp();
    void postVariableEditorRunning(bool running);
    [[nodiscard]] std::int32_t lineOf(std::int64_t address) const;

    const TLanguage &FLanguage;
    TSymbolTable &FSymbols;
    TConnectedDevice &FConnectedDevice;
    IDebugLink &FLink;
    IImageTransfer &FTransfer;
    TProgressReport &FProgress;
    IEventPump &FPump;
    IDebuggerEvents &FEvents;
    std::shared_ptr<TRunControl *> FAlive;

    std::int32_t FProgramCounter = 0;
    std::int32_t fErrorAddress = 0;
    bool fDbgDeviceRead = false;
    bool Factive = false;
    bool frunning = false;
    bool fResetRequest = false;
    bool FRestartHandling = false; // the answer to a start byte and what follows it run
    bool FRestartDownload = false; // the download queued is the one after a restart by itself
    std::int64_t FResetTimeoutMs = DefaultResetTimeoutMs;
    TAsynchOperations FAsyncOperations;
    std::deque<std::function<void(TRunControl &)>> FFollowUps;
    bool FFollowUpRunning = false;
    bool FStartAnswerQueued = false; // a debug-mode start is queued and has not answered yet
    bool FOperationQueued = false;   // a handler of the pending operations is queued
    std::array<std::uint32_t, BreakpointCount + 1> iBreakpoint{};
    std::array<std::uint32_t, BreakpointCount + 1> iShadowBreakpoint{};
    std::uint8_t fUsedBreakpoints = 0;
    std::vector<std::shared_ptr<TDbgVariable>> fWatchVariables;
    std::vector<TLabelItem> FLabels;
};
