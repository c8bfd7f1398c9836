#pragma once
// The debugger's serial port over Qt SerialPort: a named port or a device path
// (a pseudo-terminal too), 9600 baud, 8 data bits, no parity, one stop bit.
#include "debugger/serialport.h"

#include <QSerialPort>

#include <cstdint>
#include <string>
#include <string_view>

class TQSerialPortAdapter final : public ISerialPort {
public:
    TQSerialPortAdapter();
    ~TQSerialPortAdapter() override;

    // Opens the port and raises DTR, drops RTS. A pseudo-terminal refuses the
    // modem lines; that alone is no error. Throws std::runtime_error with the
    // port's error text when the port cannot be opened.
    void open(const TPortSettings &settings) override;
    void close() override;
    [[nodiscard]] bool isOpen() const override;
    void putChar(std::uint8_t b) override;
    void putString(std::string_view s) override;
    void flushIn() override;
    void flushOut() override;
    // The port reported that its device went away (an adapter pulled out, the
    // far end of a pseudo-terminal closed); the next poll closes it.
    [[nodiscard]] bool lost() const override { return FBroken; }

    // Hands what the port has received to onReceive. A call from inside
    // onReceive (a handler that waits for more bytes) delivers the bytes that
    // arrived meanwhile as a nested event, after the ones still queued.
    // Returns whether anything was delivered.
    bool poll();
    // Bytes handed to the port so far and bytes the system has actually taken.
    [[nodiscard]] std::int64_t bytesQueued() const { return FQueued; }
    [[nodiscard]] std::int64_t bytesWritten() const;

private:
    QSerialPort FPort;
    std::string FArrived; // received bytes not yet handed to onReceive
    std::int64_t FQueued = 0;
    bool FBroken = false;
};
