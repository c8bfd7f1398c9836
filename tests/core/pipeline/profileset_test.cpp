// Script text as the scanner and the precompiler read it: every line ending
// in CR LF.
#include "pipeline/profileset.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

struct LineEndCase {
    const char *text;
    const char *withCarriageReturns;
};

const LineEndCase LineEndCases[] = {
    {"ScriptName \"a\";\r\nNop\r\n", "ScriptName \"a\";\r\nNop\r\n"},
    {"ScriptName \"a\";\nNop\n", "ScriptName \"a\";\r\nNop\r\n"},
    {"mixed\r\nends\nhere\r\n", "mixed\r\nends\r\nhere\r\n"},
    {"\nfirst line empty", "\r\nfirst line empty"},
    {"lone\rCR stays", "lone\rCR stays"},
    {"", ""},
};

class WithCarriageReturnsTest : public testing::TestWithParam<LineEndCase> {};

// A text given up comes back the same as a copied one.
TEST_P(WithCarriageReturnsTest, EndsEveryLineInCrLf)
{
    const std::string text = GetParam().text;
    EXPECT_EQ(WithCarriageReturns(text), GetParam().withCarriageReturns);
    std::string given = text;
    EXPECT_EQ(WithCarriageReturns(std::move(given)), GetParam().withCarriageReturns);
}

INSTANTIATE_TEST_SUITE_P(Texts, WithCarriageReturnsTest, testing::ValuesIn(LineEndCases));

// A text given up that needs no change is handed back, not copied; one that
// is changed is not kept beside its copy.
TEST(WithCarriageReturnsGivenUp, IsHandedBackWhenItNeedsNoChange)
{
    std::string unchanged = "ScriptName \"a long enough name\";\r\n";
    const char *const storage = unchanged.data();
    const std::string result = WithCarriageReturns(std::move(unchanged));
    EXPECT_EQ(result.data(), storage);

    std::string changed = "ScriptName \"a long enough name\";\n";
    EXPECT_EQ(WithCarriageReturns(std::move(changed)), "ScriptName \"a long enough name\";\r\n");
    EXPECT_EQ(changed.capacity(), std::string().capacity());
}

} // namespace
