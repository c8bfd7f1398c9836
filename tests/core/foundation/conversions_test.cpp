/*
 * Pins the string and number helpers: a keyword hash that weighs characters by position, its
 * upper-case form, lenient and strict number parsers, field splitting, script string literals in
 * both directions, and small text and version helpers. Tables drive the hash and number parsers,
 * and each other test stands alone.
 */
#include "foundation/conversions.h"

#include <gtest/gtest.h>

#include <stdexcept>

// The keyword hash weighs each character code by its position from 1; positions
// count modulo 65536 and the sum wraps at 2^32.
struct HashCase { const char *what; std::string text; std::uint32_t hash; };
// With 65537 'A's, positions 1 to 65535 weigh their own number, position 65536 weighs 0 and
// position 65537 weighs 1 again, so the sum is 65 × (65535·65536/2 + 1). The 131072 bytes of 0xFF
// span two such cycles, and that product overflows 32 bits and is compared after the same unsigned
// wrap.
const HashCase HashCases[] = {
    {"empty", "", 0},
    {"one character", "A", 65},
    {"the second weighs twice", "AB", 65 + 2 * 66},
    {"order matters", "BA", 66 + 2 * 65},
    {"case matters", "ab", 97 + 2 * 98},
    {"codes above 127 count unsigned", "\xC4\xFF", 0xC4 + 2 * 0xFF},
    {"position 65536 weighs 0, then 1 again", std::string(65537, 'A'), 65u * (65535u * 65536u / 2u + 1u)},
    {"the sum wraps", std::string(65536 * 2, '\xFF'), 0xFFu * 2u * (65535u * 65536u / 2u)},
};
class StringHashTest : public testing::TestWithParam<HashCase> {};
TEST_P(StringHashTest, Hashes) { EXPECT_EQ(StringHash(GetParam().text), GetParam().hash) << GetParam().what; }
INSTANTIATE_TEST_SUITE_P(Texts, StringHashTest, testing::ValuesIn(HashCases));

// UpperCaseHash hashes as if a-z were upper case, and only those.
TEST(Conversions, UpperCaseHashIsTheHashOfTheUpperCasedText)
{
    for (const std::string text : {"", "long", "LONG", "Mixed_case9", "\xE4\xF6\xFC z", "{a}"})
        EXPECT_EQ(UpperCaseHash(text), StringHash(UpperCase(text))) << text;
    // 0xE4 lies 32 above 0xC4, as a lower-case letter lies above its capital, yet UpperCaseHash
    // does not fold it.
    EXPECT_NE(UpperCaseHash("\xE4"), StringHash("\xC4"));
}

struct NumberCase { std::string_view text; std::int64_t value; };
// Text that does not parse, such as "12x" or the empty string, gives -2147483648, the lowest
// 32-bit value. The 0B, 0x and $ prefixes choose binary or hexadecimal, and the prefix letter may
// be upper case.
const NumberCase NumberCases[] = {{"12x", -2147483648LL}, {"0B11", 3}, {"-5", -5}, {"$1F", 31},
                                  {"0x10", 16}, {"", -2147483648LL}, {"123", 123}};
class NumberToInt64Test : public testing::TestWithParam<NumberCase> {};
TEST_P(NumberToInt64Test, Converts) { EXPECT_EQ(NumberToInt64(GetParam().text), GetParam().value); }
INSTANTIATE_TEST_SUITE_P(Texts, NumberToInt64Test, testing::ValuesIn(NumberCases));

// DecStrToInt64 is stricter: an empty text, a sign inside the digits or a leading plus give
// InvalidNumber, while a lone minus gives 0 and leading zeros are skipped.
const NumberCase DecCases[] = {{"", InvalidNumber}, {"1-2", InvalidNumber}, {"-", 0}, {"007", 7}, {"-12", -12}, {"+1", InvalidNumber}};
class DecStrToInt64Test : public testing::TestWithParam<NumberCase> {};
TEST_P(DecStrToInt64Test, Converts) { EXPECT_EQ(DecStrToInt64(GetParam().text), GetParam().value); }
INSTANTIATE_TEST_SUITE_P(Texts, DecStrToInt64Test, testing::ValuesIn(DecCases));

TEST(Conversions, HexAndBinaryAreLenient)
{
    EXPECT_EQ(HexStrToInt("$0x1F"), 31);
    // The result is 16, the value as if G were the digit 0 (1·16 + 0); the bad character does not
    // end the number.
    EXPECT_EQ(HexStrToInt("1G"), 16);
    // The result is a 32-bit signed value, so eight F digits give -1.
    EXPECT_EQ(HexStrToInt("FFFFFFFF"), -1);
    EXPECT_EQ(BinStrToInt("0b101"), 5);
    EXPECT_EQ(BinStrToInt("101"), 5);
    // As with hex, the 2 is taken as if it were 0: 1·2 + 0 = 2.
    EXPECT_EQ(BinStrToInt("12"), 2);
    EXPECT_EQ(HexPairToByte('a', 'F'), 0xAF);
    EXPECT_EQ(ByteToHexPair(0xAB), "ab");
}

TEST(Conversions, DotStrToFloatIgnoresLocale)
{
    EXPECT_DOUBLE_EQ(DotStrToFloat(" -1.5e2"), -150.0);
    EXPECT_DOUBLE_EQ(DotStrToFloat("12.25"), 12.25);
    EXPECT_DOUBLE_EQ(DotStrToFloat("abc"), 0.0);
}

TEST(Conversions, GetFieldCountsEmptyFields)
{
    // Fields count from 1 and empty fields keep their place; index 0 and any index past the last
    // field give an empty string.
    EXPECT_EQ(GetField("a;;b", ';', 2), "");
    EXPECT_EQ(GetField("a;b;", ';', 3), "");
    EXPECT_EQ(GetField("abc", ';', 1), "abc");
    EXPECT_EQ(GetField("abc", ';', 2), "");
    EXPECT_EQ(GetField(";b", ';', 2), "b");
    EXPECT_EQ(GetField("a;b", ';', 0), "");
}

TEST(Conversions, IntToBinStrChecksBitCount)
{
    EXPECT_EQ(IntToBinStr(5, 4), "0101");
    EXPECT_THROW((void)IntToBinStr(5, 0), std::runtime_error);
    EXPECT_THROW((void)IntToBinStr(5, 33), std::runtime_error);
    try {
        (void)IntToBinStr(1, 33);
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ(e.what(), "IntToBinStr: falsche Bitzahl");
    }
}

TEST(Conversions, ScriptStringLiterals)
{
    // A # followed by a decimal, 0x or 0b number gives the one character of that code. Quoted runs
    // are copied, and +, commas and spaces may stand between parts.
    EXPECT_EQ(ScriptStringToText("#0x41#66"), "AB");
    EXPECT_EQ(ScriptStringToText("\"AB\"#13#10\"C\""), "AB\r\nC");
    EXPECT_EQ(ScriptStringToText("\"AB\" + #13 #10, \"C\""), "AB\r\nC");
    EXPECT_EQ(ScriptStringToText("#0b101"), std::string(1, '\x05'));
    EXPECT_EQ(ScriptStringToText("#x"), std::string(1, '\0'));
    EXPECT_THROW((void)ScriptStringToText("#0x"), std::runtime_error);
    // The second argument is the radix of the # escapes; '-' and '"' are written as escapes, and
    // the binary form is padded to eight digits.
    EXPECT_EQ(TextToScriptString("a-b", 16), "\"a\"#0x2D\"b\"");
    EXPECT_EQ(TextToScriptString("AB\r\n", 10), "\"AB\"#13#10");
    EXPECT_EQ(TextToScriptString("\"", 2), "#0b00100010");
}

TEST(Conversions, TextHelpers)
{
    // RemoveBlanks drops only spaces and keeps the tab, while Trimmed also strips tabs, CR and LF
    // at both ends.
    EXPECT_EQ(RemoveBlanks(" a b\tc "), "ab\tc");
    EXPECT_EQ(Trimmed(" \t a b\r\n"), "a b");
    EXPECT_EQ(Trimmed(" \r\n "), "");
    std::string t = "xxyab";
    std::bitset<256> set;
    set.set('x');
    set.set('y');
    TrimLeftChars(t, set);
    EXPECT_EQ(t, "ab");
    EXPECT_EQ(CountChar("a;b;c", ';'), 2);
    EXPECT_TRUE(Contains("abc", "bc"));
    EXPECT_FALSE(Contains("abc", "BC"));
    EXPECT_TRUE(SameText("Word", "WORD"));
    EXPECT_EQ(Format("%s = %d", "x", 5), "x = 5");
}

TEST(Conversions, VersionInfo)
{
    EXPECT_EQ(GetVersionInfoValue("ProductName"), "Veltrix");
    EXPECT_EQ(GetVersionInfoValue("Nope"), " Nope not available");
    EXPECT_EQ(GetProductNameAndVersion().rfind("Veltrix V", 0), 0u);
}
