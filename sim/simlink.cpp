// The wire between a host and the simulated gateway.
#include "sim/simlink.h"

#include <algorithm>
#include <limits>

namespace {

constexpr std::int64_t ByteUs = 10 * 1000000 / 9600; // one start, eight data, one stop bit

} // namespace

void TSimLink::send(std::span<const std::uint8_t> bytes, std::int64_t nowMs)
{
    advance(nowMs);
    if (!FPaced) {
        FDevice.receive(bytes);
        collect(nowMs);
        return;
    }
    for (std::uint8_t b : bytes) {
        FLastToDeviceUs = std::max(FLastToDeviceUs, nowMs * 1000) + ByteUs;
        FToDevice.push_back({FLastToDeviceUs, b});
    }
}

// Delivers the host's bytes in order of arrival, each at its own time, so that
// the device answers (and times out) as it would on the line.
void TSimLink::advance(std::int64_t nowMs)
{
    while (!FToDevice.empty() && FToDevice.front().arrivalUs <= nowMs * 1000) {
        const TInFlight in = FToDevice.front();
        FToDevice.pop_front();
        const std::int64_t atMs = in.arrivalUs / 1000;
        FDevice.advance(atMs);
        collect(atMs);
        FDevice.receive(std::span<const std::uint8_t>(&in.byte, 1));
        collect(atMs);
    }
    FDevice.advance(nowMs);
    collect(nowMs);
}

// Puts what the device sent at atMs on the line towards the host.
void TSimLink::collect(std::int64_t atMs)
{
    for (char c : FDevice.takeOutput()) {
        std::int64_t arrival = atMs * 1000;
        if (FPaced) {
            FLastToHostUs = std::max(FLastToHostUs, arrival) + ByteUs;
            arrival = FLastToHostUs;
        }
        FToHost.push_back({arrival, static_cast<std::uint8_t>(c)});
    }
}

std::string TSimLink::receive(std::int64_t nowMs)
{
    std::string bytes;
    while (!FToHost.empty() && FToHost.front().arrivalUs <= nowMs * 1000) {
        bytes += static_cast<char>(FToHost.front().byte);
        FToHost.pop_front();
    }
    return bytes;
}

std::int64_t TSimLink::nextEventMs() const
{
    std::int64_t next = FDevice.nextEventMs();
    const auto ceilMs = [](std::int64_t us) { return (us + 999) / 1000; };
    if (!FToDevice.empty())
        next = std::min(next, ceilMs(FToDevice.front().arrivalUs));
    if (!FToHost.empty())
        next = std::min(next, ceilMs(FToHost.front().arrivalUs));
    return next;
}
