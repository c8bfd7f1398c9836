#pragma once
// Matches the current line of a compilation's primary scanner against a
// command's syntax rule chain; what the line gives the elements goes to the
// rules (root results) and to the compilation's symbol table.
class TCompilation;
class TProfilFile;
class TRule;

class TRuleMatcher {
public:
    explicit TRuleMatcher(TCompilation &compilation) : FCompilation(compilation) {}

    // Matches the whole chain headed by the rule; throws on the first mismatch.
    bool Parse(TRule &head);
    // Matches this one element.
    bool ParseSingle(TRule &element);
    // Whether the current token starts the element as a keyword (consumes
    // nothing; the token's text becomes the element's ResultValue).
    bool Check(TRule &element);

    [[nodiscard]] TCompilation &Compilation() const { return FCompilation; }
    // The scanner whose tokens are matched.
    [[nodiscard]] TProfilFile &Scanner() const;

private:
    bool parseOptionalGroup(TRule &group);

    TCompilation &FCompilation;
};
