#pragma once
// Numbers by name ignoring ASCII case, for names looked up once per operand:
// an open-addressed table that keeps each name's hash, so a look-up hashes
// the name it is given once and compares names only when their hashes match.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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
        std::size_t hash;
        std::size_t number;
    };
    // The slot that holds the name, or the empty slot where it would go.
    [[nodiscard]] std::size_t SlotOf(std::string_view name, std::size_t hash) const;
    // Twice as many slots, the entries placed anew.
    void Grow();

    std::vector<TEntry> FEntries;
    std::vector<std::uint32_t> FSlots; // entry index + 1, 0 when free; a power of two of them
};
