// Matching script lines against syntax rule chains.
#include "compiler/rulematcher.h"

#include "compiler/compilation.h"
#include "compiler/ruleelements.h"
#include "foundation/conversions.h"
#include "language/compileerrors.h"
#include "language/profilfile.h"
#include "language/rule.h"

// Every matcher reads the compilation's primary scanner, so tokens consumed here are gone for any
// later reader of that scanner.
TProfilFile &TRuleMatcher::Scanner() const
{
    return FCompilation.PrimaryScanner();
}

TRuleResults &TRuleMatcher::Results(const TRule &element) const
{
    return FCompilation.RuleResults(element);
}

const TRule &TRuleMatcher::Root(const TRule &element) const
{
    return element.ChainHead ? *element.ChainHead : element;
}

// Every element of the chain records its results on the chain's head.
bool TRuleMatcher::Parse(const TRule &head)
{
    // Elements are matched in NextRule order, and failure surfaces only as an exception: the error
    // names the element's FValue and the token that stopped it, while element parsers may also
    // throw their own errors.
    for (const TRule *element = &head; element; element = element->NextRule.get()) {
        if (!ParseSingle(*element))
            throw EScriptError::CreateFmt(FCompilation, "\"%s\" expected but actual token \"%s\" found.",
                                          element->FValue, Scanner().Token().Value);
    }
    return true;
}

bool TRuleMatcher::ParseSingle(const TRule &element)
{
    TProfilFile &scanner = Scanner();
    // Keywords compare without case, and the matched token is consumed whatever its token type.
    if (element.Kind == TRule::kKeyword) {
        if (!TNoCaseEqual{}(scanner.Token().Value, element.FValue))
            return false;
        scanner.match(scanner.Token().Typ);
        return true;
    }
    // Dispatch order is keyword, then optional group, then the element-kind table; an unknown kind
    // throws, naming the current token's text.
    if (element.Kind == TRule::kOptionalGroup)
        return parseOptionalGroup(element);
    if (TElementParser parse = ElementParser(element.Kind))
        return parse(*this, element);
    throw ECompile::CreateFmt("Method \"ParseSingle\" for type \"%s\" not implemented", scanner.Token().Value);
}

// Matches the group's chains again and again while the current token starts
// one of them; zero matches is a success.
bool TRuleMatcher::parseOptionalGroup(const TRule &group)
{
    // A group with no chains counts as a mismatch, so Parse reports it as expected but not found.
    if (group.OptionalItems.empty())
        return false;
    TRuleResults &root = Results(Root(group));
    // The scanned flag is reset on each entry, while optionalcount is only ever incremented here.
    root.OptionalCodeScanned = false;
    bool matched = true;
    // Each pass tries every chain in order, and passes repeat until one matches nothing. For
    // chains A and B with input "B A", pass one matches B, pass two matches A and pass three ends
    // with a count of 2.
    while (matched) {
        matched = false;
        for (const std::unique_ptr<TRule> &chain : group.OptionalItems) {
            if (!Check(*chain))
                continue;
            // There is no backtracking: once Check accepts a chain's first token, a later mismatch
            // in that chain throws.
            Parse(*chain);
            ++root.optionalcount;
            root.OptionalCodeScanned = true;
            matched = true;
        }
    }
    return true;
}

bool TRuleMatcher::Check(const TRule &element)
{
    const TToken &token = Scanner().Token();
    // ResultValue is overwritten even when the check fails, and only keyword elements can ever
    // pass.
    Results(element).ResultValue = token.Value;
    return element.Kind == TRule::kKeyword && TNoCaseEqual{}(token.Value, element.FValue);
}
