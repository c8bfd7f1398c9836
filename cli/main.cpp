// veltrixc: compiles a script the way the IDE's Compile command does and talks
// to a device without a window.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "clioptions.h"
#include "clisession.h"
#include "debugrun.h"
#include "device.h"
#include "foundation/conversions.h"
#include "foundation/datafolder.h"

namespace {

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
int run(const TCliOptions &options)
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
        TCliSession session(options);
        return RunDeviceCommand(session);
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

} // namespace

int main(int argc, char **argv)
{
    TCliOptions options;
    try {
        options = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const ECommandLine &error) {
        std::fprintf(stderr, "veltrixc: %s\n%s", error.what(), UsageText());
        // A --debug run with a report asked for leaves no report of an earlier run behind.
        return ReportSessionNotRun(error.options(), ExitUsage, error.what());
    }
    return withOutputWritten(run(options));
}
