#include "debugger/debugsession.h"

#include "compiler/code.h"
#include "debugger/dbgvariable.h"
#include "debugger/dbgvarinput.h"
#include "debugger/runcontrol.h"
#include "debugger/eventpump.h"
#include "foundation/conversions.h"
#include "language/errorlist.h"
#include "language/language.h"
#include "language/symboltable.h"
#include "language/typecodes.h"
#include "precompiler/sourcemap.h"

#include <algorithm>
#include <charconv>

namespace {

// The reads after a stop (watched variables, bus data) have time-outs of their
// own; this bounds a wait that has seen the stop in case they never end.
constexpr std::int64_t ReadsAfterStopMs = 60000;
// The memory refresh after a stop covers the addresses below this one.
constexpr std::int64_t RefreshedMemoryEnd = 0x2000;

const char *const RestartText = "The debugger detected a restart from the gateway.";
const char *const DeviceRunningText = "The device is running; suspend it first.";
const char *const ToggleBreakRunningText = "Can not toggle break while device is running!";

// The text with CR LF and LF CR pairs (and lone CRs) as plain line breaks, without
// a line break at its end.
std::string plainText(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            out += '\n';
            if (i + 1 < text.size() && (text[i + 1] == '\r' || text[i + 1] == '\n') && text[i + 1] != c)
                ++i;
        } else {
            out += c;
        }
    }
    while (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

// A number as values are written: decimal (with sign, fraction, exponent) or
// hexadecimal after "0x"; nothing for any other text.
std::optional<double> numberValue(std::string_view text)
{
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        std::uint64_t value = 0;
        const auto [end, error] = std::from_chars(text.data() + 2, text.data() + text.size(), value, 16);
        if (error != std::errc() || end != text.data() + text.size())
            return std::nullopt;
        return static_cast<double>(value);
    }
    if (!text.empty() && text[0] == '+')
        text.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Equal as numbers when both are numbers, else as texts.
bool sameValue(std::string_view got, std::string_view expected)
{
    const auto a = numberValue(got);
    const auto b = numberValue(expected);
    if (a && b)
        return *a == *b;
    return got == expected;
}

// The whole number a BYTE, WORD or LONG variable holds in the mirror, in decimal.
std::string storedNumber(const TDbgMemory &memory, const TVariableSymbol &symbol)
{
    if (symbol.iTypeHashCode == tcLONG)
        return std::to_string(memory.GetLong(symbol.Value));
    if (symbol.iTypeHashCode == tcWORD)
        return std::to_string(memory.GetWord(symbol.Value));
    return std::to_string(memory.GetByte(symbol.Value));
}

// The last part of a path.
std::string_view baseName(std::string_view path)
{
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

} // namespace

TDebugSession::TDebugSession(const TLanguage &language, const TSymbolTable &symbols, const TCode &code,
                             const TSourceMap &sourceMap)
    : FLanguage(language), FSymbols(symbols), FCode(code), FSourceMap(sourceMap)
{
}

TDebugSession::~TDebugSession() = default;

void TDebugSession::attach(TRunControl &debugger, IEventPump &pump)
{
    FDebugger = &debugger;
    FPump = &pump;
    FDebugger->AddressToLine = [this](std::int64_t address) { return FCode.Address2Line(address); };
    FDebugger->setResetTimeoutMs(FTimeoutMs);
}

void TDebugSession::setTimeoutMs(std::int64_t ms)
{
    FTimeoutMs = ms;
    if (FDebugger)
        FDebugger->setResetTimeoutMs(ms);
}

int TDebugSession::passedCount() const
{
    return static_cast<int>(std::count_if(FExpects.begin(), FExpects.end(), [](const auto &r) { return r.passed; }));
}

int TDebugSession::failedCount() const
{
    return static_cast<int>(FExpects.size()) - passedCount();
}

void TDebugSession::output(const std::string &line) const
{
    if (onOutput)
        onOutput(line);
}

void TDebugSession::error(const std::string &text) const
{
    if (onError)
        onError(plainText(text));
}

std::string TDebugSession::commandPlace(int lineNumber) const
{
    return lineNumber > 0 ? commandSource + ":" + std::to_string(lineNumber) : commandSource;
}

// A refused command does not end the session; the session fails at its end.
void TDebugSession::refuse(const std::string &text)
{
    error(text);
    FProblems.push_back({commandPlace(FLineNumber), plainText(text)});
}

void TDebugSession::inputProblem(int lineNumber, const std::string &text)
{
    const std::string place = commandPlace(lineNumber);
    error(place + ": " + text);
    FProblems.push_back({place, plainText(text)});
}

// The first fault is told; it ends the session.
void TDebugSession::fault(const std::string &text)
{
    if (FFaulted)
        return;
    FFaulted = true;
    FFaultText = plainText(text);
    error(text);
}

// --- what the debugger shows

// In a session every message box reports a failure of the device or the link
// (the connection broke, memory could not be read).
void TDebugSession::messageBox(const std::string &, const std::string &text, bool)
{
    fault(text);
}

void TDebugSession::stopWindow(THintMessages message)
{
    switch (message) {
    case THintMessages::gwStop:
        // The device executed a stop command; the program counter stays.
        FStopSeen = FHaveStop = true;
        FStopPc = StopCommandPc;
        FStopError = 0;
        break;
    case THintMessages::hmStoreFileOK:
        break;
    default:
        fault(std::string(HintMessage(message).text));
        break;
    }
}

void TDebugSession::stopWindowText(const std::string &, const std::string &text)
{
    fault(text);
}

void TDebugSession::currentLine(int, std::uint16_t programCounter)
{
    FStopSeen = FHaveStop = true;
    FStopPc = programCounter;
    FStopError = 0;
}

void TDebugSession::errorCode(std::uint8_t code)
{
    FStopError = code;
}

// A restart that nobody asked for ends the session: the image and the state
// the commands built up are gone.
bool TDebugSession::restartWarning()
{
    fault(RestartText);
    return false;
}

// --- waiting

void TDebugSession::beginWait()
{
    FStopSeen = false;
}

bool TDebugSession::waitFor(const std::function<bool()> &done, std::int64_t timeoutMs)
{
    const std::int64_t start = FPump->nowMs();
    while (!done()) {
        if (FFaulted)
            return false;
        if (FDebugger->link().ConnectionLost()) {
            fault(IDebugLink::ConnectionBrokenText);
            return false;
        }
        if (FPump->nowMs() - start > timeoutMs)
            return false;
        FPump->pump();
    }
    return !FFaulted;
}

bool TDebugSession::stopDone() const
{
    return FStopSeen && FDebugger->AsyncOperations().empty() && !FDebugger->running() && !FDebugger->resetRequest();
}

TDebugSession::TWait TDebugSession::waitForStop(std::int64_t timeoutMs)
{
    const auto stoppedAndRead = [this] { return stopDone(); };
    if (waitFor([this] { return FStopSeen; }, timeoutMs) &&
        waitFor(stoppedAndRead, timeoutMs + ReadsAfterStopMs))
        return TWait::stopped;
    if (FFaulted)
        return TWait::fault;
    if (!FStopSeen)
        return TWait::timeout;
    fault(std::string(HintMessage(THintMessages::hmTimeout).text));
    return TWait::fault;
}

void TDebugSession::reportStop(TWait result)
{
    switch (result) {
    case TWait::timeout:
        output("timeout");
        break;
    case TWait::stopped:
        if (FStopError != 0)
            output(Format("error 0x%2.2X: %s", FStopError, FLanguage.ErrorList().GetError(FStopError).Short.c_str()));
        else
            output("stopped at " + placeText(FStopPc));
        break;
    case TWait::fault:
        break;
    }
}

// A single step, a suspend, a moved program counter and a reset end in a stop
// report however the program goes on; without one the device failed.
void TDebugSession::reportAnsweredStop(TWait result)
{
    if (result == TWait::timeout)
        fault(std::string(HintMessage(THintMessages::hmTimeout).text));
    else
        reportStop(result);
}

bool TDebugSession::refusedWhileRunning(const char *message)
{
    if (!FDebugger->running())
        return false;
    refuse(message);
    return true;
}

// --- places

std::optional<std::uint16_t> TDebugSession::address(const TDebugPlace &place, bool &told)
{
    told = true;
    if (place.isLabel()) {
        const auto *label = dynamic_cast<const TLabelSymbol *>(FSymbols.lookup(place.label, true));
        if (!label) {
            refuse("unknown label " + place.text);
            return std::nullopt;
        }
        return static_cast<std::uint16_t>(label->Value);
    }
    int file = TSourceMap::ScriptFile;
    if (!place.file.empty()) {
        file = -1;
        for (int i = 0; i < FSourceMap.FileCount() && file < 0; ++i)
            if (FSourceMap.FileName(i) == place.file)
                file = i;
        for (int i = 0; i < FSourceMap.FileCount() && file < 0; ++i)
            if (baseName(FSourceMap.FileName(i)) == baseName(place.file))
                file = i;
        if (file < 0) {
            refuse(place.file + " is no file of the script");
            return std::nullopt;
        }
    }
    told = false;
    for (int line : FSourceMap.PrecompiledLines(file, place.line)) {
        const std::int32_t found = FCode.Line2Address(line);
        if (HasCode(found))
            return static_cast<std::uint16_t>(found);
    }
    return std::nullopt;
}

TSourcePlace TDebugSession::sourcePlace(std::int64_t address) const
{
    // The declarations generated for a line's constants stand away from it:
    // their code belongs to no line the user wrote.
    const std::int32_t line = FCode.Address2Line(address);
    const TSourceLine *origin = line == NoLine || line <= 0 ? nullptr : FSourceMap.Line(line);
    if (!origin || origin->Generated)
        return {};
    return FSourceMap.Locate(line);
}

// The line of the script (FILE:LINE for an include file) whose code starts at
// the address; empty when none does.
std::string TDebugSession::lineText(std::int64_t address) const
{
    const TSourcePlace place = sourcePlace(address);
    if (!place.known())
        return {};
    if (place.File == TSourceMap::ScriptFile)
        return std::to_string(place.Line);
    return FSourceMap.FileName(place.File) + ":" + std::to_string(place.Line);
}

// "LINE (0xAAAA)", or "0xAAAA" when no line has the address.
std::string TDebugSession::placeText(std::int64_t address) const
{
    const std::string hex = Format("0x%4.4X", static_cast<unsigned>(address & 0xFFFF));
    const std::string line = lineText(address);
    return line.empty() ? hex : line + " (" + hex + ")";
}

// --- the session

bool TDebugSession::start()
{
    beginWait();
    FDebugger->Execute();
    if (waitForStop(FTimeoutMs) == TWait::timeout)
        fault(std::string(HintMessage(THintMessages::hmTimeout).text));
    FEnded = FFaulted;
    return !FFaulted;
}

void TDebugSession::finish()
{
    if (FDebugger->active() && !FDebugger->link().ConnectionLost())
        FDebugger->actStopDebuggingExecute();
    FEnded = true;
}

bool TDebugSession::executeLine(std::string_view line, int lineNumber)
{
    if (FEnded)
        return false;
    std::optional<TDebugCommand> command;
    try {
        command = ReadDebugCommand(line);
    } catch (const EDebugCommand &problem) {
        ++FCommandLines;
        inputProblem(lineNumber, problem.what());
        return true;
    }
    if (!command)
        return true;
    ++FCommandLines;
    FLineNumber = lineNumber;
    const bool goesOn = execute(*command);
    FLineNumber = 0;
    return goesOn;
}

void TDebugSession::executeCommands(TCommandLineReader &reader)
{
    std::string line;
    for (;;) {
        try {
            if (!reader.next(line))
                break;
        } catch (const EDebugCommand &problem) {
            inputProblem(reader.lineNumber(), problem.what());
            return;
        }
        if (!executeLine(line, reader.lineNumber()))
            return;
    }
    // Lines that are all blank or comments are a mistake (a wrong file, line
    // ends that made one comment of everything); an empty input is not.
    if (!reader.empty() && FCommandLines == 0)
        inputProblem(0, "no command in " + std::to_string(reader.lineNumber()) +
                            (reader.lineNumber() == 1 ? " line" : " lines"));
}

bool TDebugSession::execute(const TDebugCommand &command)
{
    if (FEnded)
        return false;
    switch (command.kind) {
    case TDebugCommandKind::Break: breakCommand(command); break;
    case TDebugCommandKind::Delete: deleteCommand(command); break;
    case TDebugCommandKind::DeleteAll: deleteAll(); break;
    case TDebugCommandKind::Run:
    case TDebugCommandKind::Step:
    case TDebugCommandKind::Suspend: resumeCommand(command.kind); break;
    case TDebugCommandKind::Reset: resetCommand(); break;
    case TDebugCommandKind::Pc: pcCommand(command); break;
    case TDebugCommandKind::Print: printCommand(command); break;
    case TDebugCommandKind::Set: setCommand(command); break;
    case TDebugCommandKind::Bus: busCommand(command); break;
    case TDebugCommandKind::ExpectValue: expectValue(command); break;
    case TDebugCommandKind::ExpectStopped: expectStopped(command); break;
    case TDebugCommandKind::Quit: FEnded = true; break;
    }
    // A restart of the device seen during the command is handled before the
    // next one: it ends the session with the restart's message.
    if (!FFaulted && FDebugger->restartPending())
        waitFor([this] { return !FDebugger->restartPending(); }, FTimeoutMs);
    if (FFaulted)
        FEnded = true;
    return !FEnded;
}

// --- breakpoints and the program counter

// The address of a breakpoint's place; "no code at PLACE" when it has none
// (a place that names nothing has been told already).
std::optional<std::uint16_t> TDebugSession::breakAddress(const TDebugPlace &place)
{
    bool told = false;
    const auto found = address(place, told);
    if (!found && !told) {
        output("no code at " + place.text);
        FProblems.push_back({commandPlace(FLineNumber), "no code at " + place.text});
    }
    return found;
}

void TDebugSession::breakCommand(const TDebugCommand &command)
{
    if (refusedWhileRunning(ToggleBreakRunningText))
        return;
    const auto found = breakAddress(command.place);
    if (!found)
        return;
    if (FDebugger->GetBreakNr(*found) == 0 && FDebugger->UsedBreakpoints() >= TRunControl::BreakpointCount) {
        refuse(Format("All %d breakpoints are in use", TRunControl::BreakpointCount));
        return;
    }
    FDebugger->AddBreak(*found);
    output(Format("breakpoint %d at %s", FDebugger->GetBreakNr(*found), placeText(*found).c_str()));
}

void TDebugSession::deleteCommand(const TDebugCommand &command)
{
    if (refusedWhileRunning(ToggleBreakRunningText))
        return;
    const auto found = breakAddress(command.place);
    if (!found)
        return;
    const int number = FDebugger->GetBreakNr(*found);
    if (number == 0) {
        refuse("No breakpoint at " + command.place.text);
        return;
    }
    FDebugger->DeleteBreak(*found);
    output(Format("deleted breakpoint %d", number));
}

void TDebugSession::deleteAll()
{
    if (refusedWhileRunning(ToggleBreakRunningText))
        return;
    for (int n = 1; n <= TRunControl::BreakpointCount; ++n)
        if (const std::uint32_t at = FDebugger->GetBreakAddress(n); at != TRunControl::FreeBreakpoint)
            FDebugger->DeleteBreak(at);
    output("deleted all breakpoints");
}

void TDebugSession::pcCommand(const TDebugCommand &command)
{
    if (refusedWhileRunning("Can not change PC while device is running!"))
        return;
    bool told = false;
    const auto found = address(command.place, told);
    if (!found) {
        if (!told)
            refuse("Line has no code. Can not set Line as current line.");
        return;
    }
    beginWait();
    FDebugger->ChangePC(*found);
    const TWait result = waitForStop(FTimeoutMs);
    if (result == TWait::stopped)
        output("pc at " + placeText(FStopPc));
    else
        reportAnsweredStop(result);
}

// --- running

// Resume waits for the next stop (a device still running after a time-out is
// waited for again): a program may run on, so its time-out is a result.
// Single step and suspend as the tool buttons do; the device must stop.
void TDebugSession::resumeCommand(TDebugCommandKind kind)
{
    const bool running = FDebugger->running();
    if (kind == TDebugCommandKind::Step && refusedWhileRunning(DeviceRunningText))
        return;
    beginWait();
    if (kind == TDebugCommandKind::Run && !running)
        FDebugger->actContinueExecute();
    else if (kind == TDebugCommandKind::Step)
        FDebugger->actSingleStepExecute();
    else if (kind == TDebugCommandKind::Suspend)
        FDebugger->actStopExecute();
    if (kind == TDebugCommandKind::Run)
        reportStop(waitForStop(FTimeoutMs));
    else
        reportAnsweredStop(waitForStop(FTimeoutMs));
}

// The device restarts, the image is downloaded again and the breakpoints are
// set again; then the device's stop is reported.
void TDebugSession::resetCommand()
{
    if (refusedWhileRunning(DeviceRunningText))
        return;
    beginWait();
    FDebugger->actResetExecute();
    if (FFaulted)
        return;
    output("reset");
    reportAnsweredStop(waitForStop(FTimeoutMs));
}

// --- variables and bus data

std::shared_ptr<TDbgVariable> TDebugSession::watched(const std::string &name)
{
    for (const auto &variable : FDebugger->WatchVariables())
        if (SameText(variable->VarName, name))
            return variable;
    auto variable = std::make_shared<TDbgVariable>(FDebugger->Memory(), FDebugger->SymbolTable());
    variable->VarName = FDebugger->SymbolTable().lookup(name, true)->Name;
    FDebugger->AddVariable(variable);
    return variable;
}

std::optional<std::string> TDebugSession::readValue(const std::string &name, std::optional<TDisplayStyle> style)
{
    const auto *symbol = dynamic_cast<const TVariableSymbol *>(FDebugger->SymbolTable().lookup(name, true));
    if (!symbol) {
        refuse("Selected text is not a variable.");
        return std::nullopt;
    }
    const auto variable = watched(name);
    FRefreshed = false;
    FDebugger->MemoryRefresh();
    if (FFaulted || !FRefreshed || !readBeyondRefresh(*symbol))
        return std::nullopt;
    const TDisplayStyle shown = style.value_or(variable->Style);
    if (shown == TDisplayStyle::dsFloat && symbol->iTypeHashCode != tcFLOAT && symbol->iTypeHashCode != tcLONG) {
        refuse(name + " has no float form");
        return std::nullopt;
    }
    return variable->GetMvString(shown);
}

// The memory refresh reads the addresses up to 0x1FFF only; what the variable
// holds above them is read here, so that its value (and a write of the whole
// variable) never rests on stale bytes of the mirror.
bool TDebugSession::readBeyondRefresh(const TVariableSymbol &symbol)
{
    const std::int64_t end = std::min<std::int64_t>(symbol.Value + symbol.Size, TDbgMemory::MemorySize);
    for (std::int64_t at = std::max<std::int64_t>(symbol.Value, RefreshedMemoryEnd); at < end; at += 32) {
        const auto count = static_cast<std::uint16_t>(std::min<std::int64_t>(32, end - at));
        if (!FDebugger->link().ReadMemory(static_cast<std::uint16_t>(at), count)) {
            // A restart is told by its own handling.
            if (FDebugger->link().OperationState() != TOperationState::oRestart)
                fault(IDebugLink::MemoryReadErrorText(at, count));
            return false;
        }
    }
    return true;
}

void TDebugSession::printCommand(const TDebugCommand &command)
{
    if (refusedWhileRunning(DeviceRunningText))
        return;
    if (const auto value = readValue(command.name, command.style))
        output(command.name + " = " + *value);
}

// The value is read, changed in the memory mirror by the variable editor's
// rules, the whole variable written to the device and read back.
void TDebugSession::setCommand(const TDebugCommand &command)
{
    if (refusedWhileRunning(DeviceRunningText))
        return;
    if (!readValue(command.name, std::nullopt))
        return;
    const auto variable = watched(command.name);
    const auto *symbol = dynamic_cast<const TVariableSymbol *>(variable->Symbol());
    const TVariableInput input = StoreVariableText(FDebugger->Memory(), *symbol, variable->Style, command.value);
    if (!input.message.empty())
        refuse(input.message);
    if (input.outcome == TVariableInputOutcome::Refused || input.outcome == TVariableInputOutcome::Failed)
        return;
    if (input.cut)
        error(Format("set: %s does not fit a %s; stored %s", command.value.c_str(), symbol->GetTypeString().c_str(),
                     storedNumber(FDebugger->Memory(), *symbol).c_str()));
    FRefreshed = false;
    FDebugger->WriteSingleVariable(*symbol);
    if (!waitFor([this] { return FRefreshed; }, FTimeoutMs + ReadsAfterStopMs)) {
        fault(IDebugLink::MemoryReadErrorText(symbol->Value, 32));
        return;
    }
    if (!readBeyondRefresh(*symbol))
        return;
    output(command.name + " = " + variable->GetValueString());
}

// The fieldbus data window's row, read from the device (decimal unless a style is given).
void TDebugSession::busCommand(const TDebugCommand &command)
{
    if (refusedWhileRunning(DeviceRunningText))
        return;
    FDebugger->ReadBusData();
    if (FFaulted)
        return;
    if (FDebugger->link().OperationState() == TOperationState::oRestart)
        return; // told by the restart's handling
    if (FDebugger->link().OperationState() != TOperationState::oOK) {
        fault(std::string(HintMessage(THintMessages::hmErrorUpdateBusdata).text));
        return;
    }
    output("In\t" + std::to_string(FDebugger->link().GetBusInLength()) + "\t" +
           FDebugger->link().GetBusInDataString(command.style.value_or(TDisplayStyle::dsDez)));
}

// --- expectations

void TDebugSession::addResult(const TDebugCommand &command, bool passed, const std::string &got)
{
    TExpectResult result;
    result.number = static_cast<int>(FExpects.size()) + 1;
    result.text = ExpectText(command);
    result.passed = passed;
    result.got = passed ? std::string() : got;
    if (passed)
        output(Format("ok %d - %s", result.number, result.text.c_str()));
    else
        output(Format("not ok %d - %s (got %s)", result.number, result.text.c_str(), got.c_str()));
    FExpects.push_back(std::move(result));
}

void TDebugSession::expectValue(const TDebugCommand &command)
{
    if (FDebugger->running()) {
        addResult(command, false, "device running");
        return;
    }
    if (!dynamic_cast<const TVariableSymbol *>(FDebugger->SymbolTable().lookup(command.name, true))) {
        addResult(command, false, "No variable");
        return;
    }
    const auto value = readValue(command.name, std::nullopt);
    if (!value)
        return; // a fault, told already
    const std::string got(Trimmed(*value));
    addResult(command, sameValue(got, Trimmed(command.value)), got);
}

// The last stop was at the place: at a line of the script that the stop's
// address belongs to, or at the address of a label (or on its line).
void TDebugSession::expectStopped(const TDebugCommand &command)
{
    if (!FHaveStop) {
        addResult(command, false, "nothing");
        return;
    }
    const TSourcePlace stop = sourcePlace(FStopPc);
    const auto sameLine = [&stop](const TSourcePlace &place) {
        return stop.known() && place.known() && place.File == stop.File && place.Line == stop.Line;
    };
    bool passed = false;
    if (command.place.isLabel()) {
        bool told = false;
        if (const auto at = address(command.place, told))
            passed = *at == FStopPc || sameLine(sourcePlace(*at));
    } else if (stop.known() && stop.Line == command.place.line) {
        const std::string &file = FSourceMap.FileName(stop.File);
        passed = command.place.file.empty() ? stop.File == TSourceMap::ScriptFile
                                            : file == command.place.file || baseName(file) == baseName(command.place.file);
    }
    const std::string line = lineText(FStopPc);
    addResult(command, passed, line.empty() ? Format("0x%4.4X", static_cast<unsigned>(FStopPc)) : line);
}
