// The in-memory serial port to the simulated gateway and the virtual-clock pump.
#include "sim/simport.h"

#include <algorithm>
#include <span>
#include <stdexcept>

TSimPort::TSimPort(TSimDevice &device, const IEventPump &clock) : FLink(device), FClock(clock)
{
}

void TSimPort::open(const TPortSettings &settings)
{
    if (FBroken)
        throw std::runtime_error("Cannot open " + settings.portName);
    FOpen = true;
}

void TSimPort::close()
{
    FOpen = false;
    FLink.discardToHost();
}

void TSimPort::putChar(std::uint8_t b)
{
    putString(std::string_view(reinterpret_cast<const char *>(&b), 1));
}

void TSimPort::putString(std::string_view s)
{
    if (!FOpen || FBroken)
        throw std::runtime_error("Write to the port failed");
    FWritten += s;
    FLink.send(std::span(reinterpret_cast<const std::uint8_t *>(s.data()), s.size()), FClock.nowMs());
}

void TSimPort::poll()
{
    const std::int64_t now = FClock.nowMs();
    FLink.advance(now);
    if (FDelivering)
        return;
    std::string bytes = FLink.receive(now);
    if (!FOpen || bytes.empty() || !onReceive)
        return;
    FDelivering = true;
    try {
        const std::size_t chunk = FChunk == 0 ? bytes.size() : FChunk;
        for (std::size_t at = 0; at < bytes.size(); at += chunk) {
            const std::size_t n = std::min(chunk, bytes.size() - at);
            onReceive(std::span(reinterpret_cast<const std::uint8_t *>(bytes.data() + at), n));
        }
    } catch (...) {
        FDelivering = false;
        throw;
    }
    FDelivering = false;
}

void TSimPump::pump()
{
    FNow += FStep;
    for (TSimPort *port : FPorts)
        port->poll();
    // Calls posted while these run wait for the next pump.
    for (std::size_t n = FPosted.size(); n > 0 && !FPosted.empty(); --n) {
        std::function<void()> call = std::move(FPosted.front());
        FPosted.pop_front();
        call();
    }
}

void TSimPump::sleep(std::int64_t ms)
{
    FNow += ms > 0 ? ms : 0;
    for (TSimPort *port : FPorts)
        port->link().advance(FNow);
}

void TSimPump::runFor(std::int64_t ms)
{
    const std::int64_t end = FNow + ms;
    while (FNow < end)
        pump();
}

bool TSimPump::runUntil(const std::function<bool()> &done, std::int64_t timeoutMs)
{
    const std::int64_t end = FNow + timeoutMs;
    while (!done() && FNow < end)
        pump();
    return done();
}
