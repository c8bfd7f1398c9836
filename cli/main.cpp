// veltrixc: compiles a script the way the IDE's Compile command does and talks
// to a device without a window.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include <malloc.h>
#include <unistd.h>

#include "clioptions.h"
#include "clisession.h"
#include "debugrun.h"
#ifdef VELTRIXC_WITH_DEVICE
#include "device.h"
#endif
#include "foundation/conversions.h"
#include "foundation/datafolder.h"

namespace {

#ifndef VELTRIXC_WITH_DEVICE
// The folder veltrixc's own file lies in, with a trailing '/'; empty if unknown.
std::string programFolder()
{
    std::string path(4096, '\0');
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
    if (length <= 0 || static_cast<size_t>(length) >= path.size())
        return {};
    path.resize(static_cast<size_t>(length));
    return path.substr(0, path.rfind('/') + 1);
}

// Hands the command line over to the program with the device part, which lies
// beside veltrixc. Returns only if it could not be run.
int runDevicePart(char **argv)
{
    const std::string path = programFolder() + VELTRIXC_DEVICE_PROGRAM;
    execv(path.c_str(), argv);
    const int error = errno;
    std::fprintf(stderr, "veltrixc: cannot run the device part %s: %s\n", path.c_str(), std::strerror(error));
    return ExitUsage;
}
#endif

// The exit status once standard output has been written out: output that could
// not be written (a full disk, a closed pipe) is a failure, not a success.
int withOutputWritten(int status)
{
    errno = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        const int error = errno;
        std::fprintf(stderr, "veltrixc: cannot write standard output: %s\n",
                     error != 0 ? std::strerror(error) : "write error");
        return status == ExitOk ? ExitUsage : status;
    }
    return status;
}

// Runs the command the options name; returns the exit status.
int run(const TCliOptions &options, char **argv)
{
    if (options.help) {
        std::fputs(UsageText(), stdout);
        return ExitOk;
    }
    if (options.version) {
        std::printf("veltrixc (%s)\n", GetProductNameAndVersion().c_str());
        std::printf("data folder: %s\n", DataFolder().path.c_str());
        return ExitOk;
    }

    if (options.checkProfiles)
        return TCliSession(options).checkProfiles();
    if (!options.port.empty()) {
        // --port with --info, --download or --debug: the device part.
#ifdef VELTRIXC_WITH_DEVICE
        TCliSession session(options);
        return RunDeviceCommand(session);
#else
        return runDevicePart(argv);
#endif
    }
    if (options.script.empty()) {
        std::fprintf(stderr, "veltrixc: no SCRIPT given\n%s", UsageText());
        return ExitUsage;
    }
    // A compilation of a large script leaves tens of thousands of objects that
    // the end of the process frees at once; taking them down one by one would
    // cost a good part of the compilation's time again. The session stays
    // reachable until then (so leak checkers do not count it).
    static TCliSession *compiling = nullptr;
    compiling = new TCliSession(options);
    return compiling->compile();
}

// veltrixc lives for one compile: memory it frees is kept for the next
// allocation instead of going back to the system, and large buffers come from
// the heap too, so pages once touched are not faulted in again (each fault
// costs more than the compile's work on a page of text).
void KeepFreedMemory()
{
    constexpr int Bytes = 64 * 1024 * 1024;
    mallopt(M_MMAP_THRESHOLD, Bytes);
    mallopt(M_TRIM_THRESHOLD, Bytes);
}

} // namespace

int main(int argc, char **argv)
{
    KeepFreedMemory();
    TCliOptions options;
    try {
        options = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const ECommandLine &error) {
        std::fprintf(stderr, "veltrixc: %s\n%s", error.what(), UsageText());
        // A --debug run with a report asked for leaves no report of an earlier run behind.
        return ReportSessionNotRun(error.options(), ExitUsage, error.what());
    }
    return withOutputWritten(run(options, argv));
}
