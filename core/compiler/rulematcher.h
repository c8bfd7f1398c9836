#pragma once
// Matches the current line of a compilation's primary scanner against a
// command's syntax rule chain; what the line gives the elements goes to the
// compilation: its rule results (most on the chain's head, the root) and its
// symbol table. The chain is only read.
class TCompilation;
class TProfilFile;
class TRule;
struct TRuleResults;

class TRuleMatcher {
public:
    explicit TRuleMatcher(TCompilation &compilation) : FCompilation(compilation) {}

    // Matches the whole chain headed by the rule; throws on the first mismatch.
    bool Parse(const TRule &head);
    // Matches this one element.
    bool ParseSingle(const TRule &element);
    // Whether the current token starts the element as a keyword (consumes
    // nothing; the token's text becomes the element's ResultValue).
    bool Check(const TRule &element);

    // What the compilation's matching gave the element so far.
    [[nodiscard]] TRuleResults &Results(const TRule &element) const;
    // The head of the chain the element belongs to (a command's syntax rule or
    // a chain of one of its groups); an element read on its own is its own.
    [[nodiscard]] const TRule &Root(const TRule &element) const;

    [[nodiscard]] TCompilation &Compilation() const { return FCompilation; }
    // The scanner whose tokens are matched.
    [[nodiscard]] TProfilFile &Scanner() const;

private:
    bool parseOptionalGroup(const TRule &group);

    TCompilation &FCompilation;
};
