#include "qteventpump.h"

#include <QCoreApplication>
#include <QMetaObject>

TQtEventPump::TQtEventPump()
{
    FClock.start();
}

void TQtEventPump::pump()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

std::int64_t TQtEventPump::nowMs() const
{
    return FClock.elapsed();
}

// Queued to the application object, so calls run in the order they were posted.
void TQtEventPump::post(std::function<void()> call)
{
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(call), Qt::QueuedConnection);
}
