#pragma once
// Numbers by name ignoring ASCII case, for names looked up once per operand:
// a hash index that keeps each name's hash, so a look-up hashes the name it
// is given once and compares names only when their hashes match.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/hashindex.h"

class TNoCaseIndex {
public:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    // The number of the name (any case), or npos when it has none.
    [[nodiscard]] std::size_t Find(std::string_view name) const;
    // Gives the name (any case) this number, replacing the one it had.
    void Set(std::string_view name, std::size_t number);
    void Clear();

private:
    struct TEntry {
        std::string name;
        std::size_t number;
    };
    // The entry of the name (its index + 1), 0 when it has none.
    [[nodiscard]] std::uint32_t EntryOf(std::string_view name, std::size_t hash) const;

    std::vector<TEntry> FEntries;
    THashIndex<std::uint32_t> FIndex; // entry index + 1 by the name's hash
};
