#pragma once
// Waiting for the device: every wait loops against a millisecond deadline and
// lets pending events (received bytes, window messages) run meanwhile.
#include <cstdint>
#include <functional>

class IEventPump {
public:
    virtual ~IEventPump() = default;
    // Runs the events that are pending now (received bytes, queued calls).
    virtual void pump() = 0;
    // A monotonic millisecond clock.
    virtual std::int64_t nowMs() const = 0;
    // Runs the call after the current handler returns, in the order posted.
    virtual void post(std::function<void()> call) = 0;
};
