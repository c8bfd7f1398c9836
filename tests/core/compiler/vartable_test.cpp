/*
 * Tests TVarTable: two spellings of one name make a single entry, getVarCount answers only the
 * first spelling and gives -1 otherwise, and clear empties the table.
 */
#include "compiler/vartable.h"

#include <gtest/gtest.h>

namespace {

TEST(VarTable, CountsUsesIgnoringCaseButAnswersExactly)
{
    TVarTable vars;
    vars.AddVariable("Counter");
    vars.AddVariable("COUNTER");
    vars.AddVariable("unused");
    EXPECT_EQ(vars.count(), 2);
    EXPECT_EQ(vars.getVarCount("Counter"), 1);
    EXPECT_EQ(vars.getVarCount("COUNTER"), -1);
    EXPECT_EQ(vars.getUnusedVarNames(), std::vector<std::string>{"unused"});
    vars.clear();
    EXPECT_EQ(vars.count(), 0);
}

} // namespace
