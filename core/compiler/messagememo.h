#pragma once
// The compiler's message list as a text view holds it: lines, and a caret at
// which inserted messages go while appended lines go to the end.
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

    [[nodiscard]] const std::vector<std::string> &Lines() const { return FLines; }
    [[nodiscard]] int CaretLine() const { return static_cast<int>(FCaretLine); }
    [[nodiscard]] int CaretColumn() const { return static_cast<int>(FCaretColumn); }

private:
    std::vector<std::string> FLines;
    std::size_t FCaretLine = 0;
    std::size_t FCaretColumn = 0;
};
