/*
 * Every entry goes through append, which adds the line and then calls scrollToEnd to trim the
 * oldest line and notify the view.
 */
#include "foundation/statuslog.h"

#include "foundation/localtime.h"

#include <ctime>

namespace {

// The local time in the locale's time format.
std::string localTimeText()
{
    const std::tm local = LocalTime(std::time(nullptr));
    char buffer[64];
    // strftime returns 0 when the text does not fit in 64 bytes, so the time becomes empty.
    const std::size_t length = std::strftime(buffer, sizeof buffer, "%X", &local);
    return std::string(buffer, length);
}

} // namespace

// The log starts with one empty line, as an empty text view shows one.
TStatusFenster::TStatusFenster() : timeText(localTimeText), FLines(1) {}

void TStatusFenster::clear()
{
    // Clearing returns to the constructed state of one empty line.
    FLines.assign(1, std::string());
}

void TStatusFenster::append(std::string line)
{
    FLines.push_back(std::move(line));
    scrollToEnd();
}

void TStatusFenster::logString(std::string_view entry, TEntry entryType)
{
    switch (entryType) {
    case entryTimestamped:
        logStringWithTime(entry);
        break;
    case entryIndented:
        // This kind pads with 15 blanks, while logStringWithIndent pads with 8.
        append(std::string(15, ' ').append(entry));
        break;
    case entryOnly:
        append(std::string(entry));
        break;
    }
}

void TStatusFenster::logStringWithTime(std::string_view entry)
{
    // Without a timeText function, the line starts with the blank alone.
    append((timeText ? timeText() : std::string()) + ' ' + std::string(entry));
}

void TStatusFenster::logStringWithIndent(std::string_view entry)
{
    append(std::string(8, ' ').append(entry));
}

void TStatusFenster::logStringOnly(std::string_view entry)
{
    append(std::string(entry));
}

void TStatusFenster::scrollToEnd()
{
    // Only one line is dropped per call, so lowering maxLines shrinks the log gradually over later
    // appends.
    if (static_cast<long long>(FLines.size()) > maxLines)
        FLines.pop_front();
    if (onChanged)
        onChanged();
}
