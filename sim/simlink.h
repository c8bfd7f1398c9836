#pragma once
// The wire between a host and the simulated gateway: carries bytes both ways,
// optionally as slowly as a 9600-baud line (10 bits a byte), on the caller's clock.
#include "sim/simdevice.h"

#include <cstdint>
#include <deque>
#include <span>
#include <string>

class TSimLink {
public:
    explicit TSimLink(TSimDevice &device) : FDevice(device) {}

    // With pacing every byte takes 10/9600 s on the line in each direction.
    void setPaced(bool paced) { FPaced = paced; }
    [[nodiscard]] bool paced() const { return FPaced; }

    // Bytes the host writes at nowMs. Unpaced they reach the device at once.
    void send(std::span<const std::uint8_t> bytes, std::int64_t nowMs) { sendUs(bytes, nowMs * 1000); }
    // Lets time reach nowMs: hands the device the bytes that arrived and collects its answers.
    void advance(std::int64_t nowMs) { advanceUs(nowMs * 1000); }
    // The device's bytes that have reached the host by nowMs (call advance first).
    [[nodiscard]] std::string receive(std::int64_t nowMs) { return receiveUs(nowMs * 1000); }
    // The same on a microsecond clock, for a server that follows the real line closely.
    void sendUs(std::span<const std::uint8_t> bytes, std::int64_t nowUs);
    void advanceUs(std::int64_t nowUs);
    [[nodiscard]] std::string receiveUs(std::int64_t nowUs);

    void discardToDevice() { FToDevice.clear(); } // the host's unsent output
    void discardToHost() { FToHost.clear(); }     // the device's bytes not yet read
    // When something next arrives or the device next has work; INT64_MAX when idle.
    [[nodiscard]] std::int64_t nextEventMs() const;
    [[nodiscard]] std::int64_t nextEventUs() const; // INT64_MAX when idle

    [[nodiscard]] TSimDevice &device() { return FDevice; }

private:
    struct TInFlight {
        std::int64_t arrivalUs;
        std::uint8_t byte;
    };
    void collect(std::int64_t atUs);

    TSimDevice &FDevice;
    bool FPaced = false;
    std::deque<TInFlight> FToDevice;
    std::deque<TInFlight> FToHost;
    std::int64_t FLastToDeviceUs = 0;
    std::int64_t FLastToHostUs = 0;
};
