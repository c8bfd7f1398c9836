#include "precompiler/nameindex.h"

#include "foundation/conversions.h"

std::size_t TNoCaseIndex::SlotOf(std::string_view name, std::size_t hash) const
{
    const std::size_t mask = FSlots.size() - 1;
    for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const std::uint32_t entry = FSlots[slot];
        if (entry == 0)
            return slot;
        const TEntry &e = FEntries[entry - 1];
        if (e.hash == hash && TNoCaseEqual{}(e.name, name))
            return slot;
    }
}

std::size_t TNoCaseIndex::Find(std::string_view name) const
{
    if (FEntries.empty())
        return npos;
    const std::uint32_t entry = FSlots[SlotOf(name, TNoCaseHash{}(name))];
    return entry == 0 ? npos : FEntries[entry - 1].number;
}

void TNoCaseIndex::Set(std::string_view name, std::size_t number)
{
    // At most half the slots are taken, so a free one always ends a search.
    if (2 * (FEntries.size() + 1) > FSlots.size())
        Grow();
    const std::size_t hash = TNoCaseHash{}(name);
    const std::size_t slot = SlotOf(name, hash);
    if (FSlots[slot] != 0) {
        FEntries[FSlots[slot] - 1].number = number;
        return;
    }
    FEntries.push_back({std::string(name), hash, number});
    FSlots[slot] = static_cast<std::uint32_t>(FEntries.size());
}

void TNoCaseIndex::Grow()
{
    FSlots.assign(FSlots.empty() ? 16 : 2 * FSlots.size(), 0);
    const std::size_t mask = FSlots.size() - 1;
    for (std::size_t i = 0; i < FEntries.size(); ++i) {
        std::size_t slot = FEntries[i].hash & mask;
        while (FSlots[slot] != 0)
            slot = (slot + 1) & mask;
        FSlots[slot] = static_cast<std::uint32_t>(i + 1);
    }
}

void TNoCaseIndex::Clear()
{
    FEntries.clear();
    FSlots.clear();
}
