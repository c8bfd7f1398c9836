#pragma once
// The status log: a sink of one-line progress and diagnostic messages that keeps
// at most maxLines lines for a view to show.
#include <deque>
#include <functional>
#include <string>
#include <string_view>

enum TEntry { entryTimestamped, entryIndented, entryOnly };

class TStatusFenster {
public:
    TStatusFenster();

    // Appends one line of the given kind and trims the log.
    void logString(std::string_view entry, TEntry entryType);
    // The current time, a blank, the entry.
    void logStringWithTime(std::string_view entry);
    // Eight blanks, then the entry.
    void logStringWithIndent(std::string_view entry);
    // The entry unchanged.
    void logStringOnly(std::string_view entry);
    // Removes the oldest line when there are more than maxLines (one per call)
    // and moves the view to the last line.
    void scrollToEnd();

    [[nodiscard]] const std::deque<std::string> &lines() const { return FLines; }
    void clear();

    int maxLines = 1000;
    // The current time as text; defaults to the locale's time format.
    std::function<std::string()> timeText;
    // Called after every change so that a view can refill and show the last line.
    std::function<void()> onChanged;

private:
    void append(std::string line);

    std::deque<std::string> FLines;
};
