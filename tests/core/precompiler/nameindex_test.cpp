// Numbers by name ignoring case: the last number given to a name counts.
#include <gtest/gtest.h>

#include <string>

#include "precompiler/nameindex.h"

namespace {

TEST(NameIndexTest, FindsNamesInAnyCaseWithTheirLastNumber)
{
    TNoCaseIndex index;
    EXPECT_EQ(index.Find("v0"), TNoCaseIndex::npos);
    // Enough names that the table grows several times.
    for (std::size_t i = 0; i < 3000; ++i)
        index.Set("Var" + std::to_string(i), i);
    index.Set("VAR17", 5000);
    struct TCase {
        const char *name;
        std::size_t number;
    };
    const TCase cases[] = {
        {"var0", 0},         {"VAR2999", 2999},          {"vAr1234", 1234}, {"var17", 5000},
        {"var3000", TNoCaseIndex::npos}, {"var", TNoCaseIndex::npos}, {"", TNoCaseIndex::npos},
        {"var1 ", TNoCaseIndex::npos},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(index.Find(c.name), c.number) << c.name;
}

TEST(NameIndexTest, OnlyLettersMeetTheirOtherCase)
{
    TNoCaseIndex index;
    // "@" and "`" differ only in the bit that tells a letter's case, as do "_" and DEL.
    index.Set("a@", 1);
    index.Set("_x", 2);
    EXPECT_EQ(index.Find("A@"), 1u);
    EXPECT_EQ(index.Find("a`"), TNoCaseIndex::npos);
    EXPECT_EQ(index.Find("\x7fX"), TNoCaseIndex::npos);
    EXPECT_EQ(index.Find("_X"), 2u);
    index.Clear();
    EXPECT_EQ(index.Find("a@"), TNoCaseIndex::npos);
    index.Set("b", 3);
    EXPECT_EQ(index.Find("B"), 3u);
}

} // namespace
