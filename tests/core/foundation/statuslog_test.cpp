/*
 * Checks TStatusFenster's line list with a fixed clock: how each entry kind shapes its line, the
 * 1000-line cap, and how scrollToEnd trims.
 */
#include "foundation/statuslog.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class StatusLogTest : public testing::Test {
protected:
    // timeText is replaced so that timestamped lines have a known prefix.
    StatusLogTest() { log.timeText = [] { return std::string("12:34:56"); }; }
    TStatusFenster log;
};

TEST_F(StatusLogTest, EntryKindsShapeTheLine)
{
    log.logString("a", entryTimestamped);
    log.logString("b", entryIndented);
    log.logString("c", entryOnly);
    log.logStringWithTime("d");
    log.logStringWithIndent("e");
    log.logStringOnly("f\r\ng");
    // The list starts with one empty line. A timestamped entry is the time, a space and the text,
    // the two indented kinds pad with 15 and 8 spaces, and an embedded CR LF stays inside one
    // entry.
    const std::deque<std::string> expected = {"",  "12:34:56 a",  std::string(15, ' ') + "b", "c",
                                              "12:34:56 d", std::string(8, ' ') + "e", "f\r\ng"};
    EXPECT_EQ(log.lines(), expected);
}

TEST_F(StatusLogTest, FullLogDropsItsOldestLine)
{
    // 999 entries plus the initial empty line reach the 1000-line limit.
    for (int i = 1; i < 1000; ++i)
        log.logStringOnly(std::to_string(i));
    ASSERT_EQ(log.lines().size(), 1000u);
    EXPECT_EQ(log.lines().front(), "");
    log.logStringOnly("new");
    EXPECT_EQ(log.lines().size(), 1000u);
    EXPECT_EQ(log.lines().front(), "1");
    EXPECT_EQ(log.lines().back(), "new");
}

TEST_F(StatusLogTest, ScrollToEndTrimsOneLinePerCall)
{
    for (int i = 0; i < 10; ++i)
        log.logStringOnly("x");
    log.maxLines = 5;
    // Eleven lines, the empty one and ten "x", shrink by one to 10 though maxLines is 5; adding
    // "y" keeps the count at 10.
    log.scrollToEnd();
    EXPECT_EQ(log.lines().size(), 10u);
    log.logStringOnly("y");
    EXPECT_EQ(log.lines().size(), 10u);
}

} // namespace
