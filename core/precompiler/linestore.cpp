/*
 * Keeps copies of texts in blocks that are only ever appended to. Room takes space from the end of
 * the last block, or starts a new block when too little is left, so kept characters never move and
 * the views Keep returns stay valid until Clear drops every block.
 */
#include "precompiler/linestore.h"

#include <algorithm>
#include <cstring>

namespace {

// Small pieces share blocks of this size; a larger one gets a block of its own.
constexpr std::size_t BlockSize = 64 * 1024;

} // namespace

std::string_view TLineStore::Keep(std::string_view first, std::string_view second)
{
    const std::size_t size = first.size() + second.size();
    // An empty result needs no room, so it never starts a block.
    if (size == 0)
        return {};
    char *to = Room(size);
    std::memcpy(to, first.data(), first.size());
    if (!second.empty())
        std::memcpy(to + first.size(), second.data(), second.size());
    return {to, size};
}

void TLineStore::Clear()
{
    FBlocks.clear();
    FBlocks.shrink_to_fit();
    FUsed = FCapacity = 0;
}

char *TLineStore::Room(std::size_t size)
{
    if (FBlocks.empty() || FCapacity - FUsed < size) {
        // A piece larger than BlockSize gets a block of exactly its size. Whatever was free in the
        // previous block is left unused: with 10 characters free and 20 asked for, a new 64 KiB
        // block is started.
        const std::size_t capacity = std::max(size, BlockSize);
        FBlocks.push_back(std::make_unique_for_overwrite<char[]>(capacity));
        FUsed = 0;
        FCapacity = capacity;
    }
    char *room = FBlocks.back().get() + FUsed;
    FUsed += size;
    return room;
}
