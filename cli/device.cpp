// The device part of veltrixc: --port with --info (the device information
// block's lines), --download (compile, check the device, download, and with
// --program store the script permanently) or --debug (compile, download and
// debug), on a serial port, a device path or the built-in simulated gateway.
#include "clioptions.h"
#include "clisession.h"
#include "debugrun.h"
#include "device.h"

#include "debugger/debugger.h"
#include "debugger/debuggerevents.h"
#include "debugger/hintmessages.h"
#include "language/devicemanager.h"
#include "link/devicelink.h"

#include <QCoreApplication>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char *UploadFailed = "Binary upload (read from device) was not successful!";
constexpr const char *DownloadFailed = "Binary download (write to device) was not successful!";

// A device message with its LF CR pairs (and lone CRs) as plain line breaks.
std::string asOutputText(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || (text[i] == '\n' && i + 1 < text.size() && text[i + 1] == '\r')) {
            out += '\n';
            if (i + 1 < text.size() && (text[i + 1] == '\n' || text[i + 1] == '\r'))
                ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// What the debugger shows, as a command-line tool shows it: the stop window's
// caption on standard output (followed by what the device answered, when
// deviceAnswer tells), its text and every message box on standard error, and
// the download's progress on standard error when that is a terminal.
class TCliDebuggerEvents final : public IDebuggerEvents {
public:
    void messageBox(const std::string &caption, const std::string &text, bool isError) override
    {
        endProgress();
        std::fprintf(stderr, "%s\n", asOutputText(text).c_str());
    }
    void stopWindow(THintMessages message) override
    {
        const THintMessageText &hint = HintMessage(message);
        stopWindowText(std::string(hint.caption), std::string(hint.text));
    }
    void stopWindowText(const std::string &caption, const std::string &text) override
    {
        endProgress();
        const std::string answer = deviceAnswer ? deviceAnswer() : std::string();
        std::printf("%s%s\n", caption.c_str(), answer.c_str());
        std::fflush(stdout);
        if (showTexts || !answer.empty())
            std::fprintf(stderr, "%s\n", asOutputText(text).c_str());
    }
    void progressShow(const std::string &label, int minimum, int maximum) override
    {
        FLabel = label;
        FTotal = maximum + 1;
        FStart = bytesSent ? bytesSent() : 0;
        FShown = FProgressOn;
        FLastPrint = {};
        progressPosition(0);
    }
    void progressPosition(std::int64_t) override { printProgress(false); }
    void progressHide() override { endProgress(); }

    // Ends the progress line with the last count.
    void endProgress()
    {
        if (FPrinted) {
            printProgress(true);
            std::fputc('\n', stderr);
        }
        FPrinted = false;
        FShown = false;
    }
    void setProgressOn(bool on) { FProgressOn = on; }

    std::function<std::int64_t()> bytesSent;
    bool showTexts = false; // the stop window's text besides its caption
    // Added to the caption: the device's answer to a refused command ("" for none).
    std::function<std::string()> deviceAnswer;

private:
    std::string FLabel;
    std::int64_t FTotal = 0;
    std::int64_t FStart = 0;
    // Prints the bytes of the image that left the port (the command and size
    // were sent before the progress began), at most ten times a second.
    void printProgress(bool last)
    {
        if (!FShown || !bytesSent)
            return;
        const auto now = std::chrono::steady_clock::now();
        if (!last && now - FLastPrint < std::chrono::milliseconds(100))
            return;
        FLastPrint = now;
        const std::int64_t sent = std::clamp<std::int64_t>(bytesSent() - FStart, 0, FTotal);
        std::fprintf(stderr, "\r%s: %lld of %lld bytes", FLabel.c_str(), static_cast<long long>(sent),
                     static_cast<long long>(FTotal));
        FPrinted = true;
    }

    bool FProgressOn = false;
    bool FShown = false;
    bool FPrinted = false;
    std::chrono::steady_clock::time_point FLastPrint{};
};

// The device exchange after the port is open; returns the exit status.
int RunOnDevice(TCliSession &session, TDeviceLink &link, TCliDebuggerEvents &events)
{
    const TCliOptions &options = session.options();
    TLanguageContext &context = session.context();
    TDebugger debugger(context.Language(), context.SymbolTable(), context.ConnectedDevice(), link.port(), link.pump(),
                       events);
    debugger.Initialize();
    debugger.setImage(&session.image());

    // The information block tells whether a device answers and which one it is.
    if (!debugger.transfer().SafeBinaryUpload(false)) {
        std::fprintf(stderr, "%s\n", UploadFailed);
        return ExitErrors;
    }
    if (options.info) {
        const std::vector<std::string> lines = debugger.DeviceInfoLines();
        for (const std::string &line : lines)
            std::printf("%s\n", line.c_str());
        std::fflush(stdout);
        if (lines.empty())
            return ExitErrors;
    }
    if (!options.download && !options.debug)
        return ExitOk;

    // A failure is shown by the download itself, as in the IDE (nothing more
    // after a message that ended it); success is shown here.
    events.setProgressOn(isatty(STDERR_FILENO) != 0);
    events.showTexts = true;
    const bool downloaded = debugger.transfer().SafeBinaryDownload(true);
    events.endProgress();
    if (!downloaded) {
        std::fprintf(stderr, "%s\n", DownloadFailed);
        return ExitErrors;
    }
    events.showTexts = false;
    debugger.protocol().ShowResultHint(debugger.protocol().OperationState());
    if (options.program) {
        events.showTexts = false;
        // A refusal names the status character the device answered with.
        events.deviceAnswer = [&debugger] {
            const char answer = debugger.protocol().StatusChar();
            if (debugger.protocol().OperationState() == TOperationState::oOK || answer == 0)
                return std::string();
            return std::string(": the device answered \"") + answer + "\"";
        };
        const TOperationState state = debugger.actProgramScriptExecute();
        events.deviceAnswer = nullptr;
        if (state != TOperationState::oOK)
            return ExitErrors;
    }
    return ExitOk;
}

// Why the commands of --debug cannot be read, before anything is opened: a
// folder given as the file, or a standard input that is closed or a folder
// (a closed one would read whatever file is opened next). Empty when they can.
std::string CommandsUnreadable(const std::string &file)
{
    struct stat status {};
    if (file.empty()) {
        if (fstat(STDIN_FILENO, &status) != 0)
            return std::string("cannot read standard input: ") + std::strerror(errno);
        if (S_ISDIR(status.st_mode))
            return std::string("cannot read standard input: ") + std::strerror(EISDIR);
        return {};
    }
    if (stat(file.c_str(), &status) == 0 && S_ISDIR(status.st_mode))
        return "cannot read " + file + ": " + std::strerror(EISDIR);
    return {};
}

} // namespace

// --port PORT with --info or --download: compiles first (a script with errors
// never reaches the device), then talks to the device on the port.
int RunDeviceCommand(TCliSession &session)
{
    const TCliOptions &options = session.options();
    if (!options.info && !options.download && !options.debug) {
        std::fprintf(stderr, "veltrixc: --port needs --info, --download or --debug\n%s", UsageText());
        return ExitUsage;
    }
    // The commands are at hand before anything is compiled or sent.
    std::unique_ptr<std::FILE, int (*)(std::FILE *)> commands(nullptr, std::fclose);
    if (options.debug) {
        std::string unreadable = CommandsUnreadable(options.commandsFile);
        if (unreadable.empty() && !options.commandsFile.empty()) {
            commands.reset(std::fopen(options.commandsFile.c_str(), "rb"));
            if (!commands)
                unreadable = "cannot read " + options.commandsFile + ": " + std::strerror(errno);
        }
        if (!unreadable.empty()) {
            std::fprintf(stderr, "veltrixc: %s\n", unreadable.c_str());
            return ReportSessionNotRun(options, ExitUsage, unreadable, &session);
        }
    }
    if (options.download || options.debug) {
        if (options.script.empty()) {
            const std::string reason = std::string(options.debug ? "--debug" : "--download") + " needs a SCRIPT";
            std::fprintf(stderr, "veltrixc: %s\n%s", reason.c_str(), UsageText());
            return ReportSessionNotRun(options, ExitUsage, reason, &session);
        }
        if (const int status = session.compile(); status != ExitOk)
            return ReportSessionNotRun(options, status,
                                       status == ExitErrors ? "the script did not compile"
                                                            : "the script could not be compiled", &session);
    } else if (!session.loadProfiles()) {
        session.reportProfileFailure();
        std::fprintf(stderr, "veltrixc: the profile set failed to load\n");
        return ExitUsage;
    } else if (!session.applyDeviceInfo()) {
        return ExitUsage;
    }
    TConnectedDevice &device = session.context().ConnectedDevice();
    device.onMessage = [](const std::string &message) { std::fprintf(stderr, "%s\n", message.c_str()); };

    // Qt's event loop machinery for the serial port; the simulator needs none.
    static int argc = 1;
    static char name[] = "veltrixc";
    static char *argv[] = {name, nullptr};
    std::unique_ptr<QCoreApplication> application;
    if (options.port != SimulatorPortName && !QCoreApplication::instance())
        application = std::make_unique<QCoreApplication>(argc, argv);
    std::unique_ptr<TDeviceLink> link = MakeDeviceLink(options.port);
    TCliDebuggerEvents events;
    events.bytesSent = [&link] { return link->bytesSent(); };
    try {
        link->port().open({options.port, DeviceBaudRate});
    } catch (const std::exception &error) {
        const std::string reason = "cannot open " + options.port + ": " + error.what();
        std::fprintf(stderr, "veltrixc: %s\n", reason.c_str());
        return ReportSessionNotRun(options, ExitErrors, reason, &session);
    }
    int status = RunOnDevice(session, *link, events);
    if (status == ExitOk && options.debug)
        status = RunDebugSession(session, link->port(), link->pump(), commands ? commands.get() : stdin);
    else if (options.debug)
        status = ReportSessionNotRun(options, status, "the script was not downloaded", &session);
    link->port().close();
    device.onMessage = nullptr;
    return status;
}
