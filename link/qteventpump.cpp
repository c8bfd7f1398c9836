// The event pump of a program with a Qt event loop.
#include "qteventpump.h"

#include "qtserialport.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <chrono>
#include <thread>

namespace {
// How long an idle pump rests: short against the 1 ms a byte takes at 9600 baud.
constexpr std::chrono::microseconds IdleRest(200);
} // namespace

TQtEventPump::TQtEventPump()
{
    FClock.start();
}

TQtEventPump::~TQtEventPump() = default;

void TQtEventPump::pump()
{
    const std::uint64_t callsBefore = FCallsRun;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    bool busy = FCallsRun != callsBefore;
    for (const QPointer<TQtSerialPort> &port : FPorts)
        if (port && port->poll())
            busy = true;
    if (!busy)
        std::this_thread::sleep_for(IdleRest);
}

std::int64_t TQtEventPump::nowMs() const
{
    return FClock.elapsed();
}

// Queued calls to one object run in the order they were queued; a call posted
// while Qt delivers the queue waits for the next round (the next pump or the
// main loop), so a handler's follow-up never runs inside the handler.
void TQtEventPump::post(std::function<void()> call)
{
    QMetaObject::invokeMethod(
        &FQueue,
        [this, call = std::move(call)] {
            ++FCallsRun;
            call();
        },
        Qt::QueuedConnection);
}

void TQtEventPump::attach(TQtSerialPort &port)
{
    FPorts.emplace_back(&port);
}
