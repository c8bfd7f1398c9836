/*
 * Checks the index stream: bytes written by index with a separate used size, positions limited to
 * 16 bits, hex text with a checksum, bit fields and loading from a file. The helpers turn thrown
 * runtime errors into text and build streams whose used size covers every byte, so tests compare
 * exact messages and byte values.
 */
#include "compiler/indexstream.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>

namespace {

// Returns the message of a std::runtime_error the action throws, or "(no error)"; other exceptions
// pass through.
std::string errorOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const std::runtime_error &e) {
        return e.what();
    }
    return "(no error)";
}

TIndexStream streamOf(std::initializer_list<std::uint8_t> bytes)
{
    TIndexStream stream;
    // Writing at the current size appends, so each byte goes on the end.
    for (std::uint8_t b : bytes)
        stream.SetByteIDX(static_cast<std::int64_t>(stream.Size()), b);
    stream.SetUseSize(static_cast<std::int32_t>(stream.Size()));
    return stream;
}

} // namespace

TEST(IndexStreamTest, WritingAtTheSizeAppendsAndBeyondIsRefused)
{
    TIndexStream stream(65000);
    // Index 65000 equals the size, so the write appends and the size becomes 65001; the used size
    // stays 0.
    stream.SetByteIDX(65000, 7);
    EXPECT_EQ(stream.Size(), 65001u);
    EXPECT_EQ(stream.GetByteIDX(65000), 7);
    EXPECT_EQ(stream.UseSize(), 0);
    EXPECT_EQ(errorOf([&] { stream.SetByteIDX(65002, 1); }), "TIndexStream: SetByteIdx: Index > Size ");
    EXPECT_EQ(errorOf([&] { (void)stream.GetByteIDX(65002); }), "TIndexStream: GetByteIdx: Index>Size");
}

TEST(IndexStreamTest, PositionsBeyondSixteenBitsDoNotWrap)
{
    TIndexStream stream(65536);
    stream.SetByteIDX(3, 0x55);
    // 65539 would wrap to 3 in 16 bits; the write is refused and byte 3 keeps 0x55.
    EXPECT_EQ(errorOf([&] { stream.SetByteIDX(65536 + 3, 0xAA); }), "TIndexStream: Index 65539 exceeds 65535");
    EXPECT_EQ(errorOf([&] { (void)stream.GetByteIDX(70000); }), "TIndexStream: Index 70000 exceeds 65535");
    EXPECT_EQ(stream.GetByteIDX(3), 0x55);
    EXPECT_EQ(stream.Size(), 65536u);
}

TEST(IndexStreamTest, AsStringReadsUsedBytesAndSum)
{
    // The used bytes in hex, a dash, then their sum in four digits: 0x01 + 0xAB = 0xAC gives
    // "01AB-00AC".
    EXPECT_EQ(streamOf({0x01, 0xAB}).AsString(), "01AB-00AC");
    EXPECT_EQ(streamOf({}).AsString(), "");
    TIndexStream big(20000);
    big.SetUseSize(16384);
    EXPECT_EQ(errorOf([&] { (void)big.AsString(); }), "IDXSTREAM --> TIndexStream.GetAsString: Size Error 16384");
}

struct AsStringCase {
    const char *text;
    const char *error; // empty: accepted
};

const AsStringCase AsStringCases[] = {
    {"01 ab-00ac", ""},
    {"01AB-AC", "checksum has wrong size"},
    {"01AB-00AD", "checksumme is invalid"},
    {"01A-00AC", "wrong number of characters in data string ( 3 instead of 4)"},
    {"01AB", "wrong number of characters in data string ( 4 instead of 4)"},
    {"01AG-00AC", "wrong character in data string"},
    {"01AB-00AZ", "checksum contains at least one wrong character"},
};

class IndexStreamAsStringTest : public testing::TestWithParam<AsStringCase> {};

TEST_P(IndexStreamAsStringTest, WritesOnlyValidTexts)
{
    // Two used bytes need four hex digits, and a refused text must leave both bytes 0.
    TIndexStream stream(4);
    stream.SetUseSize(2);
    const std::string error = errorOf([&] { stream.SetAsString(GetParam().text); });
    if (*GetParam().error == 0) {
        EXPECT_EQ(error, "(no error)");
        EXPECT_EQ(stream.GetByteIDX(0), 0x01);
        EXPECT_EQ(stream.GetByteIDX(1), 0xAB);
    } else {
        EXPECT_EQ(error, GetParam().error);
        EXPECT_EQ(stream.GetByteIDX(0), 0);
        EXPECT_EQ(stream.GetByteIDX(1), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, IndexStreamAsStringTest, testing::ValuesIn(AsStringCases));

TEST(IndexStreamTest, AsStringRoundTripRefusesSumsAboveFourDigits)
{
    TIndexStream stream(300);
    for (int i = 0; i < 300; ++i)
        stream.SetByteIDX(i, 0xFF);
    stream.SetUseSize(300);
    const std::string text = stream.AsString();
    // 300 bytes of 0xFF sum to 76,500, which is 0x12AD4, five digits, so SetAsString refuses the
    // text AsString wrote.
    EXPECT_EQ(text.substr(text.size() - 6), "-12AD4");
    EXPECT_EQ(errorOf([&] { stream.SetAsString(text); }), "checksum has wrong size");
}

TEST(IndexStreamTest, BitFieldsCountFromTheTopBitOfByteZero)
{
    TIndexStream stream = streamOf({0x01, 0x00});
    // Bit 0 is byte 0's top bit, so bits 6 to 8 are byte 0's two low bits and byte 1's top bit; 5
    // (binary 101) gives byte 0 0x02, its 0x01 overwritten by the middle 0, and byte 1 0x80.
    stream.ValueToBits(5, 6, 3);
    EXPECT_EQ(stream.GetByteIDX(0), 0x02);
    EXPECT_EQ(stream.GetByteIDX(1), 0x80);
    EXPECT_EQ(stream.BitsToValue(6, 3), 5u);
    stream.ClearBits(6, 3);
    EXPECT_EQ(stream.GetByteIDX(0), 0x00);
    EXPECT_EQ(stream.GetByteIDX(1), 0x00);
    EXPECT_EQ(errorOf([&] { (void)stream.BitsToValue(0, 33); }), "error, BitsToValue");
}

TEST(IndexStreamTest, ThirtyTwoBitFieldAcrossFiveBytesKeepsItsHighBits)
{
    TIndexStream stream = streamOf({0, 0, 0, 0, 0});
    // Bits 4 to 35: the top nibble 0xD lands in byte 0's low half, the bottom nibble 0xF in byte
    // 4's high half.
    stream.ValueToBits(0xDEADBEEF, 4, 32);
    EXPECT_EQ(stream.BitsToValue(4, 32), 0xDEADBEEFu);
    EXPECT_EQ(stream.GetByteIDX(0), 0x0D);
    EXPECT_EQ(stream.GetByteIDX(4), 0xF0);
}

TEST(IndexStreamTest, LoadFromfileReplacesTheBytes)
{
    const std::string name = testing::TempDir() + "indexstream_load.bin";
    {
        std::ofstream file(name, std::ios::binary);
        file.write("\x08\x17\x00", 3);
    }
    TIndexStream stream(100);
    stream.LoadFromfile(name);
    // Loading replaces the 100 bytes: size and used size both become the file's 3.
    EXPECT_EQ(stream.Size(), 3u);
    EXPECT_EQ(stream.UseSize(), 3);
    EXPECT_EQ(stream.GetByteIDX(1), 0x17);
    std::remove(name.c_str());
    EXPECT_EQ(errorOf([&] { stream.LoadFromfile(name); }), "Cannot open file \"" + name + "\"");
}
