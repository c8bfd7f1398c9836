#pragma once
// An index of items by a hash of their keys: open addressing over a
// power-of-two number of slots, at most half of them used, the first slot
// tried taken from the high bits of the hash times a large odd constant (so
// hashes that differ only in their high bits spread as well). A slot keeps the
// hash beside the item's handle (a pointer to it, or its place in the owner's
// list plus one; the empty handle marks a free slot); the owner compares the
// keys of the candidates, so the index never copies a key.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstddef>
#include <vector>

template <class Handle>
class THashIndex {
public:
    // The handle entered under the hash for which same(handle) holds, or the empty handle.
    template <class Same>
    [[nodiscard]] Handle find(std::size_t hash, const Same &same) const
    {
        if (FSlots.empty())
            return Handle{};
        const std::size_t mask = FSlots.size() - 1;
        for (std::size_t i = firstSlot(hash, FShift); FSlots[i].handle != Handle{}; i = (i + 1) & mask)
            if (FSlots[i].hash == hash && same(FSlots[i].handle))
                return FSlots[i].handle;
        return Handle{};
    }

    // Enters a handle; its key must not be in the index yet.
    void insert(std::size_t hash, Handle handle)
    {
        if ((FCount + 1) * 2 > FSlots.size())
            rebuild(std::max<std::size_t>(64, FSlots.size() * 2));
        put(FSlots, FShift, hash, handle);
        ++FCount;
    }

    void clear()
    {
        FSlots.clear();
        FCount = 0;
        FShift = 64;
    }

private:
    struct TSlot {
        std::size_t hash = 0;
        Handle handle{};
    };

    static std::size_t firstSlot(std::size_t hash, int shift)
    {
        return static_cast<std::size_t>((static_cast<std::uint64_t>(hash) * 0x9E3779B97F4A7C15ull) >> shift);
    }

    static void put(std::vector<TSlot> &table, int shift, std::size_t hash, Handle handle)
    {
        const std::size_t mask = table.size() - 1;
        std::size_t i = firstSlot(hash, shift);
        while (table[i].handle != Handle{})
            i = (i + 1) & mask;
        table[i] = {hash, handle};
    }

    void rebuild(std::size_t size)
    {
        std::vector<TSlot> table(size);
        const int shift = 64 - std::countr_zero(size);
        for (const TSlot &slot : FSlots)
            if (slot.handle != Handle{})
                put(table, shift, slot.hash, slot.handle);
        FSlots = std::move(table);
        FShift = shift;
    }

    std::vector<TSlot> FSlots; // a power of two of them, or none
    std::size_t FCount = 0;
    int FShift = 64; // 64 less the bits of a slot number
};
