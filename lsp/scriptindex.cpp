/*
 * Finds a script's declarations and words from its raw text without compiling it. BlankComments
 * first turns brace and double-slash comments into spaces while keeping line breaks and quoted
 * strings, so every byte keeps its line and column. TextLines then splits the result into lines.
 * ScanSymbols and WordAt work on those blanked lines, and their text overloads just chain the two
 * steps first. Names are compared ignoring case through SameName.
 */
#include "scriptindex.h"

#include <cctype>

namespace {

bool isWordChar(char c)
{
    // The cast to unsigned char keeps bytes above 0x7F from reaching isalnum as negative values,
    // which the C library leaves undefined.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

std::size_t skipBlanks(const std::string &line, std::size_t at)
{
    // May return line.size() when only blanks are left.
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t'))
        ++at;
    return at;
}

// Whether the line has the keyword (ignoring case) at the column, followed by no word character.
bool keywordAt(const std::string &line, std::size_t at, const std::string &keyword)
{
    // The keyword must be given in lower case, because only the line's bytes are lowered; "VAR"
    // and "Var" both match "var".
    if (line.size() < at + keyword.size())
        return false;
    for (std::size_t i = 0; i < keyword.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(line[at + i])) != keyword[i])
            return false;
    // The word-boundary test keeps "variable" from matching "var" and "#defined" from matching
    // "#define".
    return at + keyword.size() == line.size() || !isWordChar(line[at + keyword.size()]);
}

std::string trimmed(const std::string &text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    // A line of only blanks or tabs gives an empty string.
    if (first == std::string::npos)
        return {};
    const std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

} // namespace

bool SameName(const std::string &a, const std::string &b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The output has the same length as the input, so positions found in it hold for the original
// text.
std::string BlankComments(const std::string &text)
{
    std::string out = text;
    bool brace = false;
    bool slashes = false;
    bool string = false;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const char c = out[i];
        const bool lineEnd = c == '\n' || c == '\r';
        // A brace comment can span lines: its line ends are kept, and the state carries over to
        // the next line. The closing brace is blanked too.
        if (brace) {
            if (c == '}')
                brace = false;
            if (!lineEnd)
                out[i] = ' ';
        } else if (slashes) {
            if (lineEnd)
                slashes = false;
            else
                out[i] = ' ';
        } else if (string) {
            // A string also ends at a line end, so a missing closing quote cannot hide the rest of
            // the text. Braces and slashes inside a string are kept.
            if (c == '"' || lineEnd)
                string = false;
        } else if (c == '"') {
            string = true;
        } else if (c == '{') {
            brace = true;
            out[i] = ' ';
        } else if (c == '/' && i + 1 < out.size() && out[i + 1] == '/') {
            slashes = true;
            out[i] = ' ';
        }
    }
    return out;
}

// "a\r\nb\n" gives "a", "b", "": CR LF counts as one break, a final break leaves an empty last
// line, and empty text gives one empty line.
std::vector<std::string> TextLines(const std::string &text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n')
            continue;
        lines.emplace_back(text, start, i - start);
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    lines.emplace_back(text, start, text.size() - start);
    return lines;
}

std::vector<TScriptSymbol> ScanSymbols(const std::string &text)
{
    return ScanSymbols(TextLines(BlankComments(text)));
}

std::vector<TScriptSymbol> ScanSymbols(const std::vector<std::string> &lines)
{
    std::vector<TScriptSymbol> symbols;
    for (std::size_t number = 0; number < lines.size(); ++number) {
        const std::string &line = lines[number];
        // Line numbers are indexes into the lines vector, so they count from 0.
        const int lineNumber = static_cast<int>(number);
        std::size_t at = skipBlanks(line, 0);
        // A line whose first non-blank byte is a colon declares a label. A lone colon declares
        // nothing, and the line is never scanned for other declarations.
        if (at < line.size() && line[at] == ':') {
            const std::size_t start = at + 1;
            std::size_t end = start;
            while (end < line.size() && isWordChar(line[end]))
                ++end;
            if (end > start)
                symbols.push_back({TScriptSymbolKind::label, line.substr(start, end - start), {}, lineNumber,
                                   static_cast<int>(start)});
            continue;
        }
        if (keywordAt(line, at, "#define")) {
            // Seven is the length of "#define". The detail is the trimmed rest of the line after
            // the name.
            const std::size_t start = skipBlanks(line, at + 7);
            std::size_t end = start;
            while (end < line.size() && isWordChar(line[end]))
                ++end;
            if (end > start)
                symbols.push_back({TScriptSymbolKind::define, line.substr(start, end - start),
                                   trimmed(line.substr(end)), lineNumber, static_cast<int>(start)});
            continue;
        }
        if (keywordAt(line, at, "#include")) {
            const std::size_t open = skipBlanks(line, at + 8);
            if (open < line.size() && (line[open] == '<' || line[open] == '"')) {
                const char close = line[open] == '<' ? '>' : '"';
                const std::size_t end = line.find(close, open + 1);
                // An empty name such as "<>", or a bracket that is never closed, declares nothing.
                if (end != std::string::npos && end > open + 1)
                    symbols.push_back({TScriptSymbolKind::include, line.substr(open + 1, end - open - 1),
                                       std::string(1, line[open]), lineNumber, static_cast<int>(open + 1)});
            }
            continue;
        }
        // "var a, b : word;" gives a at column 4 and b at column 7, both with type "word". The
        // names are read only up to the colon; without a colon, the names run to the line end and
        // the type stays empty.
        if (keywordAt(line, at, "var")) {
            // Var a, b : type;
            const std::size_t colon = line.find(':', at + 3);
            std::string type;
            if (colon != std::string::npos) {
                const std::size_t semicolon = line.find(';', colon);
                type = trimmed(line.substr(colon + 1, semicolon == std::string::npos ? std::string::npos
                                                                                      : semicolon - colon - 1));
            }
            std::size_t name = at + 3;
            const std::size_t namesEnd = colon == std::string::npos ? line.size() : colon;
            while (name < namesEnd) {
                name = skipBlanks(line, name);
                std::size_t end = name;
                while (end < namesEnd && isWordChar(line[end]))
                    ++end;
                if (end > name)
                    symbols.push_back({TScriptSymbolKind::variable, line.substr(name, end - name), type, lineNumber,
                                       static_cast<int>(name)});
                // A comma found at or after the colon belongs to the type, so it ends the names.
                const std::size_t comma = line.find(',', end);
                if (comma == std::string::npos || comma >= namesEnd)
                    break;
                name = comma + 1;
            }
        }
    }
    return symbols;
}

std::optional<TWordAt> WordAt(const std::string &text, int line, int column)
{
    return WordAt(TextLines(BlankComments(text)), line, column);
}

std::optional<TWordAt> WordAt(const std::vector<std::string> &lines, int line, int column)
{
    if (line < 0 || line >= static_cast<int>(lines.size()) || column < 0)
        return std::nullopt;
    const std::string &source = lines[line];
    // A column past the line end is clamped to the line end.
    std::size_t at = std::min(static_cast<std::size_t>(column), source.size());
    // A column just after a word still finds that word: in "ab c", column 2 is the blank and falls
    // back to the "b" at column 1, giving "ab" from 0 to 2.
    if ((at == source.size() || !isWordChar(source[at])) && at > 0 && isWordChar(source[at - 1]))
        --at;
    // A blanked comment leaves only spaces, so a position inside one gives nothing.
    if (at >= source.size() || !isWordChar(source[at]))
        return std::nullopt;
    std::size_t start = at;
    while (start > 0 && isWordChar(source[start - 1]))
        --start;
    std::size_t end = at;
    while (end < source.size() && isWordChar(source[end]))
        ++end;
    return TWordAt{source.substr(start, end - start), line, static_cast<int>(start), static_cast<int>(end)};
}

std::vector<TWordAt> WordPlaces(const std::string &text, const std::string &word)
{
    std::vector<TWordAt> places;
    const std::vector<std::string> lines = TextLines(BlankComments(text));
    for (std::size_t number = 0; number < lines.size(); ++number) {
        const std::string &line = lines[number];
        // The quote state restarts on each line, matching BlankComments, where a string ends at
        // its line.
        bool string = false;
        for (std::size_t i = 0; i < line.size();) {
            if (line[i] == '"') {
                string = !string;
                ++i;
                continue;
            }
            if (string || !isWordChar(line[i])) {
                ++i;
                continue;
            }
            std::size_t end = i;
            while (end < line.size() && isWordChar(line[end]))
                ++end;
            // Only whole words match, so "x" is not found inside "xy". Each place keeps the text's
            // own spelling.
            if (SameName(line.substr(i, end - i), word))
                places.push_back({line.substr(i, end - i), static_cast<int>(number), static_cast<int>(i),
                                  static_cast<int>(end)});
            i = end;
        }
    }
    return places;
}
