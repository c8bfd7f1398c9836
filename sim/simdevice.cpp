// The simulated gateway: command parser, transfers, stop reports and the run loop.
#include "sim/simdevice.h"

#include "debugger/debuglink.h"
#include "foundation/conversions.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace {

// How the device paces itself, in milliseconds of its clock.
constexpr int CommandsPerMs = 20;          // script commands executed per millisecond of a run
constexpr std::int64_t RestartMs = 300;    // from "R" (or a fault) to the start byte 0x00
constexpr std::int64_t OkWaitMs = 2000;    // how long the start byte waits for the host's "O"
constexpr std::int64_t CommandIdleMs = 1000;  // a half-received command is dropped after this silence
constexpr std::int64_t DownloadIdleMs = 5000; // a download stalled this long ends with "T"
constexpr std::int64_t DiscardIdleMs = 300;   // bytes after a refused download are dropped until this silence
constexpr std::int64_t MaxRunCatchUpMs = 60000; // a longer gap is not replayed command by command

// The ASCII commands: first letter and total length in characters. "W" is followed
// by its data, two hexadecimal digits per byte, beyond the length given here.
struct TCommandShape {
    char letter;
    std::size_t length;
};
constexpr TCommandShape CommandShapes[] = {
    {'B', 7}, // B nn aaaa   breakpoint nn (1..15) at address aaaa; 0000 deletes it
    {'P', 5}, // P aaaa      set the program counter
    {'G', 5}, // G aaaa      run from the program counter (digits unused)
    {'S', 3}, // S nn        single step nn commands (00 counts as 1), then a stop report
    {'X', 1}, // X           suspend; a stop report with the program counter
    {'R', 1}, // R           reset: start byte 0x00, after the host's "O" a stop report
    {'E', 1}, // E           store the downloaded image permanently; a status character
    {'M', 7}, // M aaaa nn   read nn bytes: nn in hex, then the bytes in hex
    {'W', 7}, // W aaaa nn   write nn bytes that follow as hex pairs; no answer
    {'U', 1}, // U           upload the information block (binary)
    {'D', 1}, // D           download an image (binary: size, bytes, checksum)
    {'O', 1}, // O           the host's answer to the start byte
};

const TCommandShape *findShape(std::uint8_t letter)
{
    for (const TCommandShape &shape : CommandShapes)
        if (static_cast<std::uint8_t>(shape.letter) == letter)
            return &shape;
    return nullptr;
}

bool isHex(std::uint8_t c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// The value of `count` hexadecimal digits from position `at` (already checked).
std::uint32_t hexValue(const std::string &text, std::size_t at, std::size_t count)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < count; ++i)
        value = value * 16 + static_cast<std::uint32_t>(HexDigitValue(text[at + i]));
    return value;
}

std::string hexByte(std::uint8_t b)
{
    return Format("%2.2X", b);
}

// Handshake: after the first 96 image bytes and every 128 more, except after the last.
bool isBlockEnd(std::size_t received)
{
    return received == 96 || (received > 96 && (received - 96) % 128 == 0);
}

} // namespace

TSimDevice::TSimDevice(const TSimConfig &config) : FHandshake(config.handshake)
{
    FInfo[0] = 1;
    FInfo[1] = config.id;
    FInfo[2] = 0x12;
    FInfo[3] = 31;
    FInfo[4] = 1;
    FInfo[5] = 1;
    FInfo[6] = 0x00, FInfo[7] = 0x01, FInfo[8] = 0x23, FInfo[9] = 0x45;
    FInfo[10] = 192, FInfo[11] = 168, FInfo[12] = 1, FInfo[13] = 100;
    FInfo[15] = 8;
    FInfo[17] = 8;
    FInfo[26] = static_cast<std::uint8_t>(config.maxCode >> 8);
    FInfo[27] = static_cast<std::uint8_t>(config.maxCode);
    FInfo[28] = static_cast<std::uint8_t>(config.maxData >> 8);
    FInfo[29] = static_cast<std::uint8_t>(config.maxData);
    FBusInput = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08};
}

std::uint16_t TSimDevice::maxCode() const
{
    return static_cast<std::uint16_t>(FInfo[26] << 8 | FInfo[27]);
}

std::uint16_t TSimDevice::maxData() const
{
    return static_cast<std::uint16_t>(FInfo[28] << 8 | FInfo[29]);
}

std::uint16_t TSimDevice::breakpoint(int number) const
{
    return number >= 1 && number <= SimBreakpoints ? FBreak[number - 1] : 0;
}

std::string TSimDevice::takeOutput()
{
    return std::exchange(FOutput, {});
}

void TSimDevice::send(std::string_view text)
{
    FOutput += text;
}

void TSimDevice::sendByte(std::uint8_t b)
{
    FOutput += static_cast<char>(b);
}

// The stop report: "I", break number, program counter, error code, error address,
// all in upper-case hexadecimal, and two closing characters "00".
void TSimDevice::sendStopReport(std::uint8_t breakNo, std::uint16_t pc, std::uint8_t error, std::uint16_t errorAddress)
{
    send(Format("I%2.2X%4.4X%2.2X%4.4X00", breakNo, pc, error, errorAddress));
}

void TSimDevice::injectDownloadStatus(char status, int afterBytes)
{
    FInjectedStatus = status;
    FInjectAfter = afterBytes;
}

std::int64_t TSimDevice::nextEventMs() const
{
    std::int64_t next = std::numeric_limits<std::int64_t>::max();
    if (FRunning)
        next = std::min(next, FDelayUntilMs > FNow ? FDelayUntilMs : FNow + 1);
    switch (FState) {
    case TState::Restarting:
    case TState::WaitingForOk:
        next = std::min(next, FTimerMs);
        break;
    case TState::Command:
        if (!FCommand.empty())
            next = std::min(next, FLastByteMs + CommandIdleMs);
        break;
    case TState::DlDiscard:
        next = std::min(next, FLastByteMs + DiscardIdleMs);
        break;
    default:
        next = std::min(next, FLastByteMs + DownloadIdleMs);
        break;
    }
    return next;
}

// Moves the clock: the run executes the commands due by now, then the timers of
// a restart and of stalled input fire.
void TSimDevice::advance(std::int64_t nowMs)
{
    nowMs = std::max(nowMs, FNow);
    if (FRunning)
        runFor(FRunClockMs, nowMs);
    FNow = nowMs;
    const std::int64_t idle = FNow - FLastByteMs;
    switch (FState) {
    case TState::Restarting:
        if (FNow >= FTimerMs)
            completeRestart();
        break;
    case TState::WaitingForOk:
        if (FNow >= FTimerMs) { // no "O" came: the device carries on anyway
            FState = TState::Command;
            sendStopReport(0, FCpu.pc());
        }
        break;
    case TState::Command:
        if (!FCommand.empty() && idle >= CommandIdleMs)
            FCommand.clear();
        break;
    case TState::DlDiscard:
        if (idle >= DiscardIdleMs)
            FState = TState::Command;
        break;
    default: // a download stalled
        if (idle >= DownloadIdleMs) {
            FState = TState::Command;
            if (FInjectAfter < 0 || FInjectedStatus == 0)
                send("T");
            FInjectedStatus = 0;
            FInjectAfter = -1;
        }
        break;
    }
}

void TSimDevice::receive(std::string_view text)
{
    for (char c : text)
        receiveByte(static_cast<std::uint8_t>(c));
}

void TSimDevice::receive(std::span<const std::uint8_t> bytes)
{
    for (std::uint8_t b : bytes)
        receiveByte(b);
}

void TSimDevice::receiveByte(std::uint8_t b)
{
    if (FSilent)
        return;
    FLastByteMs = FNow;
    switch (FState) {
    case TState::Command:
        commandByte(b);
        break;
    case TState::Restarting: // the device is booting and hears nothing
        break;
    case TState::WaitingForOk:
        if (b == 'O') {
            FState = TState::Command;
            sendStopReport(0, FCpu.pc());
        }
        break;
    default:
        downloadByte(b);
        break;
    }
}

// Assembles an ASCII command. Bytes that start no command (line ends, stray
// characters) are ignored; a non-hexadecimal character inside a command drops
// the command and is looked at again as a possible command letter.
void TSimDevice::commandByte(std::uint8_t b)
{
    if (FCommand.empty()) {
        const TCommandShape *shape = findShape(b);
        if (shape == nullptr)
            return;
        FCommand = static_cast<char>(b);
    } else {
        if (!isHex(b)) {
            FCommand.clear();
            commandByte(b);
            return;
        }
        FCommand += static_cast<char>(b);
    }
    std::size_t length = findShape(static_cast<std::uint8_t>(FCommand[0]))->length;
    if (FCommand[0] == 'W' && FCommand.size() >= length)
        length += 2 * hexValue(FCommand, 5, 2);
    if (FCommand.size() == length) {
        const std::string command = std::exchange(FCommand, {});
        runCommand(command);
    }
}

// Carries out one complete ASCII command.
void TSimDevice::runCommand(const std::string &command)
{
    switch (command[0]) {
    case 'B': {
        const std::uint32_t number = hexValue(command, 1, 2);
        if (number >= 1 && number <= SimBreakpoints)
            FBreak[number - 1] = static_cast<std::uint16_t>(hexValue(command, 3, 4));
        break;
    }
    case 'P':
        FCpu.setPc(static_cast<std::uint16_t>(hexValue(command, 1, 4)));
        FDelayUntilMs = 0;
        break;
    case 'G':
        if (!FRunning) {
            FRunning = true;
            FFirstCommand = true;
            FRunClockMs = FNow;
            FDelayUntilMs = 0;
        }
        break;
    case 'S':
        FRunning = false;
        stepCommands(std::max<int>(1, static_cast<int>(hexValue(command, 1, 2))));
        break;
    case 'X':
        FRunning = false;
        stopAtCurrent();
        break;
    case 'R':
        beginRestart(false);
        break;
    case 'E': {
        char status = FStoreStatus;
        if (status == 0)
            status = FCpu.hasImage() ? 'O' : 'S';
        if (status == 'O')
            FStored = FCpu.image();
        send(std::string(1, status));
        break;
    }
    case 'M':
        readMemory(static_cast<std::uint16_t>(hexValue(command, 1, 4)), static_cast<int>(hexValue(command, 5, 2)));
        break;
    case 'W': {
        const std::uint32_t address = hexValue(command, 1, 4);
        const std::uint32_t count = hexValue(command, 5, 2);
        for (std::uint32_t i = 0; i < count; ++i)
            if (address + i < static_cast<std::uint32_t>(SimUserRamSize))
                FCpu.ram()[address + i] = static_cast<std::uint8_t>(hexValue(command, 7 + 2 * i, 2));
        break;
    }
    case 'U':
        upload();
        break;
    case 'D':
        FRunning = false;
        FState = TState::DlSizeHigh;
        FDownload.clear();
        FDownloadSize = 0;
        FDownloadSum = 0;
        break;
    default: // "O" outside a restart
        break;
    }
}

// The information block: length (2 bytes), the bytes, their sum (2 bytes).
void TSimDevice::upload()
{
    std::uint16_t sum = 0;
    sendByte(0);
    sendByte(DeviceInfoBlockSize);
    for (std::uint8_t b : FInfo) {
        sendByte(b);
        sum = static_cast<std::uint16_t>(sum + b);
    }
    if (FUploadChecksumFault)
        sum = static_cast<std::uint16_t>(sum + 1);
    sendByte(static_cast<std::uint8_t>(sum >> 8));
    sendByte(static_cast<std::uint8_t>(sum));
}

// The reply to "M": the count, then the bytes, as hex pairs. At the bus address
// the first pair is the length of the bus input instead, followed by `count`
// bytes of it (0 beyond its end). Bytes outside user RAM read as 0.
void TSimDevice::readMemory(std::uint16_t address, int count)
{
    std::string reply;
    if (address == SimBusAddress) {
        const std::size_t length = std::min<std::size_t>(FBusInput.size(), 255);
        reply = hexByte(static_cast<std::uint8_t>(length));
        for (int i = 0; i < count; ++i)
            reply += hexByte(static_cast<std::size_t>(i) < length ? FBusInput[i] : 0);
    } else {
        reply = hexByte(static_cast<std::uint8_t>(count));
        for (int i = 0; i < count; ++i) {
            const int at = address + i;
            reply += hexByte(at < SimUserRamSize ? FCpu.ram()[at] : 0);
        }
    }
    send(reply);
}

// The binary download: size, image bytes with "." after each block in handshake
// mode, checksum, then one status character.
void TSimDevice::downloadByte(std::uint8_t b)
{
    switch (FState) {
    case TState::DlSizeHigh:
        FDownloadSize = static_cast<std::size_t>(b) << 8;
        FState = TState::DlSizeLow;
        return;
    case TState::DlSizeLow:
        FDownloadSize |= b;
        if (FDownloadSize == 0 || FDownloadSize > maxCode()) {
            // Refused at once: the host stops and sends only the checksum.
            send("L");
            FState = TState::DlDiscard;
            FDiscardLeft = 2;
            return;
        }
        if (FHandshake)
            send(".");
        FState = TState::DlData;
        if (FInjectAfter == 0 && FInjectedStatus != 0)
            send(std::string(1, FInjectedStatus));
        return;
    case TState::DlData: {
        FDownload.push_back(b);
        FDownloadSum = static_cast<std::uint16_t>(FDownloadSum + b);
        const std::size_t received = FDownload.size();
        if (FInjectAfter > 0 && FInjectedStatus != 0 && received == static_cast<std::size_t>(FInjectAfter))
            send(std::string(1, FInjectedStatus));
        if (received == FDownloadSize) {
            if (FHandshake)
                send(".");
            FState = TState::DlSumHigh;
        } else if (FHandshake && isBlockEnd(received)) {
            send(".");
        }
        return;
    }
    case TState::DlSumHigh:
        FReceivedSum = static_cast<std::uint16_t>(b << 8);
        FState = TState::DlSumLow;
        return;
    case TState::DlSumLow:
        FReceivedSum |= b;
        FState = TState::Command;
        finishDownload();
        return;
    case TState::DlDiscard:
        if (FDiscardLeft > 0 && --FDiscardLeft == 0)
            FState = TState::Command;
        return;
    default:
        return;
    }
}

// The verdict on a complete download: an injected status, "E" for a wrong
// checksum, "L" when the variables need more RAM than the device has, else "O"
// and the image becomes the script (RAM cleared, PC at the start).
void TSimDevice::finishDownload()
{
    char status = 'O';
    const bool injected = FInjectedStatus != 0;
    if (injected) {
        // A status sent during the transfer already ended it.
        const bool sent = FInjectAfter >= 0 && static_cast<std::size_t>(FInjectAfter) <= FDownloadSize;
        status = sent ? 0 : FInjectedStatus;
        FInjectedStatus = 0;
        FInjectAfter = -1;
    } else if (FReceivedSum != FDownloadSum || FDownloadChecksumFault) {
        status = 'E';
    } else if (FDownloadStatus != 0) {
        status = FDownloadStatus;
    } else if (FDownload.size() >= static_cast<std::size_t>(SimImageHeaderSize) &&
               (FDownload[7] << 8 | FDownload[8]) > maxData()) {
        status = 'L';
    }
    if (status == 'O')
        FCpu.load(std::move(FDownload));
    FDownload.clear();
    if (status != 0)
        send(std::string(1, status));
}

// Single step: count commands, then a stop report with the next command's
// address (or the stop / error report of the command that ended the script).
void TSimDevice::stepCommands(int count)
{
    FDelayUntilMs = 0;
    for (int i = 0; i < count; ++i) {
        const TSimCpu::TStep step = FCpu.step();
        if (step.outcome != TSimCpu::TOutcome::Executed) {
            reportStep(step);
            return;
        }
    }
    stopAtCurrent();
}

void TSimDevice::stopAtCurrent(std::uint8_t breakNo)
{
    FRunning = false;
    FDelayUntilMs = 0;
    sendStopReport(breakNo, FCpu.pc());
}

// The report of a step that ended the script: PC 0xFFFF for a stop, the failing
// command's address with the error code for an error.
void TSimDevice::reportStep(const TSimCpu::TStep &step)
{
    FRunning = false;
    FDelayUntilMs = 0;
    if (step.outcome == TSimCpu::TOutcome::Stopped)
        sendStopReport(0, StopCommandPc);
    else
        sendStopReport(0, FCpu.pc(), static_cast<std::uint8_t>(step.error), FCpu.pc());
}

// Runs the script over the milliseconds [fromMs, toMs): CommandsPerMs commands a
// millisecond, waiting out Delay commands, stopping before a command that carries
// a breakpoint (not the one the run started on).
void TSimDevice::runFor(std::int64_t fromMs, std::int64_t toMs)
{
    std::int64_t t = std::max(fromMs, toMs - MaxRunCatchUpMs);
    while (FRunning && t < toMs) {
        if (t < FDelayUntilMs) {
            t = std::min(FDelayUntilMs, toMs);
            continue;
        }
        for (int i = 0; i < CommandsPerMs && FRunning; ++i) {
            if (!FFirstCommand) {
                const auto hit = std::find(FBreak.begin(), FBreak.end(), FCpu.pc());
                if (FCpu.pc() != 0 && hit != FBreak.end()) {
                    stopAtCurrent(static_cast<std::uint8_t>(hit - FBreak.begin() + 1));
                    break;
                }
            }
            FFirstCommand = false;
            const TSimCpu::TStep step = FCpu.step();
            if (step.outcome != TSimCpu::TOutcome::Executed) {
                reportStep(step);
                break;
            }
            if (step.delayMs > 0) {
                FDelayUntilMs = t + step.delayMs;
                break;
            }
        }
        ++t;
    }
    FRunClockMs = toMs;
}

void TSimDevice::restartByItself(bool configMode)
{
    beginRestart(configMode);
}

void TSimDevice::beginRestart(bool configMode)
{
    FRunning = false;
    FDelayUntilMs = 0;
    FCommand.clear();
    FConfigMode = configMode;
    FState = TState::Restarting;
    FTimerMs = FNow + RestartMs;
}

// The device is up again: breakpoints gone, RAM cleared, the stored image (if
// any) loaded. In debug mode it sends the start byte and waits for the host's
// "O" before its stop report; in configuration mode it reports 0xCC at once.
void TSimDevice::completeRestart()
{
    FBreak.fill(0);
    if (FStored.empty()) {
        FCpu.unload();
        FCpu.clearRam();
    } else {
        FCpu.load(FStored);
    }
    if (FConfigMode) {
        FState = TState::Command;
        sendStopReport(0xCC, FCpu.pc());
        return;
    }
    sendByte(0x00);
    FState = TState::WaitingForOk;
    FTimerMs = FNow + OkWaitMs;
}
