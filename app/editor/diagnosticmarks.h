#pragma once
// The marks of a compilation's messages in the script editor: a squiggle under
// the token a message's column names (the whole line when it names none), a
// symbol in the glyph margin in the colour of errors, warnings or notes, and
// the message as the tool tip of both. The editor's markers and indicators
// carry the marks, so they move with the text as it is edited.
#include "app/editor/editormarks.h"
#include "pipeline/diagnostics.h"

#include <QList>
#include <QObject>
#include <QString>

#include <vector>

class QsciScintilla;

class TDiagnosticMarks : public QObject {
    Q_OBJECT
public:
    // The editor's marker numbers of the margin symbols and its indicators of the squiggles.
    static constexpr int MarkerError = EditorMarker::DiagnosticError;
    static constexpr int MarkerWarning = EditorMarker::DiagnosticWarning;
    static constexpr int MarkerNote = EditorMarker::DiagnosticNote;
    static constexpr int IndicatorError = EditorIndicator::DiagnosticError;
    static constexpr int IndicatorWarning = EditorIndicator::DiagnosticWarning;
    static constexpr int IndicatorNote = EditorIndicator::DiagnosticNote;

    // Where a mark stands now: its row and the column its squiggle starts at
    // (both from 0), its kind and its text.
    struct TMark {
        int line = 0;
        int index = 0;
        TCompilerMessageKind kind = TCompilerMessageKind::Error;
        QString text;
    };

    explicit TDiagnosticMarks(QsciScintilla *editor, QObject *parent = nullptr);

    // Replaces the marks by those of the messages that lie in the script
    // itself; messages of include files and those without a place get none.
    void show(const std::vector<TDiagnostic> &diagnostics);
    // Removes every mark.
    void clear();

    // The marks in the order of their places in the text.
    [[nodiscard]] QList<TMark> marks() const;
    // The texts of the marks on a row (from 0), one a line.
    [[nodiscard]] QString textOfLine(int line) const;

    // Moves the caret to the next (or previous) mark after (before) the caret,
    // round from the end to the start; shows its text. False without marks.
    bool gotoNext();
    bool gotoPrevious();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct TPlaced {
        int handle; // the margin marker's handle: its row follows the edits
        int index;  // the squiggle's first column; -1 for a whole line
        TCompilerMessageKind kind;
        QString text;
    };
    // Moves the caret to a mark and shows its text beside it.
    void go(const TMark &mark);

    QsciScintilla *FEditor;
    QObject *FViewport; // the editor's viewport, where the tool tips are asked for
    std::vector<TPlaced> FMarks;
    QString FToolTip; // the text of the last tool tip shown for a mark
};
