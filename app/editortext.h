#pragma once
// Small helpers on the script editor's text shared by the editor's windows.
#include <QString>
#include <Qsci/qsciscintilla.h>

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
