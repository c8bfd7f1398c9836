#pragma once
// A pseudo-terminal for the link tests: the port under test opens the slave's
// path, the test plays the device on the master side.
#include "link/qteventpump.h"

#include <QString>

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

struct TPtyFixture {
    TPtyFixture()
    {
        char name[256] = {};
        if (::openpty(&master, &slave, name, nullptr, nullptr) != 0)
            qFatal("openpty failed");
        // Raw on both sides: bytes pass unchanged, no echo.
        ::cfmakeraw(&FRaw);
        ::tcsetattr(slave, TCSANOW, &FRaw);
        ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
        path = QString::fromLocal8Bit(name);
    }
    ~TPtyFixture()
    {
        hangUp();
        if (slave >= 0)
            ::close(slave);
    }
    TPtyFixture(const TPtyFixture &) = delete;
    TPtyFixture &operator=(const TPtyFixture &) = delete;

    // The device sends bytes.
    void send(std::string_view bytes) const
    {
        if (::write(master, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
            qFatal("write to the pseudo-terminal failed");
    }
    // The bytes that have reached the device so far.
    std::string received() const
    {
        std::string bytes;
        char buffer[256];
        ssize_t n = 0;
        while ((n = ::read(master, buffer, sizeof buffer)) > 0)
            bytes.append(buffer, static_cast<std::size_t>(n));
        return bytes;
    }
    // The device's end closes: the line hangs up.
    void hangUp()
    {
        if (master >= 0)
            ::close(master);
        master = -1;
    }

    int master = -1;
    int slave = -1;
    QString path;

private:
    struct termios FRaw {};
};

// Pumps until done() holds; gives up after ten seconds on the pump's clock, so
// that a fault fails the test instead of hanging it.
inline bool PumpUntil(TQtEventPump &pump, const std::function<bool()> &done)
{
    const std::int64_t start = pump.nowMs();
    while (!done()) {
        if (pump.nowMs() - start > 10000)
            return false;
        pump.pump();
    }
    return true;
}
