#include "debugrun.h"

#include "clioptions.h"
#include "clisession.h"

#include "debugger/debugger.h"
#include "debugger/debugsession.h"
#include "debugger/eventpump.h"
#include "debugger/junitreport.h"
#include "foundation/savefile.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Reads one line (without its line end); false at the end of the input.
bool readLine(std::FILE *file, std::string &line)
{
    line.clear();
    int c;
    while ((c = std::fgetc(file)) != EOF) {
        if (c == '\n')
            return true;
        line += static_cast<char>(c);
    }
    return !line.empty();
}

void printLine(const std::string &line)
{
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Lets the pump run for a moment, so that what the end of the run sent leaves the port.
void settle(IEventPump &pump)
{
    const std::int64_t start = pump.nowMs();
    while (pump.nowMs() - start < 50)
        pump.pump();
}

// Writes the --junit report, if one is asked for; a stale report from an
// earlier run never stays behind a session that failed, and the report never
// takes the place of a file the run read. Returns the exit status.
int writeReport(const TCliSession &session, int status, const std::vector<TExpectResult> &results,
                const std::string &sessionError)
{
    const TCliOptions &options = session.options();
    if (options.junitFile.empty())
        return status;
    if (!session.outputAllowed(options.junitFile))
        return ExitUsage;
    const std::string suite = std::filesystem::path(options.script).filename().string();
    try {
        SaveFileReplacing(options.junitFile, JUnitReport(suite, results, sessionError));
    } catch (const ESaveFile &error) {
        std::fprintf(stderr, "veltrixc: cannot write %s: %s\n", options.junitFile.c_str(), error.reason().c_str());
        return ExitUsage;
    }
    return status;
}

} // namespace

int RunDebugSession(TCliSession &session, ISerialPort &port, IEventPump &pump, std::FILE *commands)
{
    const TCliOptions &options = session.options();
    TDebugSession debug(session.context().Language(), *session.compiler().iCode, *session.sourceMap());
    debug.onOutput = printLine;
    debug.onError = [](const std::string &text) {
        std::fflush(stdout);
        std::fprintf(stderr, "%s\n", text.c_str());
    };
    debug.commandSource = options.commandsFile.empty() ? "stdin" : options.commandsFile;
    debug.setTimeoutMs(options.timeoutMs);

    TDebugger debugger(session.context().Language(), port, pump, debug);
    debugger.Initialize();
    debugger.setImage(&session.image());
    debug.attach(debugger, pump);

    if (debug.start()) {
        std::string line;
        for (int number = 1; readLine(commands, line); ++number)
            if (!debug.executeLine(line, number))
                break;
    }
    debug.finish();
    settle(pump);

    const int status = debug.faulted() || debug.failedCount() > 0 ? ExitErrors : ExitOk;
    if (!debug.expectResults().empty())
        printLine(std::to_string(debug.passedCount()) + " passed, " + std::to_string(debug.failedCount()) + " failed");
    return writeReport(session, status, debug.expectResults(), debug.faultText());
}

int ReportSessionNotRun(const TCliSession &session, int status, const std::string &reason)
{
    return writeReport(session, status, {}, reason);
}
