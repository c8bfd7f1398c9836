/*
 * Implements the header's number readers and writers, the keyword hashes, the text helpers, the
 * script string literal codec, the ASCII case handling, printf-style formatting and the build-info
 * lookups. The functions share no state except the printable set, which is built on first use and
 * copied by TextToScriptString before it removes the quote. The readers report bad input through
 * their return values. Only IntToBinStr and ScriptStringToText throw std::runtime_error.
 * ScriptStringToText reads back what TextToScriptString writes, for any radix.
 */
#include "foundation/conversions.h"

#include "buildinfo.h"

#include <cstdarg>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace {

// This is the loop shared by both hashes: letter maps each byte before weighting, so the two
// hashes differ only in case folding. The position wraps to 0 after 65535, so the 65536th byte
// adds nothing, and the sum wraps modulo 2^32. For example, "AB" gives 1*65 + 2*66 = 197.
template <typename TLetter> std::uint32_t keywordHash(std::string_view text, TLetter letter)
{
    std::uint32_t sum = 0;
    std::uint32_t position = 0;
    for (unsigned char c : text) {
        position = (position + 1) & 0xFFFF;
        sum += position * letter(c);
    }
    return sum;
}

} // namespace

std::uint32_t StringHash(std::string_view text)
{
    return keywordHash(text, [](unsigned char c) { return c; });
}

std::uint32_t UpperCaseHash(std::string_view text)
{
    return keywordHash(text, [](unsigned char c) {
        // Only a-z fold; bytes above 127 stay as they are, the same as in UpperCase.
        return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 'a' + 'A') : c;
    });
}

int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    // Any non-hex character counts as digit 0 instead of stopping the readers, so
    // HexStrToInt("1G") is 16.
    return 0;
}

// Strips the $ and then the 0x prefix, as both hex readers do.
static std::string_view stripHexPrefix(std::string_view text)
{
    // "$0x1F" loses both prefixes and leaves "1F".
    if (!text.empty() && text[0] == '$')
        text.remove_prefix(1);
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        text.remove_prefix(2);
    return text;
}

std::int32_t HexStrToInt(std::string_view text)
{
    // Digits accumulate modulo 2^32, so only the last eight digits count and "FFFFFFFF" comes back
    // as -1.
    std::uint32_t value = 0;
    for (char c : stripHexPrefix(text))
        value = value * 16 + static_cast<std::uint32_t>(HexDigitValue(c));
    return static_cast<std::int32_t>(value);
}

std::int64_t HexStrToInt64(std::string_view text)
{
    std::uint64_t value = 0;
    for (char c : stripHexPrefix(text))
        value = value * 16 + static_cast<std::uint64_t>(HexDigitValue(c));
    return static_cast<std::int64_t>(value);
}

std::int32_t BinStrToInt(std::string_view text)
{
    // Keeps the low 32 bits of the 64-bit reading.
    return static_cast<std::int32_t>(BinStrToInt64(text));
}

std::int64_t BinStrToInt64(std::string_view text)
{
    std::uint64_t value = 0;
    std::uint64_t weight = 1;
    // Reads from the right, so the last character has weight 1. Every character other than '1'
    // counts as 0 but still doubles the weight. This lets NumberToInt64 pass "0b101" whole: the b
    // and the leading 0 fall on weights 8 and 16 and add nothing, which gives 5. Past 64
    // characters the weight shifts out to 0.
    for (auto it = text.rbegin(); it != text.rend(); ++it) {
        if (*it == '1')
            value += weight;
        weight <<= 1;
    }
    return static_cast<std::int64_t>(value);
}

// The strict decimal conversion of the platform: optional sign, digits only,
// no overflow.
static bool strictDecimal(std::string_view text, std::int64_t &result)
{
    if (text.empty())
        return false;
    std::size_t i = 0;
    bool negative = false;
    if (text[0] == '-' || text[0] == '+') {
        negative = text[0] == '-';
        i = 1;
    }
    // A lone sign is not a number.
    if (i >= text.size())
        return false;
    std::uint64_t value = 0;
    // A negative number may reach 2^63, so "-9223372036854775808" is accepted.
    const std::uint64_t limit = negative ? 9223372036854775808ULL : 9223372036854775807ULL;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (c < '0' || c > '9')
            return false;
        std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
        // value*10+digit exceeds the limit exactly when value > (limit-digit)/10, so the test runs
        // before the step and the accumulation never wraps.
        if (value > (limit - digit) / 10)
            return false;
        value = value * 10 + digit;
    }
    // Negates in unsigned arithmetic, so 2^63 becomes the lowest int64 without a signed overflow.
    result = negative ? static_cast<std::int64_t>(0 - value) : static_cast<std::int64_t>(value);
    return true;
}

std::int64_t NumberToInt64(std::string_view text)
{
    if (!text.empty() && text[0] == '$')
        return HexStrToInt64(text);
    // The hex and binary forms need the leading zero; "0" or "07" falls through to decimal, and
    // "0b" with no digits reads as 0.
    if (text.size() >= 2 && text[0] == '0') {
        if (text[1] == 'x' || text[1] == 'X')
            return HexStrToInt64(text);
        if (text[1] == 'b' || text[1] == 'B')
            return BinStrToInt64(text);
    }
    std::int64_t value = 0;
    // Failure returns the lowest 32-bit value, which the valid text "-2147483648" also produces.
    if (!strictDecimal(text, value))
        return -2147483648LL;
    return value;
}

std::int64_t DecStrToInt64(std::string_view text)
{
    if (text.empty())
        return InvalidNumber;
    // Accepts digits with an optional leading minus and no plus; "-" alone passes and yields 0.
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (!((c >= '0' && c <= '9') || (i == 0 && c == '-')))
            return InvalidNumber;
    }
    std::uint64_t value = 0;
    for (std::size_t i = text[0] == '-' ? 1 : 0; i < text.size(); ++i)
        value = value * 10 + static_cast<std::uint64_t>(text[i] - '0');
    if (text[0] == '-')
        value = 0 - value;
    return static_cast<std::int64_t>(value);
}

double DotStrToFloat(std::string_view text)
{
    std::size_t i = 0;
    // Only leading blanks are skipped, not tabs, and reading stops at the first character that
    // does not fit, so "12abc" gives 12.
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    double value = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
        value = value * 10 + (text[i++] - '0');
    if (i < text.size() && text[i] == '.') {
        ++i;
        double scale = 0.1;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            value += (text[i++] - '0') * scale;
            scale /= 10;
        }
    }
    // The exponent counts only when a digit follows the e and its sign, so "2e" and "2e+" both
    // give 2.
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        bool expNegative = false;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) {
            expNegative = text[j] == '-';
            ++j;
        }
        if (j < text.size() && text[j] >= '0' && text[j] <= '9') {
            int exponent = 0;
            while (j < text.size() && text[j] >= '0' && text[j] <= '9') {
                // Accumulation stops at 10000 so a long exponent cannot overflow the int; the
                // extra digits are still consumed.
                if (exponent < 10000)
                    exponent = exponent * 10 + (text[j] - '0');
                ++j;
            }
            // Build the power by repeated scaling: exact for the usual small exponents.
            double power = 1;
            // The loop stops once power reaches 1e308, which keeps it finite. For "1.5e3" power
            // becomes 1000 and the value 1500.
            for (int k = 0; k < exponent && power < 1e308; ++k)
                power *= 10;
            value = expNegative ? value / power : value * power;
        }
    }
    return negative ? -value : value;
}

std::uint8_t HexPairToByte(char high, char low)
{
    return static_cast<std::uint8_t>(HexDigitValue(high) * 16 + HexDigitValue(low));
}

std::string ByteToHexPair(std::uint8_t b)
{
    // Lower-case digits: 0xAB gives "ab".
    static constexpr char digits[] = "0123456789abcdef";
    return {digits[b >> 4], digits[b & 0x0F]};
}

std::string IntToBinStr(std::int64_t value, int bits)
{
    if (bits < 1 || bits > 32)
        throw std::runtime_error("IntToBinStr: falsche Bitzahl");
    std::string result(static_cast<std::size_t>(bits), '0');
    // Takes the low bits of the two's-complement value: 5 with 4 bits gives "0101", and -1 with 4
    // bits gives "1111".
    for (int i = 0; i < bits; ++i)
        if ((static_cast<std::uint64_t>(value) >> i) & 1U)
            result[static_cast<std::size_t>(bits - 1 - i)] = '1';
    return result;
}

std::string RemoveBlanks(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    // Only the space is removed; tabs stay.
    for (char c : text)
        if (c != ' ')
            result += c;
    return result;
}

std::string_view Trimmed(std::string_view text)
{
    constexpr std::string_view Blanks = " \t\r\n\v\f";
    const std::size_t first = text.find_first_not_of(Blanks);
    if (first == std::string_view::npos)
        return {};
    // The result views the caller's text, so it must not outlive that text; all-blank text gives
    // an empty view.
    return text.substr(first, text.find_last_not_of(Blanks) - first + 1);
}

void TrimLeftChars(std::string &text, const std::bitset<256> &chars)
{
    std::size_t n = 0;
    // The unsigned cast makes bytes above 127 test bits 128 to 255.
    while (n < text.size() && chars.test(static_cast<unsigned char>(text[n])))
        ++n;
    text.erase(0, n);
}

int CountChar(std::string_view text, char c)
{
    int n = 0;
    for (char x : text)
        if (x == c)
            ++n;
    return n;
}

bool Contains(std::string_view text, std::string_view part)
{
    // An empty part is always found.
    return text.find(part) != std::string_view::npos;
}

std::string GetField(std::string_view text, char separator, int n)
{
    if (text.empty() || n < 1)
        return {};
    int field = 1;
    std::size_t start = 0;
    // Runs one past the end so the end of the text closes the last field: GetField("a,,c", ',', 3)
    // is "c" and field 2 is empty.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == separator) {
            if (field == n)
                return std::string(text.substr(start, i - start));
            ++field;
            start = i + 1;
        }
    }
    return {};
}

const std::bitset<256> &PrintableChars()
{
    // Built once on the first call: letters, digits, the listed punctuation and nine codes above
    // 127. Characters outside the set, such as ' - / ? @ and the backslash, are written as #
    // codes.
    static const std::bitset<256> set = [] {
        std::bitset<256> s;
        for (int c = 'A'; c <= 'Z'; ++c)
            s.set(static_cast<std::size_t>(c));
        for (int c = 'a'; c <= 'z'; ++c)
            s.set(static_cast<std::size_t>(c));
        for (int c = '0'; c <= '9'; ++c)
            s.set(static_cast<std::size_t>(c));
        for (unsigned char c : std::string_view(" !\"#$%&()*+,.:;<=>[]^_{|}~"))
            s.set(c);
        for (int c : {167, 176, 196, 214, 220, 223, 228, 246, 252})
            s.set(static_cast<std::size_t>(c));
        return s;
    }();
    return set;
}

std::string ScriptStringToText(std::string_view literal)
{
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    auto isHex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); };
    auto isBin = [](char c) { return c == '0' || c == '1'; };
    std::string result;
    std::size_t i = 0;
    const std::size_t n = literal.size();
    while (i < n) {
        char c = literal[i];
        // A quoted part is copied verbatim up to the next quote, or to the end when none closes
        // it. A doubled quote does not escape, so "ab""cd" gives abcd.
        if (c == '"') {
            std::size_t close = literal.find('"', i + 1);
            if (close == std::string_view::npos)
                close = n;
            result.append(literal.substr(i + 1, close - i - 1));
            i = close + 1;
        } else if (c == '#') {
            ++i;
            std::uint32_t code = 0;
            if (i + 1 < n && literal[i] == '0' && (literal[i + 1] == 'x' || literal[i + 1] == 'X')) {
                i += 2;
                if (i >= n || !isHex(literal[i]))
                    throw std::runtime_error("'#0x' is not a valid integer value");
                while (i < n && isHex(literal[i]))
                    code = code * 16 + static_cast<std::uint32_t>(HexDigitValue(literal[i++]));
            } else if (i + 1 < n && literal[i] == '0' && (literal[i + 1] == 'b' || literal[i + 1] == 'B')) {
                i += 2;
                while (i < n && isBin(literal[i]))
                    code = code * 2 + static_cast<std::uint32_t>(literal[i++] - '0');
            } else {
                while (i < n && isDigit(literal[i]))
                    code = code * 10 + static_cast<std::uint32_t>(literal[i++] - '0');
            }
            // Only the low 8 bits are kept, so #300 gives byte 44. A # with no digits, or #0b with
            // no bits, gives byte 0. For example, "AB"#13#10 decodes to AB followed by CR and LF.
            result += static_cast<char>(code & 0xFF);
        } else {
            // Blanks, plus signs and anything else between the parts are skipped.
            ++i;
        }
    }
    return result;
}

std::string TextToScriptString(std::string_view text, int radix)
{
    // Works on a copy so that removing the quote leaves the shared set untouched; a quote in the
    // text is therefore written as a code, such as #34.
    std::bitset<256> printable = PrintableChars();
    printable.reset('"');
    std::string result;
    bool inRun = false;
    // Consecutive printable bytes share one quoted part. "Hi" followed by CR gives "Hi"#13 with
    // radix 10, "Hi"#0x0D with radix 16 and "Hi"#0b00001101 with radix 2.
    for (unsigned char c : text) {
        if (printable.test(c)) {
            if (!inRun)
                result += '"';
            inRun = true;
            result += static_cast<char>(c);
            continue;
        }
        if (inRun)
            result += '"';
        inRun = false;
        if (radix == 2)
            result += "#0b" + IntToBinStr(c, 8);
        else if (radix == 16)
            result += Format("#0x%02X", c);
        else
            result += Format("#%d", c);
    }
    if (inRun)
        result += '"';
    return result;
}

std::string UpperCase(std::string_view text)
{
    std::string result(text);
    for (char &c : result)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return result;
}

std::string LowerCase(std::string_view text)
{
    std::string result(text);
    for (char &c : result)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return result;
}

bool SameText(std::string_view a, std::string_view b)
{
    // Texts of different lengths never match, and only ASCII letters fold.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z')
            x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z')
            y = static_cast<char>(y - 'a' + 'A');
        if (x != y)
            return false;
    }
    return true;
}

std::string Format(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    // vsnprintf consumes a va_list, so the length is measured on a copy and args is kept for the
    // real write.
    va_list copy;
    va_copy(copy, args);
    int size = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string result;
    // A size of 0 (empty output) or below 0 (encoding error) yields an empty string. The buffer
    // has one extra byte for the terminator that vsnprintf writes.
    if (size > 0) {
        std::vector<char> buffer(static_cast<std::size_t>(size) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
        result.assign(buffer.data(), static_cast<std::size_t>(size));
    }
    va_end(args);
    return result;
}

std::string GetVersionInfoValue(std::string_view key)
{
    if (key == "ProductName")
        return buildinfo::ProductName;
    if (key == "ProductVersion")
        return buildinfo::ProductVersion;
    if (key == "LegalCopyright")
        return buildinfo::LegalCopyright;
    if (key == "LegalTrademarks")
        return buildinfo::LegalTrademarks;
    if (key == "Comments")
        return buildinfo::Comments;
    // An unknown key gives a message with a leading blank instead of an exception.
    return " " + std::string(key) + " not available";
}

std::string GetProductVersion() { return GetVersionInfoValue("ProductVersion"); }
// Joins the product name, " V" and the version.
std::string GetProductNameAndVersion() { return GetVersionInfoValue("ProductName") + " V" + GetProductVersion(); }
std::string GetLegalCopyright() { return GetVersionInfoValue("LegalCopyright"); }
std::string GetVersionComments() { return GetVersionInfoValue("Comments"); }
std::string GetLegalTrademarks() { return GetVersionInfoValue("LegalTrademarks"); }
