/*
 * Keeps error definitions in profile order and looks one up by number through a map from each
 * number to its first entry's index.
 */
#include "language/errorlist.h"

void TErrorList::Add(TError error)
{
    if (error.Short.size() > 255)
        error.Short.resize(255);
    // emplace leaves an existing number untouched, so a repeated number is still listed but
    // GetError keeps returning the first one.
    FFirst.emplace(error.number, FErrors.size());
    FErrors.push_back(std::move(error));
}

const TError &TErrorList::GetError(std::uint16_t Number) const
{
    const auto found = FFirst.find(Number);
    return found != FFirst.end() ? FErrors[found->second] : DefaultError;
}

void TErrorList::clear()
{
    FErrors.clear();
    FFirst.clear();
}
