#include "compiler/messagememo.h"

#include <cstring>

namespace {

// A line of the message `of` with the given text.
TListedMessage lineOf(const TListedMessage &of, std::string text)
{
    TListedMessage line = of;
    line.text = std::move(text);
    return line;
}

} // namespace

// One search for CR and one for LF up to it: both are quick searches for one
// character, where a search for either of two looks at each character twice.
std::size_t FindLineBreak(std::string_view text, std::size_t from)
{
    if (from >= text.size())
        return text.size();
    const char *begin = text.data() + from;
    const std::size_t rest = text.size() - from;
    const auto *cr = static_cast<const char *>(std::memchr(begin, '\r', rest));
    const std::size_t beforeCr = cr ? static_cast<std::size_t>(cr - begin) : rest;
    const auto *lf = static_cast<const char *>(std::memchr(begin, '\n', beforeCr));
    return from + (lf ? static_cast<std::size_t>(lf - begin) : beforeCr);
}

void TMessageMemo::clear()
{
    FHead.clear();
    FTail.clear();
    FCaretLine = 0;
    FCaretColumn = 0;
}

void TMessageMemo::seek(std::size_t count) const
{
    while (FHead.size() > count) {
        FTail.push_front(std::move(FHead.back()));
        FHead.pop_back();
    }
    while (FHead.size() < count && !FTail.empty()) {
        FHead.push_back(std::move(FTail.front()));
        FTail.pop_front();
    }
}

const std::vector<TListedMessage> &TMessageMemo::Records() const
{
    FHead.reserve(size());
    seek(size());
    return FHead;
}

std::vector<std::string> TMessageMemo::Lines() const
{
    std::vector<std::string> lines;
    for (const TListedMessage &record : Records())
        lines.push_back(record.text);
    return lines;
}

void TMessageMemo::Add(TListedMessage line)
{
    FTail.push_back(std::move(line));
}

void TMessageMemo::CaretToLastLine()
{
    FCaretLine = size() == 0 ? 0 : size() - 1;
    FCaretColumn = 0;
}

// The caret may stand on the open line after the last one (an empty memo, or
// after a text that ended with a line break); text typed there starts a new
// line, and a line break at the very end leaves no empty line behind. The
// part of the caret line behind the caret moves on to the line the text ends
// in and stays what it was.
void TMessageMemo::InsertAtCaret(std::string_view text, const TListedMessage &of)
{
    if (FCaretLine >= size()) {
        FCaretLine = size();
        FCaretColumn = 0;
        seek(FCaretLine);
        FTail.emplace_back();
    } else {
        seek(FCaretLine);
    }
    // The caret line is now FTail.front().
    TListedMessage tail = std::move(FTail.front());
    FTail.pop_front();
    if (FCaretColumn > tail.text.size())
        FCaretColumn = tail.text.size();
    // Typed at the start of a line, the text starts a line of its own;
    // otherwise it goes on behind the start of the caret line.
    TListedMessage current = lineOf(of, {});
    if (FCaretColumn > 0) {
        current = tail;
        current.text.erase(FCaretColumn);
        tail.text.erase(0, FCaretColumn);
    }
    // Each line break completes the line typed so far; the last typed line
    // becomes the caret line.
    for (std::size_t i = 0;;) {
        const std::size_t brk = FindLineBreak(text, i);
        current.text.append(text.substr(i, brk - i));
        if (brk == text.size())
            break;
        FHead.push_back(std::move(current));
        ++FCaretLine;
        current = lineOf(of, {});
        i = brk + (text[brk] == '\r' && brk + 1 < text.size() && text[brk + 1] == '\n' ? 2 : 1);
    }
    FCaretColumn = current.text.size();
    if (current.text.empty())
        current = std::move(tail);
    else
        current.text += tail.text;
    FTail.push_front(std::move(current));
    if (FTail.size() == 1 && FTail.front().text.empty()) {
        FTail.pop_front();
        FCaretColumn = 0;
    }
}
