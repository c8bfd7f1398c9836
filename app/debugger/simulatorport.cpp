/*
 * Puts a simulated device and its in-memory port behind the serial port interface. Every port call
 * is forwarded to the in-memory port, received bytes are passed on through onReceive, and while
 * the port is open a 2 ms timer polls it from the event loop.
 */
#include "simulatorport.h"

#include "sim/simdevice.h"
#include "sim/simport.h"

#include <QTimer>

TSimulatorPort::TSimulatorPort(const IEventPump &clock, QObject *parent)
    : QObject(parent), FDevice(std::make_unique<TSimDevice>()), FPort(std::make_unique<TSimPort>(*FDevice, clock))
{
    FPort->onReceive = [this](std::span<const std::uint8_t> bytes) {
        if (onReceive)
            onReceive(bytes);
    };
    FTimer = new QTimer(this);
    FTimer->setInterval(2);
    connect(FTimer, &QTimer::timeout, this, [this] { FPort->poll(); });
}

TSimulatorPort::~TSimulatorPort()
{
    FTimer->stop();
    // Dropping the callback along with stopping the timer keeps the port from reaching this object
    // once its destruction has begun.
    FPort->onReceive = nullptr;
}

void TSimulatorPort::open(const TPortSettings &settings)
{
    FPort->open(settings);
    // Polling starts only after a successful open; if open throws, the timer stays stopped.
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
