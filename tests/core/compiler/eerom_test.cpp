/*
 * Checks the EEROM image: a fresh image's size and flags, growing it to the full 16-bit range,
 * byte storage and clearing, and saving and reopening its used bytes. The save test writes a
 * temporary file and removes it at its end.
 */
#include "compiler/eerom.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Reads the whole file as raw bytes; a file that cannot be opened gives an empty vector.
std::vector<char> fileBytes(const std::string &name)
{
    std::ifstream file(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

} // namespace

TEST(EEROMTest, FreshImage)
{
    TEEROM image;
    // A fresh image holds 65,000 bytes but counts none of them as used.
    EXPECT_EQ(image.iStream.Size(), 65000u);
    EXPECT_EQ(image.UseSize(), 0);
    EXPECT_TRUE(image.empty);
    EXPECT_FALSE(image.modified);
    EXPECT_TRUE(image.FFileName.empty());
}

// Room for code grows a fresh image to every 16-bit position in place: the
// bytes written stay, the new ones are 0, the used size is kept.
TEST(EEROMTest, RoomForCodeGrowsTheImageInPlace)
{
    TEEROM image;
    image.SetByteIDX(64999, 0x5A);
    image.SetUseSize(12);
    const std::uint8_t *bytes = image.iStream.Bytes().data();
    image.MakeRoomForCode();
    EXPECT_EQ(image.iStream.Size(), 65536u);
    // The same data pointer shows the bytes stayed in their buffer.
    EXPECT_EQ(image.iStream.Bytes().data(), bytes);
    EXPECT_EQ(image.GetByteIdx(64999), 0x5A);
    EXPECT_EQ(image.GetByteIdx(65000), 0);
    EXPECT_EQ(image.GetByteIdx(65535), 0);
    EXPECT_EQ(image.UseSize(), 12);
    image.MakeRoomForCode();
    EXPECT_EQ(image.iStream.Size(), 65536u);
}

TEST(EEROMTest, StoresTheLowByteAndClears)
{
    TEEROM image;
    // Only the low byte of the value is kept: 0x1234 is stored as 0x34.
    image.SetByteIDX(10, 0x1234);
    EXPECT_EQ(image.GetByteIdx(10), 0x34);
    image.empty = false;
    image.modified = true;
    image.Clear();
    EXPECT_EQ(image.GetByteIdx(10), 0);
    EXPECT_TRUE(image.empty);
    EXPECT_FALSE(image.modified);
    // Clearing zeroes the bytes and resets both flags, and the size is still 65,000.
    EXPECT_EQ(image.iStream.Size(), 65000u);
}

TEST(EEROMTest, SaveWritesTheUsedBytesAndOpenReadsThemBack)
{
    const std::string name = testing::TempDir() + "eerom_save.ocs";
    TEEROM image;
    const std::uint8_t bytes[] = {0x08, 0x17, 0x00, 0x20, 0x21, 0x11, 0x04, 0x00, 0x04, 0xFF};
    for (int i = 0; i < 10; ++i)
        image.SetByteIDX(i, bytes[i]);
    image.SetByteIDX(10, 0x99); // beyond the used size: neither saved nor read
    image.SetUseSize(10);
    image.FFileName = name;
    image.SaveFile();
    const std::vector<char> saved = fileBytes(name);
    // Only the used size is written, so the file holds 10 bytes.
    ASSERT_EQ(saved.size(), 10u);
    EXPECT_EQ(static_cast<std::uint8_t>(saved[9]), 0xFF);

    TEEROM other;
    other.SetByteIDX(10, 0x77);
    // Opening sets the used size to the file's length and fills only that many bytes: the 0x77 at
    // index 10 survives.
    other.openfile(name);
    EXPECT_EQ(other.FFileName, name);
    EXPECT_EQ(other.UseSize(), 10);
    EXPECT_EQ(other.GetByteIdx(3), 0x20);
    EXPECT_EQ(other.GetByteIdx(10), 0x77);
    EXPECT_EQ(other.iStream.Size(), 65000u);
    std::remove(name.c_str());
}

TEST(EEROMTest, FileErrorsAreReported)
{
    TEEROM image;
    image.FFileName = testing::TempDir() + "no/such/folder/x.ocs";
    EXPECT_THROW(image.SaveFile(), std::runtime_error);
    EXPECT_THROW(image.openfile(testing::TempDir() + "no_such_file.ocs"), std::runtime_error);
}
