// The serial link to the device over Qt SerialPort.
#include "qtserialport.h"

#include <QByteArray>
#include <QFileInfo>
#include <QSerialPort>
#include <QSerialPortInfo>

#include <span>

#ifdef Q_OS_UNIX
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <linux/serial.h>
#include <sys/ioctl.h>
#endif

namespace {
// The receive buffer of the port (received bytes Qt holds before we read them).
constexpr qint64 ReceiveBufferSize = 32768;
} // namespace

TQtSerialPort::TQtSerialPort(QObject *parent) : QObject(parent), FPort(new QSerialPort(this))
{
    lineErrorCount = [this] { return driverLineErrors(); };
    connect(FPort, &QSerialPort::readyRead, this, [this] { poll(); });
    // A port that goes away (an adapter pulled out) reports a resource error;
    // a line that hung up (the far end of a pseudo-terminal closed) reports
    // read errors without end. Connected before any other handler of the
    // port's errors, so that lost() holds when theirs runs.
    connect(FPort, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError error) {
        if (error == QSerialPort::ResourceError || error == QSerialPort::ReadError)
            markLost();
    });
}

TQtSerialPort::~TQtSerialPort()
{
    onReceive = nullptr;
    close();
}

QString TQtSerialPort::systemLocation(const QString &portName)
{
    if (portName.startsWith(QLatin1Char('/')))
        return portName;
    const QSerialPortInfo info(portName);
    if (!info.systemLocation().isEmpty())
        return info.systemLocation();
#ifdef Q_OS_UNIX
    return QStringLiteral("/dev/") + portName;
#else
    return portName;
#endif
}

// Looks at the device node itself: missing means the device is gone; no read
// and write access names the group that owns it; otherwise someone holds it.
EPortOpen TQtSerialPort::explainFailure(const QString &portName, const QString &qtError)
{
    const QString node = systemLocation(portName);
#ifdef Q_OS_UNIX
    const QByteArray path = node.toLocal8Bit();
    struct stat st {};
    if (::stat(path.constData(), &st) != 0)
        return EPortOpen(TPortFailure::gone,
                         QStringLiteral("The port %1 does not exist (any more); is the device plugged in?")
                             .arg(node)
                             .toStdString());
    if (::access(path.constData(), R_OK | W_OK) != 0) {
        const struct group *g = ::getgrgid(st.st_gid);
        const QString group = g ? QString::fromLocal8Bit(g->gr_name) : QString::number(st.st_gid);
        return EPortOpen(TPortFailure::permission,
                         QStringLiteral("No permission to open %1; it belongs to the group \"%2\" "
                                        "(add your user to that group and log in again).")
                             .arg(node, group)
                             .toStdString());
    }
    return EPortOpen(TPortFailure::busy,
                     QStringLiteral("The port %1 is in use by another program (%2).").arg(node, qtError).toStdString());
#else
    if (!QFileInfo::exists(node) && QSerialPortInfo(portName).isNull())
        return EPortOpen(TPortFailure::gone, QStringLiteral("The port %1 does not exist.").arg(node).toStdString());
    return EPortOpen(TPortFailure::busy,
                     QStringLiteral("The port %1 is in use by another program (%2).").arg(node, qtError).toStdString());
#endif
}

void TQtSerialPort::open(const TPortSettings &settings)
{
    close();
    FLost = false;
    const QString name = QString::fromStdString(settings.portName);
    FPort->setPortName(name);
    FPort->setBaudRate(settings.baudRate);
    FPort->setDataBits(QSerialPort::Data8);
    FPort->setStopBits(QSerialPort::OneStop);
    FPort->setParity(QSerialPort::NoParity);
    FPort->setFlowControl(QSerialPort::NoFlowControl);
    FPort->setReadBufferSize(ReceiveBufferSize);
    if (!FPort->open(QIODevice::ReadWrite)) {
        const QSerialPort::SerialPortError error = FPort->error();
        const QString text = FPort->errorString();
        FPort->clearError();
        if (error == QSerialPort::DeviceNotFoundError || error == QSerialPort::PermissionError)
            throw explainFailure(name, text);
        throw EPortOpen(TPortFailure::other, text.toStdString());
    }
    // On a pseudo-terminal the modem lines do not exist; that alone is no error.
    FPort->setDataTerminalReady(true);
    FPort->setRequestToSend(false);
    FPort->clearError();
    FLineErrors = lineErrorCount ? lineErrorCount() : std::nullopt;
}

// The serial driver's interrupt counters (Linux): framing, parity, overrun,
// break and buffer overrun together. Other systems and pseudo-terminals have none.
std::optional<std::uint64_t> TQtSerialPort::driverLineErrors() const
{
#ifdef Q_OS_LINUX
    serial_icounter_struct counters {};
    if (FPort->isOpen() && ::ioctl(static_cast<int>(FPort->handle()), TIOCGICOUNT, &counters) == 0)
        return std::uint64_t(counters.frame) + std::uint64_t(counters.parity) + std::uint64_t(counters.overrun) +
               std::uint64_t(counters.brk) + std::uint64_t(counters.buf_overrun);
#endif
    return std::nullopt;
}

void TQtSerialPort::close()
{
    if (FPort->isOpen())
        FPort->close();
    FArrived.clear();
}

bool TQtSerialPort::isOpen() const
{
    return FPort->isOpen();
}

// Lost once: the port is closed after the error signal that told it has
// returned (closing inside it would pull the port from under Qt's own
// handling of the error), or at the next poll, whichever comes first.
void TQtSerialPort::markLost()
{
    if (FLost)
        return;
    FLost = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (FLost)
                close();
        },
        Qt::QueuedConnection);
    emit portLost();
}

void TQtSerialPort::write(const char *data, qint64 size)
{
    if (FLost || !FPort->isOpen() || FPort->write(data, size) != size)
        throw std::runtime_error("Can not write to the serial port");
    FQueued += size;
    FPort->flush();
}

void TQtSerialPort::putChar(std::uint8_t b)
{
    const char c = static_cast<char>(b);
    write(&c, 1);
}

void TQtSerialPort::putString(std::string_view s)
{
    write(s.data(), static_cast<qint64>(s.size()));
}

void TQtSerialPort::flushIn()
{
    if (FPort->isOpen()) {
        FPort->clear(QSerialPort::Input);
        FPort->readAll();
    }
    FArrived.clear();
}

void TQtSerialPort::flushOut()
{
    if (!FPort->isOpen())
        return;
    FQueued -= FPort->bytesToWrite();
    FPort->clear(QSerialPort::Output);
}

std::int64_t TQtSerialPort::bytesWritten() const
{
    return FQueued - FPort->bytesToWrite();
}

bool TQtSerialPort::poll()
{
    if (FLost && FPort->isOpen())
        close();
    if (!FPort->isOpen())
        return false;
    const QByteArray bytes = FPort->readAll();
    FArrived.append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    // A line error comes with the bytes it garbled (a break reads as a zero
    // byte), so the driver's count is looked at whenever bytes arrive. It is
    // reported once the receiver has had them, outside the receive handler.
    bool lineErrorSeen = false;
    if (!bytes.isEmpty() && lineErrorCount) {
        const std::optional<std::uint64_t> errors = lineErrorCount();
        lineErrorSeen = errors && FLineErrors && *errors != *FLineErrors;
        FLineErrors = errors;
    }
    bool delivered = false;
    while (!FArrived.empty() && onReceive) {
        const std::string piece = std::move(FArrived);
        FArrived.clear();
        delivered = true;
        onReceive(std::span(reinterpret_cast<const std::uint8_t *>(piece.data()), piece.size()));
    }
    if (lineErrorSeen)
        QMetaObject::invokeMethod(this, &TQtSerialPort::lineError, Qt::QueuedConnection);
    return delivered;
}
