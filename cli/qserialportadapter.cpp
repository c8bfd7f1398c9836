// The debugger's serial port over Qt SerialPort.
#include "qserialportadapter.h"

#include <QByteArray>
#include <QString>

#include <span>
#include <stdexcept>

TQSerialPortAdapter::TQSerialPortAdapter()
{
    QObject::connect(&FPort, &QSerialPort::readyRead, [this] { poll(); });
    // A port that goes away (an adapter pulled out) reports a resource error;
    // a line that hung up (the far end of a pseudo-terminal closed) reports
    // read errors without end. Either way the port is lost: every later write
    // fails, and the next poll closes it.
    QObject::connect(&FPort, &QSerialPort::errorOccurred, [this](QSerialPort::SerialPortError error) {
        if (error == QSerialPort::ResourceError || error == QSerialPort::ReadError)
            FBroken = true;
    });
}

TQSerialPortAdapter::~TQSerialPortAdapter()
{
    onReceive = nullptr;
    FPort.close();
}

void TQSerialPortAdapter::open(const TPortSettings &settings)
{
    FPort.setPortName(QString::fromStdString(settings.portName));
    FPort.setBaudRate(settings.baudRate);
    FPort.setDataBits(QSerialPort::Data8);
    FPort.setParity(QSerialPort::NoParity);
    FPort.setStopBits(QSerialPort::OneStop);
    FPort.setFlowControl(QSerialPort::NoFlowControl);
    if (!FPort.open(QIODevice::ReadWrite))
        throw std::runtime_error(FPort.errorString().toStdString());
    FBroken = false;
    FArrived.clear();
    // The modem lines: a pseudo-terminal answers "inappropriate ioctl".
    FPort.setDataTerminalReady(true);
    FPort.setRequestToSend(false);
    FPort.clearError();
}

void TQSerialPortAdapter::close()
{
    FPort.close();
    FArrived.clear();
}

bool TQSerialPortAdapter::isOpen() const
{
    return FPort.isOpen();
}

void TQSerialPortAdapter::putChar(std::uint8_t b)
{
    putString(std::string_view(reinterpret_cast<const char *>(&b), 1));
}

// Queues the bytes and lets the port write what the system takes at once; the
// rest goes out while events are processed.
void TQSerialPortAdapter::putString(std::string_view s)
{
    if (!FPort.isOpen() || FBroken)
        throw std::runtime_error("Write to the port failed");
    if (FPort.write(s.data(), static_cast<qint64>(s.size())) != static_cast<qint64>(s.size()))
        throw std::runtime_error(FPort.errorString().toStdString());
    FQueued += static_cast<std::int64_t>(s.size());
    FPort.flush();
}

void TQSerialPortAdapter::flushIn()
{
    FPort.clear(QSerialPort::Input);
    FPort.readAll();
    FArrived.clear();
}

void TQSerialPortAdapter::flushOut()
{
    FQueued -= FPort.bytesToWrite();
    FPort.clear(QSerialPort::Output);
}

std::int64_t TQSerialPortAdapter::bytesWritten() const
{
    return FQueued - FPort.bytesToWrite();
}

// Reads what the port holds (readyRead is not raised again while a receive
// handler runs, so waits inside a handler rely on this call) and hands it on.
bool TQSerialPortAdapter::poll()
{
    if (FBroken && FPort.isOpen())
        FPort.close();
    if (!FPort.isOpen())
        return false;
    const QByteArray bytes = FPort.readAll();
    FArrived.append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    bool delivered = false;
    while (!FArrived.empty() && onReceive) {
        const std::string piece = std::move(FArrived);
        FArrived.clear();
        delivered = true;
        onReceive(std::span(reinterpret_cast<const std::uint8_t *>(piece.data()), piece.size()));
    }
    return delivered;
}
