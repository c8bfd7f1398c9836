#pragma once
// The serial link to the device over QSerialPort: 9600 baud, 8 data bits,
// 1 stop bit, no parity, DTR raised and RTS dropped.
#include "debugger/serialport.h"

#include <QObject>
#include <QString>

#include <stdexcept>

class QSerialPort;

// Why a port could not be opened.
enum class TPortFailure { busy, permission, gone, other };

// Opening failed; the message says why in the user's terms.
class EPortOpen : public std::runtime_error {
public:
    EPortOpen(TPortFailure kind, const std::string &message) : std::runtime_error(message), kind(kind) {}
    TPortFailure kind;
};

class TQtSerialPort : public QObject, public ISerialPort {
    Q_OBJECT
public:
    explicit TQtSerialPort(QObject *parent = nullptr);
    ~TQtSerialPort() override;

    void open(const TPortSettings &settings) override; // throws EPortOpen
    void close() override;
    [[nodiscard]] bool isOpen() const override;
    void putChar(std::uint8_t b) override;
    void putString(std::string_view s) override;
    void flushIn() override;
    void flushOut() override;
    // The port reported that its device went away (resource error) or that the
    // line hung up (read errors); an open() clears it.
    [[nodiscard]] bool lost() const override { return FLost; }

    // The device node of a port name ("ttyUSB0" → "/dev/ttyUSB0"; paths stay).
    [[nodiscard]] static QString systemLocation(const QString &portName);
    // A user-facing reason for a failed open of the node (gone, permission with the owning group, busy).
    [[nodiscard]] static EPortOpen explainFailure(const QString &portName, const QString &qtError);

private:
    void write(const char *data, qint64 size);
    QSerialPort *FPort = nullptr;
    bool FLost = false;
};
