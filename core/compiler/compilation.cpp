// The compilation's view of its language and its shared state.
#include "compiler/compilation.h"

#include "language/devicemanager.h"
#include "language/language.h"
#include "language/rule.h"

#include <algorithm>
#include <cstdint>
#include <functional>

const TScriptItemList &TCompilation::ScriptItems() const
{
    return FLanguage.ScriptItems();
}

const TDevice *TCompilation::ConnectedDevice() const
{
    return FConnectedDevice ? FConnectedDevice->Device() : nullptr;
}

void TCompilation::TakeScannerEvents()
{
    if (FLanguageScannerEvents)
        FScanner.onUnknownSymbol = FLanguage.PrimaryScanner().onUnknownSymbol;
}

std::string_view TCompilation::Intern(std::string_view text)
{
    if (text.empty())
        return {};
    const std::size_t hash = std::hash<std::string_view>{}(text);
    if (!FNameSlots.empty()) {
        const std::size_t mask = FNameSlots.size() - 1;
        for (std::size_t i = hash & mask; FNameSlots[i].text; i = (i + 1) & mask)
            if (FNameSlots[i].hash == hash && *FNameSlots[i].text == text)
                return *FNameSlots[i].text;
    }
    if ((FNames.size() + 1) * 2 > FNameSlots.size()) {
        std::vector<TNameSlot> slots(std::max<std::size_t>(256, FNameSlots.size() * 2));
        const std::size_t mask = slots.size() - 1;
        for (const TNameSlot &slot : FNameSlots) {
            if (!slot.text)
                continue;
            std::size_t i = slot.hash & mask;
            while (slots[i].text)
                i = (i + 1) & mask;
            slots[i] = slot;
        }
        FNameSlots = std::move(slots);
    }
    const std::string &kept = FNames.emplace_back(text);
    const std::size_t mask = FNameSlots.size() - 1;
    std::size_t i = hash & mask;
    while (FNameSlots[i].text)
        i = (i + 1) & mask;
    FNameSlots[i] = {hash, &kept};
    return kept;
}

void TCompilation::CompilerNote(const std::string &text) const
{
    if (ICompilerMessages *sink = FCompileState.Messages)
        sink->Note(text);
}

void TCompilation::CompilerWarning(const std::string &text) const
{
    if (ICompilerMessages *sink = FCompileState.Messages)
        sink->Warning(text);
}

TRuleResults &TCompilation::RuleResults(const TRule &element)
{
    const auto address = reinterpret_cast<std::uintptr_t>(&element);
    TRecentResults &recent = FRecentResults[((address >> 4) ^ (address >> 13)) % FRecentResults.size()];
    if (recent.element == &element)
        return *recent.results;
    auto [it, inserted] = FRuleResults.try_emplace(&element);
    if (inserted)
        it->second.ParamName = element.ParamName;
    recent = {&element, &it->second};
    return it->second;
}

void TCompilation::ClearRuleResults()
{
    FRuleResults.clear();
    FRecentResults.fill({});
}
