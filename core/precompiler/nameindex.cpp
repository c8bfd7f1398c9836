/*
 * Keeps the entries in insertion order and maps each name's case-insensitive hash to its entry
 * index + 1, so 0 can mean "no entry". A look-up compares names only among the entries whose hash
 * is the same.
 */
#include "precompiler/nameindex.h"

#include "foundation/conversions.h"

std::uint32_t TNoCaseIndex::EntryOf(std::string_view name, std::size_t hash) const
{
    return FIndex.find(hash, [&](std::uint32_t entry) { return TNoCaseEqual{}(FEntries[entry - 1].name, name); });
}

std::size_t TNoCaseIndex::Find(std::string_view name) const
{
    const std::uint32_t entry = EntryOf(name, TNoCaseHash{}(name));
    return entry == 0 ? npos : FEntries[entry - 1].number;
}

void TNoCaseIndex::Set(std::string_view name, std::size_t number)
{
    const std::size_t hash = TNoCaseHash{}(name);
    if (const std::uint32_t entry = EntryOf(name, hash)) {
        FEntries[entry - 1].number = number;
        return;
    }
    FEntries.push_back({std::string(name), number});
    // Added after push_back, so the first name is stored as 1.
    FIndex.insert(hash, static_cast<std::uint32_t>(FEntries.size()));
}

void TNoCaseIndex::Clear()
{
    FEntries.clear();
    FIndex.clear();
}
