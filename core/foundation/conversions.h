#pragma once
// Number and text conversions, the keyword hash and the script string literals
// that every other part of the system uses. Texts are 8-bit (Windows-1252) bytes.
#include <bitset>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

// Returned by DecStrToInt64 for text that is not a decimal number.
inline constexpr std::int64_t InvalidNumber = std::numeric_limits<std::int64_t>::min();

// The keyword hash: sum of (1-based position x character code), modulo 2^32,
// the position taken modulo 65536. Callers upper-case keywords first.
[[nodiscard]] std::uint32_t StringHash(std::string_view text);
// StringHash of the text with a-z upper-cased (StringHash(UpperCase(text))),
// without making the upper-cased copy.
[[nodiscard]] std::uint32_t UpperCaseHash(std::string_view text);

[[nodiscard]] int HexDigitValue(char c);
[[nodiscard]] std::int32_t HexStrToInt(std::string_view text);
[[nodiscard]] std::int64_t HexStrToInt64(std::string_view text);
[[nodiscard]] std::int32_t BinStrToInt(std::string_view text);
[[nodiscard]] std::int64_t BinStrToInt64(std::string_view text);
// Script operand numbers: $ or 0x hex, 0b binary, else strict signed decimal
// (-2147483648 when that fails).
[[nodiscard]] std::int64_t NumberToInt64(std::string_view text);
[[nodiscard]] std::int64_t DecStrToInt64(std::string_view text);
// Locale-independent decimal floating-point reading; malformed text gives 0 or
// the value of its valid prefix.
[[nodiscard]] double DotStrToFloat(std::string_view text);

[[nodiscard]] std::uint8_t HexPairToByte(char high, char low);
[[nodiscard]] std::string ByteToHexPair(std::uint8_t b);

// Exactly `bits` characters 0/1; throws std::runtime_error for a bit count outside 1..32.
[[nodiscard]] std::string IntToBinStr(std::int64_t value, int bits);

[[nodiscard]] std::string RemoveBlanks(std::string_view text);
// The text without the blanks, tabs and line breaks at its ends.
[[nodiscard]] std::string_view Trimmed(std::string_view text);
void TrimLeftChars(std::string &text, const std::bitset<256> &chars);
[[nodiscard]] int CountChar(std::string_view text, char c);
[[nodiscard]] bool Contains(std::string_view text, std::string_view part);
// Field n (from 1) of the text split at every separator; empty when out of range.
[[nodiscard]] std::string GetField(std::string_view text, char separator, int n);

// The set of characters written inside quoted parts by TextToScriptString.
[[nodiscard]] const std::bitset<256> &PrintableChars();

// Decodes a string literal of quoted parts and # codes; throws std::runtime_error
// for #0x without digits.
[[nodiscard]] std::string ScriptStringToText(std::string_view literal);
// Writes text as a string literal; radix 2, 16 or anything else (decimal) for # codes.
[[nodiscard]] std::string TextToScriptString(std::string_view text, int radix);

// ASCII case helpers used for the system's case-insensitive name comparisons.
[[nodiscard]] std::string UpperCase(std::string_view text);
[[nodiscard]] std::string LowerCase(std::string_view text);
[[nodiscard]] bool SameText(std::string_view a, std::string_view b);

// Hash and equality of names ignoring ASCII case; string views look up without
// a copy.
struct TNoCaseHash {
    using is_transparent = void;
    [[nodiscard]] std::size_t operator()(std::string_view text) const noexcept
    {
        // FNV-1a over the bytes with bit 5 cleared: a letter counts as its
        // upper case (other bytes may meet, which only the equality tells apart).
        std::uint64_t hash = 1469598103934665603ull;
        for (char c : text)
            hash = (hash ^ (static_cast<unsigned char>(c) & 0xDFu)) * 1099511628211ull;
        return static_cast<std::size_t>(hash);
    }
};
struct TNoCaseEqual {
    using is_transparent = void;
    // SameText, inline: the tables compare names on every look-up.
    [[nodiscard]] bool operator()(std::string_view a, std::string_view b) const noexcept
    {
        if (a.size() != b.size())
            return false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
            if (x == y)
                continue;
            if (x >= 'a' && x <= 'z')
                x = static_cast<unsigned char>(x - 'a' + 'A');
            if (y >= 'a' && y <= 'z')
                y = static_cast<unsigned char>(y - 'a' + 'A');
            if (x != y)
                return false;
        }
        return true;
    }
};

// printf-style formatting into a std::string (the system's message formats).
[[nodiscard]] std::string Format(const char *format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

// The program's version information (build-time values).
[[nodiscard]] std::string GetVersionInfoValue(std::string_view key);
[[nodiscard]] std::string GetProductVersion();
[[nodiscard]] std::string GetProductNameAndVersion();
[[nodiscard]] std::string GetLegalCopyright();
[[nodiscard]] std::string GetVersionComments();
[[nodiscard]] std::string GetLegalTrademarks();
