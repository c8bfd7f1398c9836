/*
 * Reads a watched variable's value: each call looks the name up in the symbol table, and if it
 * names a variable, formats the mirror bytes at its address with the memory size its type code
 * maps to.
 */
#include "debugger/dbgvariable.h"

#include "language/symboltable.h"
#include "language/typecodes.h"

// Any type code other than LONG, WORD, FLOAT and BUFFER is read as a single byte.
TMemSize MemSizeOfType(std::uint32_t typeCode)
{
    switch (typeCode) {
    case tcLONG: return TMemSize::msLong;
    case tcWORD: return TMemSize::msWord;
    case tcFLOAT: return TMemSize::msFloat;
    case tcBUFFER: return TMemSize::msBuffer;
    default: return TMemSize::msByte;
    }
}

TSymbol *TDbgVariable::Symbol() const
{
    return FSymbols->lookup(VarName, true);
}

std::int32_t TDbgVariable::GetSize() const
{
    const auto *variable = dynamic_cast<const TVariableSymbol *>(Symbol());
    return variable ? variable->Size : -1;
}

std::string TDbgVariable::GetValueString() const
{
    return valueText(Style);
}

std::string TDbgVariable::GetMvString(TDisplayStyle style) const
{
    return valueText(style);
}

std::string TDbgVariable::valueText(TDisplayStyle style) const
{
    const auto *variable = dynamic_cast<const TVariableSymbol *>(Symbol());
    if (!variable)
        return "No variable";
    return Memory->Text(variable->Value, MemSizeOfType(variable->iTypeHashCode), style, variable->Size);
}
