// The compilation's view of its language and its shared state.
#include "compiler/compilation.h"

#include "language/devicemanager.h"
#include "language/language.h"
#include "language/rule.h"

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
    auto [it, inserted] = FRuleResults.try_emplace(&element);
    if (inserted)
        it->second.ParamName = element.ParamName;
    return it->second;
}
