#pragma once
// Waiting for the device: every wait loops against a millisecond deadline and
// lets pending events (received bytes, window messages) run meanwhile.
#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>

class IEventPump {
public:
    virtual ~IEventPump() = default;
    // Runs the events that are pending now (received bytes, queued calls).
    // Calls posted while it runs wait for the next pump() or the main loop,
    // so a handler's follow-up work never runs inside the wait that delivered
    // the event. A pump with a virtual clock advances it here.
    virtual void pump() = 0;
    // A monotonic millisecond clock.
    virtual std::int64_t nowMs() const = 0;
    // Runs the call after the current handler returns, in the order posted.
    virtual void post(std::function<void()> call) = 0;
    // Blocks for ms milliseconds without running any event. A pump with a
    // virtual clock advances the clock instead.
    virtual void sleep(std::int64_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
};
