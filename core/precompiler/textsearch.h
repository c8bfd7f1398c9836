#pragma once
// Small text searches of the precompiler: ASCII case-insensitive finds, the
// word characters of define names, and texts joined into one.
#include <cstddef>
#include <string>
#include <string_view>

// Position of the first occurrence of needle in text ignoring ASCII case, from pos.
[[nodiscard]] std::size_t FindNoCase(std::string_view text, std::string_view needle, std::size_t pos = 0);
[[nodiscard]] inline bool ContainsNoCase(std::string_view text, std::string_view needle)
{
    return FindNoCase(text, needle) != std::string_view::npos;
}
// A letter A-Z or a-z or a digit 0-9: the characters that make up a word.
[[nodiscard]] inline bool IsWordChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}
// Whether the directive (lower case) occurs in the line ignoring case with no //
// before it; pos receives its position.
[[nodiscard]] bool HasDirective(std::string_view line, std::string_view directive, std::size_t *pos = nullptr);
// The texts one after the other in one string of exactly their size.
template <class Texts>
[[nodiscard]] std::string Concatenated(const Texts &texts)
{
    std::size_t size = 0;
    for (const auto &text : texts)
        size += text.size();
    std::string joined;
    joined.reserve(size);
    for (const auto &text : texts)
        joined += text;
    return joined;
}
