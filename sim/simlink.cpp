// The wire between a host and the simulated gateway.
#include "sim/simlink.h"

#include "debugger/serialport.h"

#include <algorithm>
#include <limits>

namespace {

constexpr std::int64_t ByteUs = 10 * 1000000 / DeviceBaudRate; // one start, eight data, one stop bit

} // namespace

void TSimLink::sendUs(std::span<const std::uint8_t> bytes, std::int64_t nowUs)
{
    advanceUs(nowUs);
    if (!FPaced) {
        FDevice.receive(bytes);
        collect(nowUs);
        return;
    }
    for (std::uint8_t b : bytes) {
        FLastToDeviceUs = std::max(FLastToDeviceUs, nowUs) + ByteUs;
        FToDevice.push_back({FLastToDeviceUs, b});
    }
}

// Delivers the host's bytes in order of arrival, each at its own time, so that
// the device answers (and times out) as it would on the line. The device's own
// clock counts milliseconds.
void TSimLink::advanceUs(std::int64_t nowUs)
{
    while (!FToDevice.empty() && FToDevice.front().arrivalUs <= nowUs) {
        const TInFlight in = FToDevice.front();
        FToDevice.pop_front();
        FDevice.advance(in.arrivalUs / 1000);
        collect(in.arrivalUs);
        FDevice.receive(std::span<const std::uint8_t>(&in.byte, 1));
        collect(in.arrivalUs);
    }
    FDevice.advance(nowUs / 1000);
    collect(nowUs);
}

// Puts what the device sent at atUs on the line towards the host.
void TSimLink::collect(std::int64_t atUs)
{
    for (char c : FDevice.takeOutput()) {
        std::int64_t arrival = atUs;
        if (FPaced) {
            FLastToHostUs = std::max(FLastToHostUs, arrival) + ByteUs;
            arrival = FLastToHostUs;
        }
        FToHost.push_back({arrival, static_cast<std::uint8_t>(c)});
    }
}

std::string TSimLink::receiveUs(std::int64_t nowUs)
{
    std::string bytes;
    while (!FToHost.empty() && FToHost.front().arrivalUs <= nowUs) {
        bytes += static_cast<char>(FToHost.front().byte);
        FToHost.pop_front();
    }
    return bytes;
}

std::int64_t TSimLink::nextEventUs() const
{
    std::int64_t next = FDevice.nextEventMs();
    next = next == std::numeric_limits<std::int64_t>::max() ? next : next * 1000;
    if (!FToDevice.empty())
        next = std::min(next, FToDevice.front().arrivalUs);
    if (!FToHost.empty())
        next = std::min(next, FToHost.front().arrivalUs);
    return next;
}

std::int64_t TSimLink::nextEventMs() const
{
    const std::int64_t next = nextEventUs();
    return next == std::numeric_limits<std::int64_t>::max() ? next : (next + 999) / 1000;
}
