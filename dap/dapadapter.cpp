/*
 * Serves the Debug Adapter Protocol for one script. handle() checks each JSON request and hands it
 * to a request method, which answers through respond() and reports through event(); both take
 * their numbers from one sequence counter and go out through the send callback. launch compiles
 * the script into a session, opens the device link and uploads and downloads once through a
 * short-lived debugger, then builds the debug session and the debugger that all later requests
 * share. configurationDone starts the run; while it runs, poll() has to be called again and again
 * to pump the link and turn a stop into a stopped event or a log point's output. caught() collects
 * the debug session's messages for one piece of work instead of sending them, so request methods
 * can turn them into answers.
 */
#include "dapadapter.h"

#include "cli/clioptions.h"
#include "cli/clisession.h"
#include "compiler/code.h"
#include "debugger/debugcommand.h"
#include "debugger/debugger.h"
#include "debugger/debuggerevents.h"
#include "debugger/debugsession.h"
#include "debugger/hintmessages.h"
#include "foundation/conversions.h"
#include "language/devicemanager.h"
#include "language/errorlist.h"
#include "language/symboltable.h"
#include "language/typecodes.h"
#include "debugger/dbgmemory.h"
#include "link/devicelink.h"
#include "precompiler/sourcemap.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include <unistd.h>

namespace {

using json = nlohmann::json;

// The device is shown as one thread with one stack frame; these are the only thread and frame ids
// the adapter hands out.
constexpr int ThreadId = 1;
constexpr int FrameId = 1;
// References 1 and 2 name the two scopes; references from BufferBytes upward name a buffer's
// bytes, so a buffer at address 0x20 is reference 0x10020, far above both scope numbers.
constexpr int VariablesScope = 1;
constexpr int FieldbusScope = 2;
// A buffer's bytes: this plus the buffer's address.
constexpr int BufferBytes = 0x10000;

// Texts of the refusals and failures the client is answered with.
const char *const UploadFailed = "Binary upload (read from device) was not successful!";
const char *const DownloadFailed = "Binary download (write to device) was not successful!";
const char *const DeviceRunningText = "The device is running; suspend it first.";
const char *const ToggleBreakRunningText = "Can not toggle break while device is running!";

// What the debugger tells while the device information is read and the
// script downloaded: kept as lines for the debug console.
class TLaunchEvents final : public IDebuggerEvents {
public:
    // The caption and the flag are dropped; only the text is kept as a console line.
    void messageBox(const std::string &, const std::string &text, bool) override { lines.push_back(text); }
    void stopWindow(THintMessages message) override
    {
        // A hint is looked up by its number and kept like any other stop window text.
        const THintMessageText &hint = HintMessage(message);
        stopWindowText(std::string(hint.caption), std::string(hint.text));
    }
    void stopWindowText(const std::string &caption, const std::string &text) override
    {
        // Caption and text become two lines of one entry, so joined output keeps them together.
        lines.push_back(caption + "\n" + text);
    }
    std::vector<std::string> lines;
};

// The lines of a text, without their line ends.
std::vector<std::string> linesOf(const std::string &text)
{
    // A "\r\n" pair counts as one line end, a lone "\r" or "\n" as one each: "a\r\nb\n\nc" gives
    // "a", "b", "" and "c". An empty text gives no lines.
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            lines.push_back(line);
            line.clear();
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            line += text[i];
        }
    }
    // A last line without a line end is kept; an empty part after the final line end is not added.
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

std::string readAll(std::FILE *file)
{
    std::string text;
    // The work wrote through the redirected descriptor, so the read has to start again from the
    // beginning of the file.
    std::rewind(file);
    char buffer[4096];
    std::size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        text.append(buffer, count);
    return text;
}

// Runs the work with what it writes to standard output and standard error
// caught (veltrixc's session writes its messages there; the adapter's standard
// output carries the protocol alone).
void catchStandardStreams(const std::function<void()> &work, std::string &out, std::string &err)
{
    // Flushing before the redirect keeps output buffered earlier from landing in the captured
    // files.
    std::fflush(stdout);
    std::fflush(stderr);
    std::FILE *outFile = std::tmpfile();
    std::FILE *errFile = std::tmpfile();
    // Without both temporary files the work runs uncaptured, and out and err keep what they held.
    if (!outFile || !errFile) {
        if (outFile)
            std::fclose(outFile);
        if (errFile)
            std::fclose(errFile);
        work();
        return;
    }
    // The original descriptors are duplicated so they can be put back; dup2 then points
    // descriptors 1 and 2 at the temporary files, which catches writes from any code in the
    // process, not only from C++ streams.
    const int savedOut = dup(STDOUT_FILENO);
    const int savedErr = dup(STDERR_FILENO);
    dup2(fileno(outFile), STDOUT_FILENO);
    dup2(fileno(errFile), STDERR_FILENO);
    try {
        work();
    } catch (...) {
        // On an exception the streams are put back and the files closed before it is thrown on;
        // whatever was captured is dropped.
        std::fflush(stdout);
        std::fflush(stderr);
        dup2(savedOut, STDOUT_FILENO);
        dup2(savedErr, STDERR_FILENO);
        close(savedOut);
        close(savedErr);
        std::fclose(outFile);
        std::fclose(errFile);
        throw;
    }
    // Flushing again moves stdio's buffered data into the temporary files before the descriptors
    // are switched back and the files are read.
    std::fflush(stdout);
    std::fflush(stderr);
    dup2(savedOut, STDOUT_FILENO);
    dup2(savedErr, STDERR_FILENO);
    close(savedOut);
    close(savedErr);
    out = readAll(outFile);
    err = readAll(errFile);
    std::fclose(outFile);
    std::fclose(errFile);
}

// A string argument; the fallback when it is missing; throws when it is no string.
std::string stringArgument(const json &arguments, const char *name, const std::string &fallback)
{
    // A null value counts as missing. A value of any other kind throws, and handle() answers the
    // request as failed with this text.
    const auto found = arguments.find(name);
    if (found == arguments.end() || found->is_null())
        return fallback;
    if (!found->is_string())
        throw std::invalid_argument(std::string(name) + " must be a string");
    return found->get<std::string>();
}

bool boolArgument(const json &arguments, const char *name, bool fallback)
{
    // The same rules as for a string argument, for true or false.
    const auto found = arguments.find(name);
    if (found == arguments.end() || found->is_null())
        return fallback;
    if (!found->is_boolean())
        throw std::invalid_argument(std::string(name) + " must be true or false");
    return found->get<bool>();
}

// A list of strings; a single string counts as a list of one.
std::vector<std::string> stringsArgument(const json &arguments, const char *name)
{
    const auto found = arguments.find(name);
    if (found == arguments.end() || found->is_null())
        return {};
    if (found->is_string())
        return {found->get<std::string>()};
    std::vector<std::string> values;
    // One item that is not a string, or a value that is neither a string nor an array, throws for
    // the whole argument.
    if (found->is_array())
        for (const json &item : *found)
            if (item.is_string())
                values.push_back(item.get<std::string>());
            else
                throw std::invalid_argument(std::string(name) + " must be a list of strings");
    else
        throw std::invalid_argument(std::string(name) + " must be a list of strings");
    return values;
}

// The standard base64 alphabet. fromBase64 also meets its terminating zero through strchr.
constexpr char Base64Digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string toBase64(const std::vector<std::uint8_t> &bytes)
{
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        // Three bytes make one 24-bit group, missing bytes counting as zero, and each 6 bits pick
        // one digit. Two bytes 0x4D 0x61 give the group 0x4D6100, digits 19, 22 and 4, "TWE" plus
        // one '='; a single last byte gets two '='.
        const std::uint32_t group = (bytes[i] << 16) | (i + 1 < bytes.size() ? bytes[i + 1] << 8 : 0) |
                                    (i + 2 < bytes.size() ? bytes[i + 2] : 0);
        text += Base64Digits[(group >> 18) & 63];
        text += Base64Digits[(group >> 12) & 63];
        text += i + 1 < bytes.size() ? Base64Digits[(group >> 6) & 63] : '=';
        text += i + 2 < bytes.size() ? Base64Digits[group & 63] : '=';
    }
    return text;
}

// The bytes of a base64 text; nothing when it is none.
std::optional<std::vector<std::uint8_t>> fromBase64(std::string_view text)
{
    // Each digit adds 6 bits to group, and once 8 or more are held the top 8 of them become a
    // byte, so four digits give three bytes; fewer than 8 bits left at the end are dropped.
    // Decoding stops at the first '=' and does not look at what follows it.
    std::vector<std::uint8_t> bytes;
    std::uint32_t group = 0;
    int bits = 0;
    for (const char c : text) {
        if (c == '=')
            break;
        const char *digit = std::strchr(Base64Digits, c);
        // strchr finds the terminating zero for a zero character, so that case is ruled out on its
        // own. Any other character outside the alphabet, a line end included, makes the whole text
        // invalid.
        if (!digit || c == 0)
            return std::nullopt;
        group = (group << 6) | static_cast<std::uint32_t>(digit - Base64Digits);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes.push_back(static_cast<std::uint8_t>((group >> bits) & 0xFF));
        }
    }
    return bytes;
}

std::string joined(const std::vector<std::string> &lines)
{
    std::string text;
    // Lines are joined with "\n" between them, with none before the first or after the last.
    for (const std::string &line : lines)
        text += (text.empty() ? "" : "\n") + line;
    return text;
}

} // namespace

TDapAdapter::TDapAdapter() = default;

// The debug session is finished unless the run was already ended. The port is closed, and the
// device's message callback, which captures this, is cleared.
TDapAdapter::~TDapAdapter()
{
    if (FDebug && FDebugger && !FTerminated)
        FDebug->finish();
    if (FLink)
        FLink->port().close();
    if (FSession)
        FSession->context().ConnectedDevice().onMessage = nullptr;
}

void TDapAdapter::respond(const json &request, bool success, const std::string &message, json body)
{
    // Responses and events share one counter. request_seq and command echo the request, as 0 and
    // "" when it lacks them.
    json response = {{"seq", ++FSeq},
                     {"type", "response"},
                     {"request_seq", request.value("seq", 0)},
                     {"success", success},
                     {"command", request.value("command", std::string())}};
    if (!success)
        response["message"] = message;
    // A body goes out whenever the request succeeded or the body holds something; without a send
    // callback nothing goes out, but the counter still moves on.
    if (!body.empty() || success)
        response["body"] = std::move(body);
    if (send)
        send(response);
}

void TDapAdapter::event(const std::string &name, json body)
{
    json message = {{"seq", ++FSeq}, {"type", "event"}, {"event", name}};
    // A null body is left out of the event.
    if (!body.is_null())
        message["body"] = std::move(body);
    if (send)
        send(message);
}

void TDapAdapter::output(const std::string &text, const std::string &category)
{
    // While caught() is active, lines go into its lists, "stderr" to errors and every other
    // category to output, and no event is sent.
    if (FCatching) {
        (category == "stderr" ? FCatching->errors : FCatching->output).push_back(text);
        return;
    }
    event("output", {{"category", category}, {"output", text + "\n"}});
}

void TDapAdapter::malformed(const std::string &why)
{
    event("output", {{"category", "stderr"}, {"output", "veltrix-dap: malformed message: " + why + "\n"}});
}

TDapAdapter::TCaught TDapAdapter::caught(const std::function<void()> &work)
{
    // The previous catcher is saved and put back afterwards, so nested calls each keep only their
    // own lines.
    TCaught result;
    TCaught *outer = FCatching;
    FCatching = &result;
    work();
    FCatching = outer;
    return result;
}

TDapAdapter::TCaught TDapAdapter::executeCaught(TDebugCommandKind kind)
{
    TDebugCommand command;
    command.kind = kind;
    return caught([&] { FDebug->execute(command); });
}

void TDapAdapter::terminateAfterFault()
{
    // The run stops in any case; the fault text and the terminated event are sent only the first
    // time.
    FRunning = false;
    if (FTerminated)
        return;
    FTerminated = true;
    if (FDebug && !FDebug->faultText().empty())
        output(FDebug->faultText(), "stderr");
    event("terminated");
}

// --- dispatch

void TDapAdapter::handle(const json &message)
{
    // A message that is not an object of type "request" with a string command is reported as
    // output and gets no response, since there is no request to answer.
    if (!message.is_object() || message.value("type", std::string()) != "request" || !message.contains("command") ||
        !message["command"].is_string()) {
        malformed("not a request: " + message.dump().substr(0, 200));
        return;
    }
    const std::string command = message["command"].get<std::string>();
    // A copy whose "arguments" is always an object lets every request method index its arguments
    // without checking them.
    json normal = message;
    if (!normal.contains("arguments") || !normal["arguments"].is_object())
        normal["arguments"] = json::object();
    if (command == "initialize") {
        initialize(normal);
        return;
    }
    // Every request other than initialize is refused until initialize has come.
    if (!FInitialized) {
        respond(normal, false, "the debug adapter is not initialized");
        return;
    }
    // Built on first use. next and stepIn both map to step, disconnect and terminate both to
    // disconnect.
    static const std::map<std::string, void (TDapAdapter::*)(const json &)> Requests = {
        {"launch", &TDapAdapter::launch},
        {"setBreakpoints", &TDapAdapter::setBreakpoints},
        {"configurationDone", &TDapAdapter::configurationDone},
        {"stackTrace", &TDapAdapter::stackTrace},
        {"continue", &TDapAdapter::resume},
        {"next", &TDapAdapter::step},
        {"stepIn", &TDapAdapter::step},
        {"pause", &TDapAdapter::pause},
        {"variables", &TDapAdapter::variables},
        {"evaluate", &TDapAdapter::evaluate},
        {"setVariable", &TDapAdapter::setVariable},
        {"disconnect", &TDapAdapter::disconnect},
        {"terminate", &TDapAdapter::disconnect},
        {"breakpointLocations", &TDapAdapter::breakpointLocations},
        {"restart", &TDapAdapter::restart},
        {"gotoTargets", &TDapAdapter::gotoTargets},
        {"goto", &TDapAdapter::gotoLine},
        {"exceptionInfo", &TDapAdapter::exceptionInfo},
        {"readMemory", &TDapAdapter::readMemory},
        {"writeMemory", &TDapAdapter::writeMemory},
    };
    // threads and scopes have fixed answers: the one thread, and the two scopes by their
    // references.
    if (command == "threads") {
        respond(normal, true, {}, {{"threads", json::array({{{"id", ThreadId}, {"name", "gateway"}}})}});
        return;
    }
    if (command == "scopes") {
        respond(normal, true, {},
                {{"scopes", json::array({{{"name", "Variables"}, {"variablesReference", VariablesScope},
                                          {"expensive", false}},
                                         {{"name", "Fieldbus"}, {"variablesReference", FieldbusScope},
                                          {"expensive", false}}})}});
        return;
    }
    const auto found = Requests.find(command);
    if (found == Requests.end()) {
        respond(normal, false, "unknown request " + command);
        return;
    }
    // Only launch, disconnect and terminate are accepted before a script is launched.
    const bool needsLaunch = command != "launch" && command != "disconnect" && command != "terminate";
    if (needsLaunch && !FLaunched) {
        respond(normal, false, "no script is launched");
        return;
    }
    // Any std::exception from a request method, the argument errors among them, becomes a failed
    // response with its text.
    try {
        (this->*found->second)(normal);
    } catch (const std::exception &error) {
        respond(normal, false, error.what());
    }
}

// --- the requests

void TDapAdapter::initialize(const json &request)
{
    FInitialized = true;
    respond(request, true, {},
            {{"supportsConfigurationDoneRequest", true},
             {"supportsEvaluateForHovers", true},
             {"supportsSetVariable", true},
             {"supportsTerminateRequest", true},
             {"supportsLogPoints", true},
             {"supportsRestartRequest", true},
             {"supportsGotoTargetsRequest", true},
             {"supportsExceptionInfoRequest", true},
             {"supportsBreakpointLocationsRequest", true},
             {"supportsReadMemoryRequest", true},
             {"supportsWriteMemoryRequest", true},
             {"supportsMemoryReferences", true}});
}

// Compiles the script (its messages to the debug console), opens the port,
// reads the device information and downloads as the IDE does; the run starts
// with configurationDone.
void TDapAdapter::launch(const json &request)
{
    // A script is launched once; a second launch is refused.
    if (FLaunched) {
        respond(request, false, "a script is launched already");
        return;
    }
    const json &arguments = request["arguments"];
    TCliOptions options;
    options.script = stringArgument(arguments, "program", "");
    if (options.script.empty()) {
        respond(request, false, "launch needs a program (the script)");
        return;
    }
    // Without these arguments the simulator port is used, autoTypes is on and the run stops on
    // entry.
    options.port = stringArgument(arguments, "port", SimulatorPortName);
    options.configDirs = stringsArgument(arguments, "config");
    options.includeDirs = stringsArgument(arguments, "includePaths");
    options.newMath = boolArgument(arguments, "autoTypes", true);
    FStopOnEntry = boolArgument(arguments, "stopOnEntry", true);
    if (const auto timeout = arguments.find("timeout"); timeout != arguments.end() && !timeout->is_null()) {
        // The timeout must be a number above 0 and at most MaxTimeoutSeconds; 2.5 seconds becomes
        // 2500 milliseconds.
        if (!timeout->is_number() || timeout->get<double>() <= 0 || timeout->get<double>() > MaxTimeoutSeconds)
            throw std::invalid_argument("timeout must be a number of seconds above 0");
        options.timeoutMs = static_cast<std::int64_t>(timeout->get<double>() * 1000);
    }
    options.debug = true;
    // Timeout and port are copied before the options are moved into the session.
    const std::int64_t timeoutMs = options.timeoutMs;
    const std::string port = options.port;
    FProgram = options.script;
    FSession = std::make_unique<TCliSession>(std::move(options));

    // The compiler's message list and its placed messages, as veltrixc writes them.
    int status = ExitOk;
    std::string out;
    std::string err;
    // The compiler's messages are captured and passed on: standard output as console lines,
    // standard error as stderr lines.
    catchStandardStreams([&] { status = FSession->compile(); }, out, err);
    for (const std::string &line : linesOf(out))
        output(line);
    std::string firstError;
    for (const std::string &line : linesOf(err)) {
        output(line, "stderr");
        // The first line holding ": error: " becomes the failure message; without one, the first
        // stderr line or a general text is used.
        if (firstError.empty() && line.find(": error: ") != std::string::npos)
            firstError = line;
    }
    if (status != ExitOk) {
        if (firstError.empty())
            firstError = err.empty() ? "the script did not compile" : linesOf(err).front();
        respond(request, false, firstError);
        return;
    }

    // Device messages go to the client as stderr output; the destructor clears this callback.
    FSession->context().ConnectedDevice().onMessage = [this](const std::string &message) {
        output(message, "stderr");
    };
    FLink = MakeDeviceLink(port);
    try {
        // If the port does not open, the link is dropped, so the destructor has no port to close.
        FLink->port().open({port, DeviceBaudRate});
    } catch (const std::exception &error) {
        FLink.reset();
        respond(request, false, "cannot open " + port + ": " + error.what());
        return;
    }
    {
        // The loader debugger lives only in this block and reports to TLaunchEvents; its lines are
        // passed on as console lines on success and as stderr lines on failure. The download runs
        // only after a successful upload.
        TLaunchEvents events;
        TDebugger loader(FSession->context().Language(), FSession->context().SymbolTable(),
                         FSession->context().ConnectedDevice(), FLink->port(), FLink->pump(), events);
        loader.Initialize();
        loader.setImage(&FSession->image());
        const char *failure = nullptr;
        if (!loader.transfer().SafeBinaryUpload(false))
            failure = UploadFailed;
        else if (!loader.transfer().SafeBinaryDownload(true))
            failure = DownloadFailed;
        for (const std::string &line : events.lines)
            output(line, failure ? "stderr" : "console");
        if (failure) {
            FLink->port().close();
            respond(request, false, failure);
            return;
        }
    }
    // The debug session works from the compiled code and the source map, and the lasting debugger
    // reports to that session; attach then ties both to the link's event pump.
    FDebug = std::make_unique<TDebugSession>(FSession->context().Language(), FSession->context().SymbolTable(),
                                             *FSession->compiler().iCode, *FSession->sourceMap());
    FDebug->onOutput = [this](const std::string &line) { output(line); };
    FDebug->onError = [this](const std::string &text) { output(text, "stderr"); };
    FDebug->setTimeoutMs(timeoutMs);
    FDebugger = std::make_unique<TDebugger>(FSession->context().Language(), FSession->context().SymbolTable(),
                                            FSession->context().ConnectedDevice(), FLink->port(),
                                            FLink->pump(), *FDebug);
    FDebugger->Initialize();
    FDebugger->setImage(&FSession->image());
    FDebug->attach(*FDebugger, FLink->pump());
    FLaunched = true;
    respond(request, true);
    // The initialized event follows the successful response, after which the client sends its
    // breakpoints and configurationDone.
    event("initialized");
}

// The file of a source as the session names it: empty for the script, the
// include file's name in the source map, else the path as given.
std::string TDapAdapter::fileKey(const std::string &path) const
{
    namespace fs = std::filesystem;
    std::error_code error;
    // Both sides are made absolute and weakly canonical, so two spellings of one path compare
    // equal.
    const fs::path wanted = fs::weakly_canonical(fs::absolute(path, error), error);
    const TSourceMap &map = *FSession->sourceMap();
    // The script, file 0, gives the empty key and an include file its name in the source map; a
    // path that matches no file is returned as given.
    for (int file = 0; file < map.FileCount(); ++file)
        if (fs::weakly_canonical(fs::absolute(map.FileName(file), error), error) == wanted)
            return file == TSourceMap::ScriptFile ? std::string() : map.FileName(file);
    return path;
}

json TDapAdapter::sourceOf(int file) const
{
    namespace fs = std::filesystem;
    std::error_code error;
    // The name is the path's last part and the path is absolute and normalized.
    const std::string &name = FSession->sourceMap()->FileName(file);
    const fs::path path = fs::absolute(name, error);
    return {{"name", path.filename().string()}, {"path", path.lexically_normal().string()}};
}

// Replaces the breakpoints of one source: each is verified at the line that
// holds its code, or not, with the reason.
void TDapAdapter::setBreakpoints(const json &request)
{
    const json &arguments = request["arguments"];
    if (!arguments.contains("source") || !arguments["source"].is_object())
        throw std::invalid_argument("setBreakpoints needs a source");
    const std::string path = stringArgument(arguments["source"], "path", "");
    if (path.empty())
        throw std::invalid_argument("setBreakpoints needs the source's path");
    std::vector<int> lines;
    std::vector<std::string> logMessages;
    if (const auto list = arguments.find("breakpoints"); list != arguments.end() && list->is_array())
        for (const json &breakpoint : *list) {
            const bool isObject = breakpoint.is_object();
            lines.push_back(isObject && breakpoint.contains("line") && breakpoint["line"].is_number_integer()
                                ? breakpoint["line"].get<int>()
                                : 0);
            logMessages.push_back(isObject && breakpoint.contains("logMessage") && breakpoint["logMessage"].is_string()
                                      ? breakpoint["logMessage"].get<std::string>()
                                      : std::string());
        }
    const std::string file = fileKey(path);
    json answers = json::array();
    // While the device runs nothing is changed: each breakpoint is answered unverified with the
    // reason.
    if (FDebugger->running()) {
        for (const int line : lines)
            answers.push_back({{"verified", false}, {"line", line}, {"message", ToggleBreakRunningText}});
        respond(request, true, {}, {{"breakpoints", answers}});
        return;
    }
    // Breakpoints are kept per file key; the old addresses of this source leave the debugger and
    // the log messages before the new list is set, so a request without breakpoints clears them
    // all.
    std::vector<std::uint16_t> &set = FBreakpoints[file];
    for (const std::uint16_t address : set) {
        if (FDebugger->GetBreakNr(address) != 0)
            FDebugger->DeleteBreak(address);
        FLogMessages.erase(address);
    }
    set.clear();
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const int line = lines[n];
        TDebugPlace place;
        place.text = file.empty() ? std::to_string(line) : file + ":" + std::to_string(line);
        place.file = file;
        place.line = line;
        bool told = false;
        std::optional<std::uint16_t> address;
        // The look-up's messages are captured; when it set told, its first error explains the
        // refusal, otherwise the answer names the line.
        const TCaught refusals = caught([&] { address = FDebug->address(place, told); });
        if (!address) {
            const std::string reason = told && !refusals.errors.empty() ? refusals.errors.front()
                                                                        : "no code at " + std::to_string(line);
            answers.push_back({{"verified", false}, {"line", line}, {"message", reason}});
            continue;
        }
        // Only an address without a breakpoint needs a free one; an address already set, by
        // another line or another source, uses none more.
        if (FDebugger->GetBreakNr(*address) == 0 && FDebugger->UsedBreakpoints() >= TDebugger::BreakpointCount) {
            answers.push_back({{"verified", false},
                               {"line", line},
                               {"message", Format("All %d breakpoints are in use", TDebugger::BreakpointCount)}});
            continue;
        }
        FDebugger->AddBreak(*address);
        set.push_back(*address);
        if (!logMessages[n].empty())
            FLogMessages[*address] = logMessages[n];
        // The answer moves the breakpoint to the line and file the address maps back to, which can
        // differ from the line asked for; when the place is unknown, the line asked for and the
        // script are used.
        const TSourcePlace at = FDebug->sourcePlace(*address);
        answers.push_back({{"verified", true},
                           {"id", FDebugger->GetBreakNr(*address)},
                           {"line", at.known() ? at.Line : line},
                           {"source", sourceOf(at.known() ? at.File : TSourceMap::ScriptFile)}});
    }
    respond(request, true, {}, {{"breakpoints", answers}});
}

// Starts the debugging run: the device stops at its start, where the run
// stays with stopOnEntry and goes on without it.
void TDapAdapter::configurationDone(const json &request)
{
    // A repeated configurationDone is only answered.
    if (FConfigured) {
        respond(request, true);
        return;
    }
    FConfigured = true;
    // The response goes out before the start, so it comes before any stopped or terminated event.
    respond(request, true);
    bool started = false;
    const TCaught told = caught([&] { started = FDebug->start(); });
    // A start that fails ends the run, with the session's fault text if it has one.
    if (!started) {
        terminateAfterFault();
        return;
    }
    if (FStopOnEntry) {
        reportStop("entry");
        return;
    }
    // The wait begins before the continue is sent; poll() then watches for the stop.
    FDebug->beginWait();
    FDebugger->actContinueExecute();
    FRunning = true;
}

void TDapAdapter::reportStop(const std::string &reason)
{
    // A fault or a lost connection turns the stop into the end of the run.
    if (FDebug->faulted() || FDebugger->protocol().ConnectionLost()) {
        terminateAfterFault();
        return;
    }
    json body = {{"reason", reason}, {"threadId", ThreadId}, {"allThreadsStopped", true}};
    // A nonzero device error makes the stop an exception, described with its code as two hex
    // digits and the error table's short text.
    if (const std::uint8_t code = FDebug->stopError(); code != 0) {
        const std::string text = FSession->context().ErrorList().GetError(code).Short;
        body["reason"] = "exception";
        body["description"] = Format("error 0x%2.2X: %s", code, text.c_str());
        body["text"] = text;
    }
    event("stopped", body);
}

// One frame: the line of the script or include file that holds the program
// counter, named after the command there.
void TDapAdapter::stackTrace(const json &request)
{
    // The frame is named by the program counter as four hex digits, unless the precompiled line
    // holding it has text: then by that line's first word up to a blank, tab or '(', so "Print(x)"
    // gives "Print".
    const std::int64_t pc = FDebug->stopPc();
    const TSourcePlace place = FDebug->sourcePlace(pc);
    std::string name = Format("0x%4.4X", static_cast<unsigned>(pc & 0xFFFF));
    // Address2Line counts from 1; a line outside the precompiled text keeps the hex name.
    const std::int32_t precompiledLine = FSession->compiler().iCode->Address2Line(pc);
    const std::vector<std::string> lines = linesOf(FSession->precompiledText());
    if (precompiledLine > 0 && precompiledLine <= static_cast<std::int32_t>(lines.size())) {
        const std::string text(Trimmed(lines[precompiledLine - 1]));
        const std::size_t end = text.find_first_of(" \t(");
        if (!text.empty())
            name = text.substr(0, end);
    }
    json frame = {{"id", FrameId}, {"name", name}, {"line", 0}, {"column", 0}};
    if (place.known()) {
        frame["line"] = place.Line;
        frame["column"] = 1;
        frame["source"] = sourceOf(place.File);
    }
    respond(request, true, {}, {{"stackFrames", json::array({frame})}, {"totalFrames", 1}});
}

void TDapAdapter::resume(const json &request)
{
    // A continue before configurationDone throws and is answered as failed.
    if (!FConfigured)
        throw std::invalid_argument("the run has not started (configurationDone)");
    // The continue is sent only when neither the adapter nor the debugger holds the device as
    // running, so a repeated continue starts no second wait.
    if (!FRunning && !FDebugger->running()) {
        FDebug->beginWait();
        FDebugger->actContinueExecute();
    }
    FRunning = true;
    FPausing = false;
    respond(request, true, {}, {{"allThreadsContinued", true}});
}

// A request that needs the device stopped is answered with a refusal while it runs.
bool TDapAdapter::refusedWhileRunning(const json &request)
{
    // The adapter's own flag and the debugger's state are both checked.
    if (!FRunning && !FDebugger->running())
        return false;
    respond(request, false, DeviceRunningText);
    return true;
}

void TDapAdapter::step(const json &request)
{
    if (refusedWhileRunning(request))
        return;
    // The step is carried out within execute, so its stop is reported right after the response.
    const TCaught told = executeCaught(TDebugCommandKind::Step);
    respond(request, true);
    reportStop("step");
}

void TDapAdapter::pause(const json &request)
{
    // A pause is always answered as successful. When nothing runs there is nothing more to do;
    // otherwise the stopped event comes from poll().
    respond(request, true);
    if (!FRunning)
        return;
    FPausing = true;
    FDebugger->actStopExecute();
}

bool TDapAdapter::poll()
{
    // Returns true while poll() should be called again, false once the run is not running, has
    // ended or its stop was reported.
    if (!FRunning)
        return false;
    FLink->pump().pump();
    if (FDebug->faulted() || FDebugger->protocol().ConnectionLost()) {
        // A lost connection without a fault of the session is reported with the connection text.
        if (!FDebug->faulted())
            output(IDebugLink::ConnectionBrokenText, "stderr");
        terminateAfterFault();
        return false;
    }
    // No stop yet: the run goes on.
    if (!FDebug->stopDone())
        return true;
    // A log point writes its message and the run goes on at once.
    if (const auto log = FLogMessages.find(static_cast<std::uint16_t>(FDebug->stopPc()));
        log != FLogMessages.end() && !FPausing && FDebug->stopError() == 0) {
        // The message's names are read while the device stands at the log point; a fault during
        // those reads ends the run.
        output(logText(log->second));
        if (FDebug->faulted()) {
            terminateAfterFault();
            return false;
        }
        FDebug->beginWait();
        FDebugger->actContinueExecute();
        return true;
    }
    // Any other stop ends the running state and is reported as a breakpoint when the program
    // counter holds one.
    FRunning = false;
    const bool atBreakpoint = FDebugger->GetBreakNr(static_cast<std::uint32_t>(FDebug->stopPc())) != 0;
    reportStop(atBreakpoint ? "breakpoint" : FPausing ? "pause" : "pause");
    FPausing = false;
    return false;
}

// The script's variables in the variables window's default style, or the
// fieldbus data window's row.
void TDapAdapter::variables(const json &request)
{
    if (refusedWhileRunning(request))
        return;
    // Reference 1 lists the variables, BufferBytes plus an address lists a buffer's bytes, 2 lists
    // the fieldbus row; any other reference gives an empty list.
    const int reference = request["arguments"].value("variablesReference", 0);
    json list = json::array();
    if (reference == VariablesScope) {
        // Each variable is read on its own; a failed read shows its error lines as the value, and
        // a fault stops the listing and ends the run.
        for (const std::string &name : FSession->context().SymbolTable().Variables()) {
            std::optional<std::string> value;
            const TCaught told = caught([&] { value = FDebug->readValue(name, std::nullopt); });
            if (FDebug->faulted()) {
                respond(request, false, FDebug->faultText());
                terminateAfterFault();
                return;
            }
            json variable = {{"name", name}, {"value", value ? *value : joined(told.errors)}, {"variablesReference", 0}};
            if (const auto *symbol =
                    dynamic_cast<const TVariableSymbol *>(FSession->context().SymbolTable().lookup(name, true))) {
                // The memory reference is the symbol's address, which readMemory reads back as a
                // number.
                variable["memoryReference"] = Format("0x%4.4X", static_cast<unsigned>(symbol->Value));
                // A buffer opens to its bytes.
                if (symbol->iTypeHashCode == tcBUFFER && symbol->Size > 0) {
                    // The reference carries the buffer's address, so the later request finds the
                    // buffer again by that address.
                    variable["variablesReference"] = BufferBytes + symbol->Value;
                    variable["indexedVariables"] = symbol->Size;
                }
            }
            list.push_back(std::move(variable));
        }
    } else if (reference >= BufferBytes) {
        // The bytes of the buffer at the address, read with the buffer.
        const std::int64_t address = reference - BufferBytes;
        // The buffer is found by scanning for a buffer symbol at the address; no match gives an
        // empty list.
        for (const std::string &name : FSession->context().SymbolTable().Variables()) {
            const auto *symbol =
                dynamic_cast<const TVariableSymbol *>(FSession->context().SymbolTable().lookup(name, true));
            if (!symbol || symbol->Value != address || symbol->iTypeHashCode != tcBUFFER)
                continue;
            std::optional<std::string> value;
            const TCaught told = caught([&] { value = FDebug->readValue(name, std::nullopt); });
            if (!value) {
                respond(request, false, told.errors.empty() ? FDebug->faultText() : joined(told.errors));
                if (FDebug->faulted())
                    terminateAfterFault();
                return;
            }
            // Each byte is listed as two hex digits under [0], [1] and so on, up to the buffer's
            // size or the end of the device's memory.
            for (std::int64_t i = 0; i < symbol->Size && address + i < TDbgMemory::MemorySize; ++i)
                list.push_back({{"name", Format("[%d]", static_cast<int>(i))},
                                {"value", Format("%2.2X", FDebugger->Memory().GetByte(address + i))},
                                {"variablesReference", 0}});
            break;
        }
    } else if (reference == FieldbusScope) {
        // The Bus command prints one tab-separated row: the field after the first tab becomes
        // Length and the rest after the second tab In, so "x\t8\t01 02" gives Length "8" and In
        // "01 02".
        const TCaught told = executeCaught(TDebugCommandKind::Bus);
        if (FDebug->faulted()) {
            respond(request, false, FDebug->faultText());
            terminateAfterFault();
            return;
        }
        if (!told.output.empty()) {
            const std::string &row = told.output.front();
            const std::size_t tab1 = row.find('\t');
            const std::size_t tab2 = row.find('\t', tab1 + 1);
            if (tab1 != std::string::npos && tab2 != std::string::npos) {
                list.push_back({{"name", "In"}, {"value", row.substr(tab2 + 1)}, {"variablesReference", 0}});
                list.push_back({{"name", "Length"}, {"value", row.substr(tab1 + 1, tab2 - tab1 - 1)},
                                {"variablesReference", 0}});
            }
        }
    }
    respond(request, true, {}, {{"variables", list}});
}

// A variable's name with an optional style ("count hex"), as veltrixc's print reads them.
void TDapAdapter::evaluate(const json &request)
{
    const std::string expression = stringArgument(request["arguments"], "expression", "");
    std::optional<TDebugCommand> command;
    try {
        // The expression is read as a print command, so "count hex" reads count in hex style; a
        // text that fails to parse, or is read as another command, is refused even while the
        // device runs.
        command = ReadDebugCommand("print " + expression);
    } catch (const EDebugCommand &error) {
        respond(request, false, error.what());
        return;
    }
    if (!command || command->kind != TDebugCommandKind::Print) {
        respond(request, false, "Selected text is not a variable.");
        return;
    }
    if (refusedWhileRunning(request))
        return;
    std::optional<std::string> value;
    const TCaught told = caught([&] { value = FDebug->readValue(command->name, command->style); });
    if (!value) {
        respond(request, false, told.errors.empty() ? FDebug->faultText() : joined(told.errors));
        if (FDebug->faulted())
            terminateAfterFault();
        return;
    }
    respond(request, true, {}, {{"result", *value}, {"variablesReference", 0}});
}

// Writes the value by the variable editor's rules and answers it as read back.
void TDapAdapter::setVariable(const json &request)
{
    const json &arguments = request["arguments"];
    TDebugCommand command;
    command.kind = TDebugCommandKind::Set;
    command.name = stringArgument(arguments, "name", "");
    // The value is trimmed before the set command reads it.
    command.value = std::string(Trimmed(stringArgument(arguments, "value", "")));
    if (refusedWhileRunning(request))
        return;
    const TCaught told = caught([&] { FDebug->execute(command); });
    const std::string prefix = command.name + " = ";
    // Success needs a last output line starting with "name = "; its rest is the value as read
    // back, so "count = 5" answers "5". Error lines on success are passed on as warnings.
    if (told.output.empty() || told.output.back().rfind(prefix, 0) != 0) {
        respond(request, false, told.errors.empty() ? FDebug->faultText() : joined(told.errors));
        if (FDebug->faulted())
            terminateAfterFault();
        return;
    }
    for (const std::string &warning : told.errors)
        output(warning, "stderr");
    respond(request, true, {}, {{"value", told.output.back().substr(prefix.size())}, {"variablesReference", 0}});
}

// Ends the debugging run as Stop debug does; disconnect also ends the adapter.
void TDapAdapter::disconnect(const json &request)
{
    // After the session is finished, the pump runs for 50 ms so the last messages to the device go
    // out.
    if (FDebug && FDebugger && !FTerminated) {
        const TCaught told = caught([&] { FDebug->finish(); });
        const std::int64_t start = FLink->pump().nowMs();
        while (FLink->pump().nowMs() - start < 50)
            FLink->pump().pump();
    }
    FRunning = false;
    respond(request, true);
    // terminate ends the run but keeps the adapter, sending terminated once; disconnect marks the
    // adapter finished and sends no event.
    if (request.value("command", std::string()) == "terminate") {
        if (!FTerminated) {
            FTerminated = true;
            event("terminated");
        }
    } else {
        FTerminated = true;
        FFinished = true;
    }
}

// --- log points, restart, goto, the device's errors

std::string TDapAdapter::logText(const std::string &message)
{
    // Each {name} is replaced by the variable's value and an unreadable one stays as {name}; the
    // messages of the reads are dropped. "n={count}!" with count 3 gives "n=3!", and text after a
    // '{' without a closing '}' is copied as it stands.
    std::string text;
    std::size_t at = 0;
    while (at < message.size()) {
        const std::size_t open = message.find('{', at);
        const std::size_t close = open == std::string::npos ? open : message.find('}', open);
        if (close == std::string::npos) {
            text += message.substr(at);
            break;
        }
        text += message.substr(at, open - at);
        const std::string name(Trimmed(std::string_view(message).substr(open + 1, close - open - 1)));
        std::optional<std::string> value;
        const TCaught told = caught([&] { value = FDebug->readValue(name, std::nullopt); });
        text += value ? *value : "{" + name + "}";
        at = close + 1;
    }
    return text;
}

TDebugPlace TDapAdapter::placeOf(const json &source, int line) const
{
    // The file comes from the source's path, or the launched program when there is none.
    const std::string file = fileKey(stringArgument(source, "path", FProgram));
    TDebugPlace place;
    place.text = file.empty() ? std::to_string(line) : file + ":" + std::to_string(line);
    place.file = file;
    place.line = line;
    return place;
}

// The lines from line to endLine whose own code can hold a breakpoint.
void TDapAdapter::breakpointLocations(const json &request)
{
    const json &arguments = request["arguments"];
    const json source = arguments.value("source", json::object());
    const int first = arguments.value("line", 0);
    // An endLine below line is raised to line, and at most 100000 lines are tried.
    const int last = std::max(first, arguments.value("endLine", first));
    json lines = json::array();
    for (int line = first; line <= last && line - first < 100000; ++line) {
        bool told = false;
        std::optional<std::uint16_t> address;
        const TCaught quiet = caught([&] { address = FDebug->address(placeOf(source, line), told); });
        // A line counts only when its address maps back to this same line; a line whose look-up
        // gives another line's address has no code of its own.
        if (address && FDebug->sourcePlace(*address).Line == line)
            lines.push_back({{"line", line}});
    }
    respond(request, true, {}, {{"breakpoints", lines}});
}

// Reset: the device restarts, the script is downloaded again with its
// breakpoints, and the run stops as after its start.
void TDapAdapter::restart(const json &request)
{
    if (refusedWhileRunning(request))
        return;
    // The reset is carried out within execute; its stop is reported like the stop at entry.
    const TCaught told = executeCaught(TDebugCommandKind::Reset);
    if (FDebug->faulted()) {
        respond(request, false, FDebug->faultText());
        terminateAfterFault();
        return;
    }
    respond(request, true);
    reportStop("entry");
}

void TDapAdapter::gotoTargets(const json &request)
{
    const json &arguments = request["arguments"];
    const int line = arguments.value("line", 0);
    const TDebugPlace place = placeOf(arguments.value("source", json::object()), line);
    bool told = false;
    std::optional<std::uint16_t> address;
    const TCaught refusals = caught([&] { address = FDebug->address(place, told); });
    if (!address) {
        respond(request, false, "Line has no code. Can not set Line as current line.");
        return;
    }
    // The target's id is the address; file and line are kept so goto can look the place up again,
    // and a later target at the same address replaces them.
    FGotoTargets[*address] = {place.file, place.line};
    const TSourcePlace at = FDebug->sourcePlace(*address);
    respond(request, true, {},
            {{"targets", json::array({{{"id", *address},
                                       {"label", place.text},
                                       {"line", at.known() ? at.Line : line}}})}});
}

// Moves the program counter as the IDE's "set PC" does.
void TDapAdapter::gotoLine(const json &request)
{
    const auto target = FGotoTargets.find(request["arguments"].value("targetId", -1));
    if (target == FGotoTargets.end()) {
        respond(request, false, "no such goto target");
        return;
    }
    TDebugCommand command;
    command.kind = TDebugCommandKind::Pc;
    command.place.file = target->second.first;
    command.place.line = target->second.second;
    // The text holds the line alone, while the file goes into place.file.
    command.place.text = std::to_string(command.place.line);
    const TCaught told = caught([&] { FDebug->execute(command); });
    if (FDebug->faulted()) {
        respond(request, false, FDebug->faultText());
        terminateAfterFault();
        return;
    }
    // A Pc command without output was refused; its error lines are the answer.
    if (told.output.empty()) {
        respond(request, false, joined(told.errors));
        return;
    }
    respond(request, true);
    reportStop("goto");
}

// The device's error at the stop: its code and the text of the error table.
void TDapAdapter::exceptionInfo(const json &request)
{
    const std::uint8_t code = FDebug->stopError();
    if (code == 0) {
        respond(request, false, "the device reported no error");
        return;
    }
    const auto &error = FSession->context().ErrorList().GetError(code);
    respond(request, true, {},
            {{"exceptionId", Format("0x%2.2X", code)}, {"description", error.Short}, {"breakMode", "always"}});
}

// --- the device's memory

std::optional<std::int64_t> TDapAdapter::memoryStart(const json &request)
{
    const json &arguments = request["arguments"];
    const std::string reference = stringArgument(arguments, "memoryReference", "");
    std::int64_t address = -1;
    try {
        std::size_t used = 0;
        // Base 0 reads decimal, hex with 0x and octal with a leading 0. Trailing characters or a
        // failed parse give -1 and a refusal.
        address = std::stoll(reference, &used, 0);
        if (used != reference.size())
            address = -1;
    } catch (const std::exception &) {
        address = -1;
    }
    if (address < 0) {
        respond(request, false, "no memory reference: " + reference);
        return std::nullopt;
    }
    if (refusedWhileRunning(request))
        return std::nullopt;
    // The offset is added only after the reference was read and the running check passed.
    return address + arguments.value("offset", 0);
}

// Reads the bytes from the device in pieces of 32, as the memory refresh does;
// the bytes beyond the device's memory are unreadable.
void TDapAdapter::readMemory(const json &request)
{
    const auto start = memoryStart(request);
    if (!start)
        return;
    // A negative count counts as 0, and the range is clipped to the device's memory: a start 10
    // bytes before its end with count 40 reads 10 bytes and reports 30 unreadable.
    const std::int64_t wanted = std::max<std::int64_t>(0, request["arguments"].value("count", 0));
    const std::int64_t from = std::clamp<std::int64_t>(*start, 0, TDbgMemory::MemorySize);
    const std::int64_t end = std::clamp<std::int64_t>(*start + wanted, from, TDbgMemory::MemorySize);
    std::vector<std::uint8_t> bytes;
    // One failed piece fails the whole request.
    for (std::int64_t at = from; at < end; at += 32) {
        const auto count = static_cast<std::uint16_t>(std::min<std::int64_t>(32, end - at));
        if (!FDebugger->protocol().ReadMemory(static_cast<std::uint16_t>(at), count)) {
            respond(request, false, IDebugLink::MemoryReadErrorText(at, count));
            return;
        }
        for (std::int64_t i = 0; i < count; ++i)
            bytes.push_back(FDebugger->Memory().GetByte(at + i));
    }
    // The reported address is the start after clipping.
    json body = {{"address", Format("0x%4.4X", static_cast<unsigned>(from))}, {"data", toBase64(bytes)}};
    if (const std::int64_t unreadable = wanted - static_cast<std::int64_t>(bytes.size()); unreadable > 0)
        body["unreadableBytes"] = unreadable;
    respond(request, true, {}, body);
}

// Writes the bytes into the memory mirror and to the device, in pieces of 32.
void TDapAdapter::writeMemory(const json &request)
{
    const auto start = memoryStart(request);
    if (!start)
        return;
    const auto bytes = fromBase64(stringArgument(request["arguments"], "data", ""));
    if (!bytes) {
        respond(request, false, "data is no base64 text");
        return;
    }
    const std::int64_t size = static_cast<std::int64_t>(bytes->size());
    // A write has to fit wholly into the device's memory; otherwise nothing is written.
    if (*start < 0 || *start + size > TDbgMemory::MemorySize) {
        respond(request, false, Format("the device's memory ends at 0x%4.4X", static_cast<unsigned>(TDbgMemory::MemorySize)));
        return;
    }
    // The mirror is changed first; the blocks sent to the device are taken from it.
    for (std::int64_t i = 0; i < size; ++i)
        FDebugger->Memory().SetByte(*start + i, (*bytes)[i]);
    for (std::int64_t at = *start; at < *start + size; at += 32) {
        const auto count = static_cast<std::uint16_t>(std::min<std::int64_t>(32, *start + size - at));
        FDebugger->WriteMemoryBlock(static_cast<std::uint16_t>(at), count);
    }
    // The device answers the writes with the memory refresh that follows them.
    IEventPump &pump = FLink->pump();
    const std::int64_t begun = pump.nowMs();
    // The pump runs for at least 50 ms and on until no asynchronous operation is left, but stops
    // on a lost connection, a fault or after 60 seconds.
    while (pump.nowMs() - begun < 50 || !FDebugger->AsyncOperations().empty()) {
        if (FDebugger->protocol().ConnectionLost() || FDebug->faulted() || pump.nowMs() - begun > 60000)
            break;
        pump.pump();
    }
    if (FDebug->faulted() || FDebugger->protocol().ConnectionLost()) {
        respond(request, false, FDebug->faultText());
        terminateAfterFault();
        return;
    }
    respond(request, true, {}, {{"bytesWritten", size}});
}
