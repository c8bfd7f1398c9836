#pragma once
// A debugging session driven by commands instead of a window (veltrixc
// --debug): the commands act on the debugger as the IDE's buttons, editor
// and windows do, lines are lines of the script as written, and every stop,
// value and expectation is reported as a line of text.
#include "debugger/debugcommand.h"
#include "debugger/debuggerevents.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class IEventPump;
class TCode;
class TDbgVariable;
class TRunControl;
class TLanguage;
class TSymbolTable;
class TSourceMap;
class TVariableSymbol;
struct TSourcePlace;

// The outcome of one expect.
struct TExpectResult {
    int number = 0;
    std::string text; // "NAME == VALUE" or "stopped at PLACE"
    bool passed = false;
    std::string got;  // what was found instead, when it failed
};

// A command that was refused (it could not be read, named nothing, or could
// not be done in the device's state), or a problem of the commands' input.
struct TCommandProblem {
    std::string place;   // SOURCE:LINE of the command, or SOURCE
    std::string message; // as told (with plain line breaks)
};

class TDebugSession final : public IDebuggerEvents {
public:
    static constexpr std::int64_t DefaultTimeoutMs = 10000;

    // A session on a script compiled against the language into the symbols:
    // its code maps addresses to lines of the precompiled text, the source map
    // those lines to the script. The debugger is attached before the session starts.
    TDebugSession(const TLanguage &language, const TSymbolTable &symbols, const TCode &code,
                  const TSourceMap &sourceMap);
    ~TDebugSession() override;

    // The run control (whose debugger was constructed with this session as its
    // observer) and the pump it waits on.
    void attach(TRunControl &debugger, IEventPump &pump);
    // The longest wait for a stop after run, step, suspend and pc, and for the
    // device to report back after reset.
    void setTimeoutMs(std::int64_t ms);

    // Lines for standard output and for standard error.
    std::function<void(const std::string &)> onOutput;
    std::function<void(const std::string &)> onError;
    // The name that messages about unreadable command lines give their source.
    std::string commandSource = "commands";

    // Starts the debugging run and waits for the device to stop; false on a
    // device fault (reported).
    bool start();
    // Reads and executes one line; false once the session has ended (quit, or
    // a device fault). A line that is no command is reported with its number.
    bool executeLine(std::string_view line, int lineNumber);
    // Executes one command; false once the session has ended.
    bool execute(const TDebugCommand &command);
    // Reads and executes the commands line by line until the input ends or
    // the session ends. An input that cannot be read further (a line too
    // long, a read error) is refused at its line; an input with bytes but
    // without a single command is refused as a whole.
    void executeCommands(TCommandLineReader &reader);
    // Ends the debugging run (the device is suspended).
    void finish();

    [[nodiscard]] bool faulted() const { return FFaulted; }
    // The message of the fault that ended the session (with plain line breaks).
    [[nodiscard]] const std::string &faultText() const { return FFaultText; }
    [[nodiscard]] const std::vector<TExpectResult> &expectResults() const { return FExpects; }
    [[nodiscard]] int passedCount() const;
    [[nodiscard]] int failedCount() const;
    // The refused commands and the problems of the input, in order.
    [[nodiscard]] const std::vector<TCommandProblem> &problems() const { return FProblems; }

    // IDebuggerEvents
    void messageBox(const std::string &caption, const std::string &text, bool isError) override;
    void stopWindow(THintMessages message) override;
    void stopWindowText(const std::string &caption, const std::string &text) override;
    void currentLine(int line, std::uint16_t programCounter) override;
    void errorCode(std::uint8_t code) override;
    void variablesRefresh() override { FRefreshed = true; }
    bool restartWarning() override;

    // For a front end that waits for stops itself (the debug adapter): the
    // wait begins before the command that makes the device run; the stop has
    // come once stopSeen, and is complete (the reads after it done) once stopDone.
    void beginWait();
    [[nodiscard]] bool stopSeen() const { return FStopSeen; }
    [[nodiscard]] bool stopDone() const;
    // The program counter of the last stop (0xFFFF for a stop command) and the
    // device's error code there (0: none).
    [[nodiscard]] std::int64_t stopPc() const { return FStopPc; }
    [[nodiscard]] std::uint8_t stopError() const { return FStopError; }
    // A place as a code address; told says whether a refusal was reported (an
    // unknown label or file) when it has none.
    [[nodiscard]] std::optional<std::uint16_t> address(const TDebugPlace &place, bool &told);
    // The line of the script or include file whose code starts at the address.
    [[nodiscard]] TSourcePlace sourcePlace(std::int64_t address) const;
    // A variable's value text as the variables window shows it, read from the
    // device first; nothing (reported) when there is no such variable.
    [[nodiscard]] std::optional<std::string> readValue(const std::string &name, std::optional<TDisplayStyle> style);

private:
    enum class TWait { stopped, timeout, fault };

    void output(const std::string &line) const;
    void error(const std::string &text) const;
    // Tells that the command being executed was refused, and keeps it.
    void refuse(const std::string &text);
    // A problem at a line of the input (0: of the input as a whole): told as
    // SOURCE:LINE: TEXT and kept.
    void inputProblem(int lineNumber, const std::string &text);
    [[nodiscard]] std::string commandPlace(int lineNumber) const;
    void fault(const std::string &text);
    // Lets events run until the device has stopped and the reads after the
    // stop are done, the time is up, or a fault ended the session.
    TWait waitForStop(std::int64_t timeoutMs);
    // Lets events run until done holds or a fault; false when it did not come.
    bool waitFor(const std::function<bool()> &done, std::int64_t timeoutMs);
    // Reports the stop waited for: the stop, the device's error, or timeout.
    void reportStop(TWait result);
    // Reports the stop of a command the device must answer with one: a
    // time-out is a fault of the device.
    void reportAnsweredStop(TWait result);
    [[nodiscard]] bool refusedWhileRunning(const char *message);

    // Places: a command's place as a code address (none when it has none;
    // told says whether a message was given then: an unknown label or file),
    // an address as the text of its line.
    [[nodiscard]] std::optional<std::uint16_t> breakAddress(const TDebugPlace &place);
    [[nodiscard]] std::string lineText(std::int64_t address) const;
    [[nodiscard]] std::string placeText(std::int64_t address) const;

    [[nodiscard]] std::shared_ptr<TDbgVariable> watched(const std::string &name);
    [[nodiscard]] bool readBeyondRefresh(const TVariableSymbol &symbol);

    void breakCommand(const TDebugCommand &command);
    void deleteCommand(const TDebugCommand &command);
    void deleteAll();
    void resumeCommand(TDebugCommandKind kind);
    void resetCommand();
    void pcCommand(const TDebugCommand &command);
    void printCommand(const TDebugCommand &command);
    void setCommand(const TDebugCommand &command);
    void busCommand(const TDebugCommand &command);
    void expectValue(const TDebugCommand &command);
    void expectStopped(const TDebugCommand &command);
    void addResult(const TDebugCommand &command, bool passed, const std::string &got);

    const TLanguage &FLanguage;
    const TSymbolTable &FSymbols;
    const TCode &FCode;
    const TSourceMap &FSourceMap;
    TRunControl *FDebugger = nullptr;
    IEventPump *FPump = nullptr;
    std::int64_t FTimeoutMs = DefaultTimeoutMs;

    bool FFaulted = false;
    std::string FFaultText;
    bool FEnded = false;
    // The last stop report: seen since the wait began, program counter (0xFFFF
    // for a stop command), error code.
    bool FStopSeen = false;
    bool FHaveStop = false;
    std::int64_t FStopPc = 0;
    std::uint8_t FStopError = 0;
    bool FRefreshed = false;
    std::vector<TExpectResult> FExpects;
    std::vector<TCommandProblem> FProblems;
    int FLineNumber = 0;   // of the command being executed (0: not from a line)
    int FCommandLines = 0; // lines read that were meant as commands
};
