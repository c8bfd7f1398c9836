#pragma once
// The built-in simulated gateway as the IDE's "simulator" port: a device and
// its in-memory port, polled by a timer on the event loop.
#include "debugger/serialport.h"

#include <QObject>

#include <memory>

class IEventPump;
class QTimer;
class TSimDevice;
class TSimPort;

class TSimulatorPort : public QObject, public ISerialPort {
    Q_OBJECT
public:
    // The clock is the app's event pump; the device is polled every 2 ms.
    explicit TSimulatorPort(const IEventPump &clock, QObject *parent = nullptr);
    ~TSimulatorPort() override;

    void open(const TPortSettings &settings) override;
    void close() override;
    [[nodiscard]] bool isOpen() const override;
    void putChar(std::uint8_t b) override;
    void putString(std::string_view s) override;
    void flushIn() override;
    void flushOut() override;
    [[nodiscard]] bool lost() const override;

    [[nodiscard]] TSimDevice &device() { return *FDevice; }
    [[nodiscard]] TSimPort &port() { return *FPort; }

private:
    std::unique_ptr<TSimDevice> FDevice;
    std::unique_ptr<TSimPort> FPort;
    QTimer *FTimer = nullptr;
};
