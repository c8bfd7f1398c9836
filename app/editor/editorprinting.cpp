// Printing the script with the print highlighter's colours.
#include "app/editor/editorprinting.h"

#include <QFile>
#include <QPageSetupDialog>
#include <QPrintPreviewDialog>
#include <Qsci/qsciscintilla.h>

#include "app/common/cp1252.h"
#include "app/editor/scriptlexer.h"
#include "app/editor/scriptprinter.h"
#include "language/keywordlist.h"

namespace {

// The print highlighter's colours by style of the script highlighter.
const struct {
    int style;
    QColor color;
} PrintColors[] = {
    {TScriptLexer::sBraceComment, QColor(0x00, 0xFF, 0x00)}, // comments lime
    {TScriptLexer::sParenComment, QColor(0x00, 0xFF, 0x00)},
    {TScriptLexer::sSlashComment, QColor(0x00, 0xFF, 0x00)},
    {TScriptLexer::sLineComment, QColor(0x00, 0xFF, 0x00)},
    {TScriptLexer::sKeyword, QColor(0xFF, 0x00, 0x00)},      // key words red
    {TScriptLexer::sNumber, QColor(0x00, 0x00, 0xFF)},       // numbers blue
    {TScriptLexer::sString, QColor(0x80, 0x00, 0x00)},       // strings and characters maroon
    {TScriptLexer::sSymbol, QColor(0x80, 0x00, 0x80)},       // symbols purple
    {TScriptLexer::sDefault, QColor(Qt::black)},
    {TScriptLexer::sIdentifier, QColor(Qt::black)},
    {TScriptLexer::sPreprocessor, QColor(Qt::black)},
};

} // namespace

// The one preview printer is made here and kept for the object's life, so settings from the
// printer options stay for later previews.
TEditorPrinting::TEditorPrinting(const TKeywordList &keywords, QsciScintilla *editor, QWidget *dialogParent,
                                 QObject *parent)
    : QObject(parent), FKeywords(keywords), FEditor(editor), FDialogParent(dialogParent),
      FPrinter(std::make_unique<TScriptPrinter>())
{
}

TEditorPrinting::~TEditorPrinting()
{
    // The hidden document has no parent, so it is deleted here; its highlighter is its child and
    // goes with it.
    delete FDocument;
}

QsciScintilla *TEditorPrinting::printDocument()
{
    // Built on the first call only; later calls reuse the document and highlighter and only
    // refresh words and text.
    if (!FDocument) {
        FDocument = new QsciScintilla;
        FDocument->setUtf8(true);
        FLexer = new TScriptLexer(FDocument);
        QFont font(QStringLiteral("Tahoma"));
        font.setPointSize(8);
        FLexer->setDefaultFont(font);
        FLexer->setDefaultPaper(Qt::white);
        // Every listed style gets the same 8 point font and white paper, so only the colours tell
        // the styles apart.
        for (const auto &entry : PrintColors) {
            FLexer->setFont(font, entry.style);
            FLexer->setPaper(Qt::white, entry.style);
            FLexer->setColor(entry.color, entry.style);
        }
        FDocument->setLexer(FLexer);
        FDocument->setTabWidth(8);
        // Margins 0 and 1 are set to zero width, so no margin is printed beside the text.
        FDocument->setMarginWidth(0, 0);
        FDocument->setMarginWidth(1, 0);
    }
    // The key words are read again on every call, so changes to the keyword list since the last
    // print show up.
    QStringList words;
    for (const std::string &word : FKeywords.words())
        words.append(Cp1252ToUnicode(word));
    FLexer->setKeywords(words);
    FDocument->setText(FEditor->text());
    // Styles the whole text (0 to -1, the end) at once, since the hidden document is never painted
    // and would not be styled otherwise.
    FDocument->SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0, -1);
    return FDocument;
}

bool TEditorPrinting::printTo(QPrinter *printer)
{
    // Only a TScriptPrinter can lay out a range; any other printer prints nothing and gives false.
    auto *scriptPrinter = dynamic_cast<TScriptPrinter *>(printer);
    return scriptPrinter && scriptPrinter->printRange(printDocument());
}

// The print dialog makes its PDF proposal from the job's name, in the user's
// folder; a name with a folder in it (the caption holds the script's path)
// would propose a file in a folder that does not exist.
void TEditorPrinting::actPrintExecute(const QString &title, const QString &fileName)
{
    FPrinter->title = title;
    // Either separator counts; with none, slash is -1 and mid(0) keeps the whole name, for example
    // "C:\a\b.txt" gives "b.txt".
    const qsizetype slash = qMax(fileName.lastIndexOf(QLatin1Char('/')), fileName.lastIndexOf(QLatin1Char('\\')));
    FPrinter->setDocName(fileName.mid(slash + 1));
    QPrintPreviewDialog preview(FPrinter.get(), FDialogParent);
    preview.setWindowTitle(QStringLiteral("Print Preview"));
    // Each repaint of the preview (opening, zoom, page setup within it) lays the text out again
    // through printTo; the result is not used here.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter *printer) { printTo(printer); });
    preview.setWindowState(Qt::WindowMaximized);
    preview.exec();
}

void TEditorPrinting::actPrinterOptionsExecute()
{
    QPageSetupDialog dialog(FPrinter.get(), FDialogParent);
    dialog.exec();
    // Runs whether the dialog was accepted or cancelled, so the printer's own settings are taken
    // over in both cases.
    FPrinter->applyPrintSettings();
}

bool TEditorPrinting::exportToPdf(const QString &fileName, const QString &title)
{
    // A printer of its own, so the PDF export leaves the preview printer's output format and file
    // name as they are.
    TScriptPrinter pdf;
    pdf.title = title;
    pdf.setDocName(title);
    pdf.setOutputFormat(QPrinter::PdfFormat);
    pdf.setOutputFileName(fileName);
    const bool printed = pdf.printRange(printDocument());
    // A successful layout is not enough: the file must also be on disk afterwards.
    return printed && QFile::exists(fileName);
}
