// Feeds the debugger's receive dispatcher a long device stream with time
// passing between its chunks, while the debugger downloads, uploads, resets,
// steps or sits idle in a debugging run. A small input describes a long
// stream: each record is a chunk repeated many times with a pause before each
// repetition, so a device that keeps restarting or streams for minutes is
// reachable. Besides memory errors it catches waits that nest without bound
// (receive handling that re-enters a wait that receives again) and waits that
// do not end at their deadline.
//
// Input: scenario byte, flags byte, then records of
//   pause   virtual ms before each repetition (0-199; 200-255: (n - 199) * 100 ms)
//   repeat  repetitions (0-127: n + 1; 128-255: (n - 127) * 64)
//   length  chunk bytes (n % 64 + 1), followed by the chunk
#include "compiler/eerom.h"
#include "language/language.h"
#include "language/symboltable.h"
#include "language/typecodes.h"
#include "debugger/dbgvariable.h"
#include "debugger/debugger.h"
#include "debugger/debuggerevents.h"
#include "debugger/eventpump.h"
#include "debugger/serialport.h"
#include "fuzzdevice.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace {

// Waits nest legitimately two or three deep (an action's wait, a queued
// follow-up's wait inside it); anything near this is receive handling that
// re-enters itself.
constexpr int MaxPumpDepth = 16;
// The stream is cut off after this much virtual time or this many bytes.
constexpr std::int64_t MaxStreamMs = 5 * 60 * 1000;
constexpr std::size_t MaxStreamBytes = 256 * 1024;
// The longest any operation may go on after the stream ended: far more than
// the longest time-out (a reset's 50 s, a download's 20 ms per byte).
constexpr std::int64_t MaxOverrunMs = 10 * 60 * 1000;

[[noreturn]] void Fail(const char *what)
{
    std::fprintf(stderr, "fuzz_receive_stream: %s\n", what);
    std::abort();
}

// One chunk of the device stream and when it is due.
struct TChunk {
    std::int64_t dueMs;
    std::span<const std::uint8_t> bytes;
};

// Cuts the records into a time-ordered list of chunks.
std::deque<TChunk> ParseStream(std::span<const std::uint8_t> data)
{
    std::deque<TChunk> chunks;
    std::int64_t at = 0;
    std::size_t total = 0;
    std::size_t i = 0;
    while (i + 3 <= data.size()) {
        const std::uint8_t pause = data[i];
        const std::uint8_t repeat = data[i + 1];
        const std::size_t length = data[i + 2] % 64 + 1;
        i += 3;
        if (i + length > data.size())
            break;
        const auto bytes = data.subspan(i, length);
        i += length;
        const std::int64_t pauseMs = pause < 200 ? pause : (pause - 199) * 100;
        const int times = repeat < 128 ? repeat + 1 : (repeat - 127) * 64;
        for (int n = 0; n < times; ++n) {
            at += pauseMs;
            total += length;
            if (at > MaxStreamMs || total > MaxStreamBytes)
                return chunks;
            chunks.push_back({at, bytes});
        }
    }
    return chunks;
}

// Virtual milliseconds; every pump hands the chunks that are due to the port
// and checks how deep waits nest and how long the operation runs.
class FuzzPump : public TFuzzPump {
public:
    void pump() override
    {
        struct TDepth {
            int &depth;
            explicit TDepth(int &d) : depth(d)
            {
                if (++depth > MaxPumpDepth)
                    Fail("waits nest without bound");
            }
            ~TDepth() { --depth; }
        } nesting{depth};
        if (now + 1 > deadline)
            Fail("a wait or the queued work did not end by its deadline");
        step();
    }

    std::int64_t deadline = 0;
    int depth = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    const std::uint8_t scenario = data[0] % 8;
    const std::uint8_t flags = data[1];
    std::deque<TChunk> chunks = ParseStream(std::span(data + 2, size - 2));
    const std::int64_t streamEnd = chunks.empty() ? 0 : chunks.back().dueMs;

    TLanguage language;
    TSymbolTable symbols;
    TConnectedDevice connected;
    if (flags & 2) {
        auto variable = std::make_unique<TVariableSymbol>("v");
        variable->Value = 0x40;
        variable->Size = 40;
        variable->iTypeHashCode = tcBUFFER;
        symbols.add(std::move(variable));
    }

    FuzzPump pump;
    pump.deadline = streamEnd + MaxOverrunMs;
    TFuzzPort port;
    TFuzzEvents events;
    events.answer = flags & 1;
    TEEROM image;
    FillFuzzImage(image);
    {
        TDebugger debugger(language, symbols, connected, port, pump, events);
        debugger.Initialize();
        debugger.setImage(&image);
        debugger.AddressToLine = [](std::int64_t address) { return static_cast<std::int32_t>(address); };
        if (flags & 2) {
            auto watched = std::make_shared<TDbgVariable>(debugger.Memory(), debugger.SymbolTable());
            watched->VarName = "v";
            debugger.AddVariable(watched);
        }
        pump.onTick = [&] {
            while (!chunks.empty() && chunks.front().dueMs <= pump.now) {
                const auto bytes = chunks.front().bytes;
                chunks.pop_front();
                port.onReceive(bytes);
            }
        };
        switch (scenario) {
        case 0: break;
        case 1: debugger.transfer().SafeBinaryUpload(false); break;
        case 2: debugger.transfer().SafeBinaryDownload(true); break;
        case 3:
            debugger.Execute();
            debugger.actResetExecute();
            break;
        case 4:
            debugger.Execute();
            debugger.actSingleStepExecute();
            break;
        case 5: debugger.MemoryRefresh(); break;
        case 6: debugger.actProgramScriptExecute(); break;
        case 7:
            debugger.Execute();
            debugger.actStartExecute();
            break;
        }
        // The main loop until the stream is used up and the queued work is done.
        while (!chunks.empty() || !pump.posted.empty())
            pump.pump();
        pump.onTick = nullptr;
    }
    // Calls the debugger posted are dropped safely once it is gone.
    pump.drain();
    return 0;
}
