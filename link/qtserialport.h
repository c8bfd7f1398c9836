#pragma once
// The serial link to the device over Qt SerialPort: a named port or a device
// path (a pseudo-terminal too) at 9600 baud, 8 data bits, no parity, one stop
// bit, with DTR raised and RTS dropped.
#include "debugger/serialport.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

class QSerialPort;

// Why a port could not be opened.
enum class TPortFailure { busy, permission, gone, other };

// Opening failed; the message says why in the user's terms.
class EPortOpen : public std::runtime_error {
public:
    EPortOpen(TPortFailure kind, const std::string &message) : std::runtime_error(message), kind(kind) {}
    TPortFailure kind;
};

class TQtSerialPort final : public QObject, public ISerialPort {
    Q_OBJECT
public:
    explicit TQtSerialPort(QObject *parent = nullptr);
    ~TQtSerialPort() override;

    // Opens the port with the fixed line settings. A pseudo-terminal refuses
    // the modem lines; that alone is no error. Throws EPortOpen saying why the
    // port cannot be opened (gone, no permission, in use by another program).
    void open(const TPortSettings &settings) override;
    void close() override;
    [[nodiscard]] bool isOpen() const override;
    // Queue the bytes in order and hand the system what it takes at once; the
    // rest goes out while events are processed. Throw std::runtime_error when
    // the port is closed or lost.
    void putChar(std::uint8_t b) override;
    void putString(std::string_view s) override;
    void flushIn() override;
    void flushOut() override;
    // The port reported that its device went away (resource error) or that its
    // line hung up (read errors); it stays lost until opened again.
    [[nodiscard]] bool lost() const override { return FLost; }

    // Hands what the port has received to onReceive. The port raises no new
    // readyRead while a receive handler runs, so a handler that waits for more
    // bytes relies on this call (the event pump makes it): the bytes that
    // arrived meanwhile come as a nested receive event, after the ones still
    // queued. Bytes that arrive while there is no receiver are kept for the
    // next one. Returns whether anything was delivered.
    bool poll();
    // Bytes handed to the port so far, and those the system has actually taken.
    [[nodiscard]] std::int64_t bytesQueued() const { return FQueued; }
    [[nodiscard]] std::int64_t bytesWritten() const;

    // How many line errors (framing, parity, overrun, break) the port's driver
    // has counted; none when it cannot tell (a pseudo-terminal). Reads the
    // driver's counters unless replaced (tests).
    std::function<std::optional<std::uint64_t>()> lineErrorCount;

    // The device node of a port name ("ttyUSB0" gives "/dev/ttyUSB0"; paths stay).
    [[nodiscard]] static QString systemLocation(const QString &portName);
    // Why the node of a port that failed to open cannot be used: gone, no
    // permission (naming the group that owns it), or in use.
    [[nodiscard]] static EPortOpen explainFailure(const QString &portName, const QString &qtError);

signals:
    // The port went away; lost() holds from now on. The port closes itself
    // once the error handling that reported it has returned.
    void portLost();
    // Bytes arrived with a line error; sent after they were handed on.
    void lineError();

private:
    void write(const char *data, qint64 size);
    void markLost();
    [[nodiscard]] std::optional<std::uint64_t> driverLineErrors() const;

    QSerialPort *FPort = nullptr;
    std::string FArrived; // received bytes not yet handed to onReceive
    std::int64_t FQueued = 0;
    bool FLost = false;
    std::optional<std::uint64_t> FLineErrors; // the count when last looked at
};
