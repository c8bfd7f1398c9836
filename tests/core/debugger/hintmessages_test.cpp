// The stop window's message table.
#include "debugger/hintmessages.h"

#include <gtest/gtest.h>

namespace {

TEST(HintMessagesTest, EveryRowBelongsToItsMessage)
{
    // Walks every value from the first up to hmRestartRequiredx and checks that the table row for
    // each one carries that same value, so rows must stay in enum order.
    for (int m = 0; m <= static_cast<int>(THintMessages::hmRestartRequiredx); ++m)
        EXPECT_EQ(static_cast<int>(HintMessage(static_cast<THintMessages>(m)).message), m);
}

} // namespace
