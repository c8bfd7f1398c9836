// The event pump of veltrixc on a real port.
#include "qserialportpump.h"

#include "qserialportadapter.h"

#include <QCoreApplication>

#include <chrono>
#include <thread>

void TQSerialPortPump::pump()
{
    // Calls posted from here on, by Qt events, received bytes or the calls themselves, get a
    // serial at or above end and wait for the next pump.
    const std::uint64_t end = FNextSerial;
    QCoreApplication::processEvents();
    bool busy = FPort.poll();
    while (!FPosted.empty() && FPosted.front().serial < end) {
        // The call is moved out and popped before it runs, since running it may post and change
        // the deque.
        std::function<void()> call = std::move(FPosted.front().call);
        FPosted.pop_front();
        call();
        busy = true;
    }
    if (onTick)
        onTick();
    if (!busy)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
}

std::int64_t TQSerialPortPump::nowMs() const
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
