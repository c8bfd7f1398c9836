#include "language/symboltable.h"

#include <algorithm>

#include "language/typecodes.h"
#include "foundation/conversions.h"
#include "language/scriptitemlist.h"

#include <stdexcept>

namespace {

// Size of a catalogue type code (4 LONG and FLOAT, 2 WORD, 1 BYTE, else 0).
int CatalogueTypeSize(std::uint32_t typeCode)
{
    return VariableSizeFromTypeHashcode(typeCode);
}

// A value text counts as a number when every character lies at or below '9',
// except hex letters after the first position and the x of a 0x prefix.
bool LooksNumeric(std::string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c <= '9')
            continue;
        const bool hexLetter = (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
        if (hexLetter && i > 0)
            continue;
        if (c == 'x' && i == 1)
            continue;
        return false;
    }
    return true;
}

// The type symbols in registration order.
constexpr const char *TypeNames[] = {"BYTE", "LONG", "WORD", "BUFFER", "FLOAT"};

} // namespace

// ---- TSymbol ----

TSymbol::TSymbol(std::string name) : Name(std::move(name)) {}
TSymbol::~TSymbol() = default;

std::string TSymbol::GetText() const
{
    return Name;
}

std::string TSymbol::GetSymType() const
{
    return ClassName();
}

std::string TSymbol::GetTypeString() const
{
    switch (iTypeHashCode) {
    case tcLONG: return "LONG";
    case tcWORD: return "WORD";
    case tcBYTE: return "BYTE";
    case tcFLOAT: return "FLOAT";
    case tcBUFFER: return "BUFFER";
    default: return "unknown Type";
    }
}

// Plain element symbols are 2-byte addresses; parameters and parameter values
// take their size from the catalogue, and numbers written in place of a value
// fall back to the size the number needs.
int TSymbol::GetEEROMSize(const TScriptItemList &catalogue) const
{
    if (!isParameter && !isValue)
        return 2;
    if (!isParameter)
        return 0;
    if (!isValue) {
        if (ReferenceValue.empty())
            return 0;
        const TParameterItem *param = catalogue.GetParamItem(ReferenceValue);
        const int size = param ? CatalogueTypeSize(param->iTypeHashCode) : 0;
        return size != 0 ? size : iValueSize;
    }
    const TValueItem *value = catalogue.GetValueItem(ReferenceValue, ParamName);
    if (!LooksNumeric(ReferenceValue))
        return value ? CatalogueTypeSize(value->iTypeHashCode) : 0;
    if (const TParameterItem *param = catalogue.GetParamItem(ParamName))
        return CatalogueTypeSize(param->iTypeHashCode);
    if (value)
        return CatalogueTypeSize(value->iTypeHashCode);
    if (Value < 256)
        return 1;
    return Value <= 65535 ? 2 : 4;
}

std::string TVariableSymbol::GetText() const
{
    return Format("%s,  Adresse 0x%4.4llx", Name.c_str(), static_cast<unsigned long long>(Value));
}

std::string TLabelSymbol::GetText() const
{
    return Format("%s, Adresse 0x%4.4llx", Name.c_str(), static_cast<unsigned long long>(Value));
}

// ---- TSymbolTable ----

TSymbolTable::TSymbolTable()
{
    RegisterTypes();
}

TSymbolTable::~TSymbolTable() = default;

TSymbol *TSymbolTable::add(std::unique_ptr<TSymbol> symbol)
{
    if (!symbol || symbol->Name.empty())
        throw std::runtime_error("can not add empty symbol");
    if (lookup(symbol->Name, true))
        throw std::runtime_error(Format("Symbol %s already registered", symbol->Name.c_str()));
    iList.push_back(std::move(symbol));
    FIndex.insert(TNoCaseHash{}(iList.back()->Name), iList.back().get());
    return iList.back().get();
}

// Names are unique ignoring case, so the index finds the only candidate; an
// exact look-up then compares it as written.
TSymbol *TSymbolTable::lookup(std::string_view name, bool ignoreCase) const
{
    TSymbol *symbol =
        FIndex.find(TNoCaseHash{}(name), [&](const TSymbol *candidate) { return TNoCaseEqual{}(candidate->Name, name); });
    return symbol && (ignoreCase || symbol->Name == name) ? symbol : nullptr;
}

void TSymbolTable::clear()
{
    ++FGeneration;
    try {
        iList.clear();
        FIndex.clear();
    } catch (...) {
        throw std::runtime_error("Error occured clearing the symbol table.");
    }
    RegisterTypes();
}

std::vector<std::string> TSymbolTable::Variables() const
{
    std::vector<std::string> names;
    for (const auto &symbol : iList)
        if (dynamic_cast<const TVariableSymbol *>(symbol.get()))
            names.push_back(symbol->Name);
    return names;
}

std::vector<std::string> TSymbolTable::TypeIdentifier() const
{
    std::vector<std::string> names;
    for (const auto &symbol : iList)
        if (dynamic_cast<const TTypeSymbol *>(symbol.get()))
            names.push_back(symbol->Name);
    return names;
}

// VOID stands for the address 0xFFFF and the label HardwareReset for 0xFFFE.
void TSymbolTable::RegisterTypes()
{
    for (const char *name : TypeNames)
        add(std::make_unique<TTypeSymbol>(name));
    auto voidSymbol = std::make_unique<TIntVarSymbol>("VOID");
    voidSymbol->ReferenceValue = "0xFFFF";
    voidSymbol->Value = 0xFFFF;
    voidSymbol->iTypeHashCode = tcVOID;
    add(std::move(voidSymbol));
    auto reset = std::make_unique<TLabelSymbol>(":HardwareReset");
    reset->ReferenceValue = "0xFFFE";
    reset->Value = 0xFFFE;
    reset->iTypeHashCode = tcLABEL;
    add(std::move(reset));
}
