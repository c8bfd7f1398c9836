// Feeds arbitrary device bytes to the debugger's receive dispatcher while it
// is idle, waits for a memory, bus or upload reply, downloads, resets or runs
// a memory refresh. Whatever the device sends, nothing may crash, read or
// write outside a buffer, or wait without end.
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
#include <deque>
#include <functional>
#include <memory>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 3)
        return 0;
    const std::uint8_t state = data[0] % 8;
    const std::size_t chunk = 1 + data[1] % 64;
    std::span<const std::uint8_t> rest(data + 3, size - 3);

    TLanguage language;
    TSymbolTable symbols;
    TConnectedDevice connected;
    auto variable = std::make_unique<TVariableSymbol>("v");
    variable->Value = (data[2] & 0x7F) * 64;
    variable->Size = 1 + data[2] % 70;
    variable->iTypeHashCode = tcBUFFER;
    symbols.add(std::move(variable));

    TFuzzPump pump;
    TFuzzPort port;
    TFuzzEvents events;
    events.answer = data[2] & 1;
    TEEROM image;
    FillFuzzImage(image);
    {
        TDebugger debugger(language, symbols, connected, port, pump, events);
        debugger.Initialize();
        debugger.setImage(&image);
        debugger.AddressToLine = [](std::int64_t address) { return static_cast<std::int32_t>(address); };
        auto watched = std::make_shared<TDbgVariable>(debugger.Memory(), debugger.SymbolTable());
        watched->VarName = "v";
        debugger.AddVariable(watched);

        std::size_t at = 0;
        pump.onTick = [&] {
            if (at < rest.size()) {
                const std::size_t n = std::min(chunk, rest.size() - at);
                const auto piece = rest.subspan(at, n);
                at += n;
                port.onReceive(piece);
            }
        };
        switch (state) {
        case 0: break;
        case 1: debugger.protocol().ReadMemory(0x7FF0, 32); break;
        case 2: debugger.ReadBusData(); break;
        case 3: debugger.transfer().SafeBinaryUpload(false); break;
        case 4: debugger.transfer().SafeBinaryDownload(true); break;
        case 5:
            debugger.Execute();
            debugger.actResetExecute();
            break;
        case 6:
            debugger.Execute();
            debugger.actSingleStepExecute();
            break;
        case 7: debugger.MemoryRefresh(); break;
        }
        // The main loop until the input is used up and the queued work is done.
        for (int i = 0; i < 200000 && (at < rest.size() || !pump.posted.empty()); ++i)
            pump.pump();
        pump.onTick = nullptr;
    }
    // Calls the debugger posted are dropped safely once it is gone.
    pump.drain();
    return 0;
}
