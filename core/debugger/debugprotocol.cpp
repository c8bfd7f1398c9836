// The device's serial debug protocol: sending commands with their trace,
// the receive dispatcher, stop reports, counted replies and memory access.
#include "debugger/debugprotocol.h"

#include "debugger/eventpump.h"
#include "debugger/serialport.h"
#include "foundation/conversions.h"

#include <algorithm>
#include <utility>

namespace {

constexpr std::size_t ReceivePieceSize = 256;
constexpr std::int64_t ReplyTimeoutMs = 5000;

// The value of the hexadecimal digits text[first, first + count), or -1 when
// one of them is missing or not a hexadecimal digit (either case).
std::int32_t HexField(std::string_view text, std::size_t first, std::size_t count)
{
    if (first + count > text.size())
        return -1;
    std::int32_t value = 0;
    for (std::size_t i = first; i < first + count; ++i) {
        const char c = text[i];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else
            return -1;
        value = value * 16 + digit;
    }
    return value;
}

// The operation state that a status character of the device reports.
struct TStatusCharRow {
    char statusChar;
    TOperationState state;
};
constexpr TStatusCharRow StatusChars[] = {
    {'E', TOperationState::oError},       // the last command failed
    {'L', TOperationState::oLengthError}, // the script does not fit into the device
    {'O', TOperationState::oOK},          // done
    {'R', TOperationState::oOverrun},     // the device was overrun
    {'S', TOperationState::oStoreError},  // storing into the EEROM failed
    {'T', TOperationState::oTimeout},     // the device timed out
    {'V', TOperationState::oVerifyError}, // verifying the EEROM failed
};

} // namespace

TDebugProtocol::TDebugProtocol(ISerialPort &port, IEventPump &pump, IDebuggerEvents &events)
    : FPort(port), FPump(pump), FEvents(events), FAlive(std::make_shared<TDebugProtocol *>(this))
{
    fDebugMemory.OnRangeError = [this](std::int64_t address) {
        terminal(Format("Debug memory address %lld is outside the memory", static_cast<long long>(address)));
    };
}

TDebugProtocol::~TDebugProtocol()
{
    if (FPort.onReceive)
        FPort.onReceive = nullptr;
}

void TDebugProtocol::Initialize()
{
    FPort.onReceive = [this](std::span<const std::uint8_t> bytes) { ReceiveBlock(bytes); };
}

void TDebugProtocol::post(std::function<void(TDebugProtocol &)> call)
{
    std::weak_ptr<TDebugProtocol *> alive = FAlive;
    FPump.post([alive, call = std::move(call)] {
        if (const auto protocol = alive.lock())
            call(**protocol);
    });
}

// Writes one byte; the trace is silent while a download runs. A failed write
// is reported and otherwise ignored, so a following wait ends in a timeout;
// on a port that went away it is reported once and the wait ends at once.
void TDebugProtocol::SendChar(std::uint8_t b)
{
    const char c = static_cast<char>(b);
    write(std::string_view(&c, 1), fMessageChar != mcDownload, true);
}

// Writes a command text, always traced.
void TDebugProtocol::SendText(std::string_view s)
{
    write(s, true, false);
}

void TDebugProtocol::write(std::string_view bytes, bool traced, bool single)
{
    if (traced) {
        const std::string line = "-->" + std::string(bytes);
        FEvents.traceLine(line);
        terminal(line);
    }
    try {
        if (!FPort.isOpen())
            throw std::runtime_error("port closed");
        if (single)
            FPort.putChar(static_cast<std::uint8_t>(bytes[0]));
        else
            FPort.putString(bytes);
    } catch (const std::exception &) {
        if (!ConnectionLost())
            ConnectionBroken();
    }
}

void TDebugProtocol::ConnectionBroken()
{
    const std::string text = ConnectionBrokenText;
    terminal(text);
    FEvents.traceLine(text);
    FEvents.messageBox("Error", text, true);
}

std::string IDebugLink::MemoryReadErrorText(std::int64_t address, int count)
{
    return Format("Error reading memory from address %d with %d bytes", static_cast<int>(address), count);
}

bool TDebugProtocol::PortLost() const
{
    return FPort.lost();
}

bool TDebugProtocol::ConnectionLost()
{
    if (!FPort.lost()) {
        FLostReported = false;
        return false;
    }
    if (!FLostReported) {
        FLostReported = true;
        ConnectionBroken();
        if (FReports)
            FReports->connectionLost();
    }
    if (fOperationState == TOperationState::oPending)
        fOperationState = TOperationState::oConnectionBroken;
    return true;
}

void TDebugProtocol::BeginReply(char kind, std::int32_t count)
{
    if (fOperationState == TOperationState::oPending) {
        FEvents.stopWindow(THintMessages::hmPendingOperation);
        return;
    }
    fOperationState = TOperationState::oPending;
    fMessageChar = kind;
    fRemainingChars = count;
    fStatusChar = 0;
}

// The received bytes are dispatched inside the loop of this wait.
TOperationState TDebugProtocol::WaitReply(std::int64_t timeoutMs, const std::function<void()> &eachPump)
{
    const std::int64_t t0 = FPump.nowMs();
    while (!ConnectionLost() && fOperationState == TOperationState::oPending && FPump.nowMs() <= t0 + timeoutMs) {
        FPump.pump();
        if (eachPump)
            eachPump();
    }
    if (fOperationState == TOperationState::oPending)
        fOperationState = TOperationState::oTimeout;
    return fOperationState;
}

void TDebugProtocol::WaitMilliseconds(std::int64_t ms)
{
    const std::int64_t t0 = FPump.nowMs();
    while (FPump.nowMs() - t0 < ms && !ConnectionLost())
        FPump.pump();
}

// The port's receive handler: each piece of up to 256 bytes is traced as hex
// pairs and then dispatched byte by byte. The dispatcher never waits nor
// processes pending events: what has to wait (answering a start byte, the
// reads after a stop report) is queued as follow-up work, so receiving never
// nests however the device behaves.
void TDebugProtocol::ReceiveBlock(std::span<const std::uint8_t> bytes)
{
    for (std::size_t start = 0; start < bytes.size(); start += ReceivePieceSize) {
        const auto piece = bytes.subspan(start, std::min(ReceivePieceSize, bytes.size() - start));
        FReceiveQueue.push_back({std::vector<std::uint8_t>(piece.begin(), piece.end()), 0, false});
    }
    // A receive event while the queue is being dispatched (an observer that
    // runs an event loop) only adds its bytes: the running call dispatches
    // them after the current byte, once and in order.
    if (FDispatching)
        return;
    FDispatching = true;
    struct TDispatchScope {
        bool &dispatching;
        ~TDispatchScope() { dispatching = false; }
    } scope{FDispatching};
    while (!FReceiveQueue.empty()) {
        if (!FReceiveQueue.front().traced) {
            FReceiveQueue.front().traced = true;
            std::string hex;
            for (std::uint8_t b : FReceiveQueue.front().bytes)
                hex += Format("%2.2X ", b);
            FEvents.traceLine(hex);
            terminal(hex);
            continue;
        }
        if (FReceiveQueue.front().pos >= FReceiveQueue.front().bytes.size()) {
            FReceiveQueue.pop_front();
            continue;
        }
        const std::uint8_t b = FReceiveQueue.front().bytes[FReceiveQueue.front().pos++];
        dispatchByte(b);
    }
}

void TDebugProtocol::dispatchByte(std::uint8_t b)
{
    FReceivedText += static_cast<char>(b);
    switch (fMessageChar) {
    case 0:
    case mcDownload:
    case mcReset:
        idleDispatch(b);
        break;
    case 'I':
    case 'B':
    case 'M':
        // Stop reports and counted replies are hexadecimal text: a zero byte in
        // one is the start byte of a device that restarted while it sent, and
        // the rest of the message will never come.
        if (b == 0x00) {
            fMessageChar = 0;
            fRemainingChars = 0;
            fRS_Message.clear();
            startByte();
        } else if (fMessageChar == 'I') {
            stopReportByte(b);
        } else {
            countedReplyByte(b);
        }
        break;
    case mcUpload:
        if (FBinaryReceiver)
            FBinaryReceiver->binaryByte(b);
        break;
    default:
        FEvents.terminalChar(b);
        break;
    }
}

// Outside a message: the start byte, line ends, status characters, the start
// of a stop report, or free text for the terminal.
void TDebugProtocol::idleDispatch(std::uint8_t b)
{
    if (b == 0x00) {
        startByte();
        return;
    }
    if (b == 0x0A || b == 0x0D)
        return;
    for (const TStatusCharRow &row : StatusChars)
        if (row.statusChar == static_cast<char>(b)) {
            fOperationState = row.state;
            fStatusChar = row.statusChar;
            return;
        }
    if (b == 'I') {
        fMessageChar = 'I';
        fRemainingChars = 14;
        fRS_Message = "I";
        return;
    }
    FEvents.terminalChar(b);
}

void TDebugProtocol::stopReportByte(std::uint8_t b)
{
    fRS_Message += static_cast<char>(b);
    if (--fRemainingChars <= 0)
        stopReportComplete();
}

// The stop report "I" bb pppp ee aaaa xx: break number, program counter,
// error code, error address and two characters that are not interpreted.
void TDebugProtocol::stopReportComplete()
{
    fMessageChar = 0;
    // The report is taken out of the message buffer at once: the next message
    // is assembled there.
    const std::string report = std::exchange(fRS_Message, {});
    if (interpretStopReport(report))
        return;
    if (FReports)
        FReports->deviceStopped();
}

// A field that is not hexadecimal ends the interpretation silently.
bool TDebugProtocol::interpretStopReport(const std::string &report)
{
    const std::int32_t breakNo = HexField(report, 1, 2);
    if (breakNo < 0)
        return false;
    if (breakNo == 0xCC) {
        FEvents.stopWindow(THintMessages::hmDeviceInCfgMode);
        FEvents.stateText("Device started in config mode! ");
        return true;
    }
    const std::int32_t pc = HexField(report, 3, 4);
    if (pc < 0)
        return false;
    if (pc == StopCommandPc) {
        FEvents.stopWindow(THintMessages::gwStop);
    } else {
        FProgramCounter = pc;
        if (FReports)
            FReports->programCounterReported(pc);
    }
    const std::int32_t errorCode = HexField(report, 7, 2);
    if (errorCode < 0)
        return false;
    FEvents.errorCode(static_cast<std::uint8_t>(errorCode));
    const std::int32_t errorAddress = HexField(report, 9, 4);
    if (errorAddress < 0)
        return false;
    if (FReports)
        FReports->errorAddressReported(errorAddress);
    if (errorCode != 0) {
        // Toggled twice, the second time after the pending events, so
        // that the panel ends as it was.
        FEvents.toggleErrorPanel();
        post([](TDebugProtocol &protocol) { protocol.FEvents.toggleErrorPanel(); });
    }
    terminal(Format("Device stopped at 0x%4.4X", static_cast<unsigned>(FProgramCounter)));
    return false;
}

void TDebugProtocol::countedReplyByte(std::uint8_t b)
{
    fRS_Message += static_cast<char>(b);
    if (--fRemainingChars > 0)
        return;
    if (fMessageChar == 'M')
        parseMemoryReply();
    else
        parseBusReply();
    fOperationState = TOperationState::oOK;
    fMessageChar = 0;
    fRS_Message.clear();
}

// nn followed by nn bytes as hex pairs, for the mirror from MemRefreshPos on.
void TDebugProtocol::parseMemoryReply()
{
    const std::int32_t n = HexField(fRS_Message, 0, 2);
    bool ok = n >= 0;
    for (std::int32_t i = 1; ok && i <= n; ++i) {
        const std::int32_t value = HexField(fRS_Message, 2 * static_cast<std::size_t>(i), 2);
        if (value < 0)
            ok = false;
        else
            fDebugMemory.SetByte(static_cast<std::int64_t>(MemRefreshPos) + i - 1, static_cast<std::uint8_t>(value));
    }
    if (!ok) {
        terminal("Converting error in debug memory data");
        if (FReports)
            FReports->replyUnreadable();
        return;
    }
    terminal(Format("%d bytes debugger memory read from %d", n, MemRefreshPos));
}

// The first pair is the bus input length; a longer reply carries the bytes.
void TDebugProtocol::parseBusReply()
{
    const std::size_t k = fRS_Message.size();
    const std::int32_t length = HexField(fRS_Message, 0, 2);
    if (length < 0) {
        terminal("Convert error read busdata from device.");
        if (FReports)
            FReports->replyUnreadable();
        return;
    }
    fBusInBuffer[0] = length;
    if (k <= 4)
        return;
    std::fill(fBusInBuffer.begin() + 1, fBusInBuffer.end(), -1);
    if (length > 0) {
        const std::size_t last = std::min<std::size_t>((k - 2) / 2 - 1, fBusInBuffer.size() - 1);
        for (std::size_t i = 1; i <= last; ++i) {
            const std::int32_t value = HexField(fRS_Message, 2 * i, 2);
            if (value < 0) {
                terminal("Convert error read busdata from device.");
                if (FReports)
                    FReports->replyUnreadable();
                return;
            }
            fBusInBuffer[i] = value;
        }
    }
    terminal("Busdata read from device");
}

// An exchange that was waiting for an answer ends at once: the restarted
// device forgot the command.
void TDebugProtocol::startByte()
{
    if (fOperationState == TOperationState::oPending)
        fOperationState = TOperationState::oRestart;
    if (FReports)
        FReports->deviceStarted();
}

bool TDebugProtocol::ReadMemory(std::uint16_t address, std::uint16_t count)
{
    terminal(Format("Read memory %d bytes from %d", count, address));
    MemRefreshPos = address;
    BeginReply('M', 2 * count + 2);
    SendText(Format("M%4.4X%2.2X", address, count));
    return WaitReply(ReplyTimeoutMs) == TOperationState::oOK;
}

// The bus input length comes from the pseudo address 0xFFF0, then (at most
// 100) input bytes, for the fieldbus data window.
void TDebugProtocol::ReadBusData()
{
    BeginReply('B', 4);
    SendText("MFFF001");
    if (WaitReply(ReplyTimeoutMs) == TOperationState::oOK) {
        std::int32_t length = fBusInBuffer[0];
        if (length > 0) {
            length = std::min(length, 100);
            BeginReply('B', 2 * (length + 1) + 2);
            SendText(Format("MFFF0%2.2X", length + 1));
            if (WaitReply(ReplyTimeoutMs) != TOperationState::oOK && fOperationState != TOperationState::oRestart)
                FEvents.stopWindow(THintMessages::hmErrorUpdateBusdata);
        }
    }
}

std::string TDebugProtocol::GetBusInDataString(TDisplayStyle style) const
{
    const std::int32_t length = std::min<std::int32_t>(fBusInBuffer[0], 2048);
    std::string result;
    for (std::int32_t i = 1; i <= length; ++i) {
        const std::int32_t value = fBusInBuffer[static_cast<std::size_t>(i)];
        switch (style) {
        case TDisplayStyle::dsDez:
            result += Format("%d ", value);
            break;
        case TDisplayStyle::dsHex:
            result += Format("0x%2.2X ", static_cast<unsigned>(value));
            break;
        case TDisplayStyle::dsAscii:
            if (value < 32 || value >= 128)
                result += Format("<%2.2X>", static_cast<unsigned>(value));
            else
                result += static_cast<char>(value);
            break;
        default:
            return " - undefined style - ";
        }
    }
    return result;
}

void TDebugProtocol::WriteMemoryBlock(std::uint16_t address, std::uint16_t count)
{
    SendText(Format("W%4.4X%2.2X", address, count));
    for (std::uint32_t i = 0; i < count; ++i)
        SendText(Format("%2.2X", fDebugMemory.GetByte(static_cast<std::int64_t>(address) + i)));
}

void TDebugProtocol::BeginReset()
{
    FPort.flushIn();
    fMessageChar = mcReset;
    fRS_Message.clear();
    fRemainingChars = 0;
    fOperationState = TOperationState::oUnused;
}

void TDebugProtocol::BeginMessage(char kind)
{
    fMessageChar = kind;
    fStatusChar = 0;
}

void TDebugProtocol::DropOutput()
{
    FPort.flushOut();
}

void TDebugProtocol::ShowResultHint(TOperationState state)
{
    switch (state) {
    case TOperationState::oOK: FEvents.stopWindow(THintMessages::hmStoreFileOK); break;
    case TOperationState::oError: FEvents.stopWindow(THintMessages::hmDownloadError); break;
    case TOperationState::oTimeout: FEvents.stopWindow(THintMessages::hmTimeout); break;
    case TOperationState::oOverrun: FEvents.stopWindow(THintMessages::hmOverrunError); break;
    case TOperationState::oStoreError: FEvents.stopWindow(THintMessages::hmErrorStoreFile); break;
    case TOperationState::oLengthError: FEvents.stopWindow(THintMessages::hmLengthError); break;
    case TOperationState::oVerifyError: FEvents.stopWindow(THintMessages::hmVerifyError); break;
    case TOperationState::oUnused:
    case TOperationState::oPending:
    case TOperationState::oConnectionBroken: break; // told by ConnectionBroken
    case TOperationState::oRestart: break;          // told by the restart's handling
    }
}

void TDebugProtocol::terminal(const std::string &line)
{
    FEvents.terminalLine(line);
}
