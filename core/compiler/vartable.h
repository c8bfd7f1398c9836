#pragma once
// How often each declared variable of a compilation is used, for the warning
// about variables declared but never used.
#include <string>
#include <string_view>
#include <vector>

#include "foundation/conversions.h"

class TVarTable {
public:
    void clear();
    [[nodiscard]] int count() const { return static_cast<int>(varList.size()); }
    // Counts a use; a new name (ignoring case) enters with count 0.
    void AddVariable(std::string_view name);
    // The count of the name compared exactly, -1 if absent.
    [[nodiscard]] int getVarCount(std::string_view name) const;
    [[nodiscard]] std::vector<std::string> getUnusedVarNames() const;

    std::vector<std::string> varList; // names in first-seen order
    std::vector<int> varCount;        // use count of each name

private:
    // The index of the names ignoring case: open addressing over a power-of-two
    // number of slots, at most half of them used; a slot keeps the name's hash
    // beside its place in varList.
    struct TSlot {
        std::size_t hash = 0;
        std::size_t place = 0; // in varList, plus one; 0: the slot is free
    };
    // The place of the name ignoring case, or none.
    [[nodiscard]] const std::size_t *find(std::string_view name, std::size_t hash) const;
    void index(std::size_t hash, std::size_t place);
    std::vector<TSlot> FSlots;
};
