#include "compiler/messagememo.h"

void TMessageMemo::clear()
{
    FLines.clear();
    FCaretLine = 0;
    FCaretColumn = 0;
}

void TMessageMemo::Add(std::string_view line)
{
    FLines.emplace_back(line);
}

void TMessageMemo::CaretToLastLine()
{
    FCaretLine = FLines.empty() ? 0 : FLines.size() - 1;
    FCaretColumn = 0;
}

// The caret may stand on the open line after the last one (an empty memo, or
// after a text that ended with a line break); text typed there starts a new
// line, and a line break at the very end leaves no empty line behind.
void TMessageMemo::InsertAtCaret(std::string_view text)
{
    if (FCaretLine >= FLines.size()) {
        FCaretLine = FLines.size();
        FCaretColumn = 0;
        FLines.emplace_back();
    }
    std::string &current = FLines[FCaretLine];
    if (FCaretColumn > current.size())
        FCaretColumn = current.size();
    std::string tail = current.substr(FCaretColumn);
    current.erase(FCaretColumn);

    std::vector<std::string> parts(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            parts.emplace_back();
        } else {
            parts.back().push_back(c);
        }
    }
    FLines[FCaretLine] += parts[0];
    FLines.insert(FLines.begin() + static_cast<std::ptrdiff_t>(FCaretLine) + 1, parts.begin() + 1, parts.end());
    FCaretLine += parts.size() - 1;
    FCaretColumn = FLines[FCaretLine].size();
    FLines[FCaretLine] += tail;
    if (FCaretLine + 1 == FLines.size() && FLines.back().empty()) {
        FLines.pop_back();
        FCaretColumn = 0;
    }
}
