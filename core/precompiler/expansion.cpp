// The statement expansion of the precompiler: logical lines, statements and
// their parts, by-reference operands, and the IF, CALCULATE, SETBYVAR and
// external command expansions.
#include <algorithm>
#include <array>
#include <stdexcept>
#include <utility>

#include "foundation/conversions.h"
#include "precompiler/lineorigins.h"
#include "precompiler/precompile.h"
#include "precompiler/textsearch.h"

namespace {

using TParts = std::vector<std::string_view>;

constexpr std::array<bool, 256> PartSeparators = [] {
    std::array<bool, 256> separators{};
    for (const unsigned char c : {' ', ',', '(', ')', ';'})
        separators[c] = true;
    return separators;
}();

bool IsPartSeparator(char c)
{
    return PartSeparators[static_cast<unsigned char>(c)];
}

// Where the statement that starts at `start` ends: after its first semicolon
// outside double quotes, or at the end of the code.
std::size_t StatementEnd(std::string_view code, std::size_t start)
{
    std::size_t pos = start;
    while (true) {
        const std::size_t semicolon = code.find(';', pos);
        const std::size_t quote = code.find('"', pos);
        if (quote >= semicolon)
            return semicolon == std::string_view::npos ? code.size() : semicolon + 1;
        const std::size_t close = code.find('"', quote + 1);
        if (close == std::string_view::npos)
            return code.size();
        pos = close + 1;
    }
}

// Operand width of a by-reference word of a syntax text; 0 for other words.
int ByReferenceWidth(std::string_view word)
{
    if (Contains(word, "WPTR"))
        return 2;
    if (Contains(word, "LPTR"))
        return 4;
    if (Contains(word, "BPTR"))
        return 1;
    if (Contains(word, "SPTR"))
        return 5;
    return 0;
}

// The words of a syntax text that are matched with a statement's parts, as
// operand widths (0 for words that are not by reference): the text is cut at
// blanks (the piece after the last blank does not count) and words holding
// , ( ) [ { or } are left out.
std::vector<int> ByReferenceWidths(std::string_view syntaxText)
{
    std::vector<int> widths;
    std::size_t start = 0;
    for (std::size_t blank = syntaxText.find(' '); blank != std::string_view::npos;
         start = blank + 1, blank = syntaxText.find(' ', start)) {
        std::string_view word = syntaxText.substr(start, blank - start);
        if (!word.empty() && word.find_first_of(",()[{}") == std::string_view::npos)
            widths.push_back(ByReferenceWidth(word));
    }
    // Trailing words without a by-reference operand change nothing.
    while (!widths.empty() && widths.back() == 0)
        widths.pop_back();
    return widths;
}

bool HasTypeWord(std::string_view part)
{
    return Contains(part, "BYTE") || Contains(part, "WORD") || Contains(part, "LONG") || Contains(part, "FLOAT");
}

// Two operand types where a buffer takes the other operand's type, and two
// buffers are compared byte by byte.
template <typename TOperandType>
void ResolveBuffers(TOperandType &t1, TOperandType &t2)
{
    if (t1.text == "BUFFER" && t2.text == "BUFFER") {
        t1.text = t2.text = "BYTE";
        t1.format = t2.format = 0;
    } else if (t1.text == "BUFFER") {
        t1 = t2;
    } else if (t2.text == "BUFFER") {
        t2 = t1;
    }
}

// keyword(part 1 , part 2 , ...
void AppendCall(const TParts &parts, std::string &outline)
{
    outline += parts[0];
    outline += '(';
    outline += parts[1];
    for (std::size_t i = 2; i < parts.size(); ++i) {
        outline += " , ";
        outline += parts[i];
    }
}

// A line is an if line when its first "if" (any case) stands before its first //.
bool IsIfLine(std::string_view line, std::size_t &ifPos)
{
    ifPos = FindNoCase(line, "if");
    if (ifPos == std::string_view::npos)
        return false;
    std::size_t comment = line.find("//");
    return comment == std::string_view::npos || ifPos < comment;
}

// The if line joined (Tprecompile::handleIf). Without a comment only the line
// ends go, so a text whose line ends all stand at its two ends is joined as
// its middle; any other is joined into the buffer.
std::string_view JoinedIf(std::string_view text, std::string &buffer)
{
    if (text.find("//") == std::string_view::npos) {
        const std::size_t first = text.find_first_not_of("\r\n");
        if (first == std::string_view::npos)
            return {};
        const std::string_view middle = text.substr(first, text.find_last_not_of("\r\n") + 1 - first);
        if (middle.find('\r') == std::string_view::npos && middle.find('\n') == std::string_view::npos)
            return middle;
    }
    Tprecompile::JoinIf(text, buffer);
    return buffer;
}

// A logical line: its text, the lines of the text it was made of (first to
// last), and for a joined if line the first of them as written.
struct TLogicalLine {
    std::string_view text;
    std::size_t first = 0;
    std::size_t last = 0;
    bool joined = false;
    std::string_view firstRaw;
    bool midLine = false; // it starts after an LF that ended the logical line before it
};

// Cuts the text into logical lines and hands each to `take` (which returns
// false to stop): a line ends at its CR, except an if line, which goes on
// until the first CR or LF after a semicolon that follows its if and is then
// joined into one line. A rest after the last line end is a line too.
template <typename TTake>
void ForEachLogicalLine(std::string_view text, TTake &&take)
{
    std::size_t pos = 0;
    std::size_t index = 0; // the text line at pos
    bool midLine = false;
    std::string joined;    // the joined if line, its memory reused
    while (pos < text.size()) {
        const std::size_t cr = text.find('\r', pos);
        if (cr == std::string_view::npos) {
            take(TLogicalLine{text.substr(pos), index, index, false, {}, midLine});
            return;
        }
        const std::string_view line = text.substr(pos, cr + 1 - pos);
        pos = cr + 1;
        std::size_t ifPos;
        if (!IsIfLine(line, ifPos)) {
            if (!take(TLogicalLine{line, index, index, false, {}, midLine}))
                return;
            ++index;
            midLine = false;
            continue;
        }
        if (line.find(';', ifPos + 2) != std::string_view::npos) {
            if (!take(TLogicalLine{JoinedIf(line, joined), index, index, true, line, midLine}))
                return;
            ++index;
            midLine = false;
            continue;
        }
        // An if statement over several lines: read on to the first CR or LF
        // after a semicolon.
        std::string current(line);
        const std::size_t first = index++;
        bool semicolon = false;
        bool ended = false;
        while (pos < text.size()) {
            const char c = text[pos++];
            current += c;
            if (c == '\r')
                ++index;
            if (semicolon && (c == '\r' || c == '\n')) {
                ended = true;
                break;
            }
            if (c == ';')
                semicolon = true;
        }
        // The line it ends in: the one of its CR, or of the characters before its LF.
        const std::size_t last = current.back() == '\r' ? index - 1 : index;
        if (!take(TLogicalLine{JoinedIf(current, joined), first, last, true, line, midLine}))
            return;
        if (!ended)
            return;
        // After an LF the rest of its line follows as a logical line of its own.
        midLine = current.back() == '\n';
    }
}

// Splits a statement at blanks, commas, parentheses and semicolons; a part with
// a colon after its first character is split at its colons too.
void SplitStatement(std::string_view statement, TParts &parts, std::vector<std::size_t> &offsets)
{
    parts.clear();
    offsets.clear();
    std::size_t i = 0;
    while (i < statement.size()) {
        if (IsPartSeparator(statement[i])) {
            ++i;
            continue;
        }
        std::size_t start = i;
        bool colon = false; // after the part's first character
        for (++i; i < statement.size() && !IsPartSeparator(statement[i]); ++i)
            colon = colon || statement[i] == ':';
        const std::string_view part = statement.substr(start, i - start);
        if (!colon) {
            parts.push_back(part);
            offsets.push_back(start);
            continue;
        }
        std::size_t pieceStart = 0;
        for (std::size_t k = 0; k <= part.size(); ++k) {
            if (k < part.size() && part[k] != ':')
                continue;
            if (k > pieceStart) {
                parts.push_back(part.substr(pieceStart, k - pieceStart));
                offsets.push_back(start + pieceStart);
            }
            pieceStart = k + 1;
        }
    }
}

} // namespace

// Pieces between CRs lose their LFs first (so a / LF / pair becomes a comment
// start), then everything from their first //.
std::string Tprecompile::handleIf(std::string_view text)
{
    std::string result;
    JoinIf(text, result);
    return result;
}

void Tprecompile::JoinIf(std::string_view text, std::string &result)
{
    result.clear();
    result.reserve(text.size());
    std::string piece;
    std::size_t pos = 0;
    while (true) {
        const std::size_t cr = text.find('\r', pos);
        std::string_view raw = text.substr(pos, cr == std::string_view::npos ? std::string_view::npos : cr - pos);
        if (raw.find('\n') != std::string_view::npos) {
            piece.assign(raw);
            std::erase(piece, '\n');
            raw = piece;
        }
        result.append(raw.substr(0, raw.find("//")));
        if (cr == std::string_view::npos)
            break;
        pos = cr + 1;
    }
}

// Resets the generated constants and indexes the command texts: the syntax
// texts of the external commands (code template holding 0x67) and the
// by-reference words of each syntax text, by its keyword.
void Tprecompile::PrepareExpansion()
{
    bytes = words = integers = floats = 0;
    generatedDeclarations.clear();
    addivals.clear();
    lastgenvar.clear();
    FGenerated.clear();
    extcmd.clear();
    FExtUpper.clear();
    FSynWidths.clear();
    FKeywords.clear();
    if (!FCatalogue)
        return;
    const std::vector<std::string> &syntax = FCatalogue->CommandSyntaxTexts();
    const std::vector<std::string> &codes = FCatalogue->CommandCodeTexts();
    for (std::size_t k = 0; k < codes.size() && k < syntax.size(); ++k) {
        if (Contains(codes[k], "0x67")) {
            extcmd.push_back(syntax[k]);
            FExtUpper.push_back(UpperCase(syntax[k]));
        }
    }
    for (const auto &text : syntax) {
        std::size_t quote = text.size() > 1 ? text.find('\'', 1) : std::string::npos;
        if (quote != std::string::npos)
            FSynWidths[UpperCase(text.substr(1, quote - 1))].push_back(ByReferenceWidths(text));
    }
}

const Tprecompile::TKeywordRewrites &Tprecompile::KeywordRewrites(std::string_view keyword)
{
    // Labels (:name) differ from statement to statement: theirs are found
    // each time, not kept.
    if (keyword.starts_with(':')) {
        FLabelRewrites = FindKeywordRewrites(keyword);
        return FLabelRewrites;
    }
    auto known = FKeywords.find(keyword);
    if (known == FKeywords.end())
        known = FKeywords.emplace(std::string(keyword), FindKeywordRewrites(keyword)).first;
    return known->second;
}

// A keyword holding XIF, XCALCULATE or SETBYVAR (ignoring case) is rewritten
// as such; IF and CALCULATE only with automatic type handling. An external
// command's syntax text that has the keyword at its start (or after its first
// character) makes one call of it each.
Tprecompile::TKeywordRewrites Tprecompile::FindKeywordRewrites(std::string_view keyword) const
{
    const std::string upper = UpperCase(keyword);
    TKeywordRewrites rewrites;
    rewrites.condition = Contains(upper, "XIF") || (NewMath && upper == "IF");
    rewrites.calculation = (NewMath && upper == "CALCULATE") || Contains(upper, "XCALCULATE");
    rewrites.setByVar = Contains(upper, "SETBYVAR");
    if (upper.size() > 1)
        for (const auto &entry : FExtUpper) {
            const std::size_t at = entry.find(upper);
            if (at == 0 || at == 1)
                ++rewrites.externalCalls;
        }
    rewrites.byReference = ByReferenceWidthsOf(keyword);
    return rewrites;
}

// With automatic type handling, the by-reference words of the syntax texts of
// the catalogue command the keyword names.
std::vector<std::vector<int>> Tprecompile::ByReferenceWidthsOf(std::string_view keyword) const
{
    if (!NewMath || !FCatalogue)
        return {};
    if (keyword.find('\'') == std::string_view::npos) {
        auto it = FSynWidths.find(UpperCase(keyword));
        return it != FSynWidths.end() && FCatalogue->IsCommand(keyword) ? it->second
                                                                          : std::vector<std::vector<int>>{};
    }
    std::vector<std::vector<int>> widths;
    if (!FCatalogue->IsCommand(keyword))
        return widths;
    const std::string quoted = std::string(keyword) + "'";
    for (const auto &text : FCatalogue->CommandSyntaxTexts())
        if (text.size() > quoted.size() && SameText(text.substr(1, quoted.size()), quoted))
            widths.push_back(ByReferenceWidths(text));
    return widths;
}

Tprecompile::TOperandType Tprecompile::OperandType(std::string_view part) const
{
    const std::size_t index = FindVar(part);
    if (index == std::string::npos)
        return {"CONST", -1};
    return {FVarOperandTypes[index], FVarFormats[index]};
}

// A number written for a by-reference operand (WPTR, LPTR, BPTR, SPTR in the
// command's syntax) becomes a constant variable in the statement text; the
// parts view it there.
void Tprecompile::ReplaceByReference(std::string &statement, TStatementParts &sp,
                                     const std::vector<std::vector<int>> &byReference)
{
    for (const auto &widths : byReference) {
        for (std::size_t i = 0; i < widths.size() && i < sp.parts.size(); ++i) {
            const int width = widths[i];
            if (width == 0)
                continue;
            if (!ReplaceConstant(sp.parts[i], width))
                continue;
            FFirstReplaced = std::min(FFirstReplaced, sp.offsets[i]);
            const std::size_t written = sp.parts[i].size();
            statement.replace(sp.offsets[i], written, lastgenvar);
            const std::size_t grown = lastgenvar.size() - written;
            for (std::size_t k = i + 1; k < sp.offsets.size(); ++k)
                sp.offsets[k] += grown;
            // The statement may have moved: every part views it anew.
            for (std::size_t k = 0; k < sp.parts.size(); ++k)
                sp.parts[k] = std::string_view(statement).substr(sp.offsets[k],
                                                                 k == i ? lastgenvar.size() : sp.parts[k].size());
        }
    }
}

namespace {

// Notes on arithmetic whose result may not fit: formats are -1 unknown,
// 0 byte, 1 word, 2 long, 3 float.
void ArithmeticNotes(std::vector<std::string> &notes, int line, int f1, int f2, int f4,
                     std::string_view op, std::string_view result)
{
    auto prefix = [line] { return "[Note] Line " + std::to_string(line); };
    auto exceeds = [&] { return prefix() + "  Result may exceed range of Variable: " + std::string(result); };
    if (f1 == 3 || f2 == 3) {
        if (Contains(op, "rol"))
            notes.push_back(prefix() + " Operation not possible with float variables");
        if (Contains(op, "ror"))
            notes.push_back(prefix() + " Operation not possible with float variables ");
        if (f4 < 3) {
            notes.push_back(prefix() + "  Float variable expected: " + std::string(result));
            return;
        }
    }
    // A shift or bit operation keeps the width of its first operand.
    auto shiftOrBit = [&op] {
        for (const char *name : {"rol", "ror", "shl", "shr", "SetBit", "ClearBit", "GetBit"})
            if (Contains(op, name))
                return true;
        return false;
    };
    if ((f4 < f1 || f4 < f2) && !(f4 >= f1 && shiftOrBit()))
        notes.push_back(exceeds());
    if (Contains(op, "mul") && !(f4 > f1 && f4 > f2))
        notes.push_back(exceeds());
}

} // namespace

// Expands one statement and appends it to the output line; asWritten receives
// how many of its first characters stand in the output as they were written.
// The rewrites its keyword asks for follow each other in the output; a
// statement without any stands as it is.
void Tprecompile::ExpandStatement(std::string &statement, int lineNumber, std::string &outline,
                                  std::size_t &asWritten)
{
    TStatementParts &sp = FParts;
    asWritten = statement.size();
    SplitStatement(statement, sp.parts, sp.offsets);
    if (sp.parts.empty()) {
        outline += statement;
        outline += ' ';
        return;
    }
    FFirstReplaced = statement.size();
    const TKeywordRewrites *rewrites = &KeywordRewrites(sp.parts[0]);
    ReplaceByReference(statement, sp, rewrites->byReference);
    if (FFirstReplaced == sp.offsets[0]) // the keyword itself was a constant
        rewrites = &KeywordRewrites(sp.parts[0]);
    asWritten = FFirstReplaced;
    const TParts &parts = sp.parts;
    if (rewrites->condition)
        ExpandCondition(parts, outline);
    if (rewrites->calculation)
        ExpandCalculation(parts, lineNumber, outline);
    if (rewrites->setByVar)
        ExpandSetByVar(parts, outline);
    for (int k = 0; k < rewrites->externalCalls; ++k)
        ExpandExternalCall(parts, outline);
    if (rewrites->condition || rewrites->calculation || rewrites->setByVar || rewrites->externalCalls > 0) {
        asWritten = 0;
    } else {
        outline += statement;
        outline += ' ';
    }
}

// IF a op b THEN ... : every part followed by a blank, then the types of the
// two operands when the statement has no more than an ELSE; the last two get
// " , " before them when they name a type.
void Tprecompile::ExpandCondition(const TParts &parts, std::string &outline) const
{
    if (parts.size() < 6)
        throw std::runtime_error("Syntax-error on command " + std::string(parts[0]));
    TOperandType t1 = OperandType(parts[1]);
    TOperandType t2 = OperandType(parts[3]);
    ResolveBuffers(t1, t2);
    const std::size_t count = parts.size();
    const bool typed = count == 6 || count == 7 || (count == 8 && SameText(parts[6], "ELSE"));
    const std::size_t total = typed ? count + 2 : count;
    // An operand type (upper case) names a type exactly when it has a format.
    auto namesType = [&](std::size_t i) {
        return i < count ? HasTypeWord(parts[i]) : (i == count ? t1 : t2).format >= 0;
    };
    for (std::size_t i = 0; i < total; ++i) {
        const std::string_view part = i < count ? std::string_view(parts[i]) : (i == count ? t1.text : t2.text);
        if (i + 2 >= total && namesType(i))
            outline += " , ";
        outline += part;
        outline += ' ';
    }
    outline += "; ";
}

// CALCULATE(result, a, op, b): a call with the types of the three operands
// appended (when it has no more parts), a buffer result taking an operand's
// type; notes on a result that may not fit.
void Tprecompile::ExpandCalculation(const TParts &parts, int lineNumber, std::string &outline)
{
    if (parts.size() < 5)
        throw std::runtime_error("Missing parameter for command " + std::string(parts[0]));
    TOperandType t1 = OperandType(parts[1]);
    TOperandType t2 = OperandType(parts[2]);
    TOperandType t4 = OperandType(parts[4]);
    ResolveBuffers(t1, t2);
    if (t4.text == "BUFFER") {
        std::string_view fromT1, fromT2;
        for (const std::string_view type : {"BYTE", "WORD", "LONG", "FLOAT"}) {
            if (Contains(t1.text, type))
                fromT1 = type;
            if (Contains(t2.text, type))
                fromT2 = type;
        }
        if (!fromT2.empty())
            t4.text = fromT2;
        else if (!fromT1.empty())
            t4.text = fromT1;
        t4.format = get_format_from_type(t4.text);
    }
    const bool typed = parts.size() < 6;
    if (typed)
        ArithmeticNotes(prewarnings, lineNumber, t1.format, t2.format, t4.format, parts[3], parts[4]);
    // keyword(part 1 , part 2 , ... [, T1 , T2 , T4]);
    AppendCall(parts, outline);
    if (typed)
        for (const std::string_view type : {t1.text, t2.text, t4.text}) {
            outline += " , ";
            outline += type;
        }
    outline += "); ";
}

// SetByVar(parameter, value): the value becomes a constant of the parameter's width.
void Tprecompile::ExpandSetByVar(const TParts &parts, std::string &outline)
{
    if (parts.size() < 3)
        throw std::runtime_error("Missing parameter for command SetByVar");
    auto width = FCatalogue ? FCatalogue->ParamValueType(parts[1]) : std::nullopt;
    if (!width)
        throw std::runtime_error("Unknown parameter \"" + std::string(parts[1]) + "\" for command SetByVar");
    std::string value(parts[2]);
    replace_const(value, static_cast<int>(*width));
    outline += parts[0];
    outline += '(';
    outline += parts[1];
    outline += ',';
    outline += value;
    outline += ");";
}

// An external command: a call with the size of the variable in each operand
// appended.
void Tprecompile::ExpandExternalCall(const TParts &parts, std::string &outline) const
{
    if (parts.size() < 2)
        throw std::runtime_error("Missing parameter for command " + std::string(parts[0]));
    AppendCall(parts, outline);
    for (std::size_t i = 1; i < parts.size(); ++i) {
        outline += " , ";
        outline += std::to_string(SizeOfVariableIn(parts[i]));
    }
    outline += ") ; ";
}

// One logical line: its statements (each ending with a semicolon outside
// double quotes), then its // comment; CRs are dropped and CR LF ends it.
// `origin` tells where the logical line came from; `mapped` receives where the
// output line came from: its columns map through the first statement that
// stands as written, and through the ones after it that stand as far from
// where they were written.
void Tprecompile::ExpandLine(std::string_view logicalLine, int lineNumber, std::string &outline,
                             const TSourceLine &origin, TSourceLine &mapped)
{
    const std::size_t outStart = outline.size();
    mapped = origin;
    mapped.FirstColumn = 1;
    mapped.LastColumn = 0;
    bool extendable = false; // the columns map up to the end of the last statement
    std::size_t commentAt = logicalLine.find("//");
    std::string_view code = logicalLine.substr(0, commentAt);
    std::size_t i = 0;
    while (true) {
        while (i < code.size() && (code[i] == ' ' || code[i] == '\n' || code[i] == '\r'))
            ++i;
        if (i >= code.size())
            break;
        std::size_t start = i;
        i = StatementEnd(code, start);
        FStatement.assign(code.substr(start, i - start));
        const std::size_t length = FStatement.size();
        const std::size_t at = outline.size() - outStart;
        std::size_t asWritten = 0;
        ExpandStatement(FStatement, lineNumber, outline, asWritten);
        // Columns of the logical line start+1 .. start+1+asWritten (the place
        // after them included) stand at at+1 .. in the output.
        const auto shift = static_cast<std::int32_t>(start) - static_cast<std::int32_t>(at);
        const std::int32_t first = std::max(static_cast<std::int32_t>(start) + 1, origin.FirstColumn);
        const std::int32_t last = std::min(static_cast<std::int32_t>(start + asWritten) + 1, origin.LastColumn);
        const bool complete = asWritten == length && last == static_cast<std::int32_t>(start + length) + 1;
        if (first > last || asWritten == 0) {
            extendable = false;
            continue;
        }
        if (mapped.FirstColumn > mapped.LastColumn) {
            mapped.ColumnShift = origin.ColumnShift + shift;
            mapped.FirstColumn = first - shift;
            mapped.LastColumn = last - shift;
            extendable = complete;
        } else if (extendable && origin.ColumnShift + shift == mapped.ColumnShift &&
                   first - shift <= mapped.LastColumn + 1) {
            mapped.LastColumn = last - shift;
            extendable = complete;
        } else {
            extendable = false;
        }
    }
    if (commentAt != std::string_view::npos)
        outline.append(logicalLine.substr(commentAt));
    if (outline.find('\r', outStart) != std::string::npos)
        outline.erase(std::remove(outline.begin() + static_cast<std::ptrdiff_t>(outStart), outline.end(), '\r'),
                      outline.end());
    outline += "\r\n";
}

namespace {

// Where a logical line came from: its first text line, its columns as far as
// they stand where they stood there. A joined if line lost its LFs and its
// comments: its columns map up to the first LF or comment after the leading LFs.
TSourceLine LogicalLineOrigin(const TLogicalLine &line, const std::vector<TSourceLine> &origins)
{
    const TSourceLine none{};
    TSourceLine origin = line.first < origins.size() ? origins[line.first] : (origins.empty() ? none : origins.back());
    if (line.midLine) {
        origin.FirstColumn = 1;
        origin.LastColumn = 0;
    }
    if (line.last != line.first && line.last < origins.size() && origins[line.last].File == origin.File)
        origin.LastLine = std::max(origin.LastLine, origins[line.last].LastLine);
    if (!line.joined || line.midLine)
        return origin;
    std::string_view raw = line.firstRaw.substr(0, line.firstRaw.find('\r'));
    const std::size_t lead = std::min(raw.find_first_not_of('\n'), raw.size());
    const std::size_t cut = std::min({raw.find('\n', lead), raw.find("//"), raw.size()});
    const auto leading = static_cast<std::int32_t>(lead);
    origin.ColumnShift += leading;
    origin.FirstColumn = std::max(origin.FirstColumn - leading, 1);
    origin.LastColumn = std::min(origin.LastColumn, static_cast<std::int32_t>(cut) + 1) - leading;
    return origin;
}

} // namespace

void Tprecompile::ExpandStatements(std::string_view text)
{
    const std::vector<TSourceLine> origins = FileLineOrigins(text, TSourceMap::ScriptFile);
    StartSourceMap(EndOfFile(origins.back()));
    ExpandStatements(text, origins);
}

// Expands every logical line; the first line that fails ends the expansion
// with an error entry, and only the lines before it are kept. The source map
// gets the origin of every output line.
void Tprecompile::ExpandStatements(std::string_view text, const std::vector<TSourceLine> &origins)
{
    PrepareExpansion();
    const std::size_t lineCount = origins.size(); // one for each line of the text
    std::string out;
    out.reserve(text.size() + text.size() / 4);
    std::vector<std::size_t> lineStarts;
    std::vector<TSourceLine> outOrigins;
    lineStarts.reserve(lineCount);
    outOrigins.reserve(lineCount + generatedDeclarations.size());
    int lineNumber = 0;
    // The messages of this stage and the logical line each names, to be
    // renumbered once the generated declarations have their place.
    std::vector<std::pair<std::size_t, int>> numberedNotes;
    std::vector<std::pair<std::size_t, int>> numberedErrors;
    ForEachLogicalLine(text, [&](const TLogicalLine &logicalLine) {
        ++lineNumber;
        const std::size_t lineStart = out.size();
        FCurrentOrigin = LogicalLineOrigin(logicalLine, origins);
        const std::size_t notes = prewarnings.size();
        TSourceLine mapped;
        bool failed = false;
        try {
            ExpandLine(logicalLine.text, lineNumber, out, FCurrentOrigin, mapped);
        } catch (const std::exception &e) {
            numberedErrors.emplace_back(preErrors.size(), lineNumber);
            AddError("[Error] Line " + std::to_string(lineNumber) + " - " + e.what(), &FCurrentOrigin);
            failed = true;
        }
        for (std::size_t i = notes; i < prewarnings.size(); ++i) {
            FMap->SetWarningPlace(i, FCurrentOrigin.place(0));
            numberedNotes.emplace_back(i, lineNumber);
        }
        if (failed) {
            out.resize(lineStart);
            return false;
        }
        lineStarts.push_back(lineStart);
        outOrigins.push_back(mapped);
        return true;
    });
    const std::size_t placedAt = PlaceDeclarations(out, lineStarts, outOrigins);
    // A message names the line of the precompiled text it is about: lines after
    // the generated declarations moved down by their number.
    const auto placed = static_cast<int>(generatedDeclarations.size());
    auto renumber = [&](std::vector<std::string> &messages, const std::vector<std::pair<std::size_t, int>> &numbered) {
        for (const auto &[index, line] : numbered) {
            if (static_cast<std::size_t>(line - 1) < placedAt)
                continue;
            std::string &message = messages[index];
            const std::string named = "Line " + std::to_string(line);
            const std::size_t at = message.find(named);
            if (at != std::string::npos)
                message.replace(at, named.size(), "Line " + std::to_string(line + placed));
        }
    };
    renumber(prewarnings, numberedNotes);
    renumber(preErrors, numberedErrors);
    // The text stays while the compiler runs: without the room reserved for growth.
    out.shrink_to_fit();
    expandedText = std::move(out);
    FMap->SetLines(std::move(outOrigins));
}
