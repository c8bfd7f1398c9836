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
    FArrived.clear();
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

// Collects what has arrived and hands it on in events of the chunk size. A
// nested call (from inside onReceive) appends to the same queue and goes on
// delivering from its front, so the outer call's rest comes first.
void TSimPort::poll()
{
    const std::int64_t now = FClock.nowMs();
    FLink.advance(now);
    FArrived += FLink.receive(now);
    if (!FOpen || !onReceive) {
        FArrived.clear();
        return;
    }
    while (!FArrived.empty() && FOpen && onReceive) {
        const std::size_t n = FChunk == 0 ? FArrived.size() : std::min(FChunk, FArrived.size());
        const std::string piece = FArrived.substr(0, n);
        FArrived.erase(0, n);
        onReceive(std::span(reinterpret_cast<const std::uint8_t *>(piece.data()), piece.size()));
    }
}

// Runs only the calls posted before this pump began: the serial number of the
// first call posted after it marks the end, also when a nested pump has run
// some of them meanwhile.
void TSimPump::pump()
{
    const std::uint64_t end = FNextSerial;
    FNow += FStep;
    for (TSimPort *port : FPorts)
        port->poll();
    while (!FPosted.empty() && FPosted.front().serial < end) {
        std::function<void()> call = std::move(FPosted.front().call);
        FPosted.pop_front();
        call();
    }
}

void TSimPump::sleep(std::int64_t ms)
{
    FNow += ms > 0 ? ms : 0;
    FSlept += ms > 0 ? ms : 0;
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
