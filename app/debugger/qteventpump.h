#pragma once
// The app's event pump: waits of the debugger run pending Qt events, time is a
// steady millisecond clock, and posted calls run after the current handler.
#include "debugger/eventpump.h"

#include <QElapsedTimer>

class TQtEventPump : public IEventPump {
public:
    TQtEventPump();
    void pump() override;
    [[nodiscard]] std::int64_t nowMs() const override;
    void post(std::function<void()> call) override;

private:
    QElapsedTimer FClock;
};
