// The statement expansion of the precompiler: logical lines, statements and
// their parts, by-reference operands, and the IF, CALCULATE, SETBYVAR and
// external command expansions.
#include <stdexcept>

#include "foundation/conversions.h"
#include "precompiler/precompile.h"
#include "precompiler/textsearch.h"

struct Tprecompile::TStatementParts {
    std::vector<std::string> parts;
    std::vector<std::size_t> offsets;  // where each part starts in the statement text
};

namespace {

using TParts = std::vector<std::string>;

bool IsPartSeparator(char c)
{
    return c == ' ' || c == ',' || c == '(' || c == ')' || c == ';';
}

// The words of a syntax text that are matched with a statement's parts: the
// text is cut at blanks (the piece after the last blank does not count) and
// words holding , ( ) [ { or } are left out.
std::vector<std::string> ByReferenceWords(const std::string &syntaxText)
{
    std::vector<std::string> words;
    std::size_t start = 0;
    for (std::size_t blank = syntaxText.find(' '); blank != std::string::npos;
         start = blank + 1, blank = syntaxText.find(' ', start)) {
        std::string word = syntaxText.substr(start, blank - start);
        if (!word.empty() && word.find_first_of(",()[{}") == std::string::npos)
            words.push_back(std::move(word));
    }
    return words;
}

// Operand width of a by-reference word of a syntax text; 0 for other words.
int ByReferenceWidth(const std::string &word)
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

bool HasTypeWord(const std::string &part)
{
    return Contains(part, "BYTE") || Contains(part, "WORD") || Contains(part, "LONG") || Contains(part, "FLOAT");
}

// Two operand types where a buffer takes the other operand's type, and two
// buffers are compared byte by byte.
void ResolveBuffers(std::string &t1, std::string &t2)
{
    if (t1 == "BUFFER" && t2 == "BUFFER") {
        t1 = t2 = "BYTE";
    } else if (t1 == "BUFFER") {
        t1 = t2;
    } else if (t2 == "BUFFER") {
        t2 = t1;
    }
}

// keyword(part 1 , part 2 , ...
std::string CallText(const TParts &parts)
{
    std::string result = parts[0] + "(" + parts[1];
    for (std::size_t i = 2; i < parts.size(); ++i)
        result += " , " + parts[i];
    return result;
}

// A line is an if line when its first "if" (any case) stands before its first //.
bool IsIfLine(const std::string &line, std::size_t &ifPos)
{
    ifPos = FindNoCase(line, "if");
    if (ifPos == std::string::npos)
        return false;
    std::size_t comment = line.find("//");
    return comment == std::string::npos || ifPos < comment;
}

// Cuts the text into logical lines: a line ends at its CR, except an if line,
// which goes on until the first CR or LF after a semicolon that follows its if
// and is then joined into one line.
std::vector<std::string> LogicalLines(std::string_view text)
{
    std::vector<std::string> lines;
    std::string current;
    bool ifLine = false;
    bool semicolon = false;
    for (char c : text) {
        current += c;
        if (ifLine) {
            if (semicolon && (c == '\r' || c == '\n')) {
                lines.push_back(Tprecompile::handleIf(current));
                current.clear();
                ifLine = semicolon = false;
            } else if (c == ';') {
                semicolon = true;
            }
            continue;
        }
        if (c != '\r')
            continue;
        std::size_t ifPos;
        if (IsIfLine(current, ifPos)) {
            ifLine = true;
            semicolon = current.find(';', ifPos + 2) != std::string::npos;
            if (!semicolon)
                continue;
            lines.push_back(Tprecompile::handleIf(current));
            ifLine = semicolon = false;
        } else {
            lines.push_back(current);
        }
        current.clear();
    }
    if (!current.empty())
        lines.push_back(ifLine ? Tprecompile::handleIf(current) : current);
    return lines;
}

// Splits a statement at blanks, commas, parentheses and semicolons; a part with
// a colon after its first character is split at its colons too.
void SplitStatement(const std::string &statement, TParts &parts, std::vector<std::size_t> &offsets)
{
    std::size_t i = 0;
    while (i < statement.size()) {
        if (IsPartSeparator(statement[i])) {
            ++i;
            continue;
        }
        std::size_t start = i;
        while (i < statement.size() && !IsPartSeparator(statement[i]))
            ++i;
        std::string part = statement.substr(start, i - start);
        if (part.find(':', 1) == std::string::npos) {
            parts.push_back(std::move(part));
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

std::string Tprecompile::handleIf(std::string_view text)
{
    std::string result;
    std::string piece;
    auto flush = [&] {
        std::size_t comment = piece.find("//");
        result.append(piece, 0, comment);
        piece.clear();
    };
    for (char c : text) {
        if (c == '\n')
            continue;
        if (c == '\r')
            flush();
        else
            piece += c;
    }
    flush();
    return result;
}

// Resets the generated constants and indexes the command texts: the syntax
// texts of the external commands (code template holding 0x67) and the
// by-reference words of each syntax text, by its keyword.
void Tprecompile::PrepareExpansion()
{
    bytes = words = integers = floats = 0;
    addivars.clear();
    addivals.clear();
    lastgenvar.clear();
    FGenerated.clear();
    extcmd.clear();
    FExtUpper.clear();
    FSynWords.clear();
    for (std::size_t k = 0; k < codes.size() && k < syntax.size(); ++k) {
        if (Contains(codes[k], "0x67")) {
            extcmd.push_back(syntax[k]);
            FExtUpper.push_back(UpperCase(syntax[k]));
        }
    }
    for (const auto &text : syntax) {
        std::size_t quote = text.size() > 1 ? text.find('\'', 1) : std::string::npos;
        if (quote != std::string::npos)
            FSynWords[UpperCase(text.substr(1, quote - 1))].push_back(ByReferenceWords(text));
    }
}

std::string Tprecompile::OperandType(const std::string &part) const
{
    std::string type = UpperCase(get_type_from_var(part));
    return Contains(type, "BUFFER") ? std::string("BUFFER") : type;
}

// With automatic type handling, a number written for a by-reference operand
// (WPTR, LPTR, BPTR, SPTR in the command's syntax) becomes a constant variable,
// in the parts and in the statement text.
void Tprecompile::ReplaceByReference(std::string &statement, TStatementParts &sp)
{
    if (!NewMath || !FCatalogue || !FCatalogue->IsCommand(sp.parts[0]))
        return;
    std::vector<std::vector<std::string>> fallback;
    const std::vector<std::vector<std::string>> *texts = nullptr;
    if (sp.parts[0].find('\'') == std::string::npos) {
        auto it = FSynWords.find(UpperCase(sp.parts[0]));
        if (it == FSynWords.end())
            return;
        texts = &it->second;
    } else {
        for (const auto &text : syntax)
            if (text.size() > sp.parts[0].size() + 1 &&
                SameText(text.substr(1, sp.parts[0].size() + 1), sp.parts[0] + "'"))
                fallback.push_back(ByReferenceWords(text));
        texts = &fallback;
    }
    for (const auto &words : *texts) {
        for (std::size_t i = 0; i < words.size() && i < sp.parts.size(); ++i) {
            int width = ByReferenceWidth(words[i]);
            if (width == 0)
                continue;
            std::string before = sp.parts[i];
            replace_const(sp.parts[i], width);
            if (sp.parts[i] == before)
                continue;
            statement.replace(sp.offsets[i], before.size(), sp.parts[i]);
            std::size_t grown = sp.parts[i].size() - before.size();
            for (std::size_t k = i + 1; k < sp.offsets.size(); ++k)
                sp.offsets[k] += grown;
        }
    }
}

namespace {

// Notes on arithmetic whose result may not fit: formats are -1 unknown,
// 0 byte, 1 word, 2 long, 3 float.
void ArithmeticNotes(std::vector<std::string> &notes, int line, int f1, int f2, int f4,
                     const std::string &op, const std::string &result)
{
    const std::string prefix = "[Note] Line " + std::to_string(line);
    const std::string exceeds = prefix + "  Result may exceed range of Variable: " + result;
    if (f1 == 3 || f2 == 3) {
        if (Contains(op, "rol"))
            notes.push_back(prefix + " Operation not possible with float variables");
        if (Contains(op, "ror"))
            notes.push_back(prefix + " Operation not possible with float variables ");
        if (f4 < 3) {
            notes.push_back(prefix + "  Float variable expected: " + result);
            return;
        }
    }
    bool shiftOrBit = false;
    for (const char *name : {"rol", "ror", "shl", "shr", "SetBit", "ClearBit", "GetBit"})
        shiftOrBit = shiftOrBit || Contains(op, name);
    if ((f4 < f1 || f4 < f2) && !(f4 >= f1 && shiftOrBit))
        notes.push_back(exceeds);
    if (Contains(op, "mul") && !(f4 > f1 && f4 > f2))
        notes.push_back(exceeds);
}

} // namespace

// Expands one statement and appends it to the output line.
void Tprecompile::ExpandStatement(std::string statement, int lineNumber, std::string &outline)
{
    TStatementParts sp;
    SplitStatement(statement, sp.parts, sp.offsets);
    if (sp.parts.empty()) {
        outline += statement + " ";
        return;
    }
    ReplaceByReference(statement, sp);
    const TParts &parts = sp.parts;
    const std::string keyword = UpperCase(parts[0]);
    bool rewritten = false;

    if (Contains(keyword, "XIF") || (NewMath && keyword == "IF")) {
        if (parts.size() < 6)
            throw std::runtime_error("Syntax-error on command " + parts[0]);
        TParts p = parts;
        std::string t1 = OperandType(p[1]);
        std::string t2 = OperandType(p[3]);
        ResolveBuffers(t1, t2);
        if (p.size() == 6 || p.size() == 7 || (p.size() == 8 && SameText(p[6], "ELSE"))) {
            p.push_back(t1);
            p.push_back(t2);
        }
        std::string result;
        for (std::size_t i = 0; i < p.size(); ++i) {
            if (i + 2 >= p.size() && HasTypeWord(p[i]))
                result += " , ";
            result += p[i] + " ";
        }
        outline += result + "; ";
        rewritten = true;
    }

    if ((NewMath && keyword == "CALCULATE") || Contains(keyword, "XCALCULATE")) {
        if (parts.size() < 5)
            throw std::runtime_error("Missing parameter for command " + parts[0]);
        TParts p = parts;
        std::string t1 = OperandType(p[1]);
        std::string t2 = OperandType(p[2]);
        std::string t4 = OperandType(p[4]);
        ResolveBuffers(t1, t2);
        if (t4 == "BUFFER") {
            std::string fromT1, fromT2;
            for (const char *type : {"BYTE", "WORD", "LONG", "FLOAT"}) {
                if (Contains(t1, type))
                    fromT1 = type;
                if (Contains(t2, type))
                    fromT2 = type;
            }
            if (!fromT2.empty())
                t4 = fromT2;
            else if (!fromT1.empty())
                t4 = fromT1;
        }
        if (p.size() < 6) {
            p.push_back(t1);
            p.push_back(t2);
            p.push_back(t4);
            ArithmeticNotes(prewarnings, lineNumber, get_format_from_type(t1), get_format_from_type(t2),
                            get_format_from_type(t4), p[3], p[4]);
        }
        outline += CallText(p) + "); ";
        rewritten = true;
    }

    if (Contains(keyword, "SETBYVAR")) {
        if (parts.size() < 3)
            throw std::runtime_error("Missing parameter for command SetByVar");
        auto width = FCatalogue ? FCatalogue->ParamValueType(parts[1]) : std::nullopt;
        if (!width)
            throw std::runtime_error("Unknown parameter \"" + parts[1] + "\" for command SetByVar");
        std::string value = parts[2];
        replace_const(value, static_cast<int>(*width));
        outline += parts[0] + "(" + parts[1] + "," + value + ");";
        rewritten = true;
    }

    if (keyword.size() > 1) {
        for (const auto &entry : FExtUpper) {
            std::size_t at = entry.find(keyword);
            if (at != 0 && at != 1)
                continue;
            if (parts.size() < 2)
                throw std::runtime_error("Missing parameter for command " + parts[0]);
            TParts p = parts;
            for (std::size_t i = 1; i < parts.size(); ++i)
                p.push_back(std::to_string(SizeOfVariableIn(parts[i])));
            outline += CallText(p) + ") ; ";
            rewritten = true;
        }
    }

    if (!rewritten)
        outline += statement + " ";
}

// One logical line: its statements (each ending with a semicolon outside
// double quotes), then its // comment; CRs are dropped and CR LF ends it.
void Tprecompile::ExpandLine(const std::string &logicalLine, int lineNumber, std::string &outline)
{
    std::size_t commentAt = logicalLine.find("//");
    std::string_view code = std::string_view(logicalLine).substr(0, commentAt);
    std::size_t i = 0;
    while (true) {
        while (i < code.size() && (code[i] == ' ' || code[i] == '\n' || code[i] == '\r'))
            ++i;
        if (i >= code.size())
            break;
        std::size_t start = i;
        bool quoted = false;
        while (i < code.size()) {
            char c = code[i++];
            if (c == '"')
                quoted = !quoted;
            else if (c == ';' && !quoted)
                break;
        }
        ExpandStatement(std::string(code.substr(start, i - start)), lineNumber, outline);
    }
    if (commentAt != std::string::npos)
        outline.append(logicalLine, commentAt, std::string::npos);
    std::erase(outline, '\r');
    outline += "\r\n";
}

// Expands every logical line; the first line that fails ends the expansion
// with an error entry, and only the lines before it are kept.
void Tprecompile::expand_comands(std::string_view text)
{
    PrepareExpansion();
    std::vector<std::string> out;
    int lineNumber = 0;
    for (const auto &logicalLine : LogicalLines(text)) {
        ++lineNumber;
        std::string outline;
        try {
            ExpandLine(logicalLine, lineNumber, outline);
        } catch (const std::exception &e) {
            preErrors.push_back("[Error] Line " + std::to_string(lineNumber) + " - " + e.what());
            break;
        }
        out.push_back(std::move(outline));
    }
    PlaceDeclarations(out);
    shelp = std::move(out);
}
