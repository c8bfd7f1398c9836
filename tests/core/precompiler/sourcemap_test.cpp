// The source map's look-ups, and the origins of lines as the precompiler's
// stages pass them on.
#include "precompiler/lineorigins.h"
#include "precompiler/precompile.h"
#include "precompiler/sourcemap.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TSourceLine Origin(int file, int line, int shift, int first, int last)
{
    return {file, line, line, shift, first, last, false};
}

TEST(SourceMap, LocatesLinesAndColumns)
{
    TSourceMap map("main.oss");
    const int include = map.AddFile("lib/inc.h");
    EXPECT_EQ(map.AddFile("lib/inc.h"), include);
    map.SetLines({Origin(0, 3, 2, 1, 5), Origin(include, 7, 0, 1, 0)});
    map.SetEnd(Origin(0, 9, 4, 1, 1));

    EXPECT_EQ(map.Locate(1, 4), (TSourcePlace{0, 3, 6}));
    EXPECT_EQ(map.Locate(1, 6), (TSourcePlace{0, 3, 0})); // beyond what stands as written
    EXPECT_EQ(map.Locate(1), (TSourcePlace{0, 3, 0}));
    EXPECT_EQ(map.Locate(2, 1), (TSourcePlace{include, 7, 0}));
    EXPECT_EQ(map.Locate(3, 1), (TSourcePlace{0, 9, 5})); // the end of the text
    EXPECT_FALSE(map.Locate(3, 2).Column);
    EXPECT_FALSE(map.Locate(0, 1).known());
    EXPECT_FALSE(map.Locate(4, 1).known());
    EXPECT_EQ(map.FileName(include), "lib/inc.h");
    EXPECT_EQ(map.FileName(7), "");
}

TEST(SourceMap, FindsThePrecompiledLinesOfASourceLine)
{
    TSourceMap map("main.oss");
    TSourceLine joined = Origin(0, 4, 0, 1, 9);
    joined.LastLine = 6;
    TSourceLine generated = Origin(0, 5, 0, 1, 0);
    generated.Generated = true;
    map.SetLines({generated, Origin(0, 2, 0, 1, 4), joined, Origin(1, 5, 0, 1, 3), Origin(0, 7, 0, 1, 3)});
    EXPECT_EQ(map.PrecompiledLines(0, 5), std::vector<int>{3});
    EXPECT_EQ(map.PrecompiledLines(0, 4), std::vector<int>{3});
    EXPECT_EQ(map.PrecompiledLines(1, 5), std::vector<int>{4});
    EXPECT_TRUE(map.PrecompiledLines(0, 3).empty());
}

TEST(SourceMap, MessagePlacesFollowTheirList)
{
    TSourceMap map;
    map.SetErrorPlace(0, {0, 1, 0});
    map.SetErrorPlace(2, {0, 5, 0});
    EXPECT_EQ(map.ErrorPlace(0).Line, 1);
    EXPECT_FALSE(map.ErrorPlace(1).known());
    EXPECT_EQ(map.ErrorPlace(2).Line, 5);
    // The list was emptied and filled anew: the old places go.
    map.SetErrorPlace(0, {0, 8, 0});
    EXPECT_EQ(map.ErrorPlace(0).Line, 8);
    EXPECT_FALSE(map.ErrorPlace(2).known());
    EXPECT_FALSE(map.WarningPlace(0).known());
}

TEST(LineOrigins, FileLinesCountColumnsAfterTheLineEnd)
{
    const std::vector<TSourceLine> origins = FileLineOrigins("ab\r\n  c\r\n", 0);
    ASSERT_EQ(origins.size(), 3u);
    EXPECT_EQ(origins[0], Origin(0, 1, 0, 1, 3));
    // "\n  c\r": the LF is the line end before it; c is column 3 of line 2.
    EXPECT_EQ(origins[1].place(4), (TSourcePlace{0, 2, 3}));
    EXPECT_FALSE(origins[1].mapsColumn(1));
    EXPECT_EQ(origins[2].Line, 3);
    EXPECT_EQ(EndOfFile("ab\r\n  c", 0).place(1), (TSourcePlace{0, 2, 4}));
    EXPECT_EQ(EndOfFile("", 0).place(1), (TSourcePlace{0, 1, 1}));
}

TEST(LineOrigins, JoinedLinesCarryTheLineFeedAfterACut)
{
    // A comment cut leaves "\r\n" at an entry's end: the LF moves to the next line.
    const std::vector<std::string_view> lines = {"x \r\n", "\ny\r", "z"};
    const std::vector<TSourceLine> origins = {Origin(0, 1, 0, 1, 3), Origin(0, 2, -1, 2, 3), Origin(3, 1, 0, 1, 2)};
    const std::vector<TSourceLine> joined = JoinedLineOrigins(lines, origins, Origin(0, 9, 0, 1, 1));
    ASSERT_EQ(joined.size(), 3u);
    EXPECT_EQ(joined[1].place(3), (TSourcePlace{0, 2, 1})); // "\n\ny": y is column 3 of the text's line
    EXPECT_EQ(joined[2].place(1), (TSourcePlace{3, 1, 1}));
    // An entry without a CR goes on in the next entry's line.
    const std::vector<TSourceLine> open = JoinedLineOrigins({"ab", "cd\r"}, {Origin(0, 1, 0, 1, 3), Origin(0, 2, 0, 1, 3)},
                                                            Origin(0, 3, 0, 1, 1));
    ASSERT_EQ(open.size(), 2u);
    EXPECT_EQ(open[0].place(2), (TSourcePlace{0, 1, 2}));
    EXPECT_FALSE(open[0].mapsColumn(3));
    EXPECT_EQ(open[1].Line, 3);
}

// Brace comments removed: where each of the result's lines came from.
struct BraceOriginCase {
    std::string text;
    std::string result;
    int line;        // a line of the result
    int column;      // a column of it
    TSourcePlace place;
    int lastLine;    // the last source line in it
};

const BraceOriginCase BraceOriginCases[] = {
    {"a {x} b\r\nc", "a  b\r\nc", 1, 1, {0, 1, 1}, 1},
    {"a {x} b\r\nc", "a  b\r\nc", 1, 4, {0, 1, 0}, 1},
    {"a {x} b\r\nc", "a  b\r\nc", 2, 2, {0, 2, 1}, 2}, // column 1 holds the LF of the line end before

    {"{x\r\ny\r\n} b\r\nc", " b\r\nc", 1, 2, {0, 3, 3}, 3},
    {"a {x\r\ny} b\r\nc", "a  b\r\nc", 1, 1, {0, 1, 1}, 2},
    {"a { no end\r\nb", "a  no end\r\nb", 1, 4, {0, 1, 0}, 1},
    {"{x}\r\n{y}\r\nb", "\r\n\r\nb", 3, 2, {0, 3, 1}, 3},
    // Whole lines before and after a comment keep their own origins.
    {"a\r\nb\r\n{x} c\r\nd\r\ne", "a\r\nb\r\n c\r\nd\r\ne", 2, 2, {0, 2, 1}, 2},
    {"a\r\nb\r\n{x} c\r\nd\r\ne", "a\r\nb\r\n c\r\nd\r\ne", 3, 3, {0, 3, 5}, 3},
    {"a\r\nb\r\n{x} c\r\nd\r\ne", "a\r\nb\r\n c\r\nd\r\ne", 4, 2, {0, 4, 1}, 4},
    {"a\r\nb\r\n{x} c\r\nd\r\ne", "a\r\nb\r\n c\r\nd\r\ne", 5, 2, {0, 5, 1}, 5},
};

class BraceOriginTest : public testing::TestWithParam<BraceOriginCase> {};

TEST_P(BraceOriginTest, FollowsTheFirstCode)
{
    const BraceOriginCase &c = GetParam();
    std::vector<TSourceLine> origins = FileLineOrigins(c.text, 0);
    EXPECT_EQ(RemoveBraceText(c.text, &origins), c.result);
    ASSERT_EQ(origins.size(), static_cast<std::size_t>(std::count(c.result.begin(), c.result.end(), '\r')) + 1);
    const TSourceLine &origin = origins[static_cast<std::size_t>(c.line - 1)];
    EXPECT_EQ(origin.place(c.column), c.place);
    EXPECT_EQ(origin.LastLine, c.lastLine);
}

INSTANTIATE_TEST_SUITE_P(Texts, BraceOriginTest, testing::ValuesIn(BraceOriginCases));

} // namespace

// The script is cut after every CR, which stays with its line; what follows the
// last CR (perhaps nothing, or a lone LF) is the last line.
TEST(SplitLines, CutsAfterEveryCarriageReturn)
{
    const struct {
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        {"", {""}},
        {"no break", {"no break"}},
        {"a\r\nb\r\n", {"a\r", "\nb\r", "\n"}},
        {"a\rb\r", {"a\r", "b\r", ""}},
        {"\r\r", {"\r", "\r", ""}},
        {"lf\nonly", {"lf\nonly"}},
        {std::string("nul\0\rx", 6), {std::string("nul\0\r", 5), "x"}},
    };
    for (const auto &c : cases) {
        const std::vector<std::string_view> lines = Tprecompile::SplitLines(c.text);
        EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.end()), c.lines) << c.text;
    }
}
