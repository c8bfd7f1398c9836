// The variable use counts of a compilation.
#include "compiler/vartable.h"

#include <algorithm>

void TVarTable::clear()
{
    varList.clear();
    varCount.clear();
    FSlots.clear();
}

const std::size_t *TVarTable::find(std::string_view name, std::size_t hash) const
{
    if (FSlots.empty())
        return nullptr;
    const std::size_t mask = FSlots.size() - 1;
    for (std::size_t i = hash & mask; FSlots[i].place != 0; i = (i + 1) & mask) {
        const TSlot &slot = FSlots[i];
        if (slot.hash == hash && TNoCaseEqual{}(varList[slot.place - 1], name))
            return &slot.place;
    }
    return nullptr;
}

void TVarTable::index(std::size_t hash, std::size_t place)
{
    if (varList.size() * 2 > FSlots.size()) {
        std::vector<TSlot> slots(std::max<std::size_t>(64, FSlots.size() * 2));
        const std::size_t mask = slots.size() - 1;
        for (const TSlot &slot : FSlots) {
            if (slot.place == 0)
                continue;
            std::size_t i = slot.hash & mask;
            while (slots[i].place != 0)
                i = (i + 1) & mask;
            slots[i] = slot;
        }
        FSlots = std::move(slots);
    }
    const std::size_t mask = FSlots.size() - 1;
    std::size_t i = hash & mask;
    while (FSlots[i].place != 0)
        i = (i + 1) & mask;
    FSlots[i] = {hash, place + 1};
}

void TVarTable::AddVariable(std::string_view name)
{
    const std::size_t hash = TNoCaseHash{}(name);
    if (const std::size_t *place = find(name, hash)) {
        ++varCount[*place - 1];
        return;
    }
    varList.emplace_back(name);
    varCount.push_back(0);
    index(hash, varList.size() - 1);
}

int TVarTable::getVarCount(std::string_view name) const
{
    const std::size_t *place = find(name, TNoCaseHash{}(name));
    if (!place || varList[*place - 1] != name)
        return -1;
    return varCount[*place - 1];
}

std::vector<std::string> TVarTable::getUnusedVarNames() const
{
    std::vector<std::string> names;
    for (std::size_t i = 0; i < varList.size(); ++i)
        if (varCount[i] == 0)
            names.push_back(varList[i]);
    return names;
}
