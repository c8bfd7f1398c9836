// The editor's completion list: entries from the catalogue, matching and
// replacing the typed word.
#include "app/editor/completionlist.h"
#include "commanditems.h"

#include <QHeaderView>
#include <QLabel>
#include <QTest>
#include <QTreeWidget>
#include <Qsci/qsciscintilla.h>

// Each slot gets a fresh language context from init and loses it in cleanup, so commands added in
// one test never show up in another.
class CompletionListTest : public QObject {
    Q_OBJECT
private slots:
    void init() { context = std::make_unique<TLanguageContext>(); }
    void cleanup() { context.reset(); }
    void completionListEntries();
    void completionReplacesTheTypedWord();
    void listShowsTheCommandsInColumns();

private:
    std::unique_ptr<TLanguageContext> context;
};

void CompletionListTest::completionListEntries()
{
    // Beta is added before Alpha, yet Alpha comes first below; "Wait" follows "beta" even though
    // 'W' sorts before 'b' in ASCII, so the order ignores case.
    command(*context, "Beta", "G", "beta", {}, "second");
    command(*context, "Alpha", "G", "Alpha", {}, "first");
    // The command with group "-" gets no entry in either list.
    command(*context, "Hidden", "-", "Hidden");
    auto withDefault = std::make_unique<TCommandItem>();
    withDefault->SetName("Wait");
    withDefault->SetSyntaxString("'Wait' '(' ms:NUMBER ')' ';'");
    // Both defaults name the same parameter in different case; the insert text below uses 100, not
    // 5.
    withDefault->DefaultValues = {"ms=100", "MS=5"};
    context->ScriptItems().Add(std::move(withDefault));

    QsciScintilla editor;
    TCompletionList list(context->Language(), &editor);
    list.buildCompletionList();
    // Each entry holds the key word in bold, an empty middle column and the description; Wait has
    // no description, so its entry ends in two spaces.
    QCOMPARE(list.ItemList,
             (QStringList{"\\style{+B}Alpha \\column{} \\column{}\\style{-B} first ",
                          "\\style{+B}beta \\column{} \\column{}\\style{-B} second ",
                          "\\style{+B}Wait \\column{} \\column{}\\style{-B}  "}));
    // Insert text is the syntax's tokens, each followed by a space, with parameters replaced by
    // their default values.
    QCOMPARE(list.InsertList, (QStringList{"Alpha ; ", "beta ; ", "Wait ( 100 ) ; "}));
    // keywordOf takes the key word back out of the styled entry, dropping the style markup.
    QCOMPARE(TCompletionList::keywordOf(list.ItemList[1]), QStringLiteral("beta"));
    QCOMPARE(TCompletionList::columnsOf(list.ItemList[0]),
             (QList<TCompletionColumn>{{"Alpha", true}, {"", false}, {"first", false}}));
    // "B" finds only "beta" at index 1, so matching ignores case; an empty word matches all three
    // entries.
    QCOMPARE(list.matching(QStringLiteral("B")), QList<int>{1});
    QCOMPARE(list.matching(QString()).size(), 3);
}

void CompletionListTest::completionReplacesTheTypedWord()
{
    command(*context, "Alpha", "G", "Alpha");
    QsciScintilla editor;
    TCompletionList list(context->Language(), &editor);
    list.buildCompletionList();
    editor.setText(QStringLiteral("x al"));
    editor.setCursorPosition(0, 4);
    // The typed word is the run of letters just before the caret at column 4, here "al".
    QCOMPARE(list.typedWord(), QStringLiteral("al"));
    list.insertEntry(0);
    // Inserting an entry replaces the typed word, so "al" becomes "Alpha ; " rather than being
    // kept in front of it.
    QCOMPARE(editor.text(), QStringLiteral("x Alpha ; "));
}

// Ctrl+Space opens the list "Commands" below the caret: columns 100 pixels
// apart, the key word bold in the first, the description in the third, not
// cut short. Typing narrows it, Escape closes it, Enter inserts the chosen entry.
void CompletionListTest::listShowsTheCommandsInColumns()
{
    command(*context, "Alpha", "G", "Alpha", {}, "first");
    command(*context, "Beta", "G", "beta", {}, "second");
    command(*context, "Bravo", "G", "Bravo", {}, "third, longer than a column");
    QsciScintilla editor;
    TCompletionList list(context->Language(), &editor);
    list.buildCompletionList();
    editor.setText(QStringLiteral("x "));
    editor.setCursorPosition(0, 2);
    editor.show();
    editor.activateWindow();
    QTRY_VERIFY(editor.hasFocus());

    QTest::keyClick(&editor, Qt::Key_Space, Qt::ControlModifier);
    QVERIFY(list.popup()->isVisible());
    // The popup is 450 pixels wide, and its first three columns start at 0, 100 and 200.
    QCOMPARE(list.popup()->width(), 450);
    QCOMPARE(list.title()->text(), QStringLiteral("Commands"));
    QTreeWidget *rows = list.list();
    QCOMPARE(rows->columnCount(), 4);
    for (int column = 0; column < 3; ++column)
        QCOMPARE(rows->header()->sectionPosition(column), 100 * column);
    QCOMPARE(rows->topLevelItemCount(), 3);
    const QString longest = rows->topLevelItem(2)->text(2);
    // The description column must be at least as wide as its longest text, so the long Bravo
    // description is not cut short.
    QVERIFY(rows->columnWidth(2) >= QFontMetrics(rows->font()).horizontalAdvance(longest));
    const QTreeWidgetItem *first = rows->topLevelItem(0);
    QCOMPARE(first->text(0), QStringLiteral("Alpha"));
    QVERIFY(first->font(0).bold());
    QCOMPARE(first->text(2), QStringLiteral("first"));
    QVERIFY(!first->font(2).bold());
    // The list is drawn on the tool tip background colour.
    QCOMPARE(rows->palette().color(QPalette::Base), rows->palette().color(QPalette::ToolTipBase));

    QTest::keyClick(&editor, Qt::Key_B);
    // "b" leaves beta and Bravo; adding "r" leaves Bravo alone.
    QTRY_COMPARE(rows->topLevelItemCount(), 2);
    QTest::keyClick(&editor, Qt::Key_R);
    QTRY_COMPARE(rows->topLevelItemCount(), 1);
    QCOMPARE(rows->topLevelItem(0)->text(0), QStringLiteral("Bravo"));
    QTest::keyClick(&editor, Qt::Key_Return);
    QVERIFY(!list.popup()->isVisible());
    // Enter closes the popup and replaces the typed "br" with Bravo's insert text.
    QCOMPARE(editor.text(), QStringLiteral("x Bravo ; "));

    QTest::keyClick(&editor, Qt::Key_Space, Qt::ControlModifier);
    QVERIFY(list.popup()->isVisible());
    QTest::keyClick(&editor, Qt::Key_Escape);
    QVERIFY(!list.popup()->isVisible());
    // Escape closes the list without changing the text.
    QCOMPARE(editor.text(), QStringLiteral("x Bravo ; "));
}

QTEST_MAIN(CompletionListTest)
#include "completionlist_test.moc"
