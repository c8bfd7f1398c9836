// The built-in simulated gateway as a port on the Qt event loop.
#include "simulatorport.h"

#include "sim/simdevice.h"
#include "sim/simport.h"

#include <QTimer>

// connectDevice runs first, so a device and a port exist before the timer or any ISerialPort call
// can reach FPort.
TSimulatorPort::TSimulatorPort(const IEventPump &clock, QObject *parent) : QObject(parent), FClock(clock)
{
    connectDevice();
    FTimer = new QTimer(this);
    FTimer->setInterval(2);
    // While started, each 2 ms tick polls whatever port FPort holds at that moment, so it follows
    // the port that open swaps in.
    connect(FTimer, &QTimer::timeout, this, [this] { FPort->poll(); });
}

TSimulatorPort::~TSimulatorPort()
{
    FTimer->stop();
    // The port's callback captures this, so it is cut before the members holding the port are
    // destroyed.
    FPort->onReceive = nullptr;
}

// A new device behind a new in-memory port; its bytes reach our receiver.
void TSimulatorPort::connectDevice()
{
    if (FPort)
        FPort->onReceive = nullptr;
    auto device = std::make_unique<TSimDevice>();
    auto port = std::make_unique<TSimPort>(*device, FClock);
    port->onReceive = [this](std::span<const std::uint8_t> bytes) {
        if (onReceive)
            onReceive(bytes);
    };
    FPort = std::move(port);
    FDevice = std::move(device);
}

void TSimulatorPort::open(const TPortSettings &settings)
{
    // close stops polling before the old port is dropped, then connectDevice builds a fresh
    // device, and the timer starts only once the new port is open.
    close();
    connectDevice();
    FPort->open(settings);
    FTimer->start();
}

void TSimulatorPort::close()
{
    FTimer->stop();
    FPort->close();
}

bool TSimulatorPort::isOpen() const
{
    return FPort->isOpen();
}

void TSimulatorPort::putChar(std::uint8_t b)
{
    FPort->putChar(b);
}

void TSimulatorPort::putString(std::string_view s)
{
    FPort->putString(s);
}

void TSimulatorPort::flushIn()
{
    FPort->flushIn();
}

void TSimulatorPort::flushOut()
{
    FPort->flushOut();
}

bool TSimulatorPort::lost() const
{
    return FPort->lost();
}
