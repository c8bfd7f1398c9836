// The editor's completion list: entries from the catalogue, matching and
// replacing the typed word.
#include "commanditems.h"
#include "editor/completionlist.h"

#include <QTest>
#include <Qsci/qsciscintilla.h>

class CompletionListTest : public QObject {
    Q_OBJECT
private slots:
    void init() { context = std::make_unique<TLanguageContext>(); }
    void cleanup() { context.reset(); }
    void completionListEntries();
    void completionReplacesTheTypedWord();

private:
    std::unique_ptr<TLanguageContext> context;
};

void CompletionListTest::completionListEntries()
{
    command(*context, "Beta", "G", "beta", {}, "second");
    command(*context, "Alpha", "G", "Alpha", {}, "first");
    command(*context, "Hidden", "-", "Hidden");
    auto withDefault = std::make_unique<TCommandItem>();
    withDefault->SetName("Wait");
    withDefault->SetSyntaxString("'Wait' '(' ms:NUMBER ')' ';'");
    withDefault->DefaultValues = {"ms=100", "MS=5"};
    context->ScriptItems().Add(std::move(withDefault));

    QsciScintilla editor;
    TCompletionList list(context->Language(), &editor);
    list.buildCompletionList();
    QCOMPARE(list.ItemList,
             (QStringList{"\\style{+B}Alpha \\column{} \\column{}\\style{-B} first ",
                          "\\style{+B}beta \\column{} \\column{}\\style{-B} second ",
                          "\\style{+B}Wait \\column{} \\column{}\\style{-B}  "}));
    QCOMPARE(list.InsertList, (QStringList{"Alpha ; ", "beta ; ", "Wait ( 100 ) ; "}));
    QCOMPARE(TCompletionList::keywordOf(list.ItemList[1]), QStringLiteral("beta"));
    QCOMPARE(TCompletionList::displayText(list.ItemList[0]), QStringLiteral("Alpha first"));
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
    QCOMPARE(list.typedWord(), QStringLiteral("al"));
    list.insertEntry(0);
    QCOMPARE(editor.text(), QStringLiteral("x Alpha ; "));
}

QTEST_MAIN(CompletionListTest)
#include "completionlist_test.moc"
