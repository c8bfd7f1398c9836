/*
 * Checks how script bytes become Windows-1252 text. A byte-order mark picks UTF-8 or UTF-16 in
 * either byte order, and bytes without a mark are kept as they are. Zero bytes, malformed
 * sequences and characters outside the code page are refused with a message that names the line.
 * It also checks the full round trip between code page bytes and code points. Finally it checks
 * that ReadRegularFile reads only regular files within a size limit, and that ReadScriptFile
 * reports both steps as ETextFile messages naming the file. The file tests each work in a folder
 * named after the running test.
 */
#include "foundation/textfile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

using testing::HasSubstr;

namespace {

// Script bytes and the Windows-1252 text they give, or the start of the reason
// they are refused.
struct DecodeCase {
    const char *name;
    std::string bytes;
    std::string text;
    // Refused cases keep the cp1252 default, since their encoding is never checked.
    TTextEncoding encoding = TTextEncoding::cp1252;
    // nullptr means the bytes must decode; otherwise the refusal message must start with this
    // text.
    const char *refused = nullptr;
};

const DecodeCase DecodeCases[] = {
    {"Cp1252BytesStay", "a\xE4\x80\x81\r\nb", "a\xE4\x80\x81\r\nb"},
    {"Utf8AfterMark", "\xEF\xBB\xBF\xC3\xA4\xC3\xB6 Z\xC3\xA4hler", "\xE4\xF6 Z\xE4hler", TTextEncoding::utf8Bom},
    {"Utf8EuroAndUndefinedByte", "\xEF\xBB\xBF\xE2\x82\xAC\xC2\x81", "\x80\x81", TTextEncoding::utf8Bom},
    {"OnlyTheMark", "\xEF\xBB\xBF", "", TTextEncoding::utf8Bom},
    {"Utf16BigEndian", std::string("\xFE\xFF\x00\x5A\x00\xE4\x20\xAC", 8), "Z\xE4\x80", TTextEncoding::utf16Be},
    {"Utf16LittleEndian", std::string("\xFF\xFE\x5A\x00\x0D\x00\x0A\x00\x78\x00", 10), "Z\r\nx",
     TTextEncoding::utf16Le},
    {"ZeroByte", std::string("a\r\nb\r\nc\0d", 9), "", TTextEncoding::cp1252,
     "line 3 holds a zero byte"},
    {"ZeroCharacterInUtf16", std::string("\xFE\xFF\x00\x61\x00\x00", 6), "", TTextEncoding::cp1252,
     "line 1 holds a zero byte"},
    {"Utf16WithoutMark", std::string("\x00V\x00\x61\x00r", 6), "", TTextEncoding::cp1252,
     "line 1 holds a zero byte"},
    {"Utf8BrokenSequence", "\xEF\xBB\xBF\x61\n\xC3\x28", "", TTextEncoding::cp1252, "line 2 is not valid UTF-8"},
    {"Utf8Overlong", "\xEF\xBB\xBF\xC0\x80", "", TTextEncoding::cp1252, "line 1 is not valid UTF-8"},
    {"Utf8Surrogate", "\xEF\xBB\xBF\xED\xA0\x80", "", TTextEncoding::cp1252, "line 1 is not valid UTF-8"},
    {"Utf8CutShort", "\xEF\xBB\xBF\xE2\x82", "", TTextEncoding::cp1252, "line 1 is not valid UTF-8"},
    {"Utf8OutsideCodePage", "\xEF\xBB\xBF\r\r\xCE\xA9", "", TTextEncoding::cp1252,
     "line 3 holds the character U+03A9, which Windows-1252 cannot represent"},
    {"Utf8ControlCharacterOutsideCodePage", "\xEF\xBB\xBF\xC2\x80", "", TTextEncoding::cp1252, "line 1 holds the character U+0080"},
    {"Utf16OddLength", std::string("\xFE\xFF\x00\x61\x00", 5), "", TTextEncoding::cp1252,
     "the UTF-16 text ends in the middle of a character"},
    {"Utf16LoneSurrogate", std::string("\xFE\xFF\xD8\x3D\x00\x61", 6), "", TTextEncoding::cp1252,
     "line 1 is not valid UTF-16"},
    {"Utf16PairOutsideCodePage", std::string("\xFE\xFF\xD8\x3D\xDE\x00", 6), "", TTextEncoding::cp1252,
     "line 1 holds the character U+1F600"},
};

class DecodeScriptTextTest : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeScriptTextTest, DecodesOrRefuses)
{
    const DecodeCase &c = GetParam();
    if (c.refused) {
        // Any std::runtime_error counts, so the case does not depend on the exception's exact
        // type.
        try {
            (void)DecodeScriptText(c.bytes);
            FAIL() << "not refused";
        } catch (const std::runtime_error &error) {
            // Only the start is compared, so a case may give just the first part of a longer
            // message.
            EXPECT_THAT(error.what(), testing::StartsWith(c.refused));
        }
        return;
    }
    const TScriptText decoded = DecodeScriptText(c.bytes);
    EXPECT_EQ(decoded.text, c.text);
    EXPECT_EQ(decoded.encoding, c.encoding);
}

INSTANTIATE_TEST_SUITE_P(Bytes, DecodeScriptTextTest, testing::ValuesIn(DecodeCases),
                         [](const testing::TestParamInfo<DecodeCase> &info) { return info.param.name; });

TEST(Cp1252, EveryByteIsACharacterAndBack)
{
    // Each of the 256 bytes maps to a code point that maps back to the same byte, so the
    // conversion is one-to-one over the whole code page.
    for (int byte = 0; byte < 256; ++byte) {
        const char32_t code = Cp1252ToCodePoint(static_cast<unsigned char>(byte));
        EXPECT_EQ(CodePointToCp1252(code), static_cast<unsigned char>(byte)) << byte;
    }
    EXPECT_EQ(Cp1252ToCodePoint(0x80), U'\u20AC');
    // CodePointToCp1252 returns an empty optional for a code point that has no byte.
    EXPECT_FALSE(CodePointToCp1252(0x0100).has_value());
}

class TextFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        FFolder = std::filesystem::path(testing::TempDir()) /
                  ("textfile_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(FFolder);
        std::filesystem::create_directories(FFolder);
    }
    void TearDown() override { std::filesystem::remove_all(FFolder); }

    // Bytes are written in binary mode, so line ends are stored exactly as given.
    std::string write(const std::string &name, const std::string &bytes) const
    {
        const std::string path = (FFolder / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // The reason ReadRegularFile gives for the path; "read" when it reads it.
    static std::string reasonFor(const std::string &path, std::uintmax_t maxSize = MaxTextFileSize)
    {
        // An ETextFile must carry the path that was asked for; any other exception passes through
        // to the test.
        try {
            (void)ReadRegularFile(path, maxSize);
            return "read";
        } catch (const ETextFile &error) {
            EXPECT_EQ(error.path(), path);
            return error.reason();
        }
    }

    std::filesystem::path FFolder;
};

TEST_F(TextFileTest, ReadsRegularFilesOnly)
{
    const std::string small = write("small.oss", "Nop;\r\n");
    EXPECT_EQ(ReadRegularFile(small), "Nop;\r\n");
    EXPECT_EQ(reasonFor(small, 6), "read");
    // A file of exactly maxSize bytes is read; one byte over gives a reason naming both the limit
    // and the actual size.
    EXPECT_EQ(reasonFor(small, 5), "it is larger than 5 bytes (6 bytes)");
    // A missing file gives an empty reason; ReadScriptFile then reports only "Cannot open file",
    // as the next test shows.
    EXPECT_EQ(reasonFor((FFolder / "missing.oss").string()), "");
    EXPECT_EQ(reasonFor(FFolder.string()), "it is a directory");
#if !defined(_WIN32)
    // A pipe without a writer would block the reader for ever, a device like
    // /dev/zero would fill the memory: both are refused before they are opened.
    const std::string pipe = (FFolder / "pipe.oss").string();
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_THAT(reasonFor(pipe), HasSubstr("not a regular file"));
    EXPECT_THAT(reasonFor("/dev/zero"), HasSubstr("not a regular file"));
#endif
}

TEST_F(TextFileTest, MessagesNameTheFile)
{
    const std::string missing = (FFolder / "missing.oss").string();
    // The inner try checks the message and rethrows, so EXPECT_THROW also sees the exception's
    // type.
    EXPECT_THROW(
        {
            try {
                (void)ReadScriptFile(missing);
            } catch (const ETextFile &error) {
                EXPECT_EQ(std::string(error.what()), "Cannot open file \"" + missing + "\"");
                throw;
            }
        },
        ETextFile);

    const std::string zero = write("zero.oss", std::string("Nop;\0", 5));
    try {
        (void)ReadScriptFile(zero);
        FAIL() << "a zero byte was read";
    } catch (const ETextFile &error) {
        // The message joins "Cannot read file", the quoted path and the decoder's reason.
        EXPECT_EQ(std::string(error.what()),
                  "Cannot read file \"" + zero + "\": line 1 holds a zero byte, which a script cannot contain");
    }
    EXPECT_EQ(ReadScriptFile(write("bom.oss", "\xEF\xBB\xBF\xC3\xA4")).text, "\xE4");
    const TScriptText plain = ReadScriptFile(write("plain.oss", "Nop;\r\n\xE4"));
    EXPECT_EQ(plain.text, "Nop;\r\n\xE4");
    EXPECT_EQ(plain.encoding, TTextEncoding::cp1252);
    // A little-endian UTF-16 file with a mark decodes to its one character.
    EXPECT_EQ(ReadScriptFile(write("utf16.oss", std::string("\xFF\xFEN\0", 4))).text, "N");
}

} // namespace
