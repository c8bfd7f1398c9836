// Find, replace with confirmation, find next/previous, the histories and goto line.
#include <QAction>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <Qsci/qsciscintilla.h>

#include "app/editor/confirmreplacedialog.h"
#include "app/editor/editorsearch.h"
#include "app/editor/gotolineform.h"
#include "app/editor/textsearchdialog.h"
#include "searchanswers.h"

// init gives every test a fresh UTF-8 editor and a TEditorSearch on it, with its dialogs answered
// by FAnswers. cleanup deletes them in reverse order of creation.
class EditorSearchTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void historyKeepsTenNewestFirst();
    void proposedSearchText();
    void findNextIsEnabledOnceATextWasEntered();
    void findForwardBackwardAndNotFound();
    void replaceAsksForEachMatch();
    void replaceWithEqualTextsAsksNothing();
    void dialogReturnsWhereItWasClosed();
    void gotoLine();

private:
    QsciScintilla *FEditor = nullptr;
    TEditorSearch *FSearch = nullptr;
    // Holds the handlers that stand in for the modal dialogs: search, confirm and gotoForm are set
    // per test. A handler left unset by a test is never used.
    TSearchAnswers FAnswers;
    // Collects every stateText message the search emits, in order, so a test can check what the
    // status line would have shown.
    QStringList FStatus;
};

void EditorSearchTest::init()
{
    FEditor = new QsciScintilla;
    FEditor->setUtf8(true);
    FSearch = new TEditorSearch(FEditor, nullptr);
    FStatus.clear();
    // Resetting the answers drops the handlers of the previous test before the next one runs.
    FAnswers = TSearchAnswers();
    FSearch->setDialogs(&FAnswers);
    connect(FSearch, &TEditorSearch::stateText, this, [this](const QString &text) { FStatus.append(text); });
}

void EditorSearchTest::cleanup()
{
    delete FSearch;
    delete FEditor;
}

// The history is one string of CRLF-separated entries. Accepting with "c", already the third
// entry, moves it to the front without a duplicate: "a, b, c" becomes "c, a, b".
void EditorSearchTest::historyKeepsTenNewestFirst()
{
    TTextSearchDialog dialog;
    dialog.SetSearchTextHistory(QStringLiteral("a\r\nb\r\nc"));
    dialog.SetSearchText(QStringLiteral("c"));
    dialog.accept();
    QCOMPARE(dialog.SearchTextHistory(), QStringLiteral("c\r\na\r\nb"));
    // After twelve more additions the list is cut to MaxHistory entries, with the newest, "11",
    // first.
    for (int i = 0; i < 12; ++i)
        TTextSearchDialog::addToHistory(dialog.cbSearchText, QString::number(i));
    QCOMPARE(dialog.SearchTextHistory().split(QStringLiteral("\r\n")).size(), TTextSearchDialog::MaxHistory);
    QVERIFY(dialog.SearchTextHistory().startsWith(QStringLiteral("11\r\n10\r\n")));
    TTextReplaceDialog replace;
    replace.SetReplaceText(QStringLiteral("new"));
    replace.SetSearchText(QStringLiteral("old"));
    replace.accept();
    // The replace history gets only the replace text, since the replace field's history was empty
    // before.
    QCOMPARE(replace.ReplaceTextHistory(), QStringLiteral("new"));
    QCOMPARE(replace.windowTitle(), QStringLiteral("Replace text"));
}

void EditorSearchTest::proposedSearchText()
{
    FEditor->setText(QStringLiteral("alpha beta\ngamma delta\n"));
    FEditor->setSelection(0, 6, 0, 10);
    QCOMPARE(FSearch->proposedSearchText(), QStringLiteral("beta"));
    FEditor->setSelection(0, 6, 1, 3); // two lines: the word at the caret
    QCOMPARE(FSearch->proposedSearchText(), QStringLiteral("gamma"));
}

// Find next and Find previous stay off until a search text exists. Replace depends only on whether
// the editor can be edited.
void EditorSearchTest::findNextIsEnabledOnceATextWasEntered()
{
    FEditor->setText(QStringLiteral("one two one"));
    QAction next, prev, replace;
    FSearch->setActions(&next, &prev, &replace);
    QVERIFY(!next.isEnabled() && !prev.isEnabled());
    QVERIFY(replace.isEnabled());
    FAnswers.search = [](TTextSearchDialog &dialog) {
        dialog.SetSearchText(QStringLiteral("one"));
        dialog.accept();
        return int(QDialog::Accepted);
    };
    FSearch->ShowSearchReplaceDialog(false);
    QVERIFY(next.isEnabled() && prev.isEnabled());
    QCOMPARE(FEditor->selectedText(), QStringLiteral("one"));
    // After a search from the dialog, later searches go on from the caret instead of covering the
    // whole text.
    QVERIFY(FSearch->fSearchFromCaret);
    QCOMPARE(FSearch->state.searchHistory, QStringLiteral("one"));
    // A read-only editor turns Replace off, but only once updateActions runs again.
    FEditor->setReadOnly(true);
    FSearch->updateActions();
    QVERIFY(!replace.isEnabled());
}

// The first search covers the whole text; later ones go on from the caret.
void EditorSearchTest::findForwardBackwardAndNotFound()
{
    // The words start at columns 0 ("Tag"), 4 ("tag"), 8 ("TAG") and 12 ("tagged"). Although the
    // caret is at 10, the first case-sensitive search covers the whole text and finds column 4.
    FEditor->setText(QStringLiteral("Tag tag TAG tagged"));
    FSearch->state.searchText = QStringLiteral("tag");
    FSearch->state.caseSensitive = true;
    FEditor->setCursorPosition(0, 10);
    QCOMPARE(FSearch->DoSearchReplaceText(false, false), 1);
    int lineFrom, from, lineTo, to;
    FEditor->getSelection(&lineFrom, &from, &lineTo, &to);
    QCOMPARE(from, 4);
    // From the caret after column 7, the next case-sensitive match is the "tag" inside "tagged",
    // at 12, since whole words are off. Searching back returns to 4.
    FSearch->fSearchFromCaret = true;
    FSearch->actSearchNextExecute();
    FEditor->getSelection(&lineFrom, &from, &lineTo, &to);
    QCOMPARE(from, 12);
    FSearch->actSearchPrevExecute();
    FEditor->getSelection(&lineFrom, &from, &lineTo, &to);
    QCOMPARE(from, 4);
    // Searching backwards from column 4 for the whole word "tagged" finds nothing, because its
    // only match lies after the caret. This produces exactly one status message.
    FSearch->state.wholeWords = true;
    FSearch->state.searchText = QStringLiteral("tagged");
    FSearch->state.caseSensitive = false;
    FSearch->actSearchPrevExecute();
    QCOMPARE(FStatus, QStringList{"tagged not found in file."});
    QVERIFY(!FEditor->hasSelectedText());
    FEditor->getCursorPosition(&lineFrom, &from);
    QCOMPARE(from, 4); // collapsed to the selection's start when searching backwards
}

void EditorSearchTest::replaceAsksForEachMatch()
{
    FEditor->setText(QStringLiteral("a x a x a x a"));
    FSearch->state.searchText = QStringLiteral("x");
    FSearch->state.replaceText = QStringLiteral("yy");
    // With the answers No, Yes and Yes to all, the first "x" stays, the second and third become
    // "yy", and the fourth is replaced without a question. All four matches count in the result.
    QList<int> answers = {TConfirmReplaceDialog::mrNo, TConfirmReplaceDialog::mrYes, TConfirmReplaceDialog::mrYesToAll};
    FEditor->setText(QStringLiteral("a x a x a x a x a"));
    int asked = 0;
    FAnswers.confirm = [&](const QString &text, const QRect &) {
        ++asked;
        // A question about any text other than "x" would answer 0, which none of the expected
        // answers use.
        return text == QStringLiteral("x") ? answers.takeFirst() : 0;
    };
    QCOMPARE(FSearch->DoSearchReplaceText(true, false), 4);
    QCOMPARE(FEditor->text(), QStringLiteral("a x a yy a yy a yy a"));
    QCOMPARE(asked, 3); // not after "Yes to all"
    // Cancel stops at once
    FEditor->setText(QStringLiteral("x x"));
    // Cancel at the first match ends the replace before anything changes.
    FAnswers.confirm = [](const QString &, const QRect &) { return int(TConfirmReplaceDialog::mrCancel); };
    FSearch->DoSearchReplaceText(true, false);
    QCOMPARE(FEditor->text(), QStringLiteral("x x"));
    // backwards from the end, all at once
    FAnswers.confirm = [](const QString &, const QRect &) { return int(TConfirmReplaceDialog::mrYesToAll); };
    // The second argument searches backwards. Starting from where the previous run left the caret,
    // both matches are still found and replaced.
    QCOMPARE(FSearch->DoSearchReplaceText(true, true), 2);
    QCOMPARE(FEditor->text(), QStringLiteral("yy yy"));
}

// With equal search and replace texts, both matches are counted, but no question is asked, no
// status message is sent and the text stays the same.
void EditorSearchTest::replaceWithEqualTextsAsksNothing()
{
    FEditor->setText(QStringLiteral("x x"));
    FSearch->state.searchText = QStringLiteral("x");
    FSearch->state.replaceText = QStringLiteral("x");
    bool asked = false;
    FAnswers.confirm = [&](const QString &, const QRect &) {
        asked = true;
        return int(TConfirmReplaceDialog::mrYes);
    };
    QCOMPARE(FSearch->DoSearchReplaceText(true, false), 2);
    QVERIFY(!asked);
    QVERIFY(FStatus.isEmpty());
    QCOMPARE(FEditor->text(), QStringLiteral("x x"));
}

// The first handler records where the dialog opened, moves it to (120, 130) and cancels. The
// second call must open the dialog at that spot.
void EditorSearchTest::dialogReturnsWhereItWasClosed()
{
    QPoint shownAt(-1, -1);
    FAnswers.search = [&](TTextSearchDialog &dialog) {
        shownAt = dialog.pos();
        dialog.move(120, 130);
        return int(QDialog::Rejected);
    };
    FSearch->ShowSearchReplaceDialog(true);
    // The first one opens centred (without a main window, on the screen), inside the screen.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY(screen.contains(shownAt));
    // (0, 0) would mean the dialog was never placed, rather than centred.
    QVERIFY(shownAt != QPoint(0, 0));
    FSearch->ShowSearchReplaceDialog(false);
    QCOMPARE(shownAt, QPoint(120, 130));
    QVERIFY(FSearch->state.searchText.isEmpty()); // Cancel keeps nothing
}

// Typing "x3" must leave the caret at line index 2, column 0, so only the digit is taken and line
// numbers count from 1. An empty form cannot be accepted: accept then yields Rejected.
void EditorSearchTest::gotoLine()
{
    FEditor->setText(QStringLiteral("a\nbb\ncc\n"));
    FEditor->setCursorPosition(0, 1);
    FAnswers.gotoForm = [](QDialog &form) {
        auto &gotoForm = static_cast<TGotoLineForm &>(form);
        QTest::keyClicks(gotoForm.lineNumber, QStringLiteral("x3"));
        gotoForm.accept();
        return gotoForm.result();
    };
    FSearch->actGotoLineExecute(nullptr);
    int line, index;
    FEditor->getCursorPosition(&line, &index);
    QCOMPARE(line, 2);
    QCOMPARE(index, 0);
    TGotoLineForm empty;
    empty.accept();
    QCOMPARE(empty.result(), int(QDialog::Rejected));
}

QTEST_MAIN(EditorSearchTest)
#include "editorsearch_test.moc"
