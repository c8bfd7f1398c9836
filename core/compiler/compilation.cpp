// The compilation's view of its language and its shared state.
#include "compiler/compilation.h"

#include "language/language.h"
#include "language/rule.h"

#include <cstdint>

const TScriptItemList &TCompilation::ScriptItems() const
{
    return FLanguage.ScriptItems();
}

const TDeviceManager &TCompilation::DeviceManager() const
{
    return FLanguage.DeviceManager();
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
    auto found = FNames.find(text);
    if (found == FNames.end())
        found = FNames.emplace(text).first;
    return *found;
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
    TRecentResults &recent = FRecentResults[(reinterpret_cast<std::uintptr_t>(&element) / alignof(TRule)) %
                                            FRecentResults.size()];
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
