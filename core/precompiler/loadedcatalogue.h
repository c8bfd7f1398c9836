#pragma once
// The precompiler's view of a loaded language: its catalogue's commands and
// parameters and the commands' SYNTAX and CODE texts.
#include "precompiler/precompile.h"

class TLanguage;

class TLoadedCatalogue final : public IPrecompilerCatalogue {
public:
    explicit TLoadedCatalogue(const TLanguage &language) : FLanguage(language) {}

    [[nodiscard]] bool IsCommand(std::string_view keyword) const override;
    [[nodiscard]] std::optional<std::uint32_t> ParamValueType(std::string_view text) const override;
    [[nodiscard]] const std::vector<std::string> &CommandSyntaxTexts() const override;
    [[nodiscard]] const std::vector<std::string> &CommandCodeTexts() const override;

private:
    const TLanguage &FLanguage;
};
