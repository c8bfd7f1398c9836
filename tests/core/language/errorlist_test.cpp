/*
 * Checks lookup by number in TErrorList. The first entry added for a number is the one returned.
 * Any unknown number, even with the list empty, gives a default entry with number 0. Short texts
 * are cut to 255 characters.
 */
#include "language/errorlist.h"

#include <gtest/gtest.h>

namespace {

TEST(ErrorList, FirstEntryOfANumberElseDefault)
{
    TErrorList errors;
    EXPECT_EQ(errors.GetError(0).Short, "Undefined error code");
    errors.Add({0, "None", "No error"});
    errors.Add({5, "Overflow", "The value does not fit"});
    errors.Add({5, "Later", "Never shown"});
    EXPECT_EQ(errors.GetError(0).Short, "None");
    EXPECT_EQ(errors.GetError(5).Text, "The value does not fit");
    const TError &unknown = errors.GetError(6);
    EXPECT_EQ(unknown.number, 0);
    EXPECT_EQ(unknown.Short, "Undefined error code");
    EXPECT_EQ(unknown.Text, "For this error number no error text is defined");
}

TEST(ErrorList, ShortTextKeepsAtMost255Characters)
{
    TErrorList errors;
    errors.Add({1, std::string(300, 'x'), "t"});
    EXPECT_EQ(errors.GetError(1).Short.size(), 255u);
}

} // namespace
