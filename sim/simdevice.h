#pragma once
// The simulated gateway: the device side of the debug protocol and the image
// transfer, running a downloaded script on its own clock.
//
// The owner drives it: advance() lets time pass (the script runs, timers fire),
// receive() hands it the bytes the host wrote, takeOutput() collects what it sent.
// Nothing happens on its own; the same object serves the in-memory port (virtual
// time) and the pseudo-terminal server (real time).
//
// Information block (104 bytes, multi-byte values big-endian), laid out as the
// sample device table reads it:
//   0      block format, 1
//   1      identification number (config id)
//   2      firmware version (high nibble major, low nibble minor)
//   3      script revision, 31
//   4      bus type, 1 (serial master)
//   5      operating mode, 1 (run)
//   6..9   serial number
//   10..13 IP address
//   14..15 bus input size, 16..17 bus output size
//   26..27 maximum code length (config maxCode)
//   28..29 maximum data length (config maxData)
//   other  0
#include "language/devicemanager.h"
#include "sim/simcpu.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct TSimConfig {
    std::uint8_t id = 1;             // byte 1 of the information block
    std::uint16_t maxCode = 16384;   // longest image accepted by a download
    std::uint16_t maxData = 32768;   // largest user-RAM size in an image header
    bool handshake = true;           // acknowledge download blocks with "."
};

inline constexpr std::uint16_t SimBusAddress = 0xFFF0; // pseudo address of the bus input
inline constexpr int SimBreakpoints = 15;

class TSimDevice {
public:
    explicit TSimDevice(const TSimConfig &config = {});

    // Lets the device's clock reach nowMs (never backwards): runs the script and the timers.
    void advance(std::int64_t nowMs);
    // Bytes from the host, arriving at the current time.
    void receive(std::span<const std::uint8_t> bytes);
    void receive(std::string_view text);
    // The bytes the device sent since the last call.
    [[nodiscard]] std::string takeOutput();
    // The time at which advance() next has work to do; INT64_MAX when idle.
    [[nodiscard]] std::int64_t nextEventMs() const;
    [[nodiscard]] std::int64_t nowMs() const { return FNow; }

    // State, for tests and front ends.
    [[nodiscard]] TSimCpu &cpu() { return FCpu; }
    [[nodiscard]] std::array<std::uint8_t, DeviceInfoBlockSize> &info() { return FInfo; }
    [[nodiscard]] bool running() const { return FRunning; }
    [[nodiscard]] std::uint16_t breakpoint(int number) const; // 1..15; 0 when free
    [[nodiscard]] const std::vector<std::uint8_t> &storedImage() const { return FStored; }
    void setBusInput(std::vector<std::uint8_t> bytes) { FBusInput = std::move(bytes); }
    [[nodiscard]] std::uint16_t maxCode() const;
    [[nodiscard]] std::uint16_t maxData() const;

    // Fault injection.
    void setSilent(bool silent) { FSilent = silent; }                 // no answer at all
    void setUploadChecksumFault(bool on) { FUploadChecksumFault = on; } // upload checksum off by one
    // The next download answers `status` ("E", "L", "R", "S", "T", "V") instead of
    // its own verdict; with afterBytes >= 0 it is sent after that many image bytes
    // and the rest of the transfer is ignored.
    void injectDownloadStatus(char status, int afterBytes = -1);
    void setStoreStatus(char status) { FStoreStatus = status; } // answer to "E"; 0 = own verdict
    // Every download's received checksum counts as wrong, so each one ends with "E".
    void setDownloadChecksumFault(bool on) { FDownloadChecksumFault = on; }
    // Every download answers `status` after its checksum instead of its own
    // verdict; 0 = own verdict.
    void setDownloadStatus(char status) { FDownloadStatus = status; }
    // The device restarts as after a power failure: start byte 0x00, then a stop
    // report once the host answered "O"; in configuration mode only the stop report
    // with break number 0xCC.
    void restartByItself(bool configMode = false);
    void sendStopReport(std::uint8_t breakNo, std::uint16_t pc, std::uint8_t error = 0, std::uint16_t errorAddress = 0);

private:
    enum class TState { Command, DlSizeHigh, DlSizeLow, DlData, DlSumHigh, DlSumLow, DlDiscard, Restarting, WaitingForOk };

    void receiveByte(std::uint8_t b);
    void commandByte(std::uint8_t b);
    void downloadByte(std::uint8_t b);
    void runCommand(const std::string &command);
    void finishDownload();
    void upload();
    void readMemory(std::uint16_t address, int count);
    void stepCommands(int count);
    void runFor(std::int64_t fromMs, std::int64_t toMs);
    void stopAtCurrent(std::uint8_t breakNo = 0);
    void reportStep(const TSimCpu::TStep &step);
    void beginRestart(bool configMode);
    void completeRestart();
    void send(std::string_view text);
    void sendByte(std::uint8_t b);

    TSimCpu FCpu;
    std::array<std::uint8_t, DeviceInfoBlockSize> FInfo{};
    std::array<std::uint16_t, SimBreakpoints> FBreak{};
    std::vector<std::uint8_t> FStored;
    std::vector<std::uint8_t> FBusInput;
    bool FHandshake = true;

    TState FState = TState::Command;
    std::string FCommand;          // ASCII command being assembled
    std::string FOutput;
    std::int64_t FNow = 0;
    std::int64_t FLastByteMs = 0;  // arrival of the last received byte
    std::int64_t FTimerMs = 0;     // restart and start-byte answer deadlines

    // Download in progress.
    std::vector<std::uint8_t> FDownload;
    std::size_t FDownloadSize = 0;
    std::size_t FDiscardLeft = 0;
    std::uint16_t FDownloadSum = 0;
    std::uint16_t FReceivedSum = 0;
    char FInjectedStatus = 0;
    int FInjectAfter = -1;

    // Running script.
    bool FRunning = false;
    bool FFirstCommand = false;    // a run does not stop at the breakpoint it starts on
    std::int64_t FRunClockMs = 0;
    std::int64_t FDelayUntilMs = 0;

    bool FConfigMode = false;
    bool FSilent = false;
    bool FUploadChecksumFault = false;
    bool FDownloadChecksumFault = false;
    char FDownloadStatus = 0;
    char FStoreStatus = 0;
};
