#pragma once
// The exchanges on the wire as the layers above the protocol use them (the
// image transfer, the run control, a session), and what the protocol reports
// to the layer above it.
#include "debugger/dbgmemory.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// The program counter a stop report names when the script ran into a stop
// command rather than a breakpoint or an error.
inline constexpr std::uint16_t StopCommandPc = 0xFFFF;

// The outcome of the outstanding exchange. oConnectionBroken: the port went
// away during it (the user has been told). oRestart: the device sent its
// start byte during it, so no answer will come (the restart is handled by the
// layer above).
enum class TOperationState {
    oUnused, oPending, oOK, oError, oTimeout, oOverrun, oStoreError, oLengthError, oVerifyError, oConnectionBroken,
    oRestart
};

// What the protocol tells the layer above it: the device's stop report, its
// start byte, a port that went away, a reply that could not be read.
class IDeviceReports {
public:
    virtual ~IDeviceReports() = default;
    // A stop report names the program counter (not for a stop command) ...
    virtual void programCounterReported(std::int32_t programCounter) = 0;
    // ... and the address of the device's error.
    virtual void errorAddressReported(std::int32_t address) = 0;
    // A stop report has been read to its end (not one of a start in
    // configuration mode).
    virtual void deviceStopped() = 0;
    // The device sent its start byte: it restarted, and waits for its answer.
    virtual void deviceStarted() = 0;
    // The port went away (told once, after the user was told).
    virtual void connectionLost() = 0;
    // A memory or bus reply was not hexadecimal: what was to follow it is void.
    virtual void replyUnreadable() = 0;
};

// Receives the bytes of a binary message (the information block upload).
class IBinaryReceiver {
public:
    virtual ~IBinaryReceiver() = default;
    virtual void binaryByte(std::uint8_t b) = 0;
};

// The protocol: commands, replies and waits on the one serial port.
class IDebugLink {
public:
    // Message kinds besides the letters: a download or a reset runs.
    static constexpr char mcDownload = 2;
    static constexpr char mcReset = 14;
    // The message kind of a binary upload, whose bytes go to the binary receiver.
    static constexpr char mcUpload = 'U';

    // What the user is told when the port went away.
    static constexpr const char *ConnectionBrokenText =
        "Connection broken!\n\rPlease check the connection and restart the Veltrix.";
    // What the user is told when a read of the device's memory failed.
    [[nodiscard]] static std::string MemoryReadErrorText(std::int64_t address, int count);

    virtual ~IDebugLink() = default;

    // Writes one byte (not traced while a download runs) or a command text.
    virtual void SendChar(std::uint8_t b) = 0;
    virtual void SendText(std::string_view s) = 0;
    // True while the port reports that it went away. The first time after it
    // went the user is told, and a pending exchange ends with
    // oConnectionBroken, so that every wait ends at once.
    virtual bool ConnectionLost() = 0;
    // The port went away (no one is told).
    [[nodiscard]] virtual bool PortLost() const = 0;
    // Opens an exchange that expects count characters of the given kind;
    // refused (with a message) while another exchange is pending.
    virtual void BeginReply(char kind, std::int32_t count) = 0;
    // Lets events run until the pending exchange ends, the time is up or the
    // port went away; eachPump, when given, runs after every round of events.
    virtual TOperationState WaitReply(std::int64_t timeoutMs, const std::function<void()> &eachPump = {}) = 0;
    // Lets events run for ms milliseconds; a port that went away ends the wait.
    virtual void WaitMilliseconds(std::int64_t ms) = 0;
    // Tells the user about a status that ended an exchange.
    virtual void ShowResultHint(TOperationState state) = 0;

    // The memory mirror of the device, as reads and writes fill and send it.
    [[nodiscard]] virtual TDbgMemory &Memory() = 0;
    virtual bool ReadMemory(std::uint16_t address, std::uint16_t count) = 0;
    // "W" address count, then each mirror byte as its own two-digit write; no
    // reply is awaited.
    virtual void WriteMemoryBlock(std::uint16_t address, std::uint16_t count) = 0;
    // Reads the bus input length, then the input bytes.
    virtual void ReadBusData() = 0;
    [[nodiscard]] virtual std::int32_t GetBusInLength() const = 0;
    [[nodiscard]] virtual std::string GetBusInDataString(TDisplayStyle style) const = 0;

    // Whether received bytes are being dispatched now (inside a receive event).
    [[nodiscard]] virtual bool Dispatching() const = 0;
    // A reset begins: input not yet read is dropped and no exchange is open;
    // what the device sends is read as outside a message.
    virtual void BeginReset() = 0;

    // --- for the binary transfers
    // The message kind the received bytes are read as (0: outside a message);
    // setting it forgets the last status character.
    virtual void BeginMessage(char kind) = 0;
    virtual void EndMessage() = 0;
    [[nodiscard]] virtual TOperationState OperationState() const = 0;
    virtual void SetOperationState(TOperationState state) = 0;
    // The last status character the device sent since the last exchange began (0: none).
    [[nodiscard]] virtual char StatusChar() const = 0;
    // Every byte received since it was last cleared.
    [[nodiscard]] virtual const std::string &ReceivedText() const = 0;
    virtual void ClearReceivedText() = 0;
    // Drops what waits to be written (the device refused the transfer).
    virtual void DropOutput() = 0;
    virtual void setBinaryReceiver(IBinaryReceiver *receiver) = 0;
    // The layer above, told about stops, restarts and a lost port.
    virtual void setReports(IDeviceReports *reports) = 0;
};
