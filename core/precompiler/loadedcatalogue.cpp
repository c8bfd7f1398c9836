/*
 * Answers the precompiler's catalogue questions by passing each one to the language it was built
 * with; it holds only a reference, so that language must outlive it.
 */
#include "precompiler/loadedcatalogue.h"

#include "language/language.h"

bool TLoadedCatalogue::IsCommand(std::string_view keyword) const
{
    return FLanguage.ScriptItems().FindItem(keyword) != nullptr;
}

std::optional<std::uint32_t> TLoadedCatalogue::ParamValueType(std::string_view text) const
{
    const TParameterItem *item = FLanguage.ScriptItems().GetParamItem(text);
    // When no parameter item matches, the result is nullopt rather than a width of 0.
    return item ? std::optional<std::uint32_t>(item->iValueType) : std::nullopt;
}

const std::vector<std::string> &TLoadedCatalogue::CommandSyntaxTexts() const
{
    return FLanguage.CommandSyntaxTexts();
}

const std::vector<std::string> &TLoadedCatalogue::CommandCodeTexts() const
{
    return FLanguage.CommandCodeTexts();
}
