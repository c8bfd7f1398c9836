#pragma once
// A byte pipe to the device. Writes queue bytes in order; received bytes are
// handed to the receiver on the event thread.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

// The line speed of the device's serial port (8 data bits, no parity, one stop bit).
inline constexpr std::int32_t DeviceBaudRate = 9600;

// The line settings of the one serial port: the port is named by the user
// ("COM7", "ttyUSB0", a device path, or "simulator").
struct TPortSettings {
    std::string portName;
    std::int32_t baudRate = DeviceBaudRate;
};

class ISerialPort {
public:
    virtual ~ISerialPort() = default;
    virtual void open(const TPortSettings &settings) = 0; // throws std::runtime_error on failure
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    virtual void putChar(std::uint8_t b) = 0;
    virtual void putString(std::string_view s) = 0;
    virtual void flushIn() = 0;
    virtual void flushOut() = 0;
    // True once the port went away under us (the device unplugged, the far end
    // of a terminal closed): nothing arrives any more and every write fails
    // until the port is opened again.
    [[nodiscard]] virtual bool lost() const { return false; }
    std::function<void(std::span<const std::uint8_t>)> onReceive;
};

// Names the port in use now, which may change between uses (the owner
// switches between a serial port and the simulated gateway).
class IPortSource {
public:
    virtual ~IPortSource() = default;
    [[nodiscard]] virtual ISerialPort *portInUse() const = 0;
};
