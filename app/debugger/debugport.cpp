/*
 * Forwards each serial port call to the port in use now, asked from the source when one is set,
 * otherwise the fixed target. target() moves the receive handler whenever that port changes, so
 * received bytes always reach this object's onReceive.
 */
#include "app/debugger/debugport.h"

#include <stdexcept>

TDebugPort::~TDebugPort()
{
    // The attached port's handler captures this, so it is cleared before the object goes.
    attach(nullptr);
}

void TDebugPort::setSource(const IPortSource *source)
{
    FSource = source;
    // Setting a source clears the fixed target and the reverse, so at most one is set; the call to
    // target() attaches the new port at once.
    FTarget = nullptr;
    target();
}

void TDebugPort::setTarget(ISerialPort *port)
{
    FSource = nullptr;
    FTarget = port;
    target();
}

ISerialPort *TDebugPort::current() const
{
    return FSource ? FSource->portInUse() : FTarget;
}

ISerialPort *TDebugPort::target()
{
    ISerialPort *port = current();
    if (port != FAttached)
        attach(port);
    return port;
}

// Received bytes of the port in use reach our own receiver; the port given
// up stops delivering to us.
void TDebugPort::attach(ISerialPort *port)
{
    // The old port stops calling into this object before the new one is hooked up.
    if (FAttached)
        FAttached->onReceive = nullptr;
    FAttached = port;
    if (FAttached)
        FAttached->onReceive = [this](std::span<const std::uint8_t> bytes) {
            if (onReceive)
                onReceive(bytes);
        };
}

void TDebugPort::open(const TPortSettings &settings)
{
    ISerialPort *port = target();
    // open, putChar and putString throw without a port in use; close and the flushes then do
    // nothing.
    if (!port)
        throw std::runtime_error("No port selected");
    port->open(settings);
}

void TDebugPort::close()
{
    if (ISerialPort *port = target())
        port->close();
}

bool TDebugPort::isOpen() const
{
    // The queries are const, so they use current() and do not move the receive handler.
    const ISerialPort *port = current();
    return port && port->isOpen();
}

bool TDebugPort::lost() const
{
    const ISerialPort *port = current();
    return port && port->lost();
}

void TDebugPort::putChar(std::uint8_t b)
{
    ISerialPort *port = target();
    if (!port)
        throw std::runtime_error("port closed");
    port->putChar(b);
}

void TDebugPort::putString(std::string_view s)
{
    ISerialPort *port = target();
    if (!port)
        throw std::runtime_error("port closed");
    port->putString(s);
}

void TDebugPort::flushIn()
{
    if (ISerialPort *port = target())
        port->flushIn();
}

void TDebugPort::flushOut()
{
    if (ISerialPort *port = target())
        port->flushOut();
}
