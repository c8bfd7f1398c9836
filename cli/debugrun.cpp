#include "debugrun.h"
#include "foundation/samefile.h"

#include "clioptions.h"
#include "clisession.h"

#include "debugger/debugger.h"
#include "debugger/debugsession.h"
#include "debugger/eventpump.h"
#include "debugger/junitreport.h"
#include "foundation/savefile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

// The next byte of the commands; -1 at their end. A read error ends them with
// its reason.
int nextByte(std::FILE *file, const std::string &name)
{
    errno = 0;
    const int c = std::fgetc(file);
    if (c != EOF)
        return c;
    if (std::ferror(file)) {
        const int error = errno;
        throw EDebugCommand("cannot read " + name + ": " + (error != 0 ? std::strerror(error) : "read error"));
    }
    return -1;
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
// takes the place of a file the run read (what the session knows of them, when
// there is one). Returns the exit status.
int writeReport(const TCliOptions &options, const TCliSession *session, int status,
                const std::vector<TExpectResult> &results, const std::string &sessionError,
                const std::vector<TCommandProblem> &problems = {})
{
    if (options.junitFile.empty())
        return status;
    if (session && !session->outputAllowed(options.junitFile))
        return ExitUsage;
    const std::string suite = std::filesystem::path(options.script).filename().string();
    try {
        SaveFileReplacing(options.junitFile, JUnitReport(suite, results, sessionError, problems));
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
    TDebugSession debug(session.context().Language(), session.context().SymbolTable(), *session.compiler().iCode,
                        *session.sourceMap());
    debug.onOutput = printLine;
    debug.onError = [](const std::string &text) {
        std::fflush(stdout);
        std::fprintf(stderr, "%s\n", text.c_str());
    };
    debug.commandSource = options.commandsFile.empty() ? "stdin" : options.commandsFile;
    debug.setTimeoutMs(options.timeoutMs);

    TLanguageContext &context = session.context();
    TDebugger debugger(context.Language(), context.SymbolTable(), context.ConnectedDevice(), port, pump, debug);
    debugger.Initialize();
    debugger.setImage(&session.image());
    debug.attach(debugger, pump);

    if (debug.start()) {
        const std::string name = options.commandsFile.empty() ? "standard input" : options.commandsFile;
        TCommandLineReader reader([commands, &name] { return nextByte(commands, name); });
        debug.executeCommands(reader);
    }
    debug.finish();
    settle(pump);

    // A refused command fails the session as a failed expect does.
    const bool failed = debug.faulted() || debug.failedCount() > 0 || !debug.problems().empty();
    if (!debug.expectResults().empty())
        printLine(std::to_string(debug.passedCount()) + " passed, " + std::to_string(debug.failedCount()) + " failed");
    return writeReport(options, &session, failed ? ExitErrors : ExitOk, debug.expectResults(), debug.faultText(),
                       debug.problems());
}

// The report is never written over the script or the commands file: the
// session may have ended before the outputs were checked against the inputs.
int ReportSessionNotRun(const TCliOptions &options, int status, const std::string &reason, const TCliSession *session)
{
    if (!options.debug || options.junitFile.empty())
        return status;
    const char *const kinds[] = {"script", "commands file"};
    const std::vector<std::string> inputs = {options.script, options.commandsFile};
    if (const std::optional<std::size_t> input = FindSameFile(options.junitFile, inputs)) {
        std::fprintf(stderr, "veltrixc: the report %s is the %s %s; it is not overwritten\n",
                     options.junitFile.c_str(), kinds[*input], inputs[*input].c_str());
        return status;
    }
    if (session && !session->outputAllowed(options.junitFile))
        return status;
    return writeReport(options, nullptr, status, {}, reason);
}
