#include "foundation/hashindex.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace {

// Items with deliberately few distinct hashes, so that every look-up walks
// past other items' slots, also across the index growing and wrapping around.
struct Fixture {
    std::vector<std::string> names;
    THashIndex<std::size_t> index; // places plus one

    static std::size_t hashOf(std::size_t i, std::size_t distinct) { return i % distinct; }

    void add(std::size_t count, std::size_t distinct)
    {
        for (std::size_t i = 0; i < count; ++i) {
            names.push_back("n" + std::to_string(i));
            index.insert(hashOf(i, distinct), names.size());
        }
    }

    [[nodiscard]] std::size_t find(const std::string &name, std::size_t hash) const
    {
        return index.find(hash, [&](std::size_t place) { return names[place - 1] == name; });
    }
};

TEST(HashIndex, FindsEveryItemAmongCollidingHashes)
{
    for (const std::size_t distinct : {std::size_t{1}, std::size_t{7}, std::size_t{1000}}) {
        Fixture f;
        f.add(1000, distinct);
        for (std::size_t i = 0; i < 1000; ++i)
            ASSERT_EQ(f.find("n" + std::to_string(i), Fixture::hashOf(i, distinct)), i + 1) << distinct;
        // the right hash but a key nobody entered, and an entered key under another hash
        EXPECT_EQ(f.find("n1000", 0), 0u) << distinct;
        if (distinct > 1) {
            EXPECT_EQ(f.find("n1", 0), 0u) << distinct;
        }
    }
}

TEST(HashIndex, EmptyAndClearedIndexFindsNothing)
{
    Fixture f;
    EXPECT_EQ(f.find("n0", 0), 0u);
    f.add(100, 3);
    f.index.clear();
    EXPECT_EQ(f.find("n0", 0), 0u);
    f.names.clear();
    f.add(2, 3);
    EXPECT_EQ(f.find("n1", 1), 2u);
}

} // namespace
