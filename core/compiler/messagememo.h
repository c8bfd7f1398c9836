#pragma once
// The compiler's message list as a text view holds it: lines, and a caret at
// which inserted messages go while appended lines go to the end.
#include <deque>
#include <string>
#include <string_view>
#include <vector>

class TMessageMemo {
public:
    // No lines; the caret at the start.
    void clear();
    // Appends one line at the end; the caret stays where it is.
    void Add(std::string_view line);
    // Inserts the text at the caret (CR LF, CR or LF break lines) and puts the
    // caret behind it, as typing it would; a final line break at the end of the
    // list opens no empty line.
    void InsertAtCaret(std::string_view text);
    // Puts the caret at the start of the last line.
    void CaretToLastLine();

    [[nodiscard]] const std::vector<std::string> &Lines() const;
    [[nodiscard]] int CaretLine() const { return static_cast<int>(FCaretLine); }
    [[nodiscard]] int CaretColumn() const { return static_cast<int>(FCaretColumn); }

private:
    // The lines are kept split at a movable boundary, the lines before it in
    // FHead and the rest in FTail, so that text inserted at the caret (which
    // moves forward while the compiler reports) does not shift every later line.
    [[nodiscard]] std::size_t size() const { return FHead.size() + FTail.size(); }
    // Moves the boundary so that FHead holds the first `count` lines.
    void seek(std::size_t count) const;

    mutable std::vector<std::string> FHead;
    mutable std::deque<std::string> FTail;
    std::size_t FCaretLine = 0;
    std::size_t FCaretColumn = 0;
};
