#pragma once
// One element of a command's syntax rule chain, built from a syntax string.
// A chain is part of the loaded language and does not change after loading:
// what a compilation's matcher reads from a line goes to that compilation.
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TProfilFile;

class TRule {
public:
    static constexpr std::uint32_t kOptionalGroup = 0xFFFD; // Kind of [ ... ] and { ... }
    static constexpr std::uint32_t kKeyword = 0xFFFE;       // Kind of 'word'
    static constexpr std::uint32_t kXptrDependency = 0xFFFF; // ihashDestinationType of XPTR:dep
    // The deepest nesting of optional groups a syntax string may hold; matching
    // descends one level per group, so the bound keeps that descent short.
    static constexpr int kMaxGroupNesting = 64;

    TRule();
    // Frees the rest of the chain element by element, however long it is.
    ~TRule();
    TRule(const TRule &) = delete;
    TRule &operator=(const TRule &) = delete;

    // Builds the chain of a syntax string, read with the given scanner (whose
    // unknown-symbol messages go where it sends them) or with one of its own;
    // nullptr for an empty string. Bad notation throws "Wrong construct in
    // syntax rule, ...", groups nested deeper than kMaxGroupNesting throw as well.
    [[nodiscard]] static std::unique_ptr<TRule> FromSyntax(TProfilFile &scanner, std::string_view syntax);
    [[nodiscard]] static std::unique_ptr<TRule> FromSyntax(std::string_view syntax);

    // Whether a chain headed by this rule can begin with the word.
    [[nodiscard]] bool HasFirstToken(std::string_view word) const;

    std::string iTypedependencyItem;     // XPTR: the dependency name
    std::string FValue;                  // element name, or the keyword text
    std::uint32_t ihashDestinationType = 0;
    std::int64_t iMinValue = std::numeric_limits<std::int64_t>::min();
    std::int64_t iMaxValue = std::numeric_limits<std::int64_t>::max();
    std::string ParamName;               // qualifier; PARAMVALUE parameter
    std::uint32_t Kind = 0;              // type code, kOptionalGroup or kKeyword
    std::vector<std::unique_ptr<TRule>> OptionalItems; // optional group: heads of its chains
    std::unique_ptr<TRule> NextRule;     // next element of the chain

    // Where the element stands in the syntax rule it was read with, so that a
    // compilation keeps what matching gave the elements in one vector per
    // rule: the rule's head, and the element's place among all elements of
    // the rule (its chains and the chains of its groups, depth first).
    // Elements not read from a syntax string stand alone: no head, place 0.
    const TRule *Head = nullptr;
    // The head of the chain the element stands in: the rule's head, or the
    // first element of one of its groups' chains; none on its own.
    const TRule *ChainHead = nullptr;
    std::uint32_t Place = 0;
    // Head of a rule: the number of its elements.
    std::uint32_t ElementCount = 1;
    // Unique among all elements of the process; a head's names its rule.
    const std::uint64_t Serial;
};
