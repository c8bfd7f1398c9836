#pragma once
// The built-in simulated gateway as a port on the Qt event loop (the IDE's
// "simulator"): a device and its in-memory port, polled by a timer, with time
// from the event pump the host waits on.
#include "debugger/serialport.h"

#include <QObject>

#include <memory>

class IEventPump;
class QTimer;
class TSimDevice;
class TSimPort;

class TSimulatorPort final : public QObject, public ISerialPort {
    Q_OBJECT
public:
    // The device is polled every 2 ms on the clock's time.
    explicit TSimulatorPort(const IEventPump &clock, QObject *parent = nullptr);
    ~TSimulatorPort() override;

    // Every opening connects a gateway fresh from power-on.
    void open(const TPortSettings &settings) override;
    void close() override;
    [[nodiscard]] bool isOpen() const override;
    void putChar(std::uint8_t b) override;
    void putString(std::string_view s) override;
    void flushIn() override;
    void flushOut() override;
    [[nodiscard]] bool lost() const override;

private:
    void connectDevice();

    const IEventPump &FClock;
    std::unique_ptr<TSimDevice> FDevice;
    std::unique_ptr<TSimPort> FPort;
    QTimer *FTimer = nullptr;
};
