#pragma once
// Test link for the debugger: the simulated gateway on the simulator's port and
// pump, or a scripted port on a virtual-clock pump that replays device bytes,
// and a recorder of everything the debugger shows.
#include "debugger/debugger.h"
#include "debugger/debuggerevents.h"
#include "debugger/eventpump.h"
#include "debugger/serialport.h"
#include "language/devicemanager.h"
#include "language/language.h"
#include "language/symboltable.h"
#include "sim/simdevice.h"
#include "sim/simport.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

// Each pump() is one virtual millisecond: the device side runs, its bytes are
// delivered, then the calls posted before this pump run. It keeps the deepest
// nesting of pumps (a wait inside a wait), the stack that nesting took and
// the longest an outermost pump (the main loop) was held up.
class TTestPump : public IEventPump {
public:
    void pump() override
    {
        const char here = 0;
        const auto address = reinterpret_cast<std::uintptr_t>(&here);
        if (depth == 0)
            outermost = address;
        struct TDepth {
            TTestPump &pump;
            std::int64_t start;
            explicit TDepth(TTestPump &p) : pump(p), start(p.now) { ++pump.depth; }
            ~TDepth()
            {
                if (--pump.depth == 0)
                    pump.longestMs = std::max(pump.longestMs, pump.now - start);
            }
        } nesting{*this};
        maxDepth = std::max(maxDepth, depth);
        if (outermost > address)
            maxStackBytes = std::max<std::int64_t>(maxStackBytes, static_cast<std::int64_t>(outermost - address));
        ++pumps;
        now += 1;
        std::size_t n = posted.size();
        if (onTick)
            onTick();
        while (n-- > 0 && !posted.empty()) {
            auto call = std::move(posted.front());
            posted.pop_front();
            call();
        }
    }
    std::int64_t nowMs() const override { return now; }
    void post(std::function<void()> call) override { posted.push_back(std::move(call)); }
    void sleep(std::int64_t ms) override { now += ms; slept += ms; }

    // The main loop for ms virtual milliseconds.
    void runFor(std::int64_t ms)
    {
        for (std::int64_t i = 0; i < ms; ++i)
            pump();
    }

    std::int64_t now = 0;
    std::int64_t slept = 0;
    std::int64_t pumps = 0;
    int depth = 0;
    int maxDepth = 0;
    std::uintptr_t outermost = 0;
    std::int64_t maxStackBytes = 0; // between the outermost pump and the deepest one
    std::int64_t longestMs = 0;
    std::deque<std::function<void()>> posted;
    std::function<void()> onTick;
};

// Bytes written go to the far end; scripted bytes arrive when their time comes.
class TTestPort : public ISerialPort {
public:
    void open(const TPortSettings &) override { opened = true; }
    void close() override { opened = false; }
    bool isOpen() const override { return opened; }
    void putChar(std::uint8_t b) override
    {
        if (failWrites || gone)
            throw std::runtime_error("write failed");
        written += static_cast<char>(b);
        if (onWrite)
            onWrite(std::string(1, static_cast<char>(b)));
    }
    void putString(std::string_view s) override
    {
        if (failWrites || gone)
            throw std::runtime_error("write failed");
        written += s;
        if (onWrite)
            onWrite(std::string(s));
    }
    void flushIn() override { ++flushedIn; }
    void flushOut() override { ++flushedOut; }
    bool lost() const override { return gone; }

    // Hands bytes to the debugger as one receive event.
    void deliver(std::string_view bytes)
    {
        if (onReceive && !bytes.empty())
            onReceive({reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size()});
    }

    bool opened = true;
    bool failWrites = false;
    bool gone = false; // the port went away: writes fail and lost() says so
    std::string written;
    int flushedIn = 0;
    int flushedOut = 0;
    std::function<void(const std::string &)> onWrite;
};

// Everything the debugger shows, in order, as short texts.
class TEventRecorder : public IDebuggerEvents {
public:
    void traceLine(const std::string &line) override { trace.push_back(line); }
    void terminalLine(const std::string &line) override { terminal.push_back(line); }
    void terminalChar(std::uint8_t b) override { terminalChars += static_cast<char>(b); }
    void messageBox(const std::string &caption, const std::string &text, bool) override
    {
        boxes.push_back(text);
        log.push_back("box:" + text);
        if (onMessageBox)
            onMessageBox(text);
    }
    void stopWindow(THintMessages message) override
    {
        stops.push_back(message);
        log.push_back("stop:" + std::string(HintMessage(message).caption));
    }
    void stopWindowText(const std::string &caption, const std::string &text) override
    {
        log.push_back("stoptext:" + caption);
        stopTexts.push_back(text);
    }
    void stateText(const std::string &text) override { states.push_back(text); }
    void currentLine(int line, std::uint16_t pc) override { lines.push_back(line); }
    void errorCode(std::uint8_t code) override { errorCodes.push_back(code); }
    void toggleErrorPanel() override { ++errorToggles; }
    void sound() override { ++beeps; }
    void progressShow(const std::string &label, int, int maximum) override
    {
        progressLabels.push_back(label);
        progressMax = maximum;
    }
    void progressLabel(const std::string &label) override { progressLabels.push_back(label); }
    void variableEditorRunning(bool running) override { log.push_back(running ? "editor:1" : "editor:0"); }
    void variablesRefresh() override { ++variableRefreshes; }
    void busDataRefresh() override { ++busRefreshes; }
    void breakpointList(const std::vector<TBreakpointRow> &rows) override { breakRows = rows; }
    bool restartWarning() override
    {
        ++restartWarnings;
        if (onRestartWarning)
            onRestartWarning();
        return downloadAgain;
    }
    void runStateChanged(TRunState state) override { runStates.push_back(state); }
    void onStop() override { ++stops_; }
    void valueHint(const std::vector<std::string> &hint) override { hintLines = hint; }
    void closeValueHint() override { ++hintCloses; }

    std::vector<std::string> trace, terminal, boxes, states, log, stopTexts, progressLabels, hintLines;
    std::vector<THintMessages> stops;
    std::vector<int> lines;
    std::vector<std::uint8_t> errorCodes;
    std::vector<TBreakpointRow> breakRows;
    std::vector<TRunState> runStates;
    std::string terminalChars;
    int errorToggles = 0, beeps = 0, variableRefreshes = 0, busRefreshes = 0, restartWarnings = 0, stops_ = 0,
        hintCloses = 0, progressMax = 0;
    bool downloadAgain = true;
    std::function<void(const std::string &)> onMessageBox;
    std::function<void()> onRestartWarning;
};

// A debugger on a scripted port: the test decides what the device sends.
struct TScriptedLink {
    TScriptedLink()
    {
        pump.onTick = [this] {
            while (!due.empty() && due.front().first <= pump.now) {
                const std::string bytes = due.front().second;
                due.pop_front();
                port.deliver(bytes);
            }
        };
        debugger.Initialize();
    }
    // Device bytes that arrive in `afterMs` virtual milliseconds.
    void answerAfter(std::int64_t afterMs, std::string bytes) { due.emplace_back(pump.now + afterMs, std::move(bytes)); }

    TTestPump pump;
    TTestPort port;
    TEventRecorder events;
    TLanguage language;
    TSymbolTable symbols;
    TConnectedDevice connected;
    TDebugger debugger{language, symbols, connected, port, pump, events};
    std::deque<std::pair<std::int64_t, std::string>> due;
};

// Whether the protocol has left the message it was in. A byte it sends is
// traced (not so while a download runs) ...
template <class Link>
bool SendsTraced(Link &link)
{
    const std::size_t traced = link.events.trace.size();
    link.debugger.protocol().SendChar('?');
    return link.events.trace.size() > traced && link.events.trace.back() == "-->?";
}
// ... and a status character it receives is read as one (not so inside a
// reply or an upload).
inline bool ReadsStatusChars(TScriptedLink &link)
{
    link.port.deliver("T");
    return link.debugger.protocol().StatusChar() == 'T';
}

// A debugger talking to the simulated gateway through the simulator's port,
// on the simulator's pump (calls posted by a receive event run in the next pump).
struct TSimTestLink {
    explicit TSimTestLink(const TSimConfig &config = {}) : device(config)
    {
        port.open({"simulator"});
        pump.attach(port);
        debugger.Initialize();
    }

    TSimDevice device;
    TSimPump pump;
    TSimPort port{device, pump};
    TEventRecorder events;
    TLanguage language;
    TSymbolTable symbols;
    TConnectedDevice connected;
    TDebugger debugger{language, symbols, connected, port, pump, events};
};
