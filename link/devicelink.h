#pragma once
// The port and event pump a host debugs a device on, chosen by the port's
// name: the built-in simulated gateway on a virtual clock for "simulator", Qt
// SerialPort on the real clock for a device path (it needs a QCoreApplication).
#include "debugger/eventpump.h"
#include "debugger/serialport.h"

#include <cstdint>
#include <memory>
#include <string>

// The name of the port that is the built-in simulated gateway.
inline constexpr const char *SimulatorPortName = "simulator";

class TDeviceLink {
public:
    virtual ~TDeviceLink() = default;
    virtual ISerialPort &port() = 0;
    virtual IEventPump &pump() = 0;
    // The bytes that left the port so far (for the download's progress).
    [[nodiscard]] virtual std::int64_t bytesSent() const = 0;
};

// The link for the port's name (not opened yet).
[[nodiscard]] std::unique_ptr<TDeviceLink> MakeDeviceLink(const std::string &port);
