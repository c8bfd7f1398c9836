/*
 * Turns a typed value into mirror bytes: StoreVariableText picks a path by the symbol's type code,
 * storeNumber for whole numbers, a dot-decimal conversion for floats and storeBuffer for buffers,
 * and each returns a TVariableInput whose outcome tells the editor what happened. The parsers here
 * accept only ASCII digits and test overflow against an explicit limit instead of wrapping.
 * Refused and Failed outcomes return before anything is written; a buffer may be stored in part
 * when a later value fails.
 */
#include "debugger/dbgvarinput.h"

#include "foundation/conversions.h"
#include "language/symboltable.h"
#include "language/typecodes.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace {

constexpr const char *ConversionError = "Error occured converting data string into variable\r\nPlease check the value ";
constexpr const char *BufferLineError = "Input line has an error, check for not allowed empty lines";

// Every conversion failure gets the same lead text, followed by the specific reason.
TVariableInput failed(const std::string &why)
{
    return {TVariableInputOutcome::Failed, ConversionError + why};
}

// Letters count as digits only in base 16, in either case.
bool isDigit(char c, int base)
{
    if (c >= '0' && c <= '9')
        return true;
    return base == 16 && ((c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'));
}

// Only called after isDigit accepted c; OR-ing 0x20 lowers an upper-case letter, so 'B' (0x42)
// becomes 'b' (0x62) and gives 98 - 97 + 10 = 11.
int digitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    return (c | 0x20) - 'a' + 10;
}

bool startsWithHexPrefix(std::string_view text)
{
    return text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
}

// An unsigned number of the base up to the limit; a hexadecimal one may carry
// a "0x" of its own. Nothing for an empty text, a stray character or a value
// above the limit.
std::optional<std::uint64_t> parseUnsigned(std::string_view text, int base, std::uint64_t limit)
{
    // Stripping the prefix before the emptiness test makes a bare "0x" fail rather than read as
    // zero.
    if (base == 16 && startsWithHexPrefix(text))
        text.remove_prefix(2);
    if (text.empty())
        return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : text) {
        if (!isDigit(c, base))
            return std::nullopt;
        const auto digit = static_cast<std::uint64_t>(digitValue(c));
        // Tests value * base + digit > limit without overflowing: with limit 255 in base 10 and
        // value 25, digit 6 gives (255 - 6) / 10 = 24 and 25 > 24 rejects 256, while digit 5 gives
        // 25 and lets 255 through.
        if (value > (limit - digit) / static_cast<std::uint64_t>(base))
            return std::nullopt;
        value = value * static_cast<std::uint64_t>(base) + digit;
    }
    return value;
}

// A whole number: hexadecimal after "0x" (any 64-bit pattern), otherwise
// decimal with an optional sign within 64 bits.
std::optional<std::int64_t> parseInteger(std::string_view text)
{
    if (startsWithHexPrefix(text)) {
        // The hex text is taken as a raw 64-bit pattern, so "0xFFFFFFFFFFFFFFFF" becomes -1 after
        // the cast.
        const auto value = parseUnsigned(text.substr(2), 16, std::numeric_limits<std::uint64_t>::max());
        if (!value)
            return std::nullopt;
        return static_cast<std::int64_t>(*value);
    }
    bool negative = false;
    // A sign is accepted only in decimal: "-0x10" reaches parseUnsigned in base 10 and fails at
    // the "x".
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    // The negative limit is one larger so that -9223372036854775808 parses; negating it as
    // unsigned and casting back gives that same bit pattern.
    const std::uint64_t limit = negative ? std::uint64_t{1} << 63 : (std::uint64_t{1} << 63) - 1;
    const auto value = parseUnsigned(text, 10, limit);
    if (!value)
        return std::nullopt;
    return negative ? static_cast<std::int64_t>(0 - *value) : static_cast<std::int64_t>(*value);
}

// Whether a whole number fits a variable of the width in bits: a hexadecimal
// one as a bit pattern (0 to 2^bits - 1), a decimal one signed or unsigned
// (-2^(bits - 1) to 2^bits - 1).
bool fitsWidth(std::int64_t value, bool hex, int bits)
{
    // For 8 bits largest is 255, so decimal -128 to 255 fits and -129 or 256 is cut; a hex value
    // is compared as unsigned, so 0x100 is cut.
    const std::int64_t largest = (std::int64_t{1} << bits) - 1;
    if (hex)
        return static_cast<std::uint64_t>(value) <= static_cast<std::uint64_t>(largest);
    return value >= -(std::int64_t{1} << (bits - 1)) && value <= largest;
}

TVariableInput storeNumber(TDbgMemory &memory, const TVariableSymbol &symbol, TDisplayStyle style,
                           std::string_view text)
{
    if (style == TDisplayStyle::dsHex) {
        // These checks use the untrimmed text and count lower-case 'x' only; the decimal style
        // skips them, so "0x1F" is still accepted there as hexadecimal.
        if (!startsWithHexPrefix(text))
            return {TVariableInputOutcome::Refused, "Wrong format, value must start with \"0x\""};
        if (std::count(text.begin(), text.end(), 'x') > 1)
            return {TVariableInputOutcome::Refused, "Wrong format, too many \"x\" in value"};
    }
    const std::string_view number = Trimmed(text);
    const std::optional<std::int64_t> value = parseInteger(number);
    if (!value)
        return failed("'" + std::string(number) + "' is not a valid integer value");
    // The cast keeps the low bytes: 300 typed for a BYTE is stored as 44 (300 - 256).
    if (symbol.iTypeHashCode == tcLONG)
        memory.SetLong(symbol.Value, static_cast<std::uint32_t>(*value));
    else if (symbol.iTypeHashCode == tcWORD)
        memory.SetWord(symbol.Value, static_cast<std::uint16_t>(*value));
    else
        memory.SetByte(symbol.Value, static_cast<std::uint8_t>(*value));
    TVariableInput input;
    // Hex-ness is judged on the trimmed text: a BYTE given "0x1FF" is cut, while "-1" is not,
    // since a decimal value may be signed.
    input.cut = !fitsWidth(*value, startsWithHexPrefix(number), symbol.iTypeHashCode == tcLONG   ? 32
                                                               : symbol.iTypeHashCode == tcWORD ? 16
                                                                                                : 8);
    return input;
}

TVariableInput storeBuffer(TDbgMemory &memory, const TVariableSymbol &symbol, bool hex, std::string_view text)
{
    // A hex run may contain x anywhere; its first two characters are dropped unchecked, so "0x1A"
    // and "001A" both give 0x1A, and a run of two characters or fewer leaves nothing and stops the
    // input.
    const auto inValue = [hex](char c) { return isDigit(c, hex ? 16 : 10) || (hex && (c == 'x' || c == 'X')); };
    // A value may reach the int maximum; only its low byte is stored, so 300 becomes 44 without
    // any cut flag.
    const auto intLimit = static_cast<std::uint64_t>(std::numeric_limits<int>::max());
    std::size_t pos = 0;
    std::int64_t index = 0;
    // pos = end + 1 skips exactly one separator of any kind, so two separators in a row give an
    // empty run and stop the input, while a single trailing separator just ends the loop; an empty
    // text stores nothing and reports Stored.
    while (pos < text.size()) {
        std::size_t end = pos;
        while (end < text.size() && inValue(text[end]))
            ++end;
        const std::string_view run = text.substr(pos, end - pos);
        const std::optional<std::uint64_t> value =
            run.empty() ? std::nullopt : parseUnsigned(hex ? run.substr(std::min<std::size_t>(2, run.size())) : run,
                                                       hex ? 16 : 10, intLimit);
        if (!value)
            return {TVariableInputOutcome::StoredInPart, BufferLineError};
        // Values past the buffer's size are still parsed, so an error later in the line is still
        // reported, but they are not stored.
        if (index < symbol.Size)
            memory.SetByte(symbol.Value + index, static_cast<std::uint8_t>(*value));
        ++index;
        pos = end + 1;
    }
    return {};
}

} // namespace

TVariableInput StoreVariableText(TDbgMemory &memory, const TVariableSymbol &symbol, TDisplayStyle style,
                                 std::string_view text)
{
    // The text arrives untrimmed; only the number path trims it, after its prefix checks.
    switch (symbol.iTypeHashCode) {
    case tcBYTE:
    case tcWORD:
    case tcLONG:
        return storeNumber(memory, symbol, style, text);
    case tcFLOAT:
        // Any comma refuses the text before anything is stored; other text goes to DotStrToFloat
        // unchecked here, and this path always reports Stored.
        if (text.find(',') != std::string_view::npos)
            return {TVariableInputOutcome::Refused, "Please use the decimal dot \".\" for your input value"};
        memory.SetFloat(symbol.Value, static_cast<float>(DotStrToFloat(text)));
        return {};
    case tcBUFFER:
        // dsMvHex and dsMvAsc also reach storeBuffer and are parsed there as decimal, since only
        // dsHex selects hexadecimal.
        if (style == TDisplayStyle::dsAscii)
            return {TVariableInputOutcome::Failed,
                    "Saving a value using this format is not supported yet, use Hex or Dez instead."};
        if (style == TDisplayStyle::dsFloat)
            return failed("Float is not allowed for buffers");
        return storeBuffer(memory, symbol, style == TDisplayStyle::dsHex, text);
    default:
        return {TVariableInputOutcome::Failed, "Selected text is not a variable."};
    }
}
