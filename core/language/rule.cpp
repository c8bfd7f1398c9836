// Reading syntax strings into rule chains.
#include "language/rule.h"

#include "foundation/conversions.h"
#include "language/profilfile.h"
#include "language/typecodes.h"

#include <atomic>
#include <stdexcept>

namespace {

// Reads syntax strings into rule chains.
class TSyntaxReader {
public:
    explicit TSyntaxReader(TProfilFile &scanner) : s(scanner) {}

    // A chain of elements up to the end of the text or up to `closer`.
    std::unique_ptr<TRule> readChain(TTokenType closer)
    {
        std::unique_ptr<TRule> head;
        TRule *last = nullptr;
        while (s.Token().Typ != ttEndOfFile && s.Token().Typ != closer) {
            std::unique_ptr<TRule> element = readElement();
            TRule *raw = element.get();
            if (last)
                last->NextRule = std::move(element);
            else
                head = std::move(element);
            last = raw;
        }
        return head;
    }

private:
    // Consumes the current token whatever its kind.
    void skip() { s.match(s.Token().Typ); }

    std::unique_ptr<TRule> readElement()
    {
        auto rule = std::make_unique<TRule>();
        switch (s.Token().Typ) {
        case ttToken:
            readNamedElement(*rule);
            break;
        case ttQuote:
            // 'word': exactly one token between apostrophes
            s.match(ttQuote);
            rule->FValue = s.Token().Value;
            rule->Kind = TRule::kKeyword;
            skip();
            s.match(ttQuote);
            break;
        case ttBracketOpen:
        case ttBraceOpen: {
            const TTokenType closer = s.Token().Typ == ttBracketOpen ? ttBracketClose : ttBraceClose;
            if (FDepth == TRule::kMaxGroupNesting)
                throw std::runtime_error(Format("Syntax rule nested deeper than %d groups, line %d column %d",
                                                TRule::kMaxGroupNesting, s.Token().Line, s.Token().Position));
            skip();
            rule->Kind = TRule::kOptionalGroup;
            ++FDepth;
            if (std::unique_ptr<TRule> chain = readChain(closer))
                rule->OptionalItems.push_back(std::move(chain));
            --FDepth;
            s.match(closer);
            break;
        }
        default:
            throw std::runtime_error(Format("Wrong construct in syntax rule, file %s line %d column %d",
                                            s.FileName().c_str(), s.Line(), s.Column()));
        }
        return rule;
    }

    // name:KIND with the kind's arguments and an optional :qualifier.
    void readNamedElement(TRule &rule)
    {
        rule.FValue = s.Token().Value;
        s.match(ttToken);
        s.match(ttColon);
        rule.Kind = s.Token().HashCode();
        skip();
        switch (rule.Kind) {
        case tcNUMBER:
            // (low - high); the minus must stand alone, "0-255" is two numbers
            if (s.Token().Typ == ttParenthesisOpen) {
                s.match(ttParenthesisOpen);
                rule.iMinValue = DecStrToInt64(s.Token().Value);
                s.match(ttNumber);
                s.match(ttMinus);
                rule.iMaxValue = DecStrToInt64(s.Token().Value);
                s.match(ttNumber);
                s.match(ttParenthesisClose);
            }
            break;
        case tcSTRING:
            if (s.Token().Typ == ttParenthesisOpen) {
                s.match(ttParenthesisOpen);
                rule.iMaxValue = DecStrToInt64(s.Token().Value);
                s.match(ttNumber);
                s.match(ttParenthesisClose);
            }
            break;
        case tcXPTR:
            if (s.Token().Typ == ttColon) {
                s.match(ttColon);
                rule.ParamName = s.Token().Value;
                rule.iTypedependencyItem = s.Token().Value;
                rule.ihashDestinationType = TRule::kXptrDependency;
                skip();
            }
            break;
        case tcPARAMVALUE:
            s.match(ttColon);
            rule.ParamName = s.Token().Value;
            skip();
            break;
        default:
            break;
        }
        if (s.Token().Typ == ttColon) {
            s.match(ttColon);
            rule.ParamName = s.Token().CapitalValue();
            skip();
        }
    }

    TProfilFile &s;
    int FDepth = 0; // groups open around the element being read
};

} // namespace

namespace {

std::atomic<std::uint64_t> NextSerial{1};

// Numbers the elements of the chain and of its groups' chains, depth first,
// from `place` on; returns the place after the last one.
std::uint32_t NumberElements(TRule &chain, const TRule &head, std::uint32_t place)
{
    for (TRule *element = &chain; element; element = element->NextRule.get()) {
        element->Head = &head;
        element->ChainHead = &chain;
        element->Place = place++;
        for (const std::unique_ptr<TRule> &group : element->OptionalItems)
            place = NumberElements(*group, head, place);
    }
    return place;
}

} // namespace

TRule::TRule() : Serial(NextSerial.fetch_add(1, std::memory_order_relaxed)) {}

// Each element is freed after it has let go of its successor, so freeing a
// chain of any length takes one level of the stack.
TRule::~TRule()
{
    std::unique_ptr<TRule> next = std::move(NextRule);
    while (next)
        next = std::move(next->NextRule);
}

std::unique_ptr<TRule> TRule::FromSyntax(TProfilFile &scanner, std::string_view syntax)
{
    scanner.SetText(syntax);
    TSyntaxReader reader(scanner);
    // At the top level no closer is expected; a stray ] or } is a wrong construct.
    std::unique_ptr<TRule> head = reader.readChain(ttNone);
    if (head)
        head->ElementCount = NumberElements(*head, *head, 0);
    return head;
}

std::unique_ptr<TRule> TRule::FromSyntax(std::string_view syntax)
{
    TProfilFile scanner;
    return FromSyntax(scanner, syntax);
}

bool TRule::HasFirstToken(std::string_view word) const
{
    if (Kind == kKeyword)
        return SameText(FValue, word);
    return Kind == tcNUMBER && FValue == word;
}
