// veltrix-sim: serves one simulated gateway on a new pseudo-terminal until it is ended.
#include "sim/simdevice.h"
#include "sim/simlink.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr const char *Usage =
    "usage: veltrix-sim [--link PATH] [--id N] [--max-code N] [--max-data N] [--no-handshake] [--pace]\n"
    "                   [--fault FAULT]...\n"
    "faults: silent, checksum, upload-checksum, overrun, verify, store\n";

// The faults the gateway can be started with, for tests of the host's error paths.
struct TFaultRow {
    const char *name;
    void (*apply)(TSimDevice &device);
};
constexpr TFaultRow Faults[] = {
    {"silent", [](TSimDevice &d) { d.setSilent(true); }},                   // hears nothing, answers nothing
    {"checksum", [](TSimDevice &d) { d.setDownloadChecksumFault(true); }},  // every download ends with "E"
    {"upload-checksum", [](TSimDevice &d) { d.setUploadChecksumFault(true); }}, // the information block's sum is off by one
    {"overrun", [](TSimDevice &d) { d.setDownloadStatus('R'); }},           // every download ends with "R"
    {"verify", [](TSimDevice &d) { d.setDownloadStatus('V'); }},            // every download ends with "V"
    {"store", [](TSimDevice &d) { d.setStoreStatus('S'); }},                // "E" (store) answers "S"
};

const TFaultRow *findFault(std::string_view name)
{
    for (const TFaultRow &row : Faults)
        if (name == row.name)
            return &row;
    return nullptr;
}

volatile std::sig_atomic_t Ended = 0;
// SIGUSR1 restarts the gateway as a power failure would (the start byte, then
// a stop report once the host answered), for tests of the host's restart handling.
volatile std::sig_atomic_t RestartWanted = 0;

void onSignal(int) { Ended = 1; }
void onRestartSignal(int) { RestartWanted = 1; }

struct TOptions {
    std::string link;
    TSimConfig config;
    bool pace = false;
    std::vector<const TFaultRow *> faults;
};

// A number option: decimal, or hexadecimal with 0x; false when it is no number in range.
bool parseNumber(const char *text, long max, long &value)
{
    char *end = nullptr;
    errno = 0;
    value = std::strtol(text, &end, 0);
    return errno == 0 && end != text && *end == '\0' && value >= 0 && value <= max;
}

// Reads the command line; returns 0 to go on, else the exit status.
int parseOptions(int argc, char **argv, TOptions &options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        long value = 0;
        if (arg == "--help") {
            std::fputs(Usage, stdout);
            return -1;
        } else if (arg == "--no-handshake") {
            options.config.handshake = false;
        } else if (arg == "--pace") {
            options.pace = true;
        } else if (arg == "--fault" && hasValue && findFault(argv[i + 1]) != nullptr) {
            options.faults.push_back(findFault(argv[++i]));
        } else if (arg == "--link" && hasValue) {
            options.link = argv[++i];
        } else if (arg == "--id" && hasValue && parseNumber(argv[i + 1], 255, value)) {
            options.config.id = static_cast<std::uint8_t>(value);
            ++i;
        } else if (arg == "--max-code" && hasValue && parseNumber(argv[i + 1], 65535, value)) {
            options.config.maxCode = static_cast<std::uint16_t>(value);
            ++i;
        } else if (arg == "--max-data" && hasValue && parseNumber(argv[i + 1], 65535, value)) {
            options.config.maxData = static_cast<std::uint16_t>(value);
            ++i;
        } else {
            std::fprintf(stderr, "veltrix-sim: bad argument \"%s\"\n%s", argv[i], Usage);
            return 2;
        }
    }
    return 0;
}

std::int64_t nowUs()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

// Opens a new pseudo-terminal in raw mode; returns the master, fills the slave's
// path and keeps one slave descriptor open so the terminal outlives its clients.
int openTerminal(std::string &path, int &slave)
{
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
        return -1;
    const char *name = ptsname(master);
    if (name == nullptr)
        return -1;
    path = name;
    slave = open(name, O_RDWR | O_NOCTTY);
    if (slave < 0)
        return -1;
    termios tio{};
    if (tcgetattr(slave, &tio) == 0) {
        cfmakeraw(&tio);
        cfsetispeed(&tio, B9600);
        cfsetospeed(&tio, B9600);
        tcsetattr(slave, TCSANOW, &tio);
    }
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    return master;
}

// Makes `link` a symbolic link to the terminal; an existing symbolic link is replaced.
bool makeLink(const std::string &link, const std::string &target)
{
    struct stat st {};
    if (lstat(link.c_str(), &st) == 0) {
        if (!S_ISLNK(st.st_mode)) {
            std::fprintf(stderr, "veltrix-sim: %s exists and is no symbolic link\n", link.c_str());
            return false;
        }
        unlink(link.c_str());
    }
    if (symlink(target.c_str(), link.c_str()) != 0) {
        std::fprintf(stderr, "veltrix-sim: cannot link %s: %s\n", link.c_str(), std::strerror(errno));
        return false;
    }
    return true;
}

// The serving loop: bytes from the terminal go to the device, the device's answers
// go back, and between them the device's clock follows the real one.
void serve(int master, TSimLink &link)
{
    std::string pending; // answers the terminal did not take yet
    while (!Ended) {
        if (RestartWanted) {
            RestartWanted = 0;
            link.device().restartByItself();
        }
        std::int64_t now = nowUs();
        const std::int64_t next = link.nextEventUs();
        std::int64_t timeoutUs = 100000;
        if (!pending.empty())
            timeoutUs = 5000;
        else if (next != INT64_MAX)
            timeoutUs = std::clamp<std::int64_t>(next - now, 0, 100000);
        pollfd fd{master, POLLIN, 0};
        const timespec timeout{static_cast<time_t>(timeoutUs / 1000000), static_cast<long>(timeoutUs % 1000000 * 1000)};
        const int ready = ppoll(&fd, 1, &timeout, nullptr);
        if (ready < 0 && errno != EINTR)
            break;
        now = nowUs();
        if (ready > 0 && (fd.revents & POLLIN)) {
            std::uint8_t buffer[512];
            const ssize_t n = read(master, buffer, sizeof buffer);
            if (n > 0)
                link.sendUs(std::span<const std::uint8_t>(buffer, static_cast<std::size_t>(n)), now);
        }
        link.advanceUs(now);
        pending += link.receiveUs(now);
        while (!pending.empty()) {
            const ssize_t n = write(master, pending.data(), pending.size());
            if (n <= 0)
                break;
            pending.erase(0, static_cast<std::size_t>(n));
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    TOptions options;
    if (const int status = parseOptions(argc, argv, options); status != 0)
        return status < 0 ? 0 : status;

    std::string path;
    int slave = -1;
    const int master = openTerminal(path, slave);
    if (master < 0) {
        std::fprintf(stderr, "veltrix-sim: cannot open a pseudo-terminal: %s\n", std::strerror(errno));
        return 1;
    }
    if (!options.link.empty() && !makeLink(options.link, path))
        return 1;

    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    action.sa_handler = onRestartSignal;
    sigaction(SIGUSR1, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    std::printf("%s\n", path.c_str());
    std::fflush(stdout);

    TSimDevice device(options.config);
    for (const TFaultRow *fault : options.faults)
        fault->apply(device);
    device.advance(nowUs() / 1000);
    TSimLink link(device);
    link.setPaced(options.pace);
    serve(master, link);

    if (!options.link.empty())
        unlink(options.link.c_str());
    close(slave);
    close(master);
    return 0;
}
