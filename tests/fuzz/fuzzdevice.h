#pragma once
// What the receive fuzz targets share: a virtual clock that hands the device's
// bytes to the port on each pump, a port that swallows what the debugger
// sends, a restart-warning answer, and a small image to download.
#include "compiler/eerom.h"
#include "debugger/debuggerevents.h"
#include "debugger/eventpump.h"
#include "debugger/serialport.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>

// Virtual milliseconds: each step advances the clock by one, lets onTick feed
// the port, then runs the calls queued before it.
class TFuzzPump : public IEventPump {
public:
    void pump() override { step(); }
    std::int64_t nowMs() const override { return now; }
    void post(std::function<void()> call) override { posted.push_back(std::move(call)); }
    void sleep(std::int64_t ms) override { now += ms; }

    // Runs what is still queued; calls of a debugger that is gone must be harmless.
    void drain()
    {
        while (!posted.empty()) {
            auto call = std::move(posted.front());
            posted.pop_front();
            call();
        }
    }

    std::int64_t now = 0;
    std::deque<std::function<void()>> posted;
    std::function<void()> onTick;

protected:
    void step()
    {
        now += 1;
        std::size_t n = posted.size();
        if (onTick)
            onTick();
        while (n-- > 0 && !posted.empty()) {
            auto call = std::move(posted.front());
            posted.pop_front();
            call();
        }
    }
};

class TFuzzPort : public ISerialPort {
public:
    void open(const TPortSettings &) override {}
    void close() override {}
    bool isOpen() const override { return true; }
    void putChar(std::uint8_t) override {}
    void putString(std::string_view) override {}
    void flushIn() override {}
    void flushOut() override {}
};

class TFuzzEvents : public IDebuggerEvents {
public:
    bool restartWarning() override { return answer; }
    bool answer = true;
};

// An image of 200 bytes counting up from 0.
inline void FillFuzzImage(TEEROM &image)
{
    for (int i = 0; i < 200; ++i)
        image.SetByteIDX(i, static_cast<std::uint8_t>(i));
    image.SetUseSize(200);
}
