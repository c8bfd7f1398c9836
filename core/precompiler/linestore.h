#pragma once
// The characters the precompiler's working lines view: the editor text, the
// lines of the include files and every line a stage rewrote. What is kept
// stays where it is until the store is cleared, so views into it stay valid
// while lines are added.
#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

class TLineStore {
public:
    // A copy of the text, or of the texts one after the other.
    std::string_view Keep(std::string_view text) { return Keep(text, {}); }
    std::string_view Keep(std::string_view first, std::string_view second);
    // Gives up everything kept (and its memory).
    void Clear();

private:
    // Room for `size` characters in the last block, or in a new one.
    char *Room(std::size_t size);

    std::vector<std::unique_ptr<char[]>> FBlocks;
    std::size_t FUsed = 0;     // characters used in the last block
    std::size_t FCapacity = 0; // its size
};
