// The store the working lines view: what it keeps stays where it is.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "precompiler/linestore.h"

namespace {

TEST(LineStoreTest, KeptTextsStayWhileMoreAreKept)
{
    TLineStore store;
    std::vector<std::string> texts;
    std::vector<std::string_view> kept;
    // Small pieces fill blocks; a large one gets a block of its own in between.
    for (int i = 0; i < 20000; ++i) {
        texts.push_back(i == 5000 ? std::string(200000, 'x') : "line " + std::to_string(i));
        kept.push_back(i % 2 == 0 ? store.Keep(texts.back()) : store.Keep(texts.back(), "\r\n"));
    }
    for (std::size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(kept[i], i % 2 == 0 ? texts[i] : texts[i] + "\r\n") << i;
}

TEST(LineStoreTest, EmptyTextsAndClear)
{
    TLineStore store;
    EXPECT_TRUE(store.Keep("").empty());
    EXPECT_EQ(store.Keep("", "\r"), "\r");
    store.Clear();
    EXPECT_EQ(store.Keep("a", "b"), "ab");
}

} // namespace
