#pragma once
// Small helpers on the script editor's text, shared by the editor's windows;
// whether a row has code is the compiler's HasCode.
#include <QString>
#include <Qsci/qsciscintilla.h>

#include "compiler/code.h"

// The columns of a row without its line end: the editor's column index steps
// over CR LF as one character, so the line's length in bytes would reach into
// the next row.
inline int TextColumns(const QsciScintilla *editor, int row)
{
    QString text = editor->text(row);
    while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    return static_cast<int>(text.size());
}

// Nothing when the row (from 1) is already in view, not on the last visible
// row; else the row moves to about the middle and gets the caret.
inline void ScrollRowIntoView(QsciScintilla *editor, int row)
{
    const int top = editor->firstVisibleLine() + 1;
    const int visible = static_cast<int>(editor->SendScintilla(QsciScintilla::SCI_LINESONSCREEN));
    if (row >= top && row <= top + visible - 2)
        return;
    const int t = row - visible / 2;
    const int newTop = t < 0 ? 0 : t - 1;
    editor->setFirstVisibleLine(newTop - 1 < 0 ? 0 : newTop - 1);
    editor->setCursorPosition(row - 1 < 0 ? 0 : row - 1, 0);
    editor->update();
}
