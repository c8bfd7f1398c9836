#pragma once
// The owner of the one serial port: opens the port a text names (a serial
// port or the built-in simulated gateway) with the fixed line settings, closes
// it, and knows which port is open, what status panel 3 shows for it and
// whether Debug can run. It owns the event pump the debugger waits on, whose
// clock also drives the simulated gateway.
#include "debugger/serialport.h"

#include <QObject>
#include <QString>

#include <memory>
#include <stdexcept>

class IEventPump;
class TQtEventPump;
class TSimulatorPort;

// ApplySettings failed: the message is the system's text, detail says why when known.
class ECOMSettings : public std::runtime_error {
public:
    ECOMSettings(const std::string &message, const std::string &detail = {})
        : std::runtime_error(message), detail(detail) {}
    std::string detail;
};

class TCOM : public QObject, public IPortSource {
    Q_OBJECT
public:
    explicit TCOM(QObject *parent = nullptr);
    ~TCOM() override;

    // Closes the port, then opens the one the text names: "offline" leaves it
    // closed, "simulator" is the simulated gateway, "COM" + number is port n,
    // any other text a port name or a device path. Throws ECOMSettings, and
    // the port stays closed. Every choice of a port (the Serial Options page,
    // any other) is applied through here.
    void ApplySettings(const QString &portText);
    // Closes the port (the main window closing).
    void close();
    // Shows the "Line Error" box (a line error reported by the port).
    void COMTriggerLineError();

    // The port in use: the simulated gateway after "simulator" was applied,
    // the serial port otherwise. Both live as long as the owner.
    [[nodiscard]] ISerialPort &COM() const { return *FPort; }
    [[nodiscard]] ISerialPort *portInUse() const override { return FPort; }
    // The port is open: Debug and Program Script can run.
    [[nodiscard]] bool isOpen() const;
    // The number of an open "COMn" port, 0 otherwise.
    [[nodiscard]] int ComNumber() const { return FComNumber; }
    // The text the open port was applied with; empty while the port is closed.
    [[nodiscard]] QString portName() const;
    // The text of status panel 3: " COM %d", the port's name, or "offline".
    [[nodiscard]] QString statusText() const;
    // The pump the debugger's waits run: Qt's events and the serial port's bytes.
    [[nodiscard]] IEventPump &pump() const;

    // Tests: a port in place of the serial port.
    void setPort(std::unique_ptr<ISerialPort> port);

signals:
    // The port was opened or closed, or went away.
    void portChanged();

private:
    // Closes the port and opens the one the text names; throws on failure.
    void openPort(const QString &portText);
    void closePort();

    std::unique_ptr<TQtEventPump> FPump;
    std::unique_ptr<ISerialPort> FSerial;
    std::unique_ptr<TSimulatorPort> FSimulator;
    ISerialPort *FPort = nullptr; // the one in use, FSerial or FSimulator
    int FComNumber = 0;
    QString FOpenName;
};
