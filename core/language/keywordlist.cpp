// The highlighter's key-word list.
#include "language/keywordlist.h"

#include "foundation/conversions.h"

void TKeywordList::add(std::string_view word)
{
    if (word.empty())
        return;
    // insert reports whether the upper-cased form is new, so "Begin" after "BEGIN" is dropped and
    // the first spelling stays in words().
    if (FUpper.insert(UpperCase(word)).second)
        FWords.emplace_back(word);
}

bool TKeywordList::contains(std::string_view word) const
{
    return FUpper.count(UpperCase(word)) != 0;
}

void TKeywordList::clear()
{
    FWords.clear();
    FUpper.clear();
}
