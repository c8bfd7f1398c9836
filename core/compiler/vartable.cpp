// The variable use counts of a compilation.
#include "compiler/vartable.h"

void TVarTable::clear()
{
    varList.clear();
    varCount.clear();
    FByUpperName.clear();
}

void TVarTable::AddVariable(std::string_view name)
{
    if (const auto it = FByUpperName.find(name); it != FByUpperName.end()) {
        ++varCount[it->second];
        return;
    }
    FByUpperName.emplace(UpperCase(name), varList.size());
    varList.emplace_back(name);
    varCount.push_back(0);
}

int TVarTable::getVarCount(std::string_view name) const
{
    const auto it = FByUpperName.find(name);
    if (it == FByUpperName.end() || varList[it->second] != name)
        return -1;
    return varCount[it->second];
}

std::vector<std::string> TVarTable::getUnusedVarNames() const
{
    std::vector<std::string> names;
    for (std::size_t i = 0; i < varList.size(); ++i)
        if (varCount[i] == 0)
            names.push_back(varList[i]);
    return names;
}
