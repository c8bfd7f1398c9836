// Pointer operands and MINTYPE: sub-items that write variable addresses in pass 2.
#include "compiler/codeitems.h"

#include "compiler/compilation.h"
#include "compiler/eerom.h"
#include "language/symboltable.h"
#include "language/typecodes.h"
#include "foundation/conversions.h"
#include "language/scriptitemlist.h"

#include <initializer_list>
#include <stdexcept>
#include <string_view>

namespace {

// Messages about a wider variable used through a narrower pointer (and back).
constexpr const char *ByteFromLong =
    "\r\nhigher 3 bytes of variable %s are not changed \r\nbecause variable is of type \"LONG\" and required type is \"Byte\"";
constexpr const char *ByteFromWord =
    "higher byte of variable %s is not changed \r\nbecause variable is of type \"Word\" and required type is \"Byte\"";
constexpr const char *WordFromLong =
    "\r\nhigher 2 bytes of variable %s are not changed \r\nbecause variable is of type \"LONG\" and required type is \"WORD\"";
constexpr const char *WordFromByte =
    "higher byte of variable %s may be changed \r\nbut is not evaluated in any further operations, \r\nbecause required "
    "type is \"WORD\" and variable type is \"Byte\".";
constexpr const char *LongFromWord = "Use a word variable as a long value ; it's normaly NOT safe.";
constexpr const char *LongFromByte = "Use a byte or buffer variable as a long value; it's normaly NOT safe.";
constexpr const char *ByteFromLongParameter = "higher 3 bytes of variable %s are not changed \r\nbecause variable is of "
                                              "type \"LONG\" and required type is \"BYTE\" (Parameter \"%s\")";

enum TMessageKind { mkWarning, mkNote };

struct TPointerAdjustment {
    std::uint32_t pointerKind;  // BPTR, WPTR or LPTR
    std::uint32_t variableType; // declared type of the variable
    int offset;                 // added to the address: the device reaches the low-order bytes
    TMessageKind kind;
    const char *message;        // %s is the variable's name
};

// Variables are big-endian in user RAM, so a narrower access points into the
// low-order end of a wider variable and a wider access starts before a narrower one.
constexpr TPointerAdjustment PointerAdjustments[] = {
    {tcBPTR, tcLONG, +3, mkWarning, ByteFromLong},
    {tcBPTR, tcWORD, +1, mkWarning, ByteFromWord},
    {tcWPTR, tcLONG, +2, mkWarning, WordFromLong},
    {tcWPTR, tcBYTE, -1, mkNote, WordFromByte},
    {tcWPTR, tcBUFFER, -1, mkNote, WordFromByte},
    {tcLPTR, tcWORD, -2, mkWarning, LongFromWord},
    {tcLPTR, tcBYTE, -3, mkWarning, LongFromByte},
    {tcLPTR, tcBUFFER, -3, mkWarning, LongFromByte},
};

// The message with each "%s" replaced by the next of the names (the messages
// above hold no other conversions); a name stops at a NUL character, as it
// would in a printf format.
std::string WithNames(std::string_view message, std::initializer_list<std::string_view> names)
{
    std::string text;
    text.reserve(message.size() + 64);
    for (std::string_view name : names) {
        const std::size_t at = message.find("%s");
        if (at == std::string_view::npos)
            break;
        text += message.substr(0, at);
        text += name.substr(0, name.find('\0'));
        message.remove_prefix(at + 2);
    }
    text += message;
    return text;
}

void report(const TCompilation &compilation, TMessageKind kind, const std::string &text)
{
    if (kind == mkNote)
        compilation.CompilerNote(text);
    else
        compilation.CompilerWarning(text);
}

// Operand size 1, 2 or 4 as a type code; 0 for any other size.
std::uint32_t typeOfSize(std::uint32_t size)
{
    switch (size) {
    case 1:
        return tcBYTE;
    case 2:
        return tcWORD;
    case 4:
        return tcLONG;
    default:
        return 0;
    }
}

} // namespace

TPointerCodeItem::TPointerCodeItem(TCodeItem *owner, std::uint32_t kind) : TSubCodeItem(owner), FKind(kind)
{
    if (kind == tcSPTR)
        hDestinationType = tcBYTE;
}

TBPTRCodeItem::TBPTRCodeItem(TCodeItem *owner) : TPointerCodeItem(owner, tcBPTR) {}
TWPTRCodeItem::TWPTRCodeItem(TCodeItem *owner) : TPointerCodeItem(owner, tcWPTR) {}
TLPTRCodeItem::TLPTRCodeItem(TCodeItem *owner) : TPointerCodeItem(owner, tcLPTR) {}
TSPTRCodeItem::TSPTRCodeItem(TCodeItem *owner) : TPointerCodeItem(owner, tcSPTR) {}
TXPTRCodeItem::TXPTRCodeItem(TCodeItem *owner) : TPointerCodeItem(owner, tcXPTR) {}

const char *TPointerCodeItem::KindWord() const
{
    switch (FKind) {
    case tcBPTR:
        return "BPTR";
    case tcWPTR:
        return "WPTR";
    case tcLPTR:
        return "LPTR";
    case tcSPTR:
        return "SPTR";
    default:
        return "XPTR";
    }
}

// Binds the variable the line named. An element that carries a constant text
// instead binds no variable. XPTR also takes its destination type from the
// element that the syntax rule names as its dependency.
void TPointerCodeItem::pass1(TEEROM &)
{
    FElementName = fValue;
    iSymbol = lookupSymbol(fValue);
    FVariable = iSymbol ? iSymbol->Variable : nullptr;
    FVariableGeneration = static_cast<std::uint32_t>(compilation().SymbolTable().Generation());
    if (iSymbol) {
        if (FKind == tcXPTR) {
            VariableName = intern(iSymbol->ReferenceValue);
            TypeDependencySymbol = intern(iSymbol->ParamName);
            if (const TSymbol *dependency = lookupSymbol(TypeDependencySymbol)) {
                hDestinationType = dependency->iTypeHashCode;
                TypeDependencyVariable = intern(dependency->ReferenceValue);
            }
            if (!iSymbol->StringValue.empty())
                fValue = intern(iSymbol->StringValue);
        } else if (!iSymbol->StringValue.empty()) {
            fValue = intern(iSymbol->StringValue);
        } else {
            VariableName = intern(iSymbol->ReferenceValue);
        }
        fBufferOffset = static_cast<std::uint16_t>(iSymbol->Index & 0xFFFF);
    }
    if (FKind == tcWPTR && !TypeDependencySymbol.empty()) {
        iSymbol = lookupSymbol(TypeDependencySymbol);
        TypeDependencyVariable = iSymbol ? intern(iSymbol->ReferenceValue) : std::string_view();
    }
}

// Names are unique ignoring case and symbols stay until the table is cleared,
// so the variable found in matching is the one a look-up would find.
const TSymbol *TPointerCodeItem::boundVariable() const
{
    if (FVariable && FVariableGeneration == static_cast<std::uint32_t>(compilation().SymbolTable().Generation()) &&
        TNoCaseEqual{}(FVariable->Name, VariableName))
        return FVariable;
    return lookupSymbol(VariableName);
}

// Writes the variable's address, moved to the part of the variable that the
// device accesses. While single commands are inserted variables need not exist
// and nothing is written.
void TPointerCodeItem::pass2(TEEROM &image)
{
    const TSymbol *variable = boundVariable();
    if (FKind == tcXPTR && !iSymbol)
        throw ECompile::CreateFmt("Variable symbol for %s not found.", std::string(VariableName));
    if (!variable) {
        if (!compilation().CompileState().iVariablesMustExist)
            return;
        if (FKind == tcXPTR)
            throw ECompile::CreateFmt("Symbol for Variable \"%s\" not found.", std::string(VariableName));
        writeUnboundOperand(image);
        return;
    }
    if (FKind == tcXPTR) {
        pass2Xptr(image, *variable);
        return;
    }
    std::int64_t address = variable->Value + fBufferOffset;
    for (const TPointerAdjustment &row : PointerAdjustments) {
        if (row.pointerKind == FKind && row.variableType == variable->iTypeHashCode) {
            address += row.offset;
            report(compilation(), row.kind, WithNames(row.message, {variable->Name}));
            break;
        }
    }
    writeValue(image, address);
}

// An SPTR operand may be a plain decimal address. Any other operand without a
// variable has no address, and writing one would put a wrong address into the code.
void TPointerCodeItem::writeUnboundOperand(TEEROM &image)
{
    if (FKind == tcSPTR && !VariableName.empty()) {
        const std::int64_t number = DecStrToInt64(VariableName);
        if (number != InvalidNumber) {
            writeValue(image, number);
            return;
        }
    }
    throw ECompile::CreateFmt("Operand \"%s\" does not name a variable (\"%s\" found).", std::string(FElementName),
                              std::string(VariableName.empty() ? fValue : VariableName));
}

// The destination type comes from the catalogue parameter that the line chose,
// or from the variable symbol itself when that is a parameter.
void TPointerCodeItem::pass2Xptr(TEEROM &image, const TSymbol &variable)
{
    const TParameterItem *parameter =
        TypeDependencyVariable.empty() ? nullptr : compilation().ScriptItems().GetParamItem(TypeDependencyVariable);
    std::string parameterName;
    if (parameter) {
        parameterName = parameter->sName;
        if (const std::uint32_t type = typeOfSize(parameter->iValueType))
            hDestinationType = type;
    } else if (variable.isParameter) {
        if (const std::uint32_t type = typeOfSize(variable.iValueSize))
            hDestinationType = type;
    } else if (!lookupSymbol(variable.ReferenceValue)) {
        throw std::runtime_error("Destination variable not found");
    }
    std::int64_t address = variable.Value + fBufferOffset;
    const std::uint32_t type = variable.iTypeHashCode;
    switch (hDestinationType) {
    case tcLONG:
        if (type != tcLONG) {
            static constexpr const char *NotLong = "\r\nVariable \"%s\" is actualy a \"%s\" variable and must be a LONG "
                                                   "variable,\r\nbecause parameter \"%s\" requires a LONG value.";
            if (parameter)
                throw ECompile::CreateFmt(NotLong, variable.Name, TypeNameFromHashCode(type), parameterName);
            throw ECompile::Create(FormatMessage(NotLong, variable.Name, TypeNameFromHashCode(type),
                                                 variable.ReferenceValue) +
                                   std::to_string(compilation().CompileState().SourceLine));
        }
        break;
    case tcWORD:
        if (type == tcLONG) {
            address += 2;
            compilation().CompilerNote(WithNames(WordFromLong, {variable.Name}));
        } else if (type == tcBYTE) {
            address -= 1;
            compilation().CompilerNote(WithNames(WordFromByte, {variable.Name}));
        } else if (type == tcBUFFER) {
            throw ECompile::CreateFmt("\r\nVariable \"%s\" is actualy a \"Buffer\" variable and must be a WORD "
                                      "variable,\r\nbecause parameter \"%s\" requires a WORD value.",
                                      variable.Name, parameterName);
        }
        break;
    case tcBYTE:
        if (type == tcLONG) {
            address += 3;
            compilation().CompilerNote(WithNames(ByteFromLongParameter, {variable.Name, TypeDependencyVariable}));
        } else if (type == tcWORD) {
            address += 1;
            compilation().CompilerNote(WithNames(ByteFromWord, {variable.Name}));
        }
        break;
    case tcBUFFER:
        throw ECompile::Create("Invalid destination type.");
    default:
        break;
    }
    writeValue(image, address);
}

TMinTypeCodeItem::TMinTypeCodeItem(TCodeItem *owner) : TSubCodeItem(owner) { iEEROMSize = 5; }

std::unique_ptr<TSubCodeItem> TMinTypeCodeItem::Duplicate(TCodeItem *owner) const
{
    auto copy = std::make_unique<TMinTypeCodeItem>(owner);
    copyTemplateFields(*copy);
    copy->Symbol1 = Symbol1;
    copy->Symbol2 = Symbol2;
    return copy;
}

// Binds both compared variables through their operand elements.
void TMinTypeCodeItem::pass1(TEEROM &)
{
    iEEROMSize = 5;
    const TSymbol *element1 = lookupSymbol(Symbol1);
    if (!element1)
        throw EScriptError::CreateFmt(compilation(), "1. Symbol \"%s\" does not exist", std::string(Symbol1));
    SymbolOp1 = lookupSymbol(element1->ReferenceValue);
    idx1 = element1->Index;
    if (!SymbolOp1 && compilation().CompileState().iVariablesMustExist)
        throw EScriptError::CreateFmt(compilation(), "Variable 1 \"%s\" does not exist", element1->ReferenceValue);
    const TSymbol *element2 = lookupSymbol(Symbol2);
    if (!element2)
        throw EScriptError::CreateFmt(compilation(), "2. Symbol \"%s\" does not exist", std::string(Symbol2));
    SymbolOp2 = lookupSymbol(element2->ReferenceValue);
    idx2 = element2->Index;
    if (!SymbolOp2 && compilation().CompileState().iVariablesMustExist)
        throw EScriptError::CreateFmt(compilation(), "Variable 2 \"%s\" does not exist", element2->ReferenceValue);
    if (SymbolOp1 && SymbolOp2) {
        if (SymbolOp1->iTypeHashCode == tcBUFFER || SymbolOp2->iTypeHashCode == tcBUFFER)
            compilation().CompilerWarning("Avoid to use buffer variable in a compare operation");
        else if (SymbolOp1->iTypeHashCode != SymbolOp2->iTypeHashCode)
            compilation().CompilerWarning("It's dangerous to compare variables with different types");
    }
}

namespace {

// The narrowest type of the two operands decides the comparison.
std::uint32_t commonType(std::uint32_t a, std::uint32_t b)
{
    auto either = [&](std::uint32_t type) { return a == type || b == type; };
    if (either(tcBUFFER) || either(tcBYTE))
        return tcBYTE;
    if (either(tcWORD))
        return tcWORD;
    if (either(tcLONG))
        return tcLONG;
    if (a == tcFLOAT && b == tcFLOAT)
        return tcFLOAT;
    return tcBYTE;
}

// Moves a big-endian variable's address to the part of it that the common type reaches.
std::int64_t adjustToType(std::int64_t address, std::uint32_t from, std::uint32_t to)
{
    const bool wide = from == tcLONG || from == tcFLOAT;
    const bool narrow = from == tcBYTE || from == tcBUFFER;
    switch (to) {
    case tcBYTE:
        return address + (wide ? 3 : from == tcWORD ? 1 : 0);
    case tcWORD:
        return address + (wide ? 2 : narrow ? -1 : 0);
    case tcLONG:
    case tcFLOAT:
        return address + (from == tcWORD ? -2 : narrow ? -3 : 0);
    default:
        throw ECompile::CreateFmt("Internal Compiler Error %d!", 1001);
    }
}

// Type byte of the common type.
std::uint8_t typeByte(std::uint32_t type)
{
    switch (type) {
    case tcWORD:
        return 1;
    case tcLONG:
        return 2;
    case tcFLOAT:
        return 3;
    default:
        return 0;
    }
}

} // namespace

// Layout: first address (2 bytes), second address (2 bytes), type byte.
void TMinTypeCodeItem::pass2(TEEROM &image)
{
    if (!SymbolOp1 || !SymbolOp2)
        return;
    const std::uint32_t type = commonType(SymbolOp1->iTypeHashCode, SymbolOp2->iTypeHashCode);
    image.SetByteIDX(position + 4, typeByte(type));
    const std::int64_t first = adjustToType(SymbolOp1->Value + idx1, SymbolOp1->iTypeHashCode, type);
    const std::int64_t second = adjustToType(SymbolOp2->Value + idx2, SymbolOp2->iTypeHashCode, type);
    image.SetByteIDX(position, first >> 8);
    image.SetByteIDX(position + 1, first);
    image.SetByteIDX(position + 2, second >> 8);
    image.SetByteIDX(position + 3, second);
}
