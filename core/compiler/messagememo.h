#pragma once
// The compiler's message list: one record per line as the Compile window shows
// it, and a caret at which inserted messages go while appended lines go to the end.
#include <deque>
#include <string>
#include <string_view>
#include <vector>

enum class TCompilerMessageKind { Error, Warning, Note };

// One line of the message list: its text and, for the lines of an error,
// warning or note, the kind and the line and column of the precompiled text
// that the message names (the place a double click on it jumps to).
struct TListedMessage {
    std::string text;
    bool hasKind = false; // false for the lines that are no message (the summary)
    TCompilerMessageKind kind = TCompilerMessageKind::Error;
    int line = -1; // -1 when the message names no line
    int column = 0; // 0 when it names no column
};

// The position of the first line break (CR or LF) of the text at or after
// `from`; the text's size when there is none.
[[nodiscard]] std::size_t FindLineBreak(std::string_view text, std::size_t from = 0);

class TMessageMemo {
public:
    // No lines; the caret at the start.
    void clear();
    // Appends one line at the end; the caret stays where it is. The record's
    // text is the line.
    void Add(TListedMessage line);
    // Inserts the text at the caret (CR LF, CR or LF break lines) and puts the
    // caret behind it, as typing it would; a final line break at the end of the
    // list opens no empty line. Each line the text starts or adds is a line of
    // the message `of` (its kind, line and column); a line it is typed into
    // that is already a message keeps being that one.
    void InsertAtCaret(std::string_view text, const TListedMessage &of = {});
    // Puts the caret at the start of the last line.
    void CaretToLastLine();

    // The lines' records and texts, in list order.
    [[nodiscard]] const std::vector<TListedMessage> &Records() const;
    [[nodiscard]] std::vector<std::string> Lines() const;
    // Calls visit(record) for each line in list order, gathering nothing.
    template <typename Visit>
    void ForEachRecord(Visit &&visit) const
    {
        for (const TListedMessage &record : FHead)
            visit(record);
        for (const TListedMessage &record : FTail)
            visit(record);
    }
    [[nodiscard]] int CaretLine() const { return static_cast<int>(FCaretLine); }

private:
    // The lines are kept split at a movable boundary, the lines before it in
    // FHead and the rest in FTail, so that text inserted at the caret (which
    // moves forward while the compiler reports) does not shift every later line.
    [[nodiscard]] std::size_t size() const { return FHead.size() + FTail.size(); }
    // Moves the boundary so that FHead holds the first `count` lines.
    void seek(std::size_t count) const;

    mutable std::vector<TListedMessage> FHead;
    mutable std::deque<TListedMessage> FTail;
    std::size_t FCaretLine = 0;
    std::size_t FCaretColumn = 0;
};
