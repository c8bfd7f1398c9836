#pragma once
// The debugger's view of the serial link: a fixed port object that forwards
// to whichever port is in use now (the simulated gateway, a serial port, a
// test port), so the port can change while the debugger keeps its reference.
#include "debugger/serialport.h"

class TDebugPort : public ISerialPort {
public:
    TDebugPort() = default;
    ~TDebugPort() override;

    // The port in use is asked from the source on every call (it may change
    // behind our back, as the port owner switches between the serial port and
    // the simulated gateway).
    void setSource(const IPortSource *source);
    // A fixed port in use (none: the link is closed).
    void setTarget(ISerialPort *port);
    // The port in use now; installs the receive handler on a new one.
    ISerialPort *target();

    void open(const TPortSettings &settings) override;
    void close() override;
    [[nodiscard]] bool isOpen() const override;
    void putChar(std::uint8_t b) override;
    void putString(std::string_view s) override;
    void flushIn() override;
    void flushOut() override;
    [[nodiscard]] bool lost() const override;

private:
    [[nodiscard]] ISerialPort *current() const;
    void attach(ISerialPort *port);

    const IPortSource *FSource = nullptr;
    ISerialPort *FTarget = nullptr;
    ISerialPort *FAttached = nullptr;
};
