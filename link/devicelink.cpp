/*
 * Builds the link for a port name: SimulatorPortName gets the simulated gateway with its
 * virtual-clock pump and port, and any other name gets a Qt serial port with Qt's event pump, left
 * unopened. Each link attaches its port to its pump in its constructor.
 */
#include "link/devicelink.h"

#include "link/qteventpump.h"
#include "link/qtserialport.h"
#include "sim/simdevice.h"
#include "sim/simport.h"

namespace {

// The built-in gateway on the pump's virtual clock.
class TSimulatorLink final : public TDeviceLink {
public:
    TSimulatorLink() { FPump.attach(FPort); }
    ISerialPort &port() override { return FPort; }
    IEventPump &pump() override { return FPump; }
    // Counts the bytes the simulated port has recorded as written.
    std::int64_t bytesSent() const override { return static_cast<std::int64_t>(FPort.written().size()); }

private:
    TSimDevice FDevice;
    TSimPump FPump;
    // FDevice and FPump are declared first so they are constructed before this port, which is
    // built from both.
    TSimPort FPort{FDevice, FPump};
};

// A serial device on Qt's event loop.
class TSerialLink final : public TDeviceLink {
public:
    TSerialLink() { FPump.attach(FPort); }
    ISerialPort &port() override { return FPort; }
    IEventPump &pump() override { return FPump; }
    std::int64_t bytesSent() const override { return FPort.bytesWritten(); }

private:
    TQtSerialPort FPort;
    TQtEventPump FPump;
};

} // namespace

std::unique_ptr<TDeviceLink> MakeDeviceLink(const std::string &port)
{
    if (port == SimulatorPortName)
        return std::make_unique<TSimulatorLink>();
    return std::make_unique<TSerialLink>();
}
