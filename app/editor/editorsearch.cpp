// Search, replace and goto line on the script editor.
#include "app/editor/editorsearch.h"
#include "app/editor/linenumbering.h"

#include <QAction>

#include <algorithm>
#include <QApplication>
#include <QLineEdit>
#include <Qsci/qsciscintilla.h>

#include "app/common/windowfit.h"
#include "app/editor/confirmreplacedialog.h"
#include "app/editor/gotolineform.h"
#include "app/editor/textsearchdialog.h"

TEditorSearch::TEditorSearch(QsciScintilla *editor, QWidget *dialogParent, QObject *parent)
    : QObject(parent), FEditor(editor), FDialogParent(dialogParent)
{
}

void TEditorSearch::setActions(QAction *searchNext, QAction *searchPrev, QAction *searchReplace)
{
    FSearchNext = searchNext;
    FSearchPrev = searchPrev;
    FSearchReplace = searchReplace;
    // Sets the actions' enabled state at once, before any search has run.
    updateActions();
}

void TEditorSearch::updateActions()
{
    // Next and previous need a search text; replace depends only on the editor's read-only flag.
    const bool hasText = !state.searchText.isEmpty();
    if (FSearchNext)
        FSearchNext->setEnabled(hasText);
    if (FSearchPrev)
        FSearchPrev->setEnabled(hasText);
    if (FSearchReplace)
        FSearchReplace->setEnabled(!FEditor->isReadOnly());
}

QString TEditorSearch::proposedSearchText() const
{
    if (FEditor->hasSelectedText()) {
        int lineFrom = 0, indexFrom = 0, lineTo = 0, indexTo = 0;
        FEditor->getSelection(&lineFrom, &indexFrom, &lineTo, &indexTo);
        // A selection spanning lines is not proposed; the word at the caret is used instead.
        if (lineFrom == lineTo)
            return FEditor->selectedText();
    }
    int line = 0, index = 0;
    FEditor->getCursorPosition(&line, &index);
    return FEditor->wordAtLineIndex(line, index);
}

// The dialog starts from the state and, on OK, the state takes everything back;
// the regular expression box is neither preset nor kept.
void TEditorSearch::ShowSearchReplaceDialog(bool replace)
{
    // Replacements that a read-only editor would not make are not offered.
    if (replace && FEditor->isReadOnly())
        return;
    // The replace dialog is used through the search dialog pointer for the shared options, so a
    // single delete at the end frees either kind.
    TTextReplaceDialog *replaceDialog = replace ? new TTextReplaceDialog(FDialogParent) : nullptr;
    TTextSearchDialog *dialog = replace ? replaceDialog : new TTextSearchDialog(FDialogParent);
    // The first dialog opens centred on the main window, later ones where the last was closed.
    dialog->adjustSize();
    dialog->move(state.position ? *state.position : NewWindowPlace(FDialogParent, dialog->size(), false));
    dialog->SetSearchBackwards(state.backwards);
    dialog->SetSearchCaseSensitive(state.caseSensitive);
    dialog->SetSearchFromCursor(state.fromCaret);
    dialog->SetSearchInSelectionOnly(state.selectionOnly);
    dialog->SetSearchWholeWords(state.wholeWords);
    dialog->SetSearchTextHistory(state.searchHistory);
    dialog->SetSearchText(state.searchText);
    if (replaceDialog) {
        replaceDialog->SetReplaceTextHistory(state.replaceHistory);
        replaceDialog->SetReplaceText(state.replaceText);
    }
    // A selection or caret word overrides the stored search text; when it is empty the stored text
    // stays.
    const QString proposed = proposedSearchText();
    if (!proposed.isEmpty())
        dialog->SetSearchText(proposed);
    // With dialogs given, they answer instead of running the dialog modally here.
    const int result = FDialogs ? FDialogs->runSearchDialog(*dialog) : dialog->exec();
    if (result == QDialog::Accepted) {
        state.backwards = dialog->SearchBackwards();
        state.caseSensitive = dialog->SearchCaseSensitive();
        state.fromCaret = dialog->SearchFromCursor();
        state.selectionOnly = dialog->SearchInSelectionOnly();
        state.wholeWords = dialog->SearchWholeWords();
        state.searchText = dialog->SearchText();
        state.searchHistory = dialog->SearchTextHistory();
        if (replaceDialog) {
            state.replaceText = replaceDialog->ReplaceText();
            state.replaceHistory = replaceDialog->ReplaceTextHistory();
        }
        updateActions();
        // The first search after the dialog follows its caret option; afterwards find next and
        // previous always continue from the caret.
        fSearchFromCaret = state.fromCaret;
        if (!state.searchText.isEmpty()) {
            DoSearchReplaceText(replace, state.backwards);
            fSearchFromCaret = true;
        }
    }
    // The position is kept even when the dialog was cancelled, so the next one opens where this
    // one closed.
    state.position = dialog->pos();
    delete dialog;
}

QByteArray TEditorSearch::bytesOf(const QString &text) const
{
    // Scintilla searches the document's bytes, so the text is encoded the same way the editor
    // stores it.
    return FEditor->isUtf8() ? text.toUtf8() : text.toLatin1();
}

int TEditorSearch::find(const QByteArray &text, int from, int to, int &matchEnd) const
{
    int flags = 0;
    if (state.caseSensitive)
        flags |= QsciScintillaBase::SCFIND_MATCHCASE;
    if (state.wholeWords)
        flags |= QsciScintillaBase::SCFIND_WHOLEWORD;
    FEditor->SendScintilla(QsciScintillaBase::SCI_SETSEARCHFLAGS, flags);
    // Scintilla searches backwards when the target start lies after the target end.
    FEditor->SendScintilla(QsciScintillaBase::SCI_SETTARGETSTART, from);
    FEditor->SendScintilla(QsciScintillaBase::SCI_SETTARGETEND, to);
    const int position = static_cast<int>(FEditor->SendScintilla(QsciScintillaBase::SCI_SEARCHINTARGET,
                                                                  static_cast<unsigned long>(text.size()),
                                                                  text.constData()));
    // matchEnd is written only on a match; on -1 the caller's value stays as it was.
    if (position >= 0)
        matchEnd = static_cast<int>(FEditor->SendScintilla(QsciScintillaBase::SCI_GETTARGETEND));
    return position;
}

// Equal search and replace texts skip every match without asking.
int TEditorSearch::askReplace(int start, int end)
{
    if (state.searchText == state.replaceText)
        return TConfirmReplaceDialog::mrNo;
    // Screen rectangle of the match: from its start's point, as tall as its line, at least one
    // pixel wide even for an empty or wrapped match.
    const int x = static_cast<int>(FEditor->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, start));
    const int y = static_cast<int>(FEditor->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, start));
    const int line = static_cast<int>(FEditor->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, start));
    const int height = static_cast<int>(FEditor->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, line));
    const int endX = static_cast<int>(FEditor->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, end));
    const QRect match(FEditor->viewport()->mapToGlobal(QPoint(x, y)), QSize(std::max(1, endX - x), height));
    if (FDialogs)
        return FDialogs->confirmReplace(state.searchText, match);
    TConfirmReplaceDialog dialog(FDialogParent);
    dialog.setSearchText(state.searchText);
    dialog.adjustSize();
    // The confirmation is placed by placeFor from the editor's screen rectangle, the match's top
    // left and its line height.
    const QRect editor(FEditor->mapToGlobal(QPoint(0, 0)), FEditor->size());
    dialog.move(TConfirmReplaceDialog::placeFor(editor, dialog.size(), match.topLeft(), height));
    return dialog.exec();
}

// Without the caret option the whole text is searched; with it, from the caret
// onwards (or back to the start). A selection limits the search when asked to.
int TEditorSearch::DoSearchReplaceText(bool replace, bool backwards)
{
    const QByteArray search = bytesOf(state.searchText);
    const QByteArray replacement = bytesOf(state.replaceText);
    if (search.isEmpty() || (replace && FEditor->isReadOnly()))
        return 0;
    // Positions are byte offsets into the document, as find and the selection messages use them.
    const int length = static_cast<int>(FEditor->SendScintilla(QsciScintillaBase::SCI_GETLENGTH));
    const int selStart = static_cast<int>(FEditor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART));
    const int selEnd = static_cast<int>(FEditor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND));
    const int caret = static_cast<int>(FEditor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS));
    int rangeStart = 0, rangeEnd = length;
    // A selection limits the range only when it is not empty; otherwise the caret option decides.
    if (state.selectionOnly && selStart != selEnd) {
        rangeStart = selStart;
        rangeEnd = selEnd;
    } else if (fSearchFromCaret) {
        // a found text is selected: the search goes on from its far side
        if (backwards)
            rangeEnd = std::min(caret, selStart);
        else
            rangeStart = std::max(caret, selEnd);
    }
    int found = 0;
    bool replaceAll = false;
    // All replacements of one run form a single undo step.
    FEditor->SendScintilla(QsciScintillaBase::SCI_BEGINUNDOACTION);
    // The range shrinks with each match; the equal case still searches, and an empty range gives
    // no match there and ends the loop.
    while (rangeStart <= rangeEnd) {
        int end = 0;
        const int start = backwards ? find(search, rangeEnd, rangeStart, end) : find(search, rangeStart, rangeEnd, end);
        if (start < 0)
            break;
        ++found;
        // The caret ends on the side the search goes on from.
        if (backwards)
            FEditor->SendScintilla(QsciScintillaBase::SCI_SETSEL, end, start);
        else
            FEditor->SendScintilla(QsciScintillaBase::SCI_SETSEL, start, end);
        if (!replace)
            break;
        // After Yes to all, every further match is replaced without asking.
        const int answer = replaceAll ? int(TConfirmReplaceDialog::mrYes) : askReplace(start, end);
        // Closing the confirmation (Rejected, 0) stops the run like Cancel.
        if (answer == TConfirmReplaceDialog::mrCancel || answer == QDialog::Rejected)
            break;
        if (answer == TConfirmReplaceDialog::mrYesToAll)
            replaceAll = true;
        if (answer == TConfirmReplaceDialog::mrYes || answer == TConfirmReplaceDialog::mrYesToAll) {
            FEditor->SendScintilla(QsciScintillaBase::SCI_SETTARGETSTART, start);
            FEditor->SendScintilla(QsciScintillaBase::SCI_SETTARGETEND, end);
            FEditor->SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, static_cast<unsigned long>(replacement.size()),
                                   replacement.constData());
            // The replacement is selected so the caret stays next to it.
            const int newEnd = start + static_cast<int>(replacement.size());
            FEditor->SendScintilla(QsciScintillaBase::SCI_SETSEL, start, newEnd);
            if (backwards) {
                // Backwards the search continues before the replaced text, whose length change
                // lies behind the range.
                rangeEnd = start;
            } else {
                // Forwards the range end moves by the change in length; for example "ab" replaced
                // by "xyz" at 4 to 6 makes newEnd 7 and moves rangeEnd up by 1.
                rangeEnd += newEnd - end;
                rangeStart = newEnd;
            }
        } else if (backwards) {
            rangeEnd = start;
        } else {
            // A skipped empty match (end equal to start) moves one byte on, so the same position
            // is not found again.
            rangeStart = end > start ? end : end + 1;
        }
    }
    FEditor->SendScintilla(QsciScintillaBase::SCI_ENDUNDOACTION);
    if (found == 0) {
        QApplication::beep();
        emit stateText(QStringLiteral("%1 not found in file.").arg(state.searchText));
        // The selection collapses at the side the search started from.
        const int point = backwards ? selStart : selEnd;
        FEditor->SendScintilla(QsciScintillaBase::SCI_SETEMPTYSELECTION, point);
    } else {
        FEditor->SendScintilla(QsciScintillaBase::SCI_SCROLLCARET);
    }
    return found;
}

void TEditorSearch::actGotoLineExecute(QWidget *mainWindow)
{
    TGotoLineForm form(mainWindow);
    if (mainWindow)
        form.move(mainWindow->pos() + QPoint(150, 150));
    form.lineNumber->setFocus();
    const int result = FDialogs ? FDialogs->runGotoForm(form) : form.exec();
    if (result == QDialog::Accepted)
        gotoLine(form.line());
}

void TEditorSearch::gotoLine(int line)
{
    const int row = FNumbering ? FNumbering->rowOfLine(line) : line - 1;
    // A line that maps to no row (below 1 without a numbering, or negative from the numbering)
    // leaves the caret where it is.
    if (row < 0)
        return;
    FEditor->setCursorPosition(row, 0);
    FEditor->ensureLineVisible(row);
}
