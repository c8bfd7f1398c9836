#pragma once
// A command's code template and the code items laid out from it.
#include <memory>
#include <string_view>

class TCodeItem;

// Parses a CODE template text into the template a catalogue item keeps.
[[nodiscard]] std::shared_ptr<TCodeItem> ParseCodeTemplate(std::string_view text);
// A fresh duplicate of a template for one use by the compiler.
[[nodiscard]] std::unique_ptr<TCodeItem> DuplicateCodeItem(const TCodeItem &codeTemplate);
