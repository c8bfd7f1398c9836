#pragma once
// The device's serial debug protocol: sending commands with their trace, the
// receive dispatcher (status characters, the start byte, stop reports,
// counted replies, binary messages), memory and bus reads, memory writes.
#include "debugger/dbgmemory.h"
#include "debugger/debuggerevents.h"
#include "debugger/debuglink.h"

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

class TDebugProtocol final : public IDebugLink {
public:
    TDebugProtocol(ISerialPort &port, IEventPump &pump, IDebuggerEvents &events);
    ~TDebugProtocol() override;
    TDebugProtocol(const TDebugProtocol &) = delete;
    TDebugProtocol &operator=(const TDebugProtocol &) = delete;

    // Installs ReceiveBlock as the port's receive handler.
    void Initialize();

    // Tells the user that the port went away.
    void ConnectionBroken();

    // The port's receive handler.
    void ReceiveBlock(std::span<const std::uint8_t> bytes);

    // IDebugLink
    void SendChar(std::uint8_t b) override;
    void SendText(std::string_view s) override;
    bool ConnectionLost() override;
    [[nodiscard]] bool PortLost() const override;
    void BeginReply(char kind, std::int32_t count) override;
    TOperationState WaitReply(std::int64_t timeoutMs, const std::function<void()> &eachPump = {}) override;
    void WaitMilliseconds(std::int64_t ms) override;
    void ShowResultHint(TOperationState state) override;
    [[nodiscard]] TDbgMemory &Memory() override { return fDebugMemory; }
    bool ReadMemory(std::uint16_t address, std::uint16_t count) override;
    void WriteMemoryBlock(std::uint16_t address, std::uint16_t count) override;
    void ReadBusData() override;
    [[nodiscard]] std::int32_t GetBusInLength() const override { return fBusInBuffer[0]; }
    [[nodiscard]] std::string GetBusInDataString(TDisplayStyle style) const override;
    [[nodiscard]] bool Dispatching() const override { return FDispatching; }
    void BeginReset() override;
    void BeginMessage(char kind) override;
    void EndMessage() override { fMessageChar = 0; }
    [[nodiscard]] TOperationState OperationState() const override { return fOperationState; }
    void SetOperationState(TOperationState state) override { fOperationState = state; }
    [[nodiscard]] char StatusChar() const override { return fStatusChar; }
    [[nodiscard]] const std::string &ReceivedText() const override { return FReceivedText; }
    void ClearReceivedText() override { FReceivedText.clear(); }
    void DropOutput() override;
    void setBinaryReceiver(IBinaryReceiver *receiver) override { FBinaryReceiver = receiver; }
    void setReports(IDeviceReports *reports) override { FReports = reports; }

private:
    void dispatchByte(std::uint8_t b);
    void idleDispatch(std::uint8_t b);
    void stopReportByte(std::uint8_t b);
    void stopReportComplete();
    // Interprets the fields of a stop report; true for a start in
    // configuration mode, which ends the whole report.
    bool interpretStopReport(const std::string &report);
    void countedReplyByte(std::uint8_t b);
    void parseMemoryReply();
    void parseBusReply();
    // The device's start byte: a pending exchange ends (oRestart) and the
    // layer above is told.
    void startByte();
    void terminal(const std::string &line);
    // Writes the bytes (single: as one byte), traced when asked.
    void write(std::string_view bytes, bool traced, bool single);
    // Runs the call through the event pump after the current handler returns.
    void post(std::function<void(TDebugProtocol &)> call);

    ISerialPort &FPort;
    IEventPump &FPump;
    IDebuggerEvents &FEvents;
    IDeviceReports *FReports = nullptr;
    IBinaryReceiver *FBinaryReceiver = nullptr;
    std::shared_ptr<TDebugProtocol *> FAlive;

    char fMessageChar = 0;
    std::int32_t fRemainingChars = 0;
    std::string fRS_Message;
    TOperationState fOperationState = TOperationState::oUnused;
    std::uint16_t MemRefreshPos = 0;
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
    TDbgMemory fDebugMemory;
};
