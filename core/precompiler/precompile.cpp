// The precompiler object, its line lists and its text searches.
#include "precompiler/precompile.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "precompiler/textsearch.h"

namespace {

char LowerAscii(char c)
{
    // Only ASCII letters are folded; every other byte, including those above 127, is compared as
    // it is.
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

// Candidates for the first character are found with memchr: for a letter, the
// next lower-case and the next upper-case occurrence are tracked separately and
// the nearer one is tried.
std::size_t FindNoCase(std::string_view text, std::string_view needle, std::size_t pos)
{
    if (needle.empty())
        return pos <= text.size() ? pos : std::string_view::npos;
    if (needle.size() > text.size() || pos > text.size() - needle.size())
        return std::string_view::npos;
    const char first = LowerAscii(needle[0]);
    const char firstUpper = (first >= 'a' && first <= 'z') ? static_cast<char>(first - 'a' + 'A') : first;
    const std::size_t end = text.size() - needle.size() + 1; // candidates lie before end
    const char *data = text.data();
    auto next = [&](char c, std::size_t from) -> std::size_t {
        if (from >= end)
            return end;
        const void *hit = std::memchr(data + from, c, end - from);
        return hit ? static_cast<std::size_t>(static_cast<const char *>(hit) - data) : end;
    };
    std::size_t lower = next(first, pos);
    // When the first character is not a letter, upper stays at end, so only the lower search runs.
    std::size_t upper = firstUpper == first ? end : next(firstUpper, pos);
    while (true) {
        const std::size_t i = std::min(lower, upper);
        if (i >= end)
            return std::string_view::npos;
        // memchr has already matched the first character, so the comparison starts at k = 1.
        std::size_t k = 1;
        while (k < needle.size() && LowerAscii(data[i + k]) == LowerAscii(needle[k]))
            ++k;
        if (k == needle.size())
            return i;
        // Only the candidate that failed moves on. For needle "ab" in "xAb": lower finds nothing,
        // upper finds 1, and "Ab" matches there.
        if (i == lower)
            lower = next(first, i + 1);
        else
            upper = next(firstUpper, i + 1);
    }
}

bool HasDirective(std::string_view line, std::string_view directive, std::size_t *pos)
{
    std::size_t p = FindNoCase(line, directive);
    if (p == std::string_view::npos)
        return false;
    // Only the first // on the line counts; a directive that lies after it is taken as commented
    // out.
    std::size_t comment = line.find("//");
    if (comment != std::string_view::npos && comment < p)
        return false;
    if (pos)
        *pos = p;
    return true;
}

Tprecompile::Tprecompile() = default;

Tprecompile::~Tprecompile() = default;

void Tprecompile::ReleaseWorkLines()
{
    // Swapping with empty vectors frees their memory, not just their contents. The views are
    // dropped before the store they point into.
    std::vector<std::string_view>().swap(workLines);
    std::vector<TSourceLine>().swap(lineorigins);
    FLineStore.Clear();
}

std::vector<std::string_view> Tprecompile::SplitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const void *hit = std::memchr(text.data() + start, '\r', text.size() - start);
        if (!hit)
            break;
        const std::size_t end = static_cast<std::size_t>(static_cast<const char *>(hit) - text.data()) + 1;
        lines.emplace_back(text.substr(start, end - start));
        start = end;
    }
    // The rest after the last CR is always added, so there is one line more than there are CRs:
    // "a\rb" gives "a\r" and "b", and "a\r" gives "a\r" and an empty line.
    lines.emplace_back(text.substr(start));
    return lines;
}

std::string Tprecompile::JoinLines(const std::vector<std::string_view> &lines)
{
    return Concatenated(lines);
}

// Blanks and line feeds are skipped; the part ends at a CR or at a blank that
// is not inside double quotes.
std::string Tprecompile::NextPart(std::string_view line, std::size_t &pos)
{
    // LFs are skipped along with blanks because, after SplitLines, the LF of a CR LF pair begins
    // the next line.
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\n'))
        ++pos;
    std::size_t start = pos;
    bool quoted = false;
    int quotes = 0;
    // A blank inside quotes stays part of the word, but a CR ends it even inside quotes.
    while (pos < line.size() && line[pos] != '\r' && (quoted || line[pos] != ' ')) {
        if (line[pos] == '"') {
            quoted = !quoted;
            ++quotes;
        }
        ++pos;
    }
    // An odd count means the last quote opened a string that the CR or the end of the line cut
    // off.
    if (quotes % 2 != 0)
        throw std::runtime_error("[Error] Unterminated string literal");
    return std::string(line.substr(start, pos - start));
}
