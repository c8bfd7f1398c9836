// Reads arbitrary bytes as the command lines of a debugging session (split at
// any line end): each line is a command or refused with its message, never
// anything else; the value of
// every "set" goes through the input rules for each kind of variable, which
// store inside the variable or refuse and leave the mirror as it was.
#include "debugger/dbgvarinput.h"
#include "debugger/debugcommand.h"
#include "language/symboltable.h"
#include "language/typecodes.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

constexpr std::int64_t At = 0x100;
constexpr std::int64_t Guard = 8;

// The value into a variable of each type and style; the bytes around it stay.
void storeEverywhere(std::string_view value)
{
    static constexpr std::uint32_t Types[] = {tcBYTE, tcWORD, tcLONG, tcFLOAT, tcBUFFER};
    static constexpr TDisplayStyle Styles[] = {TDisplayStyle::dsDez, TDisplayStyle::dsHex, TDisplayStyle::dsAscii,
                                               TDisplayStyle::dsFloat};
    for (std::uint32_t type : Types)
        for (TDisplayStyle style : Styles) {
            TDbgMemory memory;
            TVariableSymbol symbol("Value");
            symbol.Value = At;
            symbol.iTypeHashCode = type;
            symbol.Size = type == tcBUFFER ? 5 : type == tcWORD ? 2 : type == tcBYTE ? 1 : 4;
            for (std::int64_t i = At - Guard; i < At + symbol.Size + Guard; ++i)
                memory.SetByte(i, 0xA5);
            const TVariableInputOutcome outcome = StoreVariableText(memory, symbol, style, value).outcome;
            const bool stored =
                outcome == TVariableInputOutcome::Stored || outcome == TVariableInputOutcome::StoredInPart;
            for (std::int64_t i = At - Guard; i < At + symbol.Size + Guard; ++i) {
                const bool inside = i >= At && i < At + symbol.Size;
                if ((!inside || !stored) && memory.GetByte(i) != 0xA5)
                    __builtin_trap(); // written outside the variable, or despite the refusal
            }
        }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    std::size_t pos = 0;
    TCommandLineReader reader([&] { return pos < size ? data[pos++] : -1; });
    std::string line;
    for (;;) {
        try {
            if (!reader.next(line))
                break;
        } catch (const EDebugCommand &) {
            break;
        }
        try {
            const auto command = ReadDebugCommand(line);
            if (!command)
                continue;
            (void)ExpectText(*command);
            if (command->kind == TDebugCommandKind::Set)
                storeEverywhere(command->value);
        } catch (const EDebugCommand &) {
        }
    }
    return 0;
}
