#include "compiler/codeitem.h"

#include "compiler/code.h"
#include "compiler/codeitems.h"
#include "compiler/compileerrors.h"
#include "compiler/eerom.h"
#include "compiler/symboltable.h"
#include "compiler/typecodes.h"
#include "foundation/conversions.h"
#include "language/profilfile.h"

#include <stdexcept>

TCodingState &CodingState()
{
    static TCodingState state;
    return state;
}

TCodeItem::TCodeItem() = default;

TCodeItem::~TCodeItem() = default;

TSubCodeItem &TCodeItem::NewSub(std::string_view kindWord)
{
    std::unique_ptr<TSubCodeItem> sub = CreateSubCodeItem(kindWord, this);
    if (!sub)
        throw std::runtime_error(Format("type %s is unknown to Veltrix.", std::string(kindWord).c_str()));
    FItems.push_back(std::move(sub));
    FTookRoom.push_back(false);
    return *FItems.back();
}

std::unique_ptr<TCodeItem> TCodeItem::duplicate() const
{
    auto copy = std::make_unique<TCodeItem>();
    for (const auto &sub : FItems) {
        copy->FItems.push_back(sub->Duplicate(copy.get()));
        copy->FTookRoom.push_back(false);
    }
    return copy;
}

// Gives each sub-item its position and lets those that are emitted bind their
// values; a dynamic-optional sub-item takes room only when its element was
// given in the line, and its value is then marked as used. A command whose
// only byte would be the length byte has no code.
void TCodeItem::Pass1(TEEROM &image)
{
    std::int32_t &next = CodingState().NextCodeAddress;
    if (next > 65535 || next < 0)
        throw std::runtime_error(Format("TIndexStream: Index %d exceeds 65535", next));
    Address = static_cast<std::uint16_t>(next);
    CodeLength = 0;
    FTookRoom.assign(FItems.size(), false);
    if (FCode)
        FCode->invalidateMap();
    for (std::size_t i = 0; i < FItems.size(); ++i) {
        TSubCodeItem &sub = *FItems[i];
        sub.position = next;
        if (sub.fOptional == coOptional && !OptionalCodeCreation)
            continue;
        sub.pass1(image);
        if (sub.fOptional == coDynOptional) {
            if (!sub.iSymbol || sub.iSymbol->ReferenceValue.empty())
                continue;
            sub.iSymbol->ReferenceValue.clear();
        }
        next += sub.iEEROMSize;
        CodeLength += sub.iEEROMSize;
        FTookRoom[i] = true;
    }
    if (CodeLength == 1) {
        CodeLength = 0;
        next -= 1;
        FTookRoom.assign(FItems.size(), false);
    }
}

void TCodeItem::Pass2(TEEROM &image)
{
    CompileState().SourceLine = LineNumber;
    for (std::size_t i = 0; i < FItems.size(); ++i)
        if (FTookRoom[i])
            FItems[i]->pass2(image);
}

std::string TCodeItem::BinCodeString(const TEEROM &image) const
{
    std::string text;
    text.reserve(static_cast<std::size_t>(CodeLength > 0 ? CodeLength : 0) * 3);
    for (std::int32_t i = 0; i < CodeLength; ++i)
        text += Format("%02X ", image.GetByteIdx(Address + i));
    return text;
}

namespace {

// Reads a template text with the rule scanner into sub-items. The option of
// [ ] and { } groups is one value, not a stack: the end of an inner group
// returns to non-optional for the rest of the outer one.
class TTemplateReader {
public:
    TTemplateReader(TProfilFile &scanner, TCodeItem &item, std::string_view itemName)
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

    TSubCodeItem &newSub(const std::string &kind, std::string value, tCodeOption option)
    {
        TSubCodeItem &sub = FItem.NewSub(kind);
        sub.fValue = std::move(value);
        sub.fOptional = option;
        return sub;
    }

    void readElement()
    {
        switch (FScanner.Token().Typ) {
        case ttToken: { // element:KIND or element:KIND:dependency
            std::string element = take(ttToken);
            FScanner.match(ttColon);
            std::string kind = take(ttToken);
            TSubCodeItem &sub = newSub(kind, element, FOption);
            if (FScanner.Token().Typ == ttColon) {
                FScanner.match(ttColon);
                sub.TypeDependencySymbol = take(FScanner.Token().Typ);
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
        auto &sub = static_cast<TMinTypeCodeItem &>(newSub(kind, UpperCase(kind), FOption));
        sub.Symbol1 = UpperCase(first);
        sub.Symbol2 = UpperCase(second);
    }

    TProfilFile &FScanner;
    TCodeItem &FItem;
    std::string FItemName;
    tCodeOption FOption = coNonOptional;
    std::vector<TTokenType> FClosers; // closers of the open groups, innermost last
};

} // namespace

// A template starts with its length byte; the elements follow.
std::shared_ptr<TCodeItem> ParseCodeTemplate(std::string_view text, std::string_view itemName)
{
    auto item = std::make_shared<TCodeItem>();
    item->NewSub("LENGTH");
    TProfilFile &scanner = RuleScanner();
    scanner.SetText(text);
    TTemplateReader(scanner, *item, itemName).readAll();
    return item;
}

std::unique_ptr<TCodeItem> DuplicateCodeItem(const TCodeItem &codeTemplate)
{
    return codeTemplate.duplicate();
}
