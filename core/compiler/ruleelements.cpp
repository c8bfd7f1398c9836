#include "compiler/ruleelements.h"

#include "compiler/compilation.h"
#include "compiler/rulematcher.h"
#include "foundation/conversions.h"
#include "language/devicemanager.h"
#include "language/profilfile.h"
#include "language/rule.h"
#include "language/scriptitemlist.h"
#include "language/symboltable.h"
#include "language/typecodes.h"

#include <charconv>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <typeinfo>
#include <vector>

namespace {

constexpr std::int64_t NoNumber = std::numeric_limits<std::int64_t>::max();
// Buffer sizes beyond the 16-bit user-RAM address space cannot be laid out.
constexpr std::int64_t MaxAddressableBuffer = 65535;

// ---- conversions and symbols shared by the element kinds ----

// The strict decimal conversion: an optional sign and digits, no overflow.
std::int64_t StrictDecimal(std::string_view text)
{
    std::string_view digits = text;
    if (digits.size() > 1 && digits[0] == '+' && digits[1] != '-')
        digits.remove_prefix(1);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
        throw std::runtime_error(Format("'%s' is not a valid integer value", std::string(text).c_str()));
    return value;
}

// Decimal, or hexadecimal with $ or 0x.
std::int64_t StrictInteger(std::string_view text)
{
    if (!text.empty() && text[0] == '$')
        return HexStrToInt64(text);
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        return HexStrToInt64(text);
    return StrictDecimal(text);
}

// A number constant's value: 0x hexadecimal (up to 100 digits), 0b binary as a
// signed 32-bit value, anything else strict decimal.
std::int64_t NumberConstantValue(std::string_view text)
{
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        return HexStrToInt64(text.substr(2, 100));
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'b' || text[1] == 'B'))
        return BinStrToInt(text);
    return StrictDecimal(text);
}

// Binds a ttNumber token to the symbol and consumes it; false for any other token.
bool NumberConstant(TProfilFile &scanner, TSymbol &symbol)
{
    if (scanner.Token().Typ != ttNumber)
        return false;
    const std::string text = scanner.Token().Value;
    symbol.Value = NumberConstantValue(text);
    symbol.ReferenceValue = text;
    scanner.match(ttNumber);
    return true;
}

// The symbol of the given name, created as a `Symbol` (an element symbol
// unless told otherwise) if it is missing.
template <class Symbol = TIntVarSymbol>
TSymbol &NamedSymbol(TCompilation &c, const std::string &name)
{
    if (TSymbol *symbol = c.SymbolTable().lookup(name, true))
        return *symbol;
    return *c.SymbolTable().add(std::make_unique<Symbol>(name));
}

// The symbol of a syntax element; symbols are only added until the table is
// cleared, so the one found last time is still the one.
template <class Symbol = TIntVarSymbol>
TSymbol &ElementSymbol(TCompilation &c, const TRule &element)
{
    TRuleResults &results = c.RuleResults(element);
    const std::uint64_t generation = c.SymbolTable().Generation();
    if (!results.Symbol || results.SymbolGeneration != generation) {
        results.Symbol = &NamedSymbol<Symbol>(c, element.FValue);
        results.SymbolGeneration = generation;
    }
    return *results.Symbol;
}

// Whether the symbol is one of the registered type names.
bool IsTypeSymbol(const TSymbol *symbol)
{
    return symbol && typeid(*symbol) == typeid(TTypeSymbol);
}

// Consumes the current token whatever its kind.
void Skip(TProfilFile &scanner)
{
    scanner.match(scanner.Token().Typ);
}

// Keywords of catalogue items, one "  - keyword" line each.
template <typename Items>
std::string KeywordLines(const Items &items)
{
    std::string lines;
    for (const TBaseScriptItem *item : items)
        lines += "  - " + item->Keyword() + "\r\n";
    return lines;
}

// Whether the catalogue item's keyword is the current token; consumes it if so.
bool TakeKeyword(TRuleMatcher &m, const TBaseScriptItem &item)
{
    if (!item.SyntaxRule || !m.Check(*item.SyntaxRule))
        return false;
    m.ParseSingle(*item.SyntaxRule);
    return true;
}

// ---- the element kinds ----

// A variable name; counts its use.
bool ParseVariable(TRuleMatcher &m, const TRule &element)
{
    TCompilation &c = m.Compilation();
    TProfilFile &scanner = m.Scanner();
    const std::string name = scanner.Token().Value;
    ElementSymbol(c, element).ReferenceValue = name;
    m.Results(m.Root(element)).ResultValue = name;
    Skip(scanner);
    c.VarTable().AddVariable(name);
    return true;
}

// The size in brackets after BUFFER; the device, if one is selected, limits it.
void ParseBufferSize(TCompilation &c, TRuleResults &root, TProfilFile &scanner)
{
    if (scanner.Token().Typ != ttBracketOpen)
        throw ECompile::CreateFmt("Declaration of a buffer variable \"%s\" without a size is not allowed!",
                                  scanner.Token().Value);
    scanner.match(ttBracketOpen);
    const std::string sizeText = scanner.Token().Value;
    const std::int64_t size = StrictInteger(sizeText);
    root.iBufferSize = static_cast<std::int32_t>(size);
    const TDevice *device = c.ConnectedDevice();
    if (device && device->MaxBufferSize != -1) {
        if (size <= 0 || size > device->MaxBufferSize)
            throw ECompile::CreateFmt("Size of buffer variable (%s[%s]) out of possible range ( v2[%d]) !",
                                      root.ResultValue, sizeText, device->MaxBufferSize);
    } else if (size < 0 || size > MaxAddressableBuffer) {
        // Without a device limit a negative or oversized buffer would make the
        // following variables overlap it in user RAM.
        throw ECompile::CreateFmt("Size of buffer variable (%s[%s]) out of possible range ( v2[%d]) !",
                                  root.ResultValue, sizeText, static_cast<int>(MaxAddressableBuffer));
    }
    scanner.match(ttNumber);
    scanner.match(ttBracketClose);
}

// The type of a declaration; under the keyword VAR it declares the variable
// that a VARIABLE element named before.
bool ParseType(TRuleMatcher &m, const TRule &element)
{
    TCompilation &c = m.Compilation();
    TProfilFile &scanner = m.Scanner();
    const TRule &rootRule = m.Root(element);
    TRuleResults &root = m.Results(rootRule);
    const TToken &token = scanner.Token();
    root.TypeHashCode = token.HashCode();
    root.iBufferSize = 0;
    if (!IsTypeSymbol(c.SymbolTable().lookup(token.Value, true)))
        throw EScriptError::CreateFmt(c, "\"%s\" is not a registered type!", token.CapitalValue());
    Skip(scanner);
    if (root.TypeHashCode == tcBUFFER)
        ParseBufferSize(c, root, scanner);
    if (UpperCase(rootRule.FValue) != "VAR")
        return true;

    const std::string &name = root.ResultValue;
    TSymbol *variable = c.SymbolTable().lookup(name, true);
    if (!variable)
        variable = c.SymbolTable().add(std::make_unique<TVariableSymbol>(name));
    else if (c.CompileState().FPass == 1)
        throw ECompile::CreateFmt("Variable \"%s\" already declared", name);
    variable->iTypeHashCode = root.TypeHashCode;
    if (root.TypeHashCode == tcBUFFER)
        if (auto *declared = dynamic_cast<TVariableSymbol *>(variable))
            declared->Size = root.iBufferSize;
    return true;
}

// The optional [index] after a pointer operand; the index stays on the variable.
void ParseBufferIndex(TCompilation &c, TProfilFile &scanner, TSymbol &element, TSymbol &variable,
                      const std::string &name)
{
    variable.Index = 0;
    if (scanner.Token().Typ == ttBracketOpen) {
        if (variable.iTypeHashCode != tcBUFFER)
            c.CompilerNote(Format("Use index for cardinal variable \"%s\"", name.c_str()));
        scanner.match(ttBracketOpen);
        variable.Index = static_cast<std::int32_t>(NumberConstantValue(scanner.Token().Value));
        scanner.match(ttNumber);
        scanner.match(ttBracketClose);
    } else if (variable.iTypeHashCode == tcBUFFER) {
        c.CompilerNote(Format("No index given for buffer variable \"%s\". Use %s[0].", name.c_str(), name.c_str()));
    }
    element.Index = variable.Index;
}

// BPTR, WPTR, LPTR, SPTR, XPTR: a declared variable whose address the code holds.
bool ParsePointer(TRuleMatcher &m, const TRule &element)
{
    TCompilation &c = m.Compilation();
    TProfilFile &scanner = m.Scanner();
    TSymbol &symbol = ElementSymbol(c, element);
    const std::string name = scanner.Token().Value;
    symbol.ihashDestType = element.Kind;
    symbol.ReferenceValue = name;
    symbol.Index = 0;
    TSymbol *variable = c.SymbolTable().lookup(name, true);
    symbol.Variable = variable;
    if (scanner.Token().Typ != ttToken) {
        const TNamedPosition at{scanner.Line(), scanner.Column()};
        throw ECompile(Format("Line %d, column %d: Variable identifier expected!\r\n", at.Line, at.Column), at);
    }
    scanner.match(ttToken);
    if (IsTypeSymbol(variable))
        throw EScriptError::CreateFmt(c, "You can not use the type \"%s\" as a variable!", UpperCase(name));
    if (!variable) {
        if (c.CompileState().iVariablesMustExist)
            throw ECompile::CreateFmt("Variable \"%s\" used but not declared!", name);
        return true;
    }
    c.VarTable().AddVariable(name);
    ParseBufferIndex(c, scanner, symbol, *variable, name);
    if (element.Kind == tcXPTR)
        symbol.ParamName = element.iTypedependencyItem;
    return true;
}

// An integer or float constant; a NUMBER without a range may be left out.
std::int64_t ParseNumberValue(TRuleMatcher &m, const TRule &element)
{
    TCompilation &c = m.Compilation();
    TProfilFile &scanner = m.Scanner();
    const TToken &token = scanner.Token();
    if (token.Typ == ttNumber) {
        const std::int64_t value = NumberToInt64(token.Value);
        m.Results(element).ResultValue = token.Value[0] == '$' ? "0x" + token.Value.substr(1) : token.Value;
        TSymbol &symbol = ElementSymbol(c, element);
        symbol.ReferenceValue = token.Value;
        symbol.Value = value;
        scanner.match(ttNumber);
        if (element.iMaxValue != 0 && (value < element.iMinValue || value > element.iMaxValue))
            throw EScriptError::Create(c, "Value out of valid range");
        return value;
    }
    if (token.Typ == ttFloat) {
        // the single-precision bit pattern in the low 32 bits
        const float single = static_cast<float>(DotStrToFloat(token.Value));
        std::uint32_t bits = 0;
        std::memcpy(&bits, &single, sizeof bits);
        TSymbol &symbol = ElementSymbol(c, element);
        symbol.ReferenceValue = token.Value;
        symbol.StringValue = token.Value;
        symbol.Value = bits;
        scanner.match(ttFloat);
        return bits;
    }
    if (element.iMaxValue == 0)
        throw EScriptError::CreateFmt(c, "Number expected, but token \"%s\" found", token.Value);
    if (element.iMaxValue != NoNumber)
        throw EScriptError::CreateFmt(c, "Number in range %lld .. %lld expected",
                                      static_cast<long long>(element.iMinValue),
                                      static_cast<long long>(element.iMaxValue));
    return NoNumber;
}

bool ParseNumber(TRuleMatcher &m, const TRule &element)
{
    ParseNumberValue(m, element);
    return true;
}

// A string constant, or a number handled as NUMBER with this element's range.
bool ParseString(TRuleMatcher &m, const TRule &element)
{
    TCompilation &c = m.Compilation();
    TProfilFile &scanner = m.Scanner();
    const TToken &token = scanner.Token();
    if (token.Typ == ttNumber || token.Typ == ttFloat) {
        const bool integer = token.Typ == ttNumber;
        const std::int64_t value = ParseNumberValue(m, element);
        TSymbol &symbol = ElementSymbol(c, element);
        symbol.Value = value;
        if (integer) {
            symbol.StringValue = std::to_string(value);
            symbol.ReferenceValue = symbol.StringValue;
        }
        return true;
    }
    if (token.Typ != ttDoubleQuoteString)
        throw ECompile::CreateFmt("Wrong type for token \"%s\", token not defined or double quotes missing",
                                  token.Value);
    const std::string written = token.Value;
    TSymbol &symbol = ElementSymbol(c, element);
    symbol.StringValue = written;
    symbol.ReferenceValue = ScriptStringToText(written);
    scanner.match(ttDoubleQuoteString);
    const auto length = static_cast<std::int64_t>(symbol.ReferenceValue.size());
    if (!(element.iMinValue == 0 && element.iMaxValue == 0) && length > element.iMaxValue)
        throw ECompile::CreateFmt("String \"%s\" is too long (%d byte, max %lld byte)", written,
                                  static_cast<int>(length), static_cast<long long>(element.iMaxValue));
    return true;
}

// A label definition; its address is filled in when the code is laid out.
bool ParseLabel(TRuleMatcher &m, const TRule &element)
{
    TCompilation &c = m.Compilation();
    TProfilFile &scanner = m.Scanner();
    m.Results(m.Root(element)).LabelName = scanner.Token().Value;
    const std::string name = ":" + scanner.Token().Value;
    if (TSymbol *existing = c.SymbolTable().lookup(name, true)) {
        if (c.CompileState().FPass == 1)
            throw EScriptError::CreateFmt(c, "Label \"%s\" already declared!", existing->Name);
    } else {
        c.SymbolTable().add(std::make_unique<TLabelSymbol>(name));
    }
    Skip(scanner);
    return true;
}

// A label reference ":name"; a backward reference takes the address now.
bool ParseAddress(TRuleMatcher &m, const TRule &element)
{
    TCompilation &c = m.Compilation();
    TProfilFile &scanner = m.Scanner();
    if (scanner.Token().Typ != ttColon)
        throw EScriptError::CreateFmt(c, "Label expected, \"%s\" found", scanner.Token().Value);
    scanner.match(ttColon);
    TSymbol &symbol = ElementSymbol(c, element);
    symbol.ReferenceValue = ":" + scanner.Token().Value;
    if (const TSymbol *label = c.SymbolTable().lookup(symbol.ReferenceValue, true)) {
        symbol.Value = label->Value;
        symbol.iTypeHashCode = tcWORD;
    }
    Skip(scanner);
    return true;
}

// One of the command's parameter keywords, or a parameter number.
bool ParseParameter(TRuleMatcher &m, const TRule &element)
{
    TCompilation &c = m.Compilation();
    TProfilFile &scanner = m.Scanner();
    const TRule &root = m.Root(element);
    const std::vector<const TParameterItem *> &params = c.ScriptItems().ParametersOfCommand(root.FValue);
    if (params.empty())
        throw EScriptError::CreateFmt(c, "No parameters for command \"%s\" available!", root.FValue);
    TSymbol &symbol = ElementSymbol(c, element);
    if (NumberConstant(scanner, symbol)) {
        const std::uint8_t size = VariableSizeFromTypeHashcode(symbol.iTypeHashCode);
        if (size != 0 && symbol.iTypeHashCode != tcFLOAT)
            symbol.iValueSize = size;
        return true;
    }
    for (const TParameterItem *param : params) {
        if (!TakeKeyword(m, *param))
            continue;
        symbol.ReferenceValue = param->Keyword();
        symbol.Value = param->Value;
        symbol.isParameter = true;
        symbol.cmdToParam = param->Command;
        symbol.iTypeHashCode = param->iTypeHashCode;
        const std::uint8_t size = VariableSizeFromTypeHashcode(param->iValueType);
        symbol.iValueSize = size != 0 && param->iValueType != tcFLOAT ? size
                                                                      : static_cast<std::uint8_t>(param->iValueType);
        m.Results(root).ParamName = param->Keyword();
        return true;
    }
    throw EScriptError::Create(c, "One of the following parameters is expected:\r\n" + KeywordLines(params));
}

// A value keyword of the parameter named in the syntax rule, or a number.
bool ParseParamValue(TRuleMatcher &m, const TRule &element)
{
    TCompilation &c = m.Compilation();
    TProfilFile &scanner = m.Scanner();
    const TScriptItemList &catalogue = c.ScriptItems();
    const std::string &paramName = m.Results(element).ParamName;
    if (catalogue.ValueItemCount() == 0)
        throw EScriptError::CreateFmt(c, "No values for parameter \"%s\" available !", paramName);
    TSymbol *symbol = &ElementSymbol<TParameterSymbol>(c, element);
    symbol->isParameter = true;
    symbol->isValue = true;
    symbol->ReferenceValue = paramName;
    const std::vector<const TValueItem *> &values = catalogue.ValuesOfParameter(paramName);
    for (const TValueItem *value : values) {
        if (!TakeKeyword(m, *value))
            continue;
        symbol->Value = value->Value;
        symbol->ReferenceValue = value->Keyword();
        symbol->ParamName = paramName;
        symbol->cmdToParam = m.Root(element).FValue;
        symbol->iTypeHashCode = value->iTypeHashCode;
        return true;
    }
    if (NumberConstant(scanner, *symbol))
        return true;
    throw EScriptError::Create(c, "One of the following values is expected:\r\n" + KeywordLines(values));
}

// A value of the parameter chosen before or a number, without a cast.
void ParseUncastValue(TRuleMatcher &m, const TRule &element, TSymbol &symbol)
{
    TCompilation &c = m.Compilation();
    TProfilFile &scanner = m.Scanner();
    const TRuleResults &root = m.Results(m.Root(element));
    const std::vector<const TValueItem *> &values = c.ScriptItems().ValuesOfParameter(root.ParamName);
    symbol.isValue = true;
    for (const TValueItem *value : values) {
        if (!TakeKeyword(m, *value))
            continue;
        symbol.ParamName = root.ParamName;
        symbol.ReferenceValue = value->Keyword();
        symbol.Value = value->Value;
        symbol.iTypeHashCode = value->iTypeHashCode;
        m.Results(element).ParamName = value->Parameter;
        TSymbol &parameter = NamedSymbol(c, value->Parameter);
        parameter.ReferenceValue = value->Keyword();
        parameter.Value = value->Value;
        return;
    }
    symbol.ParamName = root.ParamName;
    if (NumberConstant(scanner, symbol))
        return;
    throw EScriptError::Create(c, "One of the following values is expected:\r\n" + KeywordLines(values) +
                               "Any other cardinal value may be OK as well!");
}

// A value of the parameter chosen before, a number, or a cast BYTE(...),
// WORD(...), LONG(...) around either. Casts nest and the outermost wins: each
// closing parenthesis gives the destination type back to the cast it closes.
// The casts are kept in a list, so a line with very many of them needs no
// deeper stack.
bool ParseValue(TRuleMatcher &m, const TRule &element)
{
    TProfilFile &scanner = m.Scanner();
    TSymbol &symbol = ElementSymbol(m.Compilation(), element);
    std::vector<std::uint32_t> casts;
    for (std::uint32_t cast = scanner.Token().HashCode(); cast == tcLONG || cast == tcWORD || cast == tcBYTE;
         cast = scanner.Token().HashCode()) {
        symbol.ihashDestType = cast;
        casts.push_back(cast);
        Skip(scanner);
        scanner.match(ttParenthesisOpen);
    }
    ParseUncastValue(m, element, symbol);
    while (!casts.empty()) {
        scanner.match(ttParenthesisClose);
        symbol.ihashDestType = casts.back();
        casts.pop_back();
    }
    return true;
}

struct TElementKind {
    std::uint32_t kind;
    TElementParser parse;
};

// The named element kinds that a syntax rule can use.
constexpr TElementKind ElementKinds[] = {
    {tcTYPE, ParseType},             // type of a declaration, declares under VAR
    {tcVARIABLE, ParseVariable},     // variable name
    {tcBPTR, ParsePointer},          // declared variable, byte pointer
    {tcWPTR, ParsePointer},          // declared variable, word pointer
    {tcLPTR, ParsePointer},          // declared variable, long pointer
    {tcSPTR, ParsePointer},          // declared variable, string pointer
    {tcXPTR, ParsePointer},          // declared variable, pointer typed by a dependency
    {tcNUMBER, ParseNumber},         // integer or float constant
    {tcSTRING, ParseString},         // string, integer or float constant
    {tcVALUE, ParseValue},           // value of the chosen parameter, number, or cast
    {tcPARAMETER, ParseParameter},   // parameter keyword of the command
    {tcPARAMVALUE, ParseParamValue}, // value keyword of a named parameter
    {tcLABEL, ParseLabel},           // label definition
    {tcADDRESS, ParseAddress},       // label reference
};

} // namespace

TElementParser ElementParser(std::uint32_t kind)
{
    for (const TElementKind &row : ElementKinds)
        if (row.kind == kind)
            return row.parse;
    return nullptr;
}
