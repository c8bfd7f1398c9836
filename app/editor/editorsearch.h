#pragma once
// Find, replace, find next/previous and goto line on the script editor, with
// the search state (options, texts, histories, dialog position) kept for the run.
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>

#include <optional>

class QAction;
class QDialog;
class QWidget;
class QsciScintilla;
class TTextSearchDialog;
class ILineNumbering;

// What the dialogs leave for the next search.
struct TSearchState {
    std::optional<QPoint> position; // where the last dialog was closed; none at first
    bool backwards = false;
    bool caseSensitive = false;
    bool fromCaret = false;
    bool selectionOnly = false;
    bool wholeWords = false;
    QString searchText;
    QString searchHistory;     // up to 10 texts joined by CR LF
    QString replaceText;
    QString replaceHistory;
};

// How the search runs its dialogs: modally by itself when none is given; a
// test answers them instead.
class ISearchDialogs {
public:
    virtual ~ISearchDialogs() = default;
    // Runs a search or replace dialog; returns its result.
    virtual int runSearchDialog(TTextSearchDialog &dialog) = 0;
    // Asks before a replacement (the match in screen coordinates); returns a
    // TConfirmReplaceDialog result.
    virtual int confirmReplace(const QString &searchText, const QRect &match) = 0;
    // Runs the goto line form; returns its result.
    virtual int runGotoForm(QDialog &form) = 0;
};

class TEditorSearch : public QObject {
    Q_OBJECT
public:
    // The dialogs are owned by dialogParent while they run.
    TEditorSearch(QsciScintilla *editor, QWidget *dialogParent, QObject *parent = nullptr);

    // The actions whose enabled state follows the search text and the editor's read-only flag.
    void setActions(QAction *searchNext, QAction *searchPrev, QAction *searchReplace);
    void updateActions();

    // Find (false) or Replace (true): runs the dialog and searches on OK.
    // Replace does nothing while the editor is read-only.
    void ShowSearchReplaceDialog(bool replace);
    // Searches (or replaces, asking before each match) with the state's texts and
    // options; returns the number of matches. Nothing found: a beep, the status
    // text "%s not found in file." and the selection collapsed. A read-only
    // editor is not searched for replacements.
    int DoSearchReplaceText(bool replace, bool backwards);
    void actSearchNextExecute() { DoSearchReplaceText(false, false); }
    void actSearchPrevExecute() { DoSearchReplaceText(false, true); }
    // Goto line: the form 150 pixels right of and below the window's corner.
    void actGotoLineExecute(QWidget *mainWindow);
    // Puts the caret at the start of a line as the user counts it.
    void gotoLine(int line);
    // The view whose numbering the user's line numbers follow; none: lines count from 1.
    void setLineNumbering(const ILineNumbering *numbering) { FNumbering = numbering; }

    // A one-line selection, else the word at the caret.
    [[nodiscard]] QString proposedSearchText() const;

    TSearchState state;
    // The next search continues from the caret (the main window's fSearchFromCaret).
    bool fSearchFromCaret = false;

    // Who runs the dialogs; none: they run modally here.
    void setDialogs(ISearchDialogs *dialogs) { FDialogs = dialogs; }

signals:
    // A status text for the main window ("... not found in file.").
    void stateText(const QString &text);

private:
    const ILineNumbering *FNumbering = nullptr;
    ISearchDialogs *FDialogs = nullptr;
    // The next match in [from, to) (backwards when from > to); -1 when none.
    int find(const QByteArray &text, int from, int to, int &matchEnd) const;
    int askReplace(int start, int end);
    [[nodiscard]] QByteArray bytesOf(const QString &text) const;

    QsciScintilla *FEditor;
    QWidget *FDialogParent;
    QAction *FSearchNext = nullptr;
    QAction *FSearchPrev = nullptr;
    QAction *FSearchReplace = nullptr;
};
