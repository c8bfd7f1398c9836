// The precompiler's variable list (declared variables and generated constants),
// number recognition and the placement of the constants' declarations.
#include <algorithm>
#include <stdexcept>

#include "foundation/conversions.h"
#include "precompiler/precompile.h"
#include "precompiler/textsearch.h"

namespace {

// The kinds of generated constants: the letter that keys the reuse index, the
// name prefix, the type written in the declaration, the type text of the
// variable list and the size.
struct TConstKind {
    char key;
    const char *prefix;
    const char *declaredType;
    const char *typeText;
    int size;
};
constexpr TConstKind ByteConst{'b', "_constbyte_", "Byte", "BYTE", 1};
constexpr TConstKind WordConst{'w', "_constword_", "Word", "WORD", 2};
constexpr TConstKind LongConst{'l', "_constlong_", "Long", "LONG", 4};
constexpr TConstKind RealConst{'r', "_constreal_", "Float", "FLOAT", 4};

// Constants take more than this many bytes: the user is told (and they are
// generated all the same).
constexpr int MaxConstantBytes = 4096;

const std::string TooManyVariables =
    Format("Too many variables (declared and generated constants): the limit is %d",
           static_cast<int>(MaxPrecompilerVariables));

[[noreturn]] void NotAnInteger(const std::string &text)
{
    throw std::runtime_error(Format("'%s' is not a valid integer value", text.c_str()));
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsHexDigit(char c)
{
    return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// Whether isnumber can find a number in the text: its first character other
// than a blank is a digit, a sign, a decimal point or a comma. Most operands
// are names, which this tells apart without a look-up.
bool MayBeNumber(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return false;
    const char c = text[first];
    return IsDigit(c) || c == '+' || c == '-' || c == '.' || c == ',';
}

// Reads a decimal integer that must fit a signed 32-bit number.
std::int64_t ReadInt32(const std::string &text)
{
    std::size_t i = (text[0] == '+' || text[0] == '-') ? 1 : 0;
    if (i == text.size())
        NotAnInteger(text);
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > 2147483648LL)
            NotAnInteger(text);
    }
    if (text[0] == '-')
        value = -value;
    if (value > 2147483647LL)
        NotAnInteger(text);
    return value;
}

} // namespace

void Tprecompile::ClearVariables()
{
    varnames.clear();
    vartypes.clear();
    varsizes.clear();
    FVarLast.Clear();
    FVarNameLengths.clear();
    FVarOperandTypes.clear();
    FVarFormats.clear();
    FVarLimitReported = false;
}

// Appends a variable unless the list is full.
bool Tprecompile::AddVariable(const std::string &name, const std::string &type, int size)
{
    if (varnames.size() >= MaxPrecompilerVariables)
        return false;
    FVarLast.Set(name, varnames.size());
    ++FVarNameLengths[name.size()];
    varnames.push_back(name);
    vartypes.push_back(type);
    varsizes.push_back(size);
    // The operand type of the statement expansion: BUFFER for any buffer type,
    // else the type text upper-cased.
    std::string upper = UpperCase(type);
    FVarOperandTypes.push_back(Contains(upper, "BUFFER") ? std::string("BUFFER") : std::move(upper));
    FVarFormats.push_back(get_format_from_type(FVarOperandTypes.back()));
    return true;
}

// Every statement (up to and including a semicolon) that contains "VAR "
// declares the name between VAR and its last colon with the type after it.
void Tprecompile::scanvars()
{
    ClearVariables();
    const bool withOrigins = lineorigins.size() == workLines.size();
    for (std::size_t index = 0; index < workLines.size(); ++index) {
        const std::string_view line = workLines[index];
        const TSourceLine *origin = withOrigins ? &lineorigins[index] : nullptr;
        std::size_t start = 0;
        for (std::size_t semicolon = line.find(';'); semicolon != std::string_view::npos;
             start = semicolon + 1, semicolon = line.find(';', start)) {
            const std::string_view statement = line.substr(start, semicolon + 1 - start);
            // Most statements have no colon: they are not searched for VAR.
            const std::size_t colon = statement.rfind(':');
            if (colon == std::string_view::npos)
                continue;
            const std::size_t var = FindNoCase(statement, "VAR ");
            if (var == std::string_view::npos || colon < var + 3)
                continue;
            std::string name;
            for (std::size_t i = var + 3; i < colon; ++i) {
                unsigned char c = static_cast<unsigned char>(statement[i]);
                if (c != ' ' && c != ':' && c >= 32)
                    name += static_cast<char>(c);
            }
            if (name.empty())
                continue;
            std::string type;
            for (std::size_t i = colon + 1; i < statement.size(); ++i)
                if (statement[i] != ';')
                    type += statement[i];
            std::string upper = UpperCase(type);
            int size = 0;
            if (Contains(upper, "BYTE"))
                size = 1;
            if (Contains(upper, "WORD"))
                size = 2;
            if (Contains(upper, "LONG") || Contains(upper, "FLOAT"))
                size = 4;
            if (Contains(upper, "BUFFER")) {
                std::string digits;
                for (char c : type)
                    if (IsDigit(c))
                        digits += c;
                try {
                    size = digits.empty() ? 0 : static_cast<int>(ReadInt32(digits));
                } catch (...) {
                    FailAt(origin);
                    throw;
                }
                type = "BUFFER";
            }
            if (!AddVariable(name, type, size) && !FVarLimitReported) {
                AddError("[Error] " + TooManyVariables, origin);
                FVarLimitReported = true;
            }
        }
    }
}

std::size_t Tprecompile::FindVar(std::string_view name) const
{
    std::size_t bracket = name.find('[');
    if (bracket != std::string_view::npos)
        name = name.substr(0, bracket);
    const std::size_t index = FVarLast.Find(name);
    return index == TNoCaseIndex::npos ? std::string::npos : index;
}

const std::string *Tprecompile::FindVarType(std::string_view name) const
{
    const std::size_t index = FindVar(name);
    return index == std::string::npos ? nullptr : &vartypes[index];
}

std::string Tprecompile::get_type_from_var(std::string_view name) const
{
    const std::string *type = FindVarType(name);
    return type ? *type : std::string("CONST");
}

int Tprecompile::get_format_from_type(std::string_view vtyp)
{
    if (ContainsNoCase(vtyp, "FLOAT"))
        return 3;
    if (ContainsNoCase(vtyp, "LONG"))
        return 2;
    if (ContainsNoCase(vtyp, "WORD"))
        return 1;
    if (ContainsNoCase(vtyp, "BYTE"))
        return 0;
    return -1;
}

// The text without blanks is classified; a lone sign and a 0x without digits
// are accepted as numbers but fail to convert.
int Tprecompile::isnumber(std::string_view text)
{
    std::string s = RemoveBlanks(text);
    if (s.empty())
        return 0;
    if (s.size() >= 2 && s[0] == '0' && s[1] == 'x') {
        std::string digits = s.substr(2);
        if (!std::all_of(digits.begin(), digits.end(), IsHexDigit))
            return 0;
        if (digits.empty())
            NotAnInteger(s);
        std::size_t significant = digits.find_first_not_of('0');
        if (significant != std::string::npos && digits.size() - significant > 8)
            NotAnInteger(s);
        lastIntegerValue = static_cast<std::uint32_t>(HexStrToInt64(digits));
        return 3;
    }
    if (s.size() >= 2 && s[0] == '0' && s[1] == 'b') {
        std::string digits = s.substr(2);
        if (digits.find_first_not_of("01") != std::string::npos)
            return 0;
        std::uint32_t value = 0;
        std::uint32_t weight = 1;
        for (auto it = digits.rbegin(); it != digits.rend(); ++it, weight <<= 1)
            if (*it == '1')
                value += weight;
        lastIntegerValue = value;
        return 4;
    }
    std::size_t first = (s[0] == '+' || s[0] == '-') ? 1 : 0;
    int points = 0;
    int digits = 0;
    for (std::size_t i = first; i < s.size(); ++i) {
        if (IsDigit(s[i]))
            ++digits;
        else if (s[i] == '.' || s[i] == ',')
            ++points;
        else
            return 0;
    }
    if (points == 0) {
        lastIntegerValue = static_cast<std::uint32_t>(ReadInt32(s));
        return 1;
    }
    return (points == 1 && digits > 0) ? 2 : 0;
}

// A number written where a variable of the given width is expected becomes a
// generated constant variable; equal constant texts of one kind share it.
void Tprecompile::replace_const(std::string &text, int width)
{
    if (ReplaceConstant(text, width))
        text = lastgenvar;
}

bool Tprecompile::ReplaceConstant(std::string_view text, int width)
{
    if (!MayBeNumber(text))
        return false;
    if (const std::string *type = FindVarType(text); type && *type != "CONST")
        return false;
    int kind = isnumber(text);
    if (kind == 0)
        return false;
    const TConstKind *constKind = nullptr;
    if (kind == 2) {
        constKind = &RealConst;
    } else if (width == 1) {
        constKind = &ByteConst;
    } else if (width == 2) {
        constKind = &WordConst;
    } else if (width == 4) {
        constKind = &LongConst;
    } else if (width == 5) {
        constKind = lastIntegerValue < 256 ? &ByteConst : lastIntegerValue <= 65535 ? &WordConst : &LongConst;
    } else {
        return false;
    }

    std::string key = constKind->key + std::string(text);
    auto reused = FGenerated.find(key);
    if (reused != FGenerated.end()) {
        lastgenvar = varnames[reused->second];
        return true;
    }
    if (varnames.size() >= MaxPrecompilerVariables)
        throw std::runtime_error(TooManyVariables);
    int &counter = constKind == &ByteConst   ? bytes
                   : constKind == &WordConst ? words
                   : constKind == &LongConst ? integers
                                             : floats;
    ++counter;
    std::string name = constKind->prefix + std::to_string(counter);
    FGenerated[key] = varnames.size();
    AddVariable(name, constKind->typeText, constKind->size);
    generatedDeclarations.push_back("var " + name + " : " + constKind->declaredType + "; MoveConst(" + name + "," +
                                    std::string(text) + ");\r\n");
    addivals.emplace_back(text);
    // The declaration comes from the line being expanded, wherever it is placed.
    TSourceLine origin = FCurrentOrigin;
    origin.FirstColumn = 1;
    origin.LastColumn = 0;
    origin.Generated = true;
    FDeclarationOrigins.resize(generatedDeclarations.size() - 1);
    FDeclarationOrigins.push_back(origin);
    lastgenvar = name;
    int total = bytes * 2 + words * 2 + integers * 4 + floats * 4;
    if (total > MaxConstantBytes && FEvents)
        FEvents->ShowMessage(" Too much Constants defined: " + std::to_string(total));
    return true;
}

// The size of the last variable whose name occurs in the operand (ignoring
// case). Only substrings of the lengths that names have are looked up.
int Tprecompile::SizeOfVariableIn(std::string_view operand) const
{
    std::size_t best = 0;
    bool found = false;
    for (const auto &[length, count] : FVarNameLengths) {
        if (length > operand.size())
            break;
        for (std::size_t i = 0; i + length <= operand.size(); ++i) {
            const std::size_t index = FVarLast.Find(operand.substr(i, length));
            if (index != TNoCaseIndex::npos && (!found || index > best)) {
                best = index;
                found = true;
            }
        }
    }
    return found ? varsizes[best] : 0;
}

// The generated declarations go directly after the last script header line
// (first ScriptName, ScriptVersion, ScriptAuthor and ScriptStartBehaviour line,
// first five DeclareCustom lines), or before the first line without a header;
// their origins go to the same place of origins. The header words are
// searched in the whole text: no line end is part of one, so a match lies in
// the line that holds it.
std::size_t Tprecompile::PlaceDeclarations(std::string &text, const std::vector<std::size_t> &lineStarts,
                                           std::vector<TSourceLine> &origins) const
{
    if (generatedDeclarations.empty())
        return lineStarts.size();
    auto lineAt = [&](std::size_t pos) {
        return static_cast<std::size_t>(std::upper_bound(lineStarts.begin(), lineStarts.end(), pos) -
                                        lineStarts.begin()) - 1;
    };
    std::size_t insertAt = 0;
    auto note = [&](std::size_t index) { insertAt = std::max(insertAt, index + 1); };
    for (const char *keyword : {"ScriptName", "ScriptVersion", "ScriptAuthor", "ScriptStartBehaviour"}) {
        const std::size_t at = FindNoCase(text, keyword);
        if (at != std::string::npos)
            note(lineAt(at));
    }
    std::size_t from = 0;
    for (int declareCustom = 0; declareCustom < 5; ++declareCustom) {
        const std::size_t at = FindNoCase(text, "DeclareCustom", from);
        if (at == std::string::npos)
            break;
        const std::size_t line = lineAt(at);
        note(line);
        if (line + 1 >= lineStarts.size())
            break;
        from = lineStarts[line + 1];
    }
    text.insert(insertAt < lineStarts.size() ? lineStarts[insertAt] : text.size(),
                Concatenated(generatedDeclarations));
    // Exactly the room needed: the origins become the source map and stay.
    origins.reserve(origins.size() + generatedDeclarations.size());
    const std::size_t withOrigin = std::min(FDeclarationOrigins.size(), generatedDeclarations.size());
    std::vector<TSourceLine> generated(FDeclarationOrigins.begin(),
                                       FDeclarationOrigins.begin() + static_cast<std::ptrdiff_t>(withOrigin));
    generated.resize(generatedDeclarations.size(), TSourceLine{0, 0, 0, 0, 1, 0, true});
    origins.insert(origins.begin() + static_cast<std::ptrdiff_t>(std::min(insertAt, origins.size())),
                   generated.begin(), generated.end());
    return insertAt;
}
