#pragma once
// The event pump of veltrixc on a real port: Qt's pending events, the port's
// received bytes and the debugger's posted calls, on the steady clock.
#include "debugger/eventpump.h"

#include <cstdint>
#include <deque>
#include <functional>

class TQSerialPortAdapter;

class TQSerialPortPump final : public IEventPump {
public:
    explicit TQSerialPortPump(TQSerialPortAdapter &port) : FPort(port) {}

    // Processes Qt's events, delivers received bytes, then runs the calls that
    // were posted before this pump began. With nothing to do it rests for a
    // fraction of a millisecond instead of spinning.
    void pump() override;
    [[nodiscard]] std::int64_t nowMs() const override;
    void post(std::function<void()> call) override { FPosted.push_back({FNextSerial++, std::move(call)}); }
    // Called after every pump (progress display).
    std::function<void()> onTick;

private:
    struct TPosted {
        std::uint64_t serial;
        std::function<void()> call;
    };
    TQSerialPortAdapter &FPort;
    std::uint64_t FNextSerial = 0;
    std::deque<TPosted> FPosted;
};
