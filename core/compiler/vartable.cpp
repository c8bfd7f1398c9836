// The variable use counts of a compilation.
#include "compiler/vartable.h"

void TVarTable::clear()
{
    varList.clear();
    varCount.clear();
    FIndex.clear();
}

void TVarTable::AddVariable(std::string_view name)
{
    // FIndex stores positions plus one, so a result of 0 means the name is absent.
    const std::size_t hash = TNoCaseHash{}(name);
    const std::size_t place =
        FIndex.find(hash, [&](std::size_t candidate) { return TNoCaseEqual{}(varList[candidate - 1], name); });
    if (place != 0) {
        ++varCount[place - 1];
        return;
    }
    varList.emplace_back(name);
    varCount.push_back(0);
    FIndex.insert(hash, varList.size());
}

int TVarTable::getVarCount(std::string_view name) const
{
    const std::size_t place =
        FIndex.find(TNoCaseHash{}(name), [&](std::size_t candidate) { return varList[candidate - 1] == name; });
    return place == 0 ? -1 : varCount[place - 1];
}

std::vector<std::string> TVarTable::getUnusedVarNames() const
{
    std::vector<std::string> names;
    // varList and varCount are parallel vectors indexed by the same position.
    for (std::size_t i = 0; i < varList.size(); ++i)
        if (varCount[i] == 0)
            names.push_back(varList[i]);
    return names;
}
