#pragma once
// The table of named element kinds of a syntax rule and their parsers.
#include <cstdint>

class TRule;
class TRuleMatcher;

// Matches one named element against the matcher's current token.
using TElementParser = bool (*)(TRuleMatcher &matcher, const TRule &element);

// The parser of an element kind; nullptr for a kind the table does not know.
[[nodiscard]] TElementParser ElementParser(std::uint32_t kind);
