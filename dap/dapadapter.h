#pragma once
// The debug adapter: answers the requests of the Debug Adapter Protocol by
// compiling, downloading and debugging a script as veltrixc --debug does, on
// the built-in simulated gateway or a serial device.
#include "debugger/debugcommand.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TCliSession;
class TDebugger;
class TDebugSession;
class TDeviceLink;
struct TDebugPlace;

class TDapAdapter {
public:
    TDapAdapter();
    ~TDapAdapter();

    // Every response and event, in order.
    std::function<void(const nlohmann::json &)> send;

    // Answers one message (a request; anything else is answered as a bad one).
    void handle(const nlohmann::json &message);
    // Tells a frame that could not be read, as an output event.
    void malformed(const std::string &why);
    // While the device runs: lets the link work for a moment and reports the
    // stop when it came. Returns whether it should be called again soon.
    bool poll();
    // Whether the session has ended (disconnect, or the device is gone).
    [[nodiscard]] bool finished() const { return FFinished; }

private:
    [[nodiscard]] bool refusedWhileRunning(const nlohmann::json &request);
    using json = nlohmann::json;

    void respond(const json &request, bool success, const std::string &message = {}, json body = json::object());
    void event(const std::string &name, json body = json::object());
    void output(const std::string &text, const std::string &category = "console");
    // Ends the debugging run after a fault of the device: its text, then terminated.
    void terminateAfterFault();

    void initialize(const json &request);
    void launch(const json &request);
    void setBreakpoints(const json &request);
    void configurationDone(const json &request);
    void stackTrace(const json &request);
    void resume(const json &request);
    void step(const json &request);
    void pause(const json &request);
    void variables(const json &request);
    void evaluate(const json &request);
    void setVariable(const json &request);
    void disconnect(const json &request);
    void breakpointLocations(const json &request);
    void restart(const json &request);
    void gotoTargets(const json &request);
    void gotoLine(const json &request);
    void exceptionInfo(const json &request);
    void readMemory(const json &request);
    void writeMemory(const json &request);
    // The device memory's range of a request: its start, or nothing (answered).
    [[nodiscard]] std::optional<std::int64_t> memoryStart(const json &request);
    // The log message with each {NAME} replaced by the variable's value.
    [[nodiscard]] std::string logText(const std::string &message);
    // The place of a line of a source, as the session reads places.
    [[nodiscard]] TDebugPlace placeOf(const json &source, int line) const;

    // Runs the session's command with its output lines caught; the lines it
    // told as output and as refusals.
    struct TCaught {
        std::vector<std::string> output;
        std::vector<std::string> errors;
    };
    TCaught caught(const std::function<void()> &work);
    // Runs a debugger command that takes no arguments, with what it tells caught.
    TCaught executeCaught(TDebugCommandKind kind);
    // Reports the stop that ended a wait (or the fault that came instead).
    void reportStop(const std::string &reason);
    // The source of an include file or the script as DAP names it.
    [[nodiscard]] json sourceOf(int file) const;
    [[nodiscard]] std::string fileKey(const std::string &path) const;

    std::int64_t FSeq = 0;
    bool FInitialized = false;
    bool FLaunched = false;
    bool FConfigured = false;
    bool FStopOnEntry = true;
    bool FRunning = false;    // the device runs after continue: poll waits for its stop
    bool FPausing = false;
    bool FFinished = false;
    bool FTerminated = false;
    std::string FProgram;
    std::unique_ptr<TCliSession> FSession;
    std::unique_ptr<TDeviceLink> FLink;
    std::unique_ptr<TDebugSession> FDebug;
    std::unique_ptr<TDebugger> FDebugger;
    TCaught *FCatching = nullptr;
    // Breakpoint addresses per source path, as set by the last setBreakpoints for it.
    std::map<std::string, std::vector<std::uint16_t>> FBreakpoints;
    // The log points' messages by address.
    std::map<std::uint16_t, std::string> FLogMessages;
    // The places that goto may move the program counter to, by target id.
    std::map<int, std::pair<std::string, int>> FGotoTargets;
};
