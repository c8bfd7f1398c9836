#pragma once
// Colours are stored as Windows colour values: red in the low byte, then green,
// then blue in the third byte, written as decimal text.
#include <QColor>

[[nodiscard]] inline QColor WinColorToQColor(int value)
{
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

[[nodiscard]] inline int QColorToWinColor(const QColor &color)
{
    return color.red() | color.green() << 8 | color.blue() << 16;
}
