/*
 * Implements the sub-item kinds that make up a command's code, and the table that maps each
 * template kind to its class. Byte, word, long, value, parameter, parameter-value and label
 * sub-items all do their work through EndInPass1, which TCodeItem::LayOut also calls directly for
 * kinds it does not keep as sub-items. The length, address and string kinds write in pass 2, once
 * the final command length and every label are known. Values reach the image big-endian through
 * WriteValue, and names resolve through the owning code item's compilation.
 */
#include "compiler/codeitems.h"

#include "compiler/compilation.h"
#include "compiler/eerom.h"
#include "foundation/conversions.h"
#include "language/scriptitemlist.h"
#include "language/symboltable.h"
#include "language/typecodes.h"

#include <bit>
#include <stdexcept>

namespace {

// One factory for each class lets the table hold plain function pointers.
template <class T>
std::unique_ptr<TSubCodeItem> make(TCodeItem *owner)
{
    return std::make_unique<T>(owner);
}

struct TSubCodeClass {
    std::uint32_t kind;                                    // one of CodeItemKinds
    std::unique_ptr<TSubCodeItem> (*create)(TCodeItem *); // the class of the kind
};

// The class of each kind a code template can name (the kinds are listed with
// their meaning in CodeItemKinds).
constexpr TSubCodeClass SubCodeClasses[] = {
    {tcLENGTH, make<TLengthCodeItem>},
    {tcBYTE, make<TByteCodeItem>},
    {tcWORD, make<TWordCodeItem>},
    {tcLONG, make<TLongCodeItem>},
    {tcVALUE, make<TValueCodeItem>},
    {tcPARAMETER, make<TParameterCodeItem>},
    {tcPARAMVALUE, make<TParamValueCodeItem>},
    {tcSTRING, make<TStringCodeItem>},
    {tcLABEL, make<TLabelCodeItem>},
    {tcADDRESS, make<TAddressCodeItem>},
    {tcBPTR, make<TBPTRCodeItem>},
    {tcWPTR, make<TWPTRCodeItem>},
    {tcLPTR, make<TLPTRCodeItem>},
    {tcSPTR, make<TSPTRCodeItem>},
    {tcXPTR, make<TXPTRCodeItem>},
    {tcMINTYPE, make<TMinTypeCodeItem>},
};

// Every kind a template may name has its class.
constexpr bool EveryKindHasAClass()
{
    // Checked at compile time: each listed kind must have a row, and the number of rows must equal
    // the number of kinds.
    for (const std::uint32_t kind : CodeItemKinds) {
        bool found = false;
        for (const TSubCodeClass &row : SubCodeClasses)
            found = found || row.kind == kind;
        if (!found)
            return false;
    }
    return std::size(SubCodeClasses) == std::size(CodeItemKinds);
}
static_assert(EveryKindHasAClass());

} // namespace

std::unique_ptr<TSubCodeItem> CreateSubCodeItem(std::uint32_t kind, TCodeItem *owner)
{
    // Linear search over the table; a kind without a row throws logic_error.
    for (const TSubCodeClass &row : SubCodeClasses)
        if (row.kind == kind)
            return row.create(owner);
    throw std::logic_error(Format("no code item class for kind %u", static_cast<unsigned>(kind)));
}

TCompilation &TSubCodeItem::compilation() const
{
    return FOwner->Compilation();
}

TSymbol *TSubCodeItem::lookupSymbol(std::string_view name) const
{
    return compilation().LookupSymbol(name);
}

std::string_view TSubCodeItem::intern(std::string_view text) const
{
    return compilation().Intern(text);
}

std::unique_ptr<TSubCodeItem> TSubCodeItem::Duplicate(TCodeItem *owner) const
{
    // The copy is created from the kind word, so it is of the same class; copyTemplateFields then
    // carries over position, value, option, size, destination type and dependency.
    std::unique_ptr<TSubCodeItem> copy = CreateSubCodeItem(CodeItemKind(KindWord()), owner);
    copyTemplateFields(*copy);
    return copy;
}

// The base does nothing in either pass; each kind overrides what it needs.
void TSubCodeItem::pass1(TEEROM &) {}

void TSubCodeItem::pass2(TEEROM &) {}

void TSubCodeItem::copyTemplateFields(TSubCodeItem &copy) const
{
    copy.position = position;
    copy.fValue = fValue;
    copy.fOptional = fOptional;
    copy.iEEROMSize = iEEROMSize;
    copy.hDestinationType = hDestinationType;
    copy.TypeDependencySymbol = TypeDependencySymbol;
}

namespace {

// Multi-byte values are big-endian: the high byte comes first.
void WriteValue(TEEROM &image, std::int32_t position, std::int32_t size, std::int64_t value)
{
    // High byte first: 0x1234 in two bytes gives 0x12, then 0x34. Sizes other than 1, 2 and 4
    // write nothing.
    switch (size) {
    case 1:
        image.SetByteIDX(position, value);
        break;
    case 2:
        image.SetByteIDX(position, value >> 8);
        image.SetByteIDX(position + 1, value);
        break;
    case 4:
        image.SetByteIDX(position, value >> 24);
        image.SetByteIDX(position + 1, value >> 16);
        image.SetByteIDX(position + 2, value >> 8);
        image.SetByteIDX(position + 3, value);
        break;
    default:
        break;
    }
}

// A template constant that names no symbol is hexadecimal, with or without 0x or $.
std::int64_t ConstantValue(TCompilation &c, std::string_view value, TSymbol *&symbol)
{
    // A symbol of that name wins over reading the text as a number; symbol is set either way, to
    // nullptr when there is none.
    symbol = c.LookupSymbol(value);
    return symbol ? symbol->Value : HexStrToInt(value);
}

} // namespace

void TSubCodeItem::writeValue(TEEROM &image, std::int64_t value) const
{
    WriteValue(image, position, iEEROMSize, value);
}

std::int64_t TSubCodeItem::constantValue()
{
    return ConstantValue(compilation(), fValue, iSymbol);
}

// The length is always one byte, and its value is written in pass 2 once CodeLength is final.
TLengthCodeItem::TLengthCodeItem(TCodeItem *owner) : TSubCodeItem(owner) { iEEROMSize = 1; }

// The length byte counts the bytes that follow it, so a command holds at most 256 bytes.
void WriteLengthByte(const TCodeItem &owner, std::int32_t position, TEEROM &image)
{
    // CodeLength includes the length byte itself, so the byte holds CodeLength - 1: a 4-byte
    // command writes 3, and 256 bytes give 255.
    if (owner.CodeLength > 256)
        throw EScriptError::CreateFmt(owner.Compilation(), "Size (%d) of command exceeds maximum size (256) of a command!",
                                      owner.CodeLength);
    image.SetByteIDX(position, owner.CodeLength - 1);
}

void TLengthCodeItem::pass2(TEEROM &image) { WriteLengthByte(*FOwner, position, image); }

namespace {

// Refuses element values above the limit; negative values pass and are written as their low bytes.
void checkRange(const TCompilation &compilation, const TSymbol *symbol, std::int64_t limit)
{
    // Only a resolved symbol is checked; a literal hex constant is written without a range check.
    if (symbol && symbol->Value > limit)
        throw EScriptError::CreateFmt(compilation, "Value \"%lld\" is out of possible range 0-%lld!",
                                      static_cast<long long>(symbol->Value), static_cast<long long>(limit));
}

} // namespace

// Each kind reads the element or constant that the template names, writes its
// value and takes its size.
void EndInPass1(std::uint32_t kind, TCodeItem &owner, std::string_view value, std::int32_t position, TEEROM &image,
                TSymbol *&symbol, std::int32_t &size)
{
    TCompilation &c = owner.Compilation();
    switch (kind) {
    case tcBYTE:
    case tcWORD: {
        // Byte and word differ only in size and limit: a symbol whose value is 300 fails as a byte
        // (limit 255) but passes as a word.
        const bool byte = kind == tcBYTE;
        size = byte ? 1 : 2;
        const std::int64_t number = ConstantValue(c, value, symbol);
        checkRange(c, symbol, byte ? 255 : 65535);
        WriteValue(image, position, size, number);
        return;
    }
    case tcLONG:
        size = 4;
        // Long values get no range check.
        WriteValue(image, position, size, ConstantValue(c, value, symbol));
        return;
    case tcVALUE: {
        // The width comes from the catalogue parameter, or from the type of the
        // value the line chose when the catalogue lists it for that parameter.
        symbol = c.LookupSymbol(value);
        // The symbol's parameter name selects the catalogue parameter; without a symbol or without
        // such a parameter no width can be chosen.
        const TParameterItem *parameter = symbol ? c.ScriptItems().GetParamItem(symbol->ParamName) : nullptr;
        if (!parameter)
            throw EScriptError::Create(c, "Can not produce code without an Parameter Name!.");
        // The parameter's value type is used as the width in bytes.
        size = static_cast<std::int32_t>(parameter->iValueType);
        // A value item chosen in the line that belongs to this same parameter replaces that width
        // with the size of its type.
        const TValueItem *item = c.ScriptItems().GetValueItem(symbol->ReferenceValue, symbol->ParamName);
        if (item && SameText(item->Parameter, symbol->ParamName))
            size = VariableSizeFromTypeHashcode(item->iTypeHashCode);
        WriteValue(image, position, size, symbol->Value);
        return;
    }
    case tcPARAMETER:
        // Without its element symbol the parameter has no size; that is a fault
        // of the command's definition and is reported instead of guessing one.
        symbol = c.LookupSymbol(value);
        if (!symbol)
            throw ECompile::CreateFmt("Parameter element \"%s\" does not exist.", std::string(value));
        size = symbol->GetEEROMSize(c.ScriptItems());
        WriteValue(image, position, size, symbol->Value);
        return;
    case tcPARAMVALUE:
        symbol = c.LookupSymbol(value);
        // Without an element symbol, a parameter value becomes a two-byte zero.
        if (symbol) {
            size = symbol->GetEEROMSize(c.ScriptItems());
            WriteValue(image, position, size, symbol->Value);
        } else {
            size = 2;
            WriteValue(image, position, size, 0);
        }
        return;
    case tcLABEL:
        // Right after the length byte, position - 1 is the command's own address.
        size = 0;
        if (owner.LabelName.empty())
            return;
        // The label symbol is looked up as ':' followed by the label name.
        if (TSymbol *label = c.SymbolTable().lookup(std::string(":").append(owner.LabelName), true))
            label->Value = position - 1;
        return;
    default:
        throw std::logic_error(Format("kind %u does not end in pass 1", static_cast<unsigned>(kind)));
    }
}

TByteCodeItem::TByteCodeItem(TCodeItem *owner) : TSubCodeItem(owner) { iEEROMSize = 1; }

// iSymbol and iEEROMSize are passed by reference, so pass 1 stores the resolved symbol and the
// size on the sub-item.
void TByteCodeItem::pass1(TEEROM &image) { EndInPass1(tcBYTE, *FOwner, fValue, position, image, iSymbol, iEEROMSize); }

// EndInPass1 sets the size to 2 for a word.
void TWordCodeItem::pass1(TEEROM &image) { EndInPass1(tcWORD, *FOwner, fValue, position, image, iSymbol, iEEROMSize); }

TLongCodeItem::TLongCodeItem(TCodeItem *owner) : TSubCodeItem(owner) { iEEROMSize = 4; }

void TLongCodeItem::pass1(TEEROM &image) { EndInPass1(tcLONG, *FOwner, fValue, position, image, iSymbol, iEEROMSize); }

void TValueCodeItem::pass1(TEEROM &image)
{
    EndInPass1(tcVALUE, *FOwner, fValue, position, image, iSymbol, iEEROMSize);
}

void TParameterCodeItem::pass1(TEEROM &image)
{
    EndInPass1(tcPARAMETER, *FOwner, fValue, position, image, iSymbol, iEEROMSize);
}

void TParamValueCodeItem::pass1(TEEROM &image)
{
    EndInPass1(tcPARAMVALUE, *FOwner, fValue, position, image, iSymbol, iEEROMSize);
}

// A label takes no bytes; it only records the command's address on its symbol.
TLabelCodeItem::TLabelCodeItem(TCodeItem *owner) : TSubCodeItem(owner) { iEEROMSize = 0; }

void TLabelCodeItem::pass1(TEEROM &image)
{
    EndInPass1(tcLABEL, *FOwner, fValue, position, image, iSymbol, iEEROMSize);
}

void TAddressCodeItem::pass1(TEEROM &)
{
    // The element name is kept for the error message, because fValue may be replaced by the
    // symbol's string value below.
    FElementName = fValue;
    iSymbol = lookupSymbol(fValue);
    if (iSymbol) {
        // The symbol's reference value names the label whose address pass 2 writes.
        VariableName = intern(iSymbol->ReferenceValue);
        if (!iSymbol->StringValue.empty())
            fValue = intern(iSymbol->StringValue);
        fBufferOffset = static_cast<std::uint16_t>(iSymbol->Index);
    }
    if (!TypeDependencySymbol.empty()) {
        // With a type dependency, iSymbol ends up as the dependency's symbol and not the
        // element's.
        iSymbol = lookupSymbol(TypeDependencySymbol);
        TypeDependencyVariable = iSymbol ? intern(iSymbol->ReferenceValue) : std::string_view();
    }
}

// Labels are all known now, forward references included. While single commands
// are inserted, labels need not exist and nothing is written. An operand that
// names no label at all has no address; its two bytes must not stay unwritten.
void TAddressCodeItem::pass2(TEEROM &image)
{
    if (!compilation().CompileState().iVariablesMustExist)
        return;
    if (const TSymbol *label = lookupSymbol(VariableName))
        writeValue(image, label->Value);
    else if (!VariableName.empty())
        throw EScriptError::CreateFmt(compilation(), "Label \"%s\" was not defined.", std::string(VariableName));
    else
        throw ECompile::CreateFmt("Operand \"%s\" does not name a label.", std::string(FElementName));
}

// The size follows the destination variable's type; without a destination it
// is the number of characters.
void TStringCodeItem::pass1(TEEROM &)
{
    // A symbol named by the value replaces it with the symbol's reference value and supplies the
    // text to write.
    iSymbol = lookupSymbol(fValue);
    if (iSymbol) {
        fValue = intern(iSymbol->ReferenceValue);
        StrValue = intern(iSymbol->StringValue);
    }
    if (TypeDependencySymbol.empty()) {
        iEEROMSize = static_cast<std::int32_t>(fValue.size());
        return;
    }
    const TSymbol *dependency = lookupSymbol(TypeDependencySymbol);
    const TSymbol *destination = dependency ? lookupSymbol(dependency->ReferenceValue) : nullptr;
    // A dependency that does not lead to a variable falls back to two bytes.
    if (!destination) {
        iEEROMSize = 2;
        return;
    }
    FDestinationName = intern(destination->Name);
    hDestinationType = destination->iTypeHashCode;
    // The destination's type code chooses the width: 4 for long and float, 2 for word, 1 for byte,
    // and 2 for any other type.
    switch (hDestinationType) {
    case tcLONG:
    case tcFLOAT:
        iEEROMSize = 4;
        break;
    case tcWORD:
        iEEROMSize = 2;
        break;
    case tcBYTE:
        iEEROMSize = 1;
        break;
    case tcBUFFER:
        // The number is range-checked here in pass 1 because it fixes the size: 255 takes one
        // byte, 256 fails.
        if (ScriptStringToText(StrValue).empty()) { // a number constant: one byte
            const std::int64_t number = DecStrToInt64(StrValue);
            if (number < 0 || number > 255)
                throw ECompile::CreateFmt("Line %d: Value %s out of range for variable %s.\r\n", FOwner->LineNumber,
                                          std::string(fValue), std::string(FDestinationName));
            iEEROMSize = 1;
        } else {
            // Text in a buffer takes as many bytes as fValue has characters.
            iEEROMSize = static_cast<std::int32_t>(fValue.size());
        }
        break;
    default:
        iEEROMSize = 2;
        break;
    }
}

namespace {

// Numbers above the destination's range are refused; negative ones pass.
void checkStringRange(const TCompilation &compilation, std::int64_t number, std::uint32_t limit, int line,
                      std::string_view variable)
{
    // Only the upper bound is checked, in 64 bits, so 4294967295 still fits a long destination.
    if (number > static_cast<std::int64_t>(limit))
        throw EScriptError::CreateFmt(compilation, "Line %d\r\nValue \"%lld\" exceeds range of variable \"%s\" (0-%u)",
                                      line,
                                      static_cast<long long>(number), std::string(variable), limit);
}

} // namespace

// Characters go out one byte each; numbers big-endian in the destination's width.
void TStringCodeItem::pass2(TEEROM &image)
{
    // Both readings are made up front; whether the text decodes to any characters decides which
    // one is written.
    std::string characters = ScriptStringToText(StrValue);
    const std::int64_t number = DecStrToInt64(StrValue);
    const int line = FOwner->LineNumber;
    switch (hDestinationType) {
    // Type 0 and buffers copy the characters, or the number's low byte when there are none, and
    // pad to the size with zeros: size 4 with "ab" writes a, b, 0, 0.
    case 0:
    case tcBUFFER:
        if (characters.empty())
            characters = std::string(1, static_cast<char>(number & 0xFF));
        for (std::int32_t i = 0; i < iEEROMSize; ++i)
            image.SetByteIDX(position + i,
                             i < static_cast<std::int32_t>(characters.size()) ? static_cast<std::uint8_t>(characters[i]) : 0);
        break;
    case tcLONG:
        // A long takes either a number up to 4294967295, written big-endian, or exactly four
        // characters copied as they are.
        if (characters.empty()) {
            checkStringRange(compilation(), number, 4294967295u, line, FDestinationName);
            writeValue(image, number);
        } else if (characters.size() == 4) {
            for (int i = 0; i < 4; ++i)
                image.SetByteIDX(position + i, static_cast<std::uint8_t>(characters[i]));
        } else {
            throw EScriptError::CreateFmt(compilation(),
                                          "Line %d: Size of assigned String may only be 4 character for variable \"%s\"",
                                          line, std::string(FDestinationName));
        }
        break;
    // A word takes either a number up to 65535 or exactly two characters.
    case tcWORD:
        if (characters.empty()) {
            checkStringRange(compilation(), number, 65535, line, FDestinationName);
            writeValue(image, number);
        } else if (characters.size() == 2) {
            image.SetByteIDX(position, static_cast<std::uint8_t>(characters[0]));
            image.SetByteIDX(position + 1, static_cast<std::uint8_t>(characters[1]));
        } else {
            throw EScriptError::CreateFmt(compilation(), 
                "Line %d\r\nSize of assigned String must be exactly 2 character for variable \"%s\"", line,
                std::string(FDestinationName));
        }
        break;
    // A byte takes either a number up to 255 or exactly one character.
    case tcBYTE:
        if (characters.empty()) {
            checkStringRange(compilation(), number, 255, line, FDestinationName);
            writeValue(image, number);
        } else if (characters.size() == 1) {
            image.SetByteIDX(position, static_cast<std::uint8_t>(characters[0]));
        } else {
            throw EScriptError::CreateFmt(compilation(),
                                          "Line %d\r\nSize of assigned String may only be 1 character for variable \"%s\"",
                                          line, std::string(FDestinationName));
        }
        break;
    // A float is written as the big-endian bits of its single-precision value; text that decodes
    // to characters is refused.
    case tcFLOAT:
        if (!characters.empty())
            throw EScriptError::CreateFmt(compilation(), "Line %d\r\nvariable \"%s\" allows only float values!", line,
                                          std::string(FDestinationName));
        writeValue(image, std::bit_cast<std::uint32_t>(static_cast<float>(DotStrToFloat(StrValue))));
        break;
    // Other destination types write nothing in pass 2.
    default:
        break;
    }
}
