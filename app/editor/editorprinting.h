#pragma once
// Print preview, printer options and export to PDF of the script editor's text,
// printed with a highlighter of its own on white paper.
#include <QObject>
#include <QString>

#include <memory>

class QPrinter;
class QWidget;
class QsciScintilla;
class TKeywordList;
class TScriptLexer;
class TScriptPrinter;

class TEditorPrinting : public QObject {
    Q_OBJECT
public:
    // Printing with the key words of the language's highlighter.
    TEditorPrinting(const TKeywordList &keywords, QsciScintilla *editor, QWidget *dialogParent,
                    QObject *parent = nullptr);
    ~TEditorPrinting() override;

    // Print preview (Ctrl+P): the editor's text under the title (the main
    // window's caption). The print job is named after the script's file (none
    // for an unnamed text); the print dialog proposes a PDF file of that name.
    void actPrintExecute(const QString &title, const QString &fileName = QString());
    // Printer options: the system's printer set-up dialog.
    void actPrinterOptionsExecute();
    // Writes the pages as a PDF file; false when the file cannot be written.
    bool exportToPdf(const QString &fileName, const QString &title);

    // Lays the editor's current text out on the printer; false when nothing was printed.
    bool printTo(QPrinter *printer);
    // The hidden document that is printed: the editor's text, the print highlighter, tab width 8.
    [[nodiscard]] QsciScintilla *printDocument();
    [[nodiscard]] TScriptPrinter &printer() { return *FPrinter; }
    [[nodiscard]] TScriptLexer *printHighlighter() const { return FLexer; }

private:
    const TKeywordList &FKeywords;
    QsciScintilla *FEditor;
    QWidget *FDialogParent;
    std::unique_ptr<TScriptPrinter> FPrinter;
    QsciScintilla *FDocument = nullptr;
    TScriptLexer *FLexer = nullptr;
};
