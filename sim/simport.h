#pragma once
// The built-in simulator as a serial port: an in-memory port whose far end is a
// simulated gateway, and an event pump with a virtual clock for tests.
//
// A test wires them up as
//     TSimDevice device;             TSimPump pump;
//     TSimPort port(device, pump);   pump.attach(port);
// The host writes through the port; every pump() moves the virtual clock on by
// one step (1 ms), lets the device work and hands its bytes to onReceive, then
// runs the posted calls. A 50-second wait therefore costs no real time.
#include "core/debugger/eventpump.h"
#include "core/debugger/serialport.h"
#include "sim/simlink.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

class TSimPort : public ISerialPort {
public:
    // The clock is the pump's (virtual in tests, the real one in the IDE).
    TSimPort(TSimDevice &device, const IEventPump &clock);

    void open(const TPortSettings &settings) override; // throws std::runtime_error when broken
    void close() override;
    [[nodiscard]] bool isOpen() const override { return FOpen; }
    void putChar(std::uint8_t b) override;             // throws std::runtime_error when closed or broken
    void putString(std::string_view s) override;
    void flushIn() override { FLink.discardToHost(); FArrived.clear(); }
    void flushOut() override { FLink.discardToDevice(); }
    [[nodiscard]] bool lost() const override { return FBroken; }

    // Lets the device work up to the clock's now and hands the bytes that have
    // arrived to onReceive. A call from inside onReceive (a handler that waits
    // for more bytes) delivers the bytes that arrived meanwhile as a nested
    // receive event; every byte is delivered once and in the order it arrived.
    void poll();
    [[nodiscard]] std::int64_t nextEventMs() const { return FLink.nextEventMs(); }

    void setPaced(bool paced) { FLink.setPaced(paced); }   // 9600-baud timing on the clock
    void setBroken(bool broken) { FBroken = broken; }      // open and writes fail, as on a lost port
    void setChunkSize(std::size_t bytes) { FChunk = bytes; } // deliver received bytes in events of this size (0: all)

    [[nodiscard]] const std::string &written() const { return FWritten; } // every byte the host wrote
    void clearWritten() { FWritten.clear(); }
    [[nodiscard]] TSimLink &link() { return FLink; }
    [[nodiscard]] TSimDevice &device() { return FLink.device(); }

private:
    TSimLink FLink;
    const IEventPump &FClock;
    std::string FWritten;
    std::string FArrived; // received bytes not yet handed to onReceive
    std::size_t FChunk = 0;
    bool FOpen = false;
    bool FBroken = false;
};

class TSimPump : public IEventPump {
public:
    explicit TSimPump(std::int64_t startMs = 0) : FNow(startMs) {}

    // Moves the clock by one step, polls the attached ports, runs the calls
    // that were posted before this pump began. Calls posted meanwhile (by a
    // receive handler, or by a nested pump) wait for the next pump.
    void pump() override;
    [[nodiscard]] std::int64_t nowMs() const override { return FNow; }
    void post(std::function<void()> call) override { FPosted.push_back({FNextSerial++, std::move(call)}); }
    // Moves the clock by ms and lets the devices work, delivering nothing: no
    // real time passes.
    void sleep(std::int64_t ms) override;

    void attach(TSimPort &port) { FPorts.push_back(&port); }
    void setStepMs(std::int64_t ms) { FStep = ms > 0 ? ms : 1; }
    // Pumps until the clock has moved on by ms.
    void runFor(std::int64_t ms);
    // Pumps until done() holds or timeoutMs passed; returns done().
    bool runUntil(const std::function<bool()> &done, std::int64_t timeoutMs);
    [[nodiscard]] std::size_t pendingCalls() const { return FPosted.size(); }
    [[nodiscard]] std::int64_t sleptMs() const { return FSlept; } // the sum of all sleeps

private:
    struct TPosted {
        std::uint64_t serial;
        std::function<void()> call;
    };
    std::int64_t FNow;
    std::int64_t FStep = 1;
    std::int64_t FSlept = 0;
    std::uint64_t FNextSerial = 0;
    std::vector<TSimPort *> FPorts;
    std::deque<TPosted> FPosted;
};
