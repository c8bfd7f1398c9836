#pragma once
// The key words of the script language that the editor's highlighter shows in
// key-word colour; profile loading fills the list, the editor reads it.
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

class TKeywordList {
public:
    // Appends a word unless the list already holds it (ignoring case); empty words are ignored.
    void add(std::string_view word);
    [[nodiscard]] bool contains(std::string_view word) const;
    // The words in the order they were first added.
    [[nodiscard]] const std::vector<std::string> &words() const { return FWords; }
    [[nodiscard]] std::size_t count() const { return FWords.size(); }
    void clear();

private:
    std::vector<std::string> FWords;
    std::unordered_set<std::string> FUpper; // upper-cased words, for the duplicate test
};
