#pragma once
// The script editor gives the program's short-cuts way: a key that one of the
// program's commands uses is taken off the editor's own key bindings.
#include <QList>

class QKeySequence;
class QsciScintilla;

// Removes every binding of the editor's standard commands (cut line, delete
// word right, select all, ...) that is the first key of one of the sequences;
// the editor command keeps its other binding, and the key then reaches the
// program's command even while the editor has the focus.
void ReleaseEditorKeys(QsciScintilla *editor, const QList<QKeySequence> &programKeys);
