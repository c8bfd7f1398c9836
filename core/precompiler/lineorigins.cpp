// The origins of the lines of the precompiler's working texts.
#include "precompiler/lineorigins.h"

#include <algorithm>
#include <cstring>

namespace {

// The line of a file that starts at `start` of the text and ends with the CR at
// `cr` (npos: the text's end). An LF directly after the previous line's CR is
// that line's end, not a column of this one.
TSourceLine FileLine(std::string_view text, std::size_t start, std::size_t cr, int file, int line)
{
    const std::size_t end = cr == std::string_view::npos ? text.size() : cr;
    const int lead = start > 0 && start < end && text[start] == '\n' ? 1 : 0;
    TSourceLine origin;
    origin.File = file;
    origin.Line = origin.LastLine = line;
    origin.ColumnShift = -lead;
    origin.FirstColumn = 1 + lead;
    origin.LastColumn = static_cast<std::int32_t>(end - start) + 1; // the place after the last character
    return origin;
}

std::size_t FindCr(std::string_view text, std::size_t from)
{
    if (from >= text.size())
        return std::string_view::npos;
    const void *hit = std::memchr(text.data() + from, '\r', text.size() - from);
    return hit ? static_cast<std::size_t>(static_cast<const char *>(hit) - text.data()) : std::string_view::npos;
}

// The origin with its columns moved right by `by` characters put in front of the line.
TSourceLine MovedRight(TSourceLine origin, int by)
{
    origin.ColumnShift -= by;
    origin.FirstColumn += by;
    origin.LastColumn += by;
    return origin;
}

TSourceLine WithoutColumns(TSourceLine origin)
{
    origin.FirstColumn = 1;
    origin.LastColumn = 0;
    return origin;
}

} // namespace

std::size_t LineCount(std::string_view text)
{
    std::size_t lines = 1;
    for (std::size_t cr = FindCr(text, 0); cr != std::string_view::npos; cr = FindCr(text, cr + 1))
        ++lines;
    return lines;
}

std::vector<TSourceLine> FileLineOrigins(std::string_view text, int file)
{
    std::vector<TSourceLine> origins;
    origins.reserve(LineCount(text));
    std::size_t start = 0;
    int line = 1;
    for (std::size_t cr = FindCr(text, 0); cr != std::string_view::npos; cr = FindCr(text, start), ++line) {
        origins.push_back(FileLine(text, start, cr, file, line));
        start = cr + 1;
    }
    origins.push_back(FileLine(text, start, std::string_view::npos, file, line));
    return origins;
}

TSourceLine EndOfFile(std::string_view text, int file)
{
    const std::size_t lastCr = text.rfind('\r');
    const std::size_t start = lastCr == std::string_view::npos ? 0 : lastCr + 1;
    const int line = static_cast<int>(LineCount(text));
    return EndOfFile(FileLine(text, start, std::string_view::npos, file, line));
}

TSourceLine EndOfFile(const TSourceLine &lastLine)
{
    TSourceLine end = lastLine;
    end.ColumnShift = lastLine.LastColumn + lastLine.ColumnShift - 1; // column 1 is the place after the text
    end.FirstColumn = end.LastColumn = 1;
    return end;
}

// Entries normally hold one CR each, with at most an LF after it; an entry
// without a CR continues on the next entry's line, and a further CR in an
// entry ends a line whose columns do not map.
std::vector<TSourceLine> JoinedLineOrigins(const std::vector<std::string_view> &lines,
                                           const std::vector<TSourceLine> &origins, const TSourceLine &end)
{
    std::vector<TSourceLine> result;
    result.reserve(lines.size() + 1);
    int carried = 0;    // characters of the line in front of the current entry's
    bool open = false;  // the current line began in an earlier entry
    TSourceLine current;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const std::string_view entry = lines[k];
        const TSourceLine origin = k < origins.size() ? origins[k] : WithoutColumns(end);
        std::size_t cr = entry.find('\r');
        if (!open) {
            current = MovedRight(origin, carried);
            if (cr == std::string_view::npos) // the next entry's characters follow on this line
                current.LastColumn = std::min(current.LastColumn, carried + static_cast<std::int32_t>(entry.size()));
        }
        if (cr == std::string_view::npos) {
            open = true;
            continue;
        }
        result.push_back(current);
        open = false;
        for (std::size_t next = entry.find('\r', cr + 1); next != std::string_view::npos;
             cr = next, next = entry.find('\r', cr + 1))
            result.push_back(WithoutColumns(origin));
        carried = static_cast<int>(entry.size() - cr - 1);
    }
    result.push_back(open ? current : WithoutColumns(end));
    return result;
}

namespace {

// Builds the result of the brace comment removal line by line, with the origin
// of each of its lines.
class TBraceRemoval {
public:
    TBraceRemoval(std::string_view text, std::vector<TSourceLine> origins, std::vector<TSourceLine> &result)
        : FText(text), FIn(std::move(origins)), FOut(result)
    {
        FOut.clear();
        FOut.reserve(FIn.size());
        FResult.reserve(text.size());
    }

    // Characters from..to (excluded) of the text stay.
    void keep(std::size_t from, std::size_t to)
    {
        while (from < to) {
            if (atLineStart(from)) {
                from = keepWholeLines(from, to);
                if (from >= to)
                    break;
            }
            const std::size_t cr = std::min(FindCr(FText, from), to);
            if (!FAnchored) {
                const std::string_view part = FText.substr(from, cr - from);
                const std::size_t first = part.find_first_not_of(" \n");
                if (first != std::string_view::npos)
                    anchor(from + first, FResult.size() + first);
            }
            FResult.append(FText.substr(from, cr - from));
            from = cr;
            if (cr < to) {
                FResult.push_back('\r');
                ++from;
                endLine(from);
            }
        }
    }

    // Characters from..to (excluded) of the text are removed.
    void remove(std::size_t from, std::size_t to)
    {
        FRemoved = true;
        if (FAnchored && !FCapped) {
            FOrigin.LastColumn = std::min(FOrigin.LastColumn, outColumn(FResult.size()));
            FCapped = true;
        }
        for (std::size_t cr = FindCr(FText, from); cr < to; cr = FindCr(FText, cr + 1)) {
            ++FInLine;
            FInStart = cr + 1;
        }
    }

    std::string finish()
    {
        FOut.push_back(lineOrigin());
        return std::move(FResult);
    }

private:
    [[nodiscard]] TSourceLine in(std::size_t line) const
    {
        return line < FIn.size() ? FIn[line] : (FIn.empty() ? TSourceLine{} : WithoutColumns(FIn.back()));
    }
    [[nodiscard]] std::int32_t outColumn(std::size_t resultPos) const
    {
        return static_cast<std::int32_t>(resultPos - FOutStart) + 1;
    }

    // Text position `at` starts a line of the text and of the result, and
    // nothing was removed in it yet.
    [[nodiscard]] bool atLineStart(std::size_t at) const
    {
        return at == FInStart && FResult.size() == FOutStart && !FRemoved;
    }

    // The whole lines from `from` (a line start) up to the last CR before `to`
    // stay as they are, each with its own origin; returns where they end.
    std::size_t keepWholeLines(std::size_t from, std::size_t to)
    {
        std::size_t end = from;
        for (std::size_t cr = FindCr(FText, from); cr < to && FInLine < FIn.size(); cr = FindCr(FText, cr + 1)) {
            FOut.push_back(FIn[FInLine++]);
            end = cr + 1;
        }
        FResult.append(FText.substr(from, end - from));
        FInStart = end;
        FOutStart = FResult.size();
        FFirstInLine = FInLine;
        FAnchored = FCapped = false;
        return end;
    }

    // The line's first character of code stands at text position `at` and result position `resultAt`.
    void anchor(std::size_t at, std::size_t resultAt)
    {
        const TSourceLine source = in(FInLine);
        const std::int32_t inColumn = static_cast<std::int32_t>(at - FInStart) + 1;
        const std::int32_t column = outColumn(resultAt);
        const std::int32_t d = inColumn - column;
        FOrigin = source;
        FOrigin.ColumnShift += d;
        FOrigin.FirstColumn = std::max(source.FirstColumn - d, column);
        FOrigin.LastColumn = source.LastColumn - d;
        FAnchored = true;
        FCapped = false;
    }

    // Where the result's current line came from: unchanged, it is its text
    // line; otherwise the line of its first code, or without columns.
    [[nodiscard]] TSourceLine lineOrigin() const
    {
        if (!FRemoved)
            return in(FInLine);
        TSourceLine origin = FAnchored ? FOrigin : WithoutColumns(in(FFirstInLine));
        const TSourceLine last = in(FInLine);
        if (last.File == origin.File)
            origin.LastLine = std::max(origin.LastLine, last.LastLine);
        return origin;
    }

    // The result's line ended with the CR before text position `next`.
    void endLine(std::size_t next)
    {
        FOut.push_back(lineOrigin());
        ++FInLine;
        FInStart = next;
        FOutStart = FResult.size();
        FFirstInLine = FInLine;
        FAnchored = FRemoved = FCapped = false;
    }

    std::string_view FText;
    std::vector<TSourceLine> FIn;
    std::vector<TSourceLine> &FOut;
    std::string FResult;
    std::size_t FInLine = 0;      // the text line at the current position
    std::size_t FInStart = 0;     // where that line starts in the text
    std::size_t FOutStart = 0;    // where the result's current line starts
    std::size_t FFirstInLine = 0; // the text line the result's current line began in
    bool FAnchored = false;       // its first code was seen; FOrigin is its origin
    bool FRemoved = false;        // a comment was removed in it
    bool FCapped = false;         // a comment was removed after its first code
    TSourceLine FOrigin;
};

} // namespace

std::string RemoveBraceText(std::string_view text, std::vector<TSourceLine> *origins)
{
    if (!origins) {
        std::string result;
        result.reserve(text.size());
        std::size_t pos = 0;
        for (std::size_t open = text.find('{', pos); open != std::string_view::npos; open = text.find('{', pos)) {
            result.append(text.substr(pos, open - pos));
            pos = open + 1;
            std::size_t close = text.find('}', pos);
            if (close != std::string_view::npos)
                pos = close + 1;
        }
        result.append(text.substr(pos));
        return result;
    }
    if (text.find('{') == std::string_view::npos)
        return std::string(text);
    TBraceRemoval removal(text, std::move(*origins), *origins);
    std::size_t pos = 0;
    for (std::size_t open = text.find('{', pos); open != std::string_view::npos; open = text.find('{', pos)) {
        removal.keep(pos, open);
        std::size_t close = text.find('}', open + 1);
        pos = close != std::string_view::npos ? close + 1 : open + 1;
        removal.remove(open, pos);
    }
    removal.keep(pos, text.size());
    return removal.finish();
}
