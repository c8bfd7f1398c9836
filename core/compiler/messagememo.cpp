#include "compiler/messagememo.h"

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

const std::vector<std::string> &TMessageMemo::Lines() const
{
    seek(size());
    return FHead;
}

void TMessageMemo::Add(std::string_view line)
{
    FTail.emplace_back(line);
}

void TMessageMemo::CaretToLastLine()
{
    FCaretLine = size() == 0 ? 0 : size() - 1;
    FCaretColumn = 0;
}

// The caret may stand on the open line after the last one (an empty memo, or
// after a text that ended with a line break); text typed there starts a new
// line, and a line break at the very end leaves no empty line behind.
void TMessageMemo::InsertAtCaret(std::string_view text)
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
    std::string current = std::move(FTail.front());
    FTail.pop_front();
    if (FCaretColumn > current.size())
        FCaretColumn = current.size();
    std::string tail = current.substr(FCaretColumn);
    current.erase(FCaretColumn);

    std::vector<std::string> parts(1);
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t brk = text.find_first_of("\r\n", i);
        if (brk == std::string_view::npos) {
            parts.back().append(text.substr(i));
            break;
        }
        parts.back().append(text.substr(i, brk - i));
        i = brk + (text[brk] == '\r' && brk + 1 < text.size() && text[brk + 1] == '\n' ? 2 : 1);
        parts.emplace_back();
    }
    current += parts[0];
    if (parts.size() > 1) {
        // The caret line and the lines typed after it are complete; the last
        // typed line becomes the caret line.
        FHead.push_back(std::move(current));
        for (std::size_t i = 1; i + 1 < parts.size(); ++i)
            FHead.push_back(std::move(parts[i]));
        FCaretLine += parts.size() - 1;
        current = std::move(parts.back());
    }
    FCaretColumn = current.size();
    current += tail;
    FTail.push_front(std::move(current));
    if (FTail.size() == 1 && FTail.front().empty()) {
        FTail.pop_front();
        FCaretColumn = 0;
    }
}
