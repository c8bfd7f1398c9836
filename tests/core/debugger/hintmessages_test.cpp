// The stop window's message table.
#include "debugger/hintmessages.h"

#include <gtest/gtest.h>

namespace {

TEST(HintMessagesTest, EveryRowBelongsToItsMessage)
{
    for (int m = 0; m <= static_cast<int>(THintMessages::hmRestartRequiredx); ++m)
        EXPECT_EQ(static_cast<int>(HintMessage(static_cast<THintMessages>(m)).message), m);
}

TEST(HintMessagesTest, TextsKeepTheirLineBreaksAndWording)
{
    EXPECT_EQ(HintMessage(THintMessages::hmTimeout).text,
              "A timeout occured on the last operation.\n\rThe device may be in running state or not in Debug mode.");
    EXPECT_EQ(HintMessage(THintMessages::hmPendingOperation).caption, "Pending operation");
    EXPECT_EQ(HintMessage(THintMessages::hmErrorStoreFile).caption, "Error");
}

} // namespace
