#pragma once
// The event pump of a program with a Qt event loop (the IDE, veltrixc on a
// serial port): a wait for the device runs Qt's pending events (window
// messages, the serial port's notifications) and the attached ports' received
// bytes, time is a steady millisecond clock, and posted calls run from Qt's
// event queue after the current handler, in the order they were posted.
#include "debugger/eventpump.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <vector>

class TQtSerialPort;

class TQtEventPump final : public IEventPump {
public:
    TQtEventPump();
    ~TQtEventPump() override;

    // Processes Qt's pending events, then hands each attached port's received
    // bytes on. With nothing to do it rests for a fraction of a millisecond
    // instead of spinning.
    void pump() override;
    [[nodiscard]] std::int64_t nowMs() const override;
    // Runs the call from Qt's event queue (the main loop, or a later pump);
    // calls still queued when the pump goes are dropped.
    void post(std::function<void()> call) override;
    // Polls the port on every pump (a wait inside a receive handler gets no
    // readyRead of its own); a port that is destroyed is let go of.
    void attach(TQtSerialPort &port);

private:
    QElapsedTimer FClock;
    QObject FQueue; // posted calls are queued to it, so they end with the pump
    std::vector<QPointer<TQtSerialPort>> FPorts;
    std::uint64_t FCallsRun = 0;
};
