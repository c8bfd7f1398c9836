// Printing: the print document with its own highlighter, and export to PDF.
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <Qsci/qsciscintilla.h>

#include "app/editor/editorprinting.h"
#include "app/editor/scriptlexer.h"
#include "app/editor/scriptprinter.h"
#include "language/keywordlist.h"

// Each slot builds its own QsciScintilla and TEditorPrinting from an empty TKeywordList and a null
// third argument, so no state is carried between test cases.
class EditorPrintingTest : public QObject {
    Q_OBJECT
private slots:
    void printDocumentUsesThePrintColours();
    void exportsAPdf();
    void printJobIsNamedAfterTheScript_data();
    void printJobIsNamedAfterTheScript();
};

// Checks that the print document is a copy of the editor's text, with a tab width of 8, and that
// it is styled by a highlighter of its own: fixed print colours, and Tahoma at 8 points on white
// paper.
void EditorPrintingTest::printDocumentUsesThePrintColours()
{
    QsciScintilla editor;
    editor.setText(QStringLiteral("Delay(100); // wait\n"));
    TKeywordList keywords;
    TEditorPrinting printing(keywords, &editor, nullptr);
    QsciScintilla *document = printing.printDocument();
    QCOMPARE(document->text(), editor.text());
    QCOMPARE(document->tabWidth(), 8);
    TScriptLexer *lexer = printing.printHighlighter();
    // The editor here has no lexer set, so this also proves that the print highlighter exists and
    // is not borrowed from the editor.
    QVERIFY(lexer != editor.lexer());
    QCOMPARE(lexer->color(TScriptLexer::sLineComment), QColor(0x00, 0xFF, 0x00));
    QCOMPARE(lexer->color(TScriptLexer::sKeyword), QColor(Qt::red));
    QCOMPARE(lexer->color(TScriptLexer::sNumber), QColor(Qt::blue));
    QCOMPARE(lexer->color(TScriptLexer::sString), QColor(0x80, 0x00, 0x00));
    QCOMPARE(lexer->color(TScriptLexer::sSymbol), QColor(0x80, 0x00, 0x80));
    QCOMPARE(lexer->paper(TScriptLexer::sDefault), QColor(Qt::white));
    QCOMPARE(lexer->font(TScriptLexer::sDefault).family(), QStringLiteral("Tahoma"));
    QCOMPARE(lexer->font(TScriptLexer::sDefault).pointSize(), 8);
    // A new print job asks for a single copy.
    QCOMPARE(printing.printer().copyCount(), 1);
}

// Exports 200 numbered lines to a PDF in a temporary folder, then checks that export fails when
// the target folder is missing.
void EditorPrintingTest::exportsAPdf()
{
    QTemporaryDir dir;
    QsciScintilla editor;
    QString text;
    for (int i = 0; i < 200; ++i)
        text += QStringLiteral("Delay(%1);\n").arg(i);
    editor.setText(text);
    TKeywordList keywords;
    TEditorPrinting printing(keywords, &editor, nullptr);
    const QString file = dir.filePath(QStringLiteral("script.pdf"));
    QVERIFY(printing.exportToPdf(file, QStringLiteral("script.oss")));
    QFile pdf(file);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    // Every PDF file begins with the "%PDF-" header, so reading five bytes shows that a real,
    // non-empty PDF was written.
    QVERIFY(pdf.read(5) == "%PDF-");
    // The path runs through folders that were never created, so the export must report failure.
    // The empty second argument stands for a script without a file name.
    QVERIFY(!printing.exportToPdf(dir.filePath(QStringLiteral("no/such/dir/x.pdf")), QString()));
}

// The rows cover a slash path, a backslash path and an unnamed text. The Windows row expects
// "counter.oss", so backslashes must split the name even on this platform. An empty file name
// gives an empty job name.
void EditorPrintingTest::printJobIsNamedAfterTheScript_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("jobName");
    QTest::newRow("script") << "/home/user/Scripts/counter.oss" << "counter.oss";
    QTest::newRow("windows path") << "C:\\Scripts\\counter.oss" << "counter.oss";
    QTest::newRow("unnamed text") << "" << "";
}

// The print dialog proposes "<job name without extension>.pdf" in the user's
// folder: the job name is the script's file name, never the caption with the
// script's folder in it (a file in a folder that does not exist).
void EditorPrintingTest::printJobIsNamedAfterTheScript()
{
    QFETCH(QString, fileName);
    QFETCH(QString, jobName);
    QsciScintilla editor;
    editor.setText(QStringLiteral("Delay(100);"));
    TKeywordList keywords;
    TEditorPrinting printing(keywords, &editor, nullptr);
    // actPrintExecute opens a modal window and blocks. The zero-delay timer fires inside that
    // modal loop and rejects the window, so the test can go on. If the modal widget is not a
    // QDialog, it is left alone.
    QTimer::singleShot(0, [] {
        if (auto *preview = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            preview->reject();
    });
    // The caption holds the whole path, but the job name must be only the file name. The printer's
    // title keeps the caption unchanged.
    printing.actPrintExecute(QStringLiteral("Veltrix - ") + fileName, fileName);
    QCOMPARE(printing.printer().docName(), jobName);
    QCOMPARE(printing.printer().title, QStringLiteral("Veltrix - ") + fileName);
}

QTEST_MAIN(EditorPrintingTest)
#include "editorprinting_test.moc"
