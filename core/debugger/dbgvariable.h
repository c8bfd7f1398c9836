#pragma once
// A watched variable: a name the user gave, its display style, and its value
// read from the debugger's memory mirror through the symbol table.
#include "debugger/dbgmemory.h"

#include <cstdint>
#include <string>

class TSymbol;
class TSymbolTable;

class TDbgVariable {
public:
    // A variable read from the memory mirror and found in the symbol table.
    TDbgVariable(const TDbgMemory &memory, const TSymbolTable &symbols) : Memory(&memory), FSymbols(&symbols) {}
    virtual ~TDbgVariable() = default;

    // The symbol's Size, or -1 without a symbol.
    [[nodiscard]] virtual std::int32_t GetSize() const;
    // "No variable" unless the name is a variable; else its value in Style.
    [[nodiscard]] virtual std::string GetValueString() const;
    // The value in the given style (memory view).
    [[nodiscard]] std::string GetMvString(TDisplayStyle style) const;
    // The symbol of VarName, or none: looked up in the symbol table each time,
    // so a recompilation never leaves a stale one behind.
    [[nodiscard]] TSymbol *Symbol() const;

    const TDbgMemory *Memory;
    std::string VarName;
    TDisplayStyle Style = TDisplayStyle::dsDez;

private:
    [[nodiscard]] std::string valueText(TDisplayStyle style) const;

    const TSymbolTable *FSymbols;
};

// The memory size that a variable's type code is read with.
[[nodiscard]] TMemSize MemSizeOfType(std::uint32_t typeCode);
