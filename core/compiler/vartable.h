#pragma once
// How often each declared variable of a compilation is used, for the warning
// about variables declared but never used.
#include <string>
#include <string_view>
#include <vector>

#include "foundation/conversions.h"
#include "foundation/hashindex.h"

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
    THashIndex<std::size_t> FIndex; // places in varList plus one, by name ignoring case
};
