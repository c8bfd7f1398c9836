// Reading code templates (CODE texts).
#include "language/codetemplate.h"

#include <stdexcept>
#include <vector>

#include "foundation/conversions.h"
#include "language/profilfile.h"

std::uint32_t CodeItemKind(std::string_view kindWord)
{
    const std::uint32_t code = kindWord.empty() ? tcLENGTH : StringHash(UpperCase(kindWord));
    for (const std::uint32_t kind : CodeItemKinds)
        if (kind == code)
            return kind;
    return 0;
}

namespace {

// Appends a sub-item of the kind word; an unknown word is a notation error.
TCodeTemplateItem &AddItem(TCodeTemplate &item, std::string_view kindWord, std::string value, tCodeOption option)
{
    const std::uint32_t kind = CodeItemKind(kindWord);
    if (kind == 0)
        throw std::runtime_error(Format("type %s is unknown to Veltrix.", std::string(kindWord).c_str()));
    TCodeTemplateItem &added = item.Items.emplace_back();
    added.Kind = kind;
    added.Value = std::move(value);
    added.Option = option;
    return added;
}

// Reads a template text into sub-items. The option of
// [ ] and { } groups is one value, not a stack: the end of an inner group
// returns to non-optional for the rest of the outer one.
class TTemplateReader {
public:
    TTemplateReader(TProfilFile &scanner, TCodeTemplate &item, std::string_view itemName)
        : FScanner(scanner), FItem(item), FItemName(itemName)
    {
    }

    // Reads the whole text. Groups only set the option of the sub-items in
    // them, so their closers are kept in a list instead of on the stack:
    // groups may nest to any depth.
    void readAll()
    {
        while (true) {
            const TTokenType closing = FClosers.empty() ? ttEndOfFile : FClosers.back();
            const TTokenType type = FScanner.Token().Typ;
            if (type == ttEndOfFile || type == closing) {
                if (FClosers.empty())
                    return;
                FScanner.match(closing); // an unclosed group ends the text with an error
                FClosers.pop_back();
                FOption = coNonOptional;
            } else if (type == ttBracketOpen || type == ttBraceOpen) {
                FScanner.match(type);
                FClosers.push_back(type == ttBracketOpen ? ttBracketClose : ttBraceClose);
                FOption = type == ttBracketOpen ? coOptional : coDynOptional;
            } else {
                readElement();
            }
        }
    }

private:
    // The text of the current token, which must be of the given kind; advances.
    std::string take(TTokenType type)
    {
        std::string text = FScanner.Token().Value;
        FScanner.match(type);
        return text;
    }

    // "$" and the hex digits written right after it, which the scanner hands
    // over as numbers and identifiers (1F is the number 1 and the identifier F).
    std::string takeDollarNumber()
    {
        const TToken &dollar = FScanner.Token();
        int line = dollar.Line;
        int next = dollar.Position + 1;
        FScanner.match(ttDollar);
        std::string text = "$";
        while ((FScanner.Token().Typ == ttNumber || FScanner.Token().Typ == ttToken) &&
               FScanner.Token().Line == line && FScanner.Token().Position == next) {
            text += FScanner.Token().Value;
            next += static_cast<int>(FScanner.Token().Value.size());
            FScanner.match(FScanner.Token().Typ);
        }
        if (text.size() == 1)
            throw std::runtime_error(
                Format(" \"Stringconstant\" oder \"Number\" oder \"Label\" expected, token \"%s\" found code Line for \"%s\" ",
                       FScanner.Token().Value.c_str(), FItemName.c_str()));
        return text;
    }

    TCodeTemplateItem &newSub(const std::string &kind, std::string value, tCodeOption option)
    {
        return AddItem(FItem, kind, std::move(value), option);
    }

    void readElement()
    {
        switch (FScanner.Token().Typ) {
        case ttToken: { // element:KIND or element:KIND:dependency
            std::string element = take(ttToken);
            FScanner.match(ttColon);
            std::string kind = take(ttToken);
            TCodeTemplateItem &sub = newSub(kind, element, FOption);
            if (FScanner.Token().Typ == ttColon) {
                FScanner.match(ttColon);
                sub.TypeDependency = take(FScanner.Token().Typ);
            }
            break;
        }
        case ttColon: { // :KIND, for example :LABEL
            FScanner.match(ttColon);
            std::string kind = take(ttToken);
            newSub(kind, kind, FOption);
            break;
        }
        case ttAsterik: // *MINTYPE(first, second)
            readTwoOperandElement();
            break;
        case ttDollar: // $1F: the same hexadecimal constant as 1F or 0x1F
        case ttNumber: { // a hexadecimal constant, a BYTE unless a kind follows
            std::string number = FScanner.Token().Typ == ttDollar ? takeDollarNumber() : take(ttNumber);
            if (FScanner.Token().Typ == ttColon) {
                FScanner.match(ttColon);
                std::string kind = take(ttToken);
                newSub(kind, number, FOption);
            } else {
                newSub("BYTE", number, coNonOptional);
            }
            break;
        }
        default:
            throw std::runtime_error(
                Format(" \"Stringconstant\" oder \"Number\" oder \"Label\" expected, token \"%s\" found code Line for \"%s\" ",
                       FScanner.Token().Value.c_str(), FItemName.c_str()));
        }
    }

    // Only MINTYPE has two operand fields; the form is refused for other kinds.
    void readTwoOperandElement()
    {
        FScanner.match(ttAsterik);
        std::string kind = take(ttToken);
        if (StringHash(UpperCase(kind)) != tcMINTYPE)
            throw std::runtime_error(
                Format("\"*%s( , )\" is not allowed: only MINTYPE takes two operands, code Line for \"%s\" ",
                       kind.c_str(), FItemName.c_str()));
        FScanner.match(ttParenthesisOpen);
        std::string first = take(ttToken);
        FScanner.match(ttComma);
        std::string second = take(ttToken);
        FScanner.match(ttParenthesisClose);
        TCodeTemplateItem &sub = newSub(kind, UpperCase(kind), FOption);
        sub.Operand1 = UpperCase(first);
        sub.Operand2 = UpperCase(second);
    }

    TProfilFile &FScanner;
    TCodeTemplate &FItem;
    std::string FItemName;
    tCodeOption FOption = coNonOptional;
    std::vector<TTokenType> FClosers; // closers of the open groups, innermost last
};

} // namespace

// A template starts with its length byte; the elements follow.
TCodeTemplate ReadCodeTemplate(TProfilFile &scanner, std::string_view text, std::string_view itemName)
{
    TCodeTemplate item;
    AddItem(item, "LENGTH", {}, coNonOptional);
    scanner.SetText(text);
    TTemplateReader(scanner, item, itemName).readAll();
    return item;
}

TCodeTemplate ReadCodeTemplate(std::string_view text, std::string_view itemName)
{
    TProfilFile scanner;
    return ReadCodeTemplate(scanner, text, itemName);
}
