#include "debugger/dbgvarinput.h"

#include "language/symboltable.h"
#include "language/typecodes.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr const char *ConversionError = "Error occured converting data string into variable\r\nPlease check the value ";

[[noreturn]] void conversionFailed(const std::string &why)
{
    throw EVariableInput(ConversionError + why);
}

// A whole number in decimal (with an optional sign), or hexadecimal after "0x"
// (either case); nothing for any other text.
std::optional<std::int64_t> parseInteger(std::string_view text)
{
    std::int64_t value = 0;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        std::uint64_t hex = 0;
        const char *first = text.data() + 2;
        const auto [end, error] = std::from_chars(first, text.data() + text.size(), hex, 16);
        if (error != std::errc() || end != text.data() + text.size() || hex > std::numeric_limits<std::uint32_t>::max())
            return std::nullopt;
        return static_cast<std::int64_t>(hex);
    }
    const char *first = text.data();
    if (!text.empty() && text[0] == '+')
        ++first;
    const auto [end, error] = std::from_chars(first, text.data() + text.size(), value, 10);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// A decimal number with an optional sign, fraction and exponent, nothing else.
std::optional<float> parseFloat(std::string_view text)
{
    if (!text.empty() && text[0] == '+')
        text.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value,
                                              std::chars_format::general);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
        value > std::numeric_limits<float>::max() || value < -std::numeric_limits<float>::max())
        return std::nullopt;
    return static_cast<float>(value);
}

// The range a number of the type may have: unsigned values and their two's
// complement negatives both fit.
bool fits(std::int64_t value, int bytes)
{
    const std::int64_t limit = std::int64_t{1} << (8 * bytes);
    return value < limit && value >= -(limit / 2);
}

void storeNumber(TDbgMemory &memory, const TVariableSymbol &symbol, TDisplayStyle style, std::string_view text)
{
    if (style == TDisplayStyle::dsHex) {
        if (text.size() < 2 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X'))
            throw EVariableInput("Wrong format, value must start with \"0x\"");
        if (text.find_first_of("xX", 2) != std::string_view::npos)
            throw EVariableInput("Wrong format, too many \"x\" in value");
    }
    const std::optional<std::int64_t> value = parseInteger(text);
    if (!value)
        conversionFailed("'" + std::string(text) + "' is not a valid integer value");
    const int bytes = symbol.iTypeHashCode == tcLONG ? 4 : symbol.iTypeHashCode == tcWORD ? 2 : 1;
    if (!fits(*value, bytes))
        conversionFailed("'" + std::string(text) + "' does not fit into a " + symbol.GetTypeString());
    if (symbol.iTypeHashCode == tcLONG)
        memory.SetLong(symbol.Value, static_cast<std::uint32_t>(*value));
    else if (symbol.iTypeHashCode == tcWORD)
        memory.SetWord(symbol.Value, static_cast<std::uint16_t>(*value));
    else
        memory.SetByte(symbol.Value, static_cast<std::uint8_t>(*value));
}

// The bytes of a buffer: blank-separated values, in the hexadecimal style each
// "0x" and hexadecimal digits, in the decimal style digits.
std::vector<std::uint8_t> bufferBytes(std::string_view text, bool hex)
{
    std::vector<std::uint8_t> bytes;
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (text[pos] == ' ' || text[pos] == '\t') {
            ++pos;
            continue;
        }
        std::size_t end = pos;
        while (end < text.size() && text[end] != ' ' && text[end] != '\t')
            ++end;
        const std::string_view item = text.substr(pos, end - pos);
        unsigned value = 0;
        std::string_view digits = item;
        bool ok = true;
        if (hex) {
            ok = item.size() > 2 && item[0] == '0' && (item[1] == 'x' || item[1] == 'X');
            digits.remove_prefix(std::min<std::size_t>(2, digits.size()));
        }
        if (ok) {
            const char *end = digits.data() + digits.size();
            const auto [last, error] = std::from_chars(digits.data(), end, value, hex ? 16 : 10);
            ok = error == std::errc() && last == end && value <= 0xFF;
        }
        if (!ok)
            throw EVariableInput("Input line has an error, check for not allowed empty lines");
        bytes.push_back(static_cast<std::uint8_t>(value));
        pos = end;
    }
    if (bytes.empty())
        throw EVariableInput("Input line has an error, check for not allowed empty lines");
    return bytes;
}

} // namespace

void StoreVariableText(TDbgMemory &memory, const TVariableSymbol &symbol, TDisplayStyle style, std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    switch (symbol.iTypeHashCode) {
    case tcBYTE:
    case tcWORD:
    case tcLONG:
        storeNumber(memory, symbol, style, text);
        return;
    case tcFLOAT: {
        if (text.find(',') != std::string_view::npos)
            throw EVariableInput("Please use the decimal dot \".\" for your input value");
        const std::optional<float> value = parseFloat(text);
        if (!value)
            conversionFailed("'" + std::string(text) + "' is not a valid floating point value");
        memory.SetFloat(symbol.Value, *value);
        return;
    }
    case tcBUFFER: {
        if (style == TDisplayStyle::dsAscii)
            throw EVariableInput("Saving a value using this format is not supported yet, use Hex or Dez instead.");
        if (style != TDisplayStyle::dsHex && style != TDisplayStyle::dsDez)
            conversionFailed("Float is not allowed for buffers");
        const std::vector<std::uint8_t> bytes = bufferBytes(text, style == TDisplayStyle::dsHex);
        for (std::size_t i = 0; i < bytes.size() && static_cast<std::int64_t>(i) < symbol.Size; ++i)
            memory.SetByte(symbol.Value + static_cast<std::int64_t>(i), bytes[i]);
        return;
    }
    default:
        throw EVariableInput("Selected text is not a variable.");
    }
}
