#pragma once
// The debugger: the device's serial debug protocol (commands, status
// characters, stop reports, counted replies), the image download and the
// information upload, and the control of a debugging run (breakpoints, run,
// step, suspend, reset, queued follow-up reads) over one serial port.
#include "debugger/dbgmemory.h"
#include "debugger/debuggerevents.h"
#include "language/devicemanager.h"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class ISerialPort;
class IEventPump;
class TEEROM;
class TConnectedDevice;
class TLanguage;
class TSymbolTable;
class TDbgVariable;
class TVariableSymbol;

// The outcome of the outstanding exchange. oConnectionBroken: the port went
// away during it (ConnectionBroken has told the user). oRestart: the device
// sent its start byte during it, so no answer will come (the restart is
// handled as follow-up work).
enum class TOperationState {
    oUnused, oPending, oOK, oError, oTimeout, oOverrun, oStoreError, oLengthError, oVerifyError, oConnectionBroken,
    oRestart
};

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

// The hint of a debugger tool button with extended hints on: the caption
// followed by what the button acts on; other captions are returned unchanged.
[[nodiscard]] std::string ExtendedToolHint(std::string_view caption);

class TDebugger {
public:
    static constexpr int BreakpointCount = 15;
    static constexpr std::uint32_t FreeBreakpoint = 0xFFFF;
    // Message kinds of fMessageChar besides the letters: a download or a reset runs.
    static constexpr char mcDownload = 2;
    static constexpr char mcReset = 14;

    // A debugger of scripts compiled against the language (its device table
    // names the devices) into the symbols (the script's variables and labels);
    // the information block it reads selects the connected device.
    TDebugger(const TLanguage &language, TSymbolTable &symbols, TConnectedDevice &device, ISerialPort &port,
              IEventPump &pump, IDebuggerEvents &events);
    ~TDebugger();
    TDebugger(const TDebugger &) = delete;
    TDebugger &operator=(const TDebugger &) = delete;

    // Installs ReceiveBlock as the port's receive handler.
    void Initialize();
    // The script image that downloads send (owned by the main window).
    void setImage(const TEEROM *image) { FImage = image; }
    // The longest wait of a reset for the device to report back.
    static constexpr std::int64_t DefaultResetTimeoutMs = 50000;
    void setResetTimeoutMs(std::int64_t ms) { FResetTimeoutMs = ms; }
    // The address-to-line map of the last compilation.
    std::function<std::int32_t(std::int64_t address)> AddressToLine;

    // --- protocol (debuggerprotocol.cpp)
    void SendChar(std::uint8_t b);
    void SendText(std::string_view s);
    // What the user is told when the port went away.
    static constexpr const char *ConnectionBrokenText =
        "Connection broken!\n\rPlease check the connection and restart the Veltrix.";
    void ConnectionBroken();
    // What the user is told when a read of the device's memory failed.
    [[nodiscard]] static std::string MemoryReadErrorText(std::int64_t address, int count);
    // True while the port reports that it went away. The first time after it
    // went the user is told (ConnectionBroken), and a pending exchange ends
    // with oConnectionBroken, so that every wait ends at once.
    bool ConnectionLost();
    void BeginReply(char kind, std::int32_t count);
    TOperationState WaitReply(std::int64_t timeoutMs);
    void ReceiveBlock(std::span<const std::uint8_t> bytes);
    bool ReadMemory(std::uint16_t address, std::uint16_t count);
    void ReadBusData();
    void WriteMemoryBlock(std::uint16_t address, std::uint16_t count);
    void WriteSingleVariable(const TVariableSymbol &symbol);
    void ShowResultHint(TOperationState state);
    void WaitMilliseconds(std::int64_t ms);
    [[nodiscard]] std::int32_t GetBusInLength() const { return fBusInBuffer[0]; }
    [[nodiscard]] std::string GetBusInDataString(TDisplayStyle style) const;

    // --- image transfer (debuggertransfer.cpp)
    bool SafeBinaryDownload(bool showError);
    bool SafeBinaryUpload(bool showError);
    void HandleUploadByte(std::uint8_t b);

    // --- debugger control (debuggercontrol.cpp)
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
    void setActionsVisible(bool state);
    void EnableDebugActions(bool stopped);
    void SetRunningState();
    void StopDevice();
    void ProcessPendingOperations();
    void AddBreak(std::uint32_t address);
    void DeleteBreak(std::uint32_t address);
    [[nodiscard]] std::uint8_t GetBreakNr(std::uint32_t address) const;
    [[nodiscard]] std::uint32_t GetBreakAddress(int number) const;
    void ClearAllDbgBreakpoints();
    void RefreshBreakpointList();
    void ChangePC(std::uint16_t address);
    [[nodiscard]] std::int32_t ErrorLineNum() const;
    void AddVariable(const std::shared_ptr<TDbgVariable> &variable);
    void DeleteVariable(std::string_view name);
    void actOnlineVariableExecute(std::string_view selectedText);
    void actAddSelectedVariableExecute(std::string_view word);
    void MemoryRefresh();
    [[nodiscard]] std::vector<std::string> DeviceInfoLines() const;

    // --- state
    [[nodiscard]] TOperationState OperationState() const { return fOperationState; }
    // The last status character the device sent since the last exchange began (0: none).
    [[nodiscard]] char StatusChar() const { return fStatusChar; }
    [[nodiscard]] char MessageChar() const { return fMessageChar; }
    [[nodiscard]] std::int32_t RemainingChars() const { return fRemainingChars; }
    [[nodiscard]] std::int32_t ProgramCounter() const { return FProgramCounter; }
    [[nodiscard]] std::int32_t BreakNo() const { return fBreakNo; }
    [[nodiscard]] std::int32_t ErrorAddress() const { return fErrorAddress; }
    [[nodiscard]] const std::array<std::int32_t, 2049> &BusInBuffer() const { return fBusInBuffer; }
    [[nodiscard]] const std::string &ReceivedText() const { return FReceivedText; }
    [[nodiscard]] const std::array<std::uint8_t, DeviceInfoBlockSize> &DeviceEEROM() const { return fDeviceEEROM; }
    [[nodiscard]] TAsynchOperations AsyncOperations() const { return FAsyncOperations; }
    [[nodiscard]] bool active() const { return Factive; }
    [[nodiscard]] bool running() const { return frunning; }
    [[nodiscard]] bool resetRequest() const { return fResetRequest; }
    // The device's start byte came and its handling (the answer, the restart
    // warning, the decision about the run) has not ended yet.
    [[nodiscard]] bool restartPending() const { return FStartAnswerQueued || FRestartHandling; }
    [[nodiscard]] bool DbgDeviceRead() const { return fDbgDeviceRead; }
    [[nodiscard]] bool actionEnabled(TDebugAction action) const { return FActionEnabled[static_cast<int>(action)]; }
    [[nodiscard]] TDbgMemory &Memory() { return fDebugMemory; }
    [[nodiscard]] TSymbolTable &SymbolTable() const;
    [[nodiscard]] const std::vector<std::shared_ptr<TDbgVariable>> &WatchVariables() const { return fWatchVariables; }
    [[nodiscard]] const std::vector<TLabelItem> &Labels() const { return FLabels; }
    [[nodiscard]] std::uint8_t UsedBreakpoints() const { return fUsedBreakpoints; }

private:
    void dispatchByte(std::uint8_t b);
    void idleDispatch(std::uint8_t b);
    void stopReportByte(std::uint8_t b);
    void stopReportComplete();
    void countedReplyByte(std::uint8_t b);
    void parseMemoryReply();
    void parseBusReply();
    // The device's start byte: a pending exchange ends (oRestart) and the
    // answer is queued.
    void startByte();
    void requestDebugModeStart();
    void debugModeStart();
    void debugModeRestart();
    void processPendingEvents();
    void SetBreakAddress(int number, std::uint32_t address);
    [[nodiscard]] std::uint8_t FreeBreakNr() const;
    void ShowRunIndicator(bool visible);
    void setAction(TDebugAction action, bool enabled);
    void setCursor(TDebugCursor cursor);
    void progressShow(const std::string &label, int maximum);
    void progressHide();
    void downloadHandler();
    void ReadSymbolMemory(std::int64_t address, std::int64_t size);
    // Runs the call through the event pump after the current handler returns.
    void post(std::function<void(TDebugger &)> call);
    // Queues follow-up work that may wait (and so run the event pump): it runs
    // after the current handler returns, one piece at a time in the order
    // queued; a piece whose turn comes inside another one's wait stays queued
    // until that one has returned. Follow-up work therefore never nests.
    void postFollowUp(std::function<void(TDebugger &)> call);
    void runFollowUp();
    void postVariableEditorRunning(bool running);
    void terminal(const std::string &line);
    [[nodiscard]] std::int32_t lineOf(std::int64_t address) const;

    const TLanguage &FLanguage;
    TSymbolTable &FSymbols;
    TConnectedDevice &FConnectedDevice;
    ISerialPort &FPort;
    IEventPump &FPump;
    IDebuggerEvents &FEvents;
    const TEEROM *FImage = nullptr;
    std::shared_ptr<TDebugger *> FAlive;

    // exchange state
    char fMessageChar = 0;
    std::int32_t fRemainingChars = 0;
    std::string fRS_Message;
    TOperationState fOperationState = TOperationState::oUnused;
    std::int64_t fOperationStart = 0;
    std::uint16_t MemRefreshPos = 0;
    std::int32_t fBreakNo = 0;
    std::int32_t fErrorAddress = 0;
    std::int32_t FProgramCounter = 0;
    std::array<std::int32_t, 2049> fBusInBuffer{};
    std::string FReceivedText;
    // Received bytes not yet dispatched, in pieces of at most 256 bytes; a
    // receive event inside a wait of the dispatcher continues from here, so
    // bytes are always dispatched in the order they arrived.
    struct TReceivePiece {
        std::vector<std::uint8_t> bytes;
        std::size_t pos = 0;
        bool traced = false;
    };
    std::deque<TReceivePiece> FReceiveQueue;
    bool FDispatching = false; // ReceiveBlock is dispatching the queue
    char fStatusChar = 0;
    bool FLostReported = false; // the user was told that the port went away

    // transfer state
    std::array<std::uint8_t, DeviceInfoBlockSize> fDeviceEEROM{};
    std::int32_t fUploadIndex = 0;
    std::uint16_t UploadLength = 0;
    std::uint16_t UploadSum = 0;
    bool fDbgDeviceRead = false;
    bool FProgressVisible = false;

    // control state
    bool Factive = false;
    bool frunning = false;
    bool fResetRequest = false;
    bool FRestartHandling = false; // the answer to a start byte and what follows it run
    bool FRestartDownload = false; // the download queued is the one after a restart by itself
    std::int64_t FResetTimeoutMs = DefaultResetTimeoutMs;
    TAsynchOperations FAsyncOperations;
    std::deque<std::function<void(TDebugger &)>> FFollowUps;
    bool FFollowUpRunning = false;
    bool FStartAnswerQueued = false; // a debug-mode start is queued and has not answered yet
    bool FOperationQueued = false;   // a handler of the pending operations is queued
    std::array<std::uint32_t, BreakpointCount + 1> iBreakpoint{};
    std::array<std::uint32_t, BreakpointCount + 1> iShadowBreakpoint{};
    std::uint8_t fUsedBreakpoints = 0;
    std::vector<std::shared_ptr<TDbgVariable>> fWatchVariables;
    TDbgMemory fDebugMemory;
    std::vector<TLabelItem> FLabels;
    std::array<bool, 7> FActionEnabled{};
};
