// Downloading an 8,000-byte image with handshake over a 9600-baud line, against
// the wire time: 8,000 bytes of 10 bits take 8.333 s, and the download begins
// with a fixed 150 ms wait for the handshake character. The counter
// "wire_ratio" is (time - 150 ms) / wire time; the target is at most 1.05.
//
//   bench_download_pty: the debugger on a real pseudo-terminal served by
//                       veltrix-sim --pace (the gateway paces every byte).
//   bench_download_sim: the debugger on the in-memory port, the line paced by
//                       the simulator's link on the real clock.
#include "compiler/eerom.h"
#include "debugger/debugger.h"
#include "debugger/debuggerevents.h"
#include "debugger/eventpump.h"
#include "debugger/serialport.h"
#include "language/language.h"
#include "language/symboltable.h"
#include "sim/simdevice.h"
#include "sim/simport.h"

#include <benchmark/benchmark.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <deque>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

// Times a safe binary download of a synthetic image through the debugger over two kinds of line
// and reports each against the time its bytes need on the wire. Each benchmark builds the image, a
// port and an event pump, hands them to a TDebugger, and times only SafeBinaryDownload per
// iteration; ReportWireRatio turns the summed seconds into per-download counters. On the terminal
// path a spawned gateway prints a pseudo-terminal path that TTerminalPort opens raw and
// TTerminalPump reads; on the simulated path TRealTimeSimPump polls the TSimPort it was attached
// to. environ is declared here so the spawned gateway inherits this process's environment.
extern char **environ;

namespace {

constexpr int ImageSize = 8000;
// Each byte is counted as ten bits on the line, so the figure depends only on ImageSize and
// DeviceBaudRate.
constexpr double WireSeconds = ImageSize * 10.0 / DeviceBaudRate;
constexpr double StartSeconds = 0.150;

// A script image of ImageSize bytes: the header (little user RAM), then
// no-operations up to the end mark.
void FillImage(TEEROM &image)
{
    // The loop's i < 9 bound picks from this array, so the two must stay the same length.
    const std::uint8_t header[] = {0x08, 0x17, 0x00, 0x26, 0x01, 0x01, 0x00, 0x00, 0x10};
    for (int i = 0; i < ImageSize; ++i)
        image.SetByteIDX(i, i < 9 ? header[i] : 0x01);
    // Written after the loop, so the last index, 7999, holds 0xFF instead of filler.
    image.SetByteIDX(ImageSize - 1, 0xFF);
    image.SetUseSize(ImageSize);
}

// A monotonic clock, so both pumps' nowMs and their waits are not moved by changes to the wall
// clock.
std::int64_t SteadyMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// The debugger's port over a terminal device, with raw line settings.
class TTerminalPort final : public ISerialPort {
public:
    ~TTerminalPort() override { close(); }
    void open(const TPortSettings &settings) override
    {
        // O_NOCTTY keeps the terminal from becoming this process's controlling terminal;
        // O_NONBLOCK makes writes return EAGAIN when full, which putString handles.
        FFd = ::open(settings.portName.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (FFd < 0)
            throw std::runtime_error("cannot open " + settings.portName);
        termios tio{};
        // If tcgetattr fails, the port stays open with the device's existing line settings.
        if (tcgetattr(FFd, &tio) == 0) {
            cfmakeraw(&tio);
            // The speed is set here rather than taken from settings.
            cfsetspeed(&tio, B9600);
            tcsetattr(FFd, TCSANOW, &tio);
        }
    }
    void close() override
    {
        if (FFd >= 0)
            ::close(FFd);
        // Reset so a later close, such as the destructor's, does not close the descriptor twice.
        FFd = -1;
    }
    bool isOpen() const override { return FFd >= 0; }
    void putChar(std::uint8_t b) override { putString(std::string_view(reinterpret_cast<const char *>(&b), 1)); }
    void putString(std::string_view s) override
    {
        // Partial writes are resumed: if write takes 3 of 10 bytes, the prefix is dropped and the
        // next write gets the other 7.
        while (!s.empty()) {
            const ssize_t n = ::write(FFd, s.data(), s.size());
            if (n > 0) {
                s.remove_prefix(static_cast<std::size_t>(n));
            } else if (n < 0 && errno == EAGAIN) {
                pollfd fd{FFd, POLLOUT, 0};
                ::poll(&fd, 1, 10);
            } else {
                throw std::runtime_error("write failed");
            }
        }
    }
    void flushIn() override { tcflush(FFd, TCIFLUSH); }
    void flushOut() override { tcflush(FFd, TCOFLUSH); }

    // Waits up to timeoutMs for bytes and hands them to onReceive.
    bool poll(int timeoutMs)
    {
        pollfd fd{FFd, POLLIN, 0};
        // A timeout or poll error returns false without reading.
        if (::poll(&fd, 1, timeoutMs) <= 0)
            return false;
        // At most 512 bytes per call; anything beyond stays in the terminal for the next poll.
        std::uint8_t buffer[512];
        const ssize_t n = ::read(FFd, buffer, sizeof buffer);
        // With no onReceive set, the bytes just read are dropped.
        if (n <= 0 || !onReceive)
            return false;
        onReceive(std::span<const std::uint8_t>(buffer, static_cast<std::size_t>(n)));
        return true;
    }

private:
    int FFd = -1;
};

// The real-time pump of the terminal: waits at most a millisecond for bytes.
class TTerminalPump final : public IEventPump {
public:
    explicit TTerminalPump(TTerminalPort &port) : FPort(port) {}
    void pump() override
    {
        // The count is taken first, so calls posted by the calls run here wait for the next pump
        // instead of growing this loop without end.
        const std::size_t n = FPosted.size();
        // The one-millisecond bound keeps posted calls from waiting long behind an idle line.
        FPort.poll(1);
        for (std::size_t i = 0; i < n; ++i) {
            auto call = std::move(FPosted.front());
            FPosted.pop_front();
            call();
        }
    }
    std::int64_t nowMs() const override { return SteadyMs(); }
    void post(std::function<void()> call) override { FPosted.push_back(std::move(call)); }

private:
    TTerminalPort &FPort;
    std::deque<std::function<void()>> FPosted;
};

// The in-memory port's pump on the real clock: the simulator's link delivers
// each byte when 9600 baud would have.
class TRealTimeSimPump final : public IEventPump {
public:
    void attach(TSimPort &port) { FPort = &port; }
    void pump() override
    {
        const std::size_t n = FPosted.size();
        if (FPort) {
            // When the port's next event lies in the future, a 200 µs sleep keeps this loop from
            // spinning a core; the port is polled either way.
            const std::int64_t next = FPort->nextEventMs();
            if (next > nowMs())
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            FPort->poll();
        }
        for (std::size_t i = 0; i < n; ++i) {
            auto call = std::move(FPosted.front());
            FPosted.pop_front();
            call();
        }
    }
    std::int64_t nowMs() const override { return SteadyMs(); }
    void post(std::function<void()> call) override { FPosted.push_back(std::move(call)); }

private:
    // Null until attach; until then pump only runs posted calls.
    TSimPort *FPort = nullptr;
    std::deque<std::function<void()>> FPosted;
};

// veltrix-sim --pace on a new pseudo-terminal, ended when this goes.
class TPacedGateway {
public:
    TPacedGateway()
    {
        // The child's standard output goes into this pipe; its first line is the terminal path.
        int out[2];
        if (pipe(out) != 0)
            throw std::runtime_error("pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        const std::string program = VELTRIX_BIN_DIR "/veltrix-sim";
        char *argv[] = {const_cast<char *>(program.c_str()), const_cast<char *>("--pace"), nullptr};
        const int spawned = posix_spawn(&FPid, program.c_str(), &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        if (spawned != 0) {
            ::close(out[0]);
            throw std::runtime_error("cannot start " + program);
        }
        char c;
        // Reads one byte at a time and stops at the newline, so nothing after the path is
        // consumed.
        while (::read(out[0], &c, 1) == 1 && c != '\n')
            FPath += c;
        ::close(out[0]);
        if (FPath.empty())
            throw std::runtime_error("veltrix-sim printed no terminal");
    }
    ~TPacedGateway()
    {
        // waitpid reaps the child so it is not left as a zombie; it blocks until the gateway
        // exits.
        kill(FPid, SIGTERM);
        waitpid(FPid, nullptr, 0);
    }
    [[nodiscard]] const std::string &path() const { return FPath; }

private:
    pid_t FPid = 0;
    std::string FPath;
};

void ReportWireRatio(benchmark::State &state, double seconds, int downloads)
{
    const double perDownload = seconds / downloads;
    // For example, 8.9 s per download gives (8.9 - 0.15) / 8.333 = 1.05, exactly the target.
    state.counters["wire_ratio"] = (perDownload - StartSeconds) / WireSeconds;
    state.counters["seconds"] = perDownload;
}

void bench_download_pty(benchmark::State &state)
{
    TEEROM image;
    FillImage(image);
    try {
        // Declared before the port so it is destroyed after it: the terminal is closed before the
        // gateway is killed.
        TPacedGateway gateway;
        TTerminalPort port;
        port.open({gateway.path(), DeviceBaudRate});
        TTerminalPump pump(port);
        IDebuggerEvents events;
        TLanguage language;
        TSymbolTable symbols;
        TConnectedDevice connected;
        TDebugger debugger(language, symbols, connected, port, pump, events);
        debugger.Initialize();
        debugger.setImage(&image);
        double seconds = 0;
        int downloads = 0;
        for (auto _ : state) {
            const auto start = std::chrono::steady_clock::now();
            const bool ok = debugger.transfer().SafeBinaryDownload(false);
            // Only the download is timed; building the gateway and debugger stays outside the
            // loop.
            seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            ++downloads;
            // Stops further iterations; the ratio is still reported over the downloads counted so
            // far.
            if (!ok) {
                state.SkipWithError("the download failed");
                break;
            }
        }
        ReportWireRatio(state, seconds, downloads);
    } catch (const std::exception &error) {
        state.SkipWithError(error.what());
    }
}
// Two downloads of about eight seconds each; real time is reported because the run mostly waits on
// the line, not the CPU.
BENCHMARK(bench_download_pty)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

void bench_download_sim(benchmark::State &state)
{
    TEEROM image;
    FillImage(image);
    TSimDevice device;
    TRealTimeSimPump pump;
    TSimPort port(device, pump);
    // Attached after the port is built, since the port takes the pump; without it the pump would
    // never poll the simulated line.
    pump.attach(port);
    port.setPaced(true);
    port.open({"simulator", DeviceBaudRate});
    IDebuggerEvents events;
    TLanguage language;
    TSymbolTable symbols;
    TConnectedDevice connected;
    TDebugger debugger(language, symbols, connected, port, pump, events);
    debugger.Initialize();
    debugger.setImage(&image);
    double seconds = 0;
    int downloads = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const bool ok = debugger.transfer().SafeBinaryDownload(false);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++downloads;
        if (!ok) {
            state.SkipWithError("the download failed");
            break;
        }
    }
    ReportWireRatio(state, seconds, downloads);
}
BENCHMARK(bench_download_sim)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
