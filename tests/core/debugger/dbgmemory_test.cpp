// The memory mirror: big-endian values, the formatter in every style, and the
// range guard at the end of the 32768 bytes.
#include "debugger/dbgmemory.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

namespace {

// The word, long and float setters each put the most significant byte at the lowest address. For
// example, 0x1234 at 10 lands as 0x12 at 10 and 0x34 at 11. GetWord(22) picks up the low half
// 0xCDEF of the long written at 20, and 1.0f reads back as its IEEE 754 bit pattern.
TEST(DbgMemoryTest, ValuesAreStoredMostSignificantByteFirst)
{
    TDbgMemory memory;
    memory.SetWord(10, 0x1234);
    EXPECT_EQ(memory.GetByte(10), 0x12);
    EXPECT_EQ(memory.GetByte(11), 0x34);
    memory.SetLong(20, 0x89ABCDEF);
    EXPECT_EQ(memory.GetByte(20), 0x89);
    EXPECT_EQ(memory.GetByte(23), 0xEF);
    EXPECT_EQ(memory.GetWord(22), 0xCDEF);
    memory.SetFloat(30, 1.0f);
    EXPECT_EQ(memory.GetLong(30), 0x3F800000u);
    // clear() zeroes the whole mirror, so the long written at 20 reads as 0 afterwards.
    memory.clear();
    EXPECT_EQ(memory.GetLong(20), 0u);
}

// Each row's bytes are written from address 100 upward. Text reads them back at the row's size and
// style, with bufsize as the byte count used by the buffer rows.
struct TextCase {
    std::vector<std::uint8_t> bytes; // at address 100
    TMemSize size;
    TDisplayStyle style;
    int bufsize;
    std::string text;
};
// dsDez pads to 2, 4 or 8 digits, with a long's sign before the padding ("-00000005"). dsMvHex
// drops the 0x. dsAscii shows 0x0D and 0x80 as <XX> but passes 0x7F through, while dsMvAsc shows
// them as a dot. dsFloat gives empty text for a byte, a word or a buffer, and so does a buffer
// count of 0 or below.
const TextCase TextCases[] = {
    {{7}, TMemSize::msByte, TDisplayStyle::dsDez, 0, "07"},
    {{7}, TMemSize::msByte, TDisplayStyle::dsHex, 0, "0x07"},
    {{0xAB}, TMemSize::msByte, TDisplayStyle::dsMvHex, 0, "AB"},
    {{0x0D}, TMemSize::msByte, TDisplayStyle::dsAscii, 0, "<0D>"},
    {{0x0D}, TMemSize::msByte, TDisplayStyle::dsMvAsc, 0, "."},
    {{7}, TMemSize::msByte, TDisplayStyle::dsFloat, 0, ""},
    {{0x12, 0x34}, TMemSize::msWord, TDisplayStyle::dsDez, 0, "4660"},
    {{0x00, 0x05}, TMemSize::msWord, TDisplayStyle::dsDez, 0, "0005"},
    {{0x12, 0x34}, TMemSize::msWord, TDisplayStyle::dsHex, 0, "0x1234"},
    {{0x00, 0x0A}, TMemSize::msWord, TDisplayStyle::dsMvHex, 0, "000A"},
    {{0x41, 0x42}, TMemSize::msWord, TDisplayStyle::dsAscii, 0, "AB"},
    {{0x41, 0x42}, TMemSize::msWord, TDisplayStyle::dsFloat, 0, ""},
    {{0xFF, 0xFF, 0xFF, 0xFB}, TMemSize::msLong, TDisplayStyle::dsDez, 0, "-00000005"},
    {{0x00, 0x00, 0x01, 0x00}, TMemSize::msLong, TDisplayStyle::dsDez, 0, "00000256"},
    {{0xDE, 0xAD, 0xBE, 0xEF}, TMemSize::msLong, TDisplayStyle::dsHex, 0, "0xDEADBEEF"},
    {{0x00, 0x00, 0xBE, 0xEF}, TMemSize::msLong, TDisplayStyle::dsMvHex, 0, "0000BEEF"},
    {{0x3F, 0x80, 0x00, 0x00}, TMemSize::msLong, TDisplayStyle::dsFloat, 0, "      1.0000"},
    {{0x3F, 0x80, 0x00, 0x00}, TMemSize::msFloat, TDisplayStyle::dsFloat, 0, "      1.0000"},
    {{0xC4, 0x7A, 0x20, 0x00}, TMemSize::msFloat, TDisplayStyle::dsFloat, 0, "  -1000.5000"},
    {{0x3F, 0x80, 0x00, 0x00}, TMemSize::msFloat, TDisplayStyle::dsHex, 0, "0x3F800000"},
    {{0x41, 0x0D, 0x7F, 0x80}, TMemSize::msFloat, TDisplayStyle::dsAscii, 0, "A<0D>\x7F<80>"},
    {{0x41, 0x0D, 0x7F, 0x80}, TMemSize::msLong, TDisplayStyle::dsMvAsc, 0, "A.\x7F."},
    {{1, 2, 255}, TMemSize::msBuffer, TDisplayStyle::dsDez, 3, "1 2 255 "},
    {{1, 2, 255}, TMemSize::msBuffer, TDisplayStyle::dsHex, 3, "0x01 0x02 0xFF "},
    {{1, 2, 255}, TMemSize::msBuffer, TDisplayStyle::dsMvHex, 3, "0102FF"},
    {{0x41, 0x0D, 0x7F}, TMemSize::msBuffer, TDisplayStyle::dsAscii, 3, "A<0D>\x7F"},
    {{0x41, 0x0D, 0x7F}, TMemSize::msBuffer, TDisplayStyle::dsMvAsc, 3, "A.\x7F"},
    {{1, 2, 3}, TMemSize::msBuffer, TDisplayStyle::dsFloat, 3, ""},
    {{1, 2, 3}, TMemSize::msBuffer, TDisplayStyle::dsHex, 0, ""},
    {{1, 2, 3}, TMemSize::msBuffer, TDisplayStyle::dsDez, -4, ""},
};
class DbgMemoryTextTest : public testing::TestWithParam<TextCase> {};
TEST_P(DbgMemoryTextTest, Formats)
{
    TDbgMemory memory;
    for (std::size_t i = 0; i < GetParam().bytes.size(); ++i)
        memory.SetByte(100 + static_cast<std::int64_t>(i), GetParam().bytes[i]);
    // Text takes the address, size, style and buffer count; the table's bufsize only matters when
    // the size is msBuffer.
    EXPECT_EQ(memory.Text(100, GetParam().size, GetParam().style, GetParam().bufsize), GetParam().text);
}
INSTANTIATE_TEST_SUITE_P(Styles, DbgMemoryTextTest, testing::ValuesIn(TextCases));

// A locale with a decimal comma does not change the float text.
TEST(DbgMemoryTest, FloatTextIgnoresTheLocale)
{
    // The locale name is copied into a string because the pointer setlocale returns can be
    // overwritten by the next setlocale call, and it is needed at the end to restore.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    // If both names fail, setlocale leaves the locale unchanged, so skipping needs no restore.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8") && !std::setlocale(LC_ALL, "de_DE"))
        GTEST_SKIP() << "no German locale installed";
    // Under a decimal comma a locale-aware printf would give "1234,5000"; the dot is required,
    // padded to 12 characters with four decimals.
    EXPECT_EQ(FloatText(1234.5f), "   1234.5000");
    std::setlocale(LC_ALL, previous.c_str());
}

// Each call that reaches past 0x7FFF or below 0 reports one address through OnRangeError. The part
// inside the mirror still takes effect, and what lies outside reads as zero.
TEST(DbgMemoryTest, AccessOutsideTheMirrorIsIgnoredAndReported)
{
    TDbgMemory memory;
    std::vector<std::int64_t> reported;
    memory.OnRangeError = [&](std::int64_t address) { reported.push_back(address); };
    memory.SetByte(0x7FFF, 0x11);
    // The high byte 0x22 is stored at 0x7FFF and the low byte falls on 0x8000, which is reported;
    // GetByte below shows the in-range half was written.
    memory.SetWord(0x7FFF, 0x2233);
    EXPECT_EQ(memory.GetByte(0x7FFF), 0x22);
    // Of the four bytes -1..2, only -1 is outside, so one report of -1 and a value of 0.
    EXPECT_EQ(memory.GetLong(-1), 0x00000000u);
    EXPECT_EQ(memory.Text(0xFFF0, TMemSize::msByte, TDisplayStyle::dsDez, 1), "00");
    // Exactly three reports in call order: one per out-of-range call, at its first address
    // outside.
    EXPECT_EQ(reported, (std::vector<std::int64_t>{0x8000, -1, 0xFFF0}));
}

} // namespace
