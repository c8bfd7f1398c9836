// A catalogue item turned back into script text: GetText from the element
// symbols, DefaultText from the item's defaults, executeDialog with its dialog.
// The item stays as loaded; what they bind goes into the element symbols.
#include <limits>
#include <memory>

#include "foundation/conversions.h"
#include "language/compileerrors.h"
#include "language/dialoglist.h"
#include "language/elementsymbols.h"
#include "language/language.h"
#include "language/rule.h"
#include "language/scriptitemlist.h"
#include "language/symboltable.h"
#include "language/typecodes.h"

namespace {

// Element kinds whose text GetText writes followed by a blank.
bool isPlainElementKind(std::uint32_t kind)
{
    switch (kind) {
    case TRule::kKeyword:
    case tcTYPE:
    case tcVARIABLE:
    case tcBPTR:
    case tcWPTR:
    case tcLPTR:
    case tcSPTR:
    case tcXPTR:
    case tcNUMBER:
    case tcVALUE:
    case tcPARAMETER:
    case tcPARAMVALUE:
    case tcLABEL:
    case tcADDRESS:
        return true;
    default:
        return false;
    }
}

// The type word of a cast as the command text writes it.
const char *castName(std::uint32_t code)
{
    switch (code) {
    case tcLONG: return "LONG";
    case tcWORD: return "WORD";
    case tcBYTE: return "BYTE";
    default: return "???";
    }
}

// The text an element stands for: what its symbol is bound to, or the element's own text.
std::string elementText(const TSymbolTable &symbols, const TRule &element)
{
    TSymbol *symbol = symbols.lookup(element.FValue, true);
    if (!symbol)
        return element.FValue;
    std::string text = symbol->ReferenceValue;
    if (TSymbol *named = symbols.lookup(text, true)) {
        if (named->iTypeHashCode == tcBUFFER && named->Index != 0)
            text = Format("%s[%d]", text.c_str(), named->Index);
        if (named->ihashDestType != 0)
            text = Format("%s(%s)", castName(named->ihashDestType), text.c_str());
    } else if (!text.empty() && symbol->Value == 0) {
        symbol->Value = DecStrToInt64(text);
    }
    return text;
}

} // namespace

TElementSymbols::TElementSymbols(const TLanguage &language)
    : FOwn(std::make_unique<TSymbolTable>()), FSymbols(*FOwn), FPlace(language.ErrorPlace())
{
}

TElementSymbols::TElementSymbols(TSymbolTable &symbols, const IScriptErrorPlace &place)
    : FSymbols(symbols), FPlace(place)
{
}

TElementSymbols::~TElementSymbols() = default;

// Walks the syntax chain and writes each element's current text, each followed by a blank.
std::string TBaseScriptItem::GetText(TElementSymbols &symbols) const
{
    std::string result;
    for (const TRule *element = SyntaxRule.get(); element; element = element->NextRule.get()) {
        const std::string text = elementText(symbols.Symbols(), *element);
        if (element->Kind == tcSTRING)
            result += TextToScriptString(text, 10) + " ";
        else if (element->Kind == TRule::kOptionalGroup)
            continue;
        else if (isPlainElementKind(element->Kind))
            result += text + " ";
        else
            throw EScriptError::CreateFmt(symbols.ErrorPlace(), "BaseScriptItem.GetText, not implemented");
    }
    return result;
}

// Binds the item's default values to their symbols (the first value of a name
// wins) and returns the command text.
std::string TBaseScriptItem::DefaultText(TElementSymbols &elements) const
{
    TSymbolTable &symbols = elements.Symbols();
    for (const std::string &entry : DefaultValues) {
        const std::string name = entry.substr(0, entry.find('='));
        TSymbol *symbol = symbols.lookup(name, true);
        if (!symbol)
            symbol = symbols.add(std::make_unique<TIntVarSymbol>(name));
        for (const std::string &first : DefaultValues) {
            const std::size_t equal = first.find('=');
            if (SameText(first.substr(0, equal), name)) {
                symbol->ReferenceValue = equal == std::string::npos ? std::string() : first.substr(equal + 1);
                break;
            }
        }
    }
    return GetText(elements);
}

// Runs the item's parameter dialog in a run of its own; true when it was
// closed with OK. Failures go to the stop window and give false.
bool TBaseScriptItem::executeDialog(const TLanguage &language, TElementSymbols &symbols,
                                    const TDialogHost &host) const
{
    try {
        if (sDialogName.empty())
            return false;
        const TDialog *dialog = language.DialogList().GetDialog(sDialogName);
        if (!dialog)
            throw EScriptError::CreateFmt(symbols.ErrorPlace(), "Dialog \"%s\" is not registered !", sDialogName);
        TDialogRun run(*dialog, language, symbols.Symbols());
        run.HelpFileURL = sUrlHelp;
        // The numbers the command's syntax allows, checked before OK is accepted.
        for (const TRule *element = SyntaxRule.get(); element; element = element->NextRule.get())
            if (element->Kind == tcNUMBER && element->iMaxValue != 0 &&
                element->iMaxValue != std::numeric_limits<std::int64_t>::max())
                run.Ranges.push_back({element->FValue, element->iMinValue, element->iMaxValue});
        return run.execute(host.View) == mrOk;
    } catch (const std::exception &error) {
        if (host.Errors)
            host.Errors->showError("Error", error.what());
        return false;
    }
}
