// Command insertion, context help look-up and click counting of the script editor.
#include "app/editor/editorcommands.h"

#include <QMouseEvent>
#include <Qsci/qsciscintilla.h>

#include "app/common/cp1252.h"
#include "app/language/cmdtreeform.h"
#include "compiler/compiler.h"
#include "language/elementsymbols.h"
#include "pipeline/languagecontext.h"

TEditorCommands::TEditorCommands(TLanguageContext &context, QsciScintilla *editor, QObject *parent)
    : QObject(parent), FContext(context), FEditor(editor)
{
    FViewport = FEditor->viewport();
    FViewport->installEventFilter(this);
}

bool TEditorCommands::InsertCommand(const std::string &commandText)
{
    const TLanguage &language = FContext.Language();
    const TCommandItem *item = language.ScriptItems().FindItem(commandText);
    if (!item)
        return false;
    // Compiling the text alone only serves the dialog; for a command without
    // one it would turn the text's placeholders into other texts.
    if (item->sDialogName.empty()) {
        FEditor->replaceSelectedText(Cp1252ToUnicode(commandText) + QStringLiteral("\r\n"));
        return true;
    }
    // The command alone, with undeclared variables allowed and no progress window.
    TCompilation compilation(language);
    compileCommand(commandText, compilation);
    TElementSymbols symbols(compilation.SymbolTable(), compilation);
    if (!item->executeDialog(language, symbols, FDialogHost))
        return false;
    FEditor->replaceSelectedText(Cp1252ToUnicode(item->GetText(symbols)) + QStringLiteral("\r\n"));
    return true;
}

void TEditorCommands::compileCommand(const std::string &commandText, TCompilation &compilation)
{
    TCompiler compiler(compilation);
    compiler.ShowProgress = false;
    compiler.SetVariablesMustExist(false);
    compiler.run(commandText);
}

void TEditorCommands::insertItem(const TBaseScriptItem *item)
{
    if (!item)
        return;
    try {
        InsertCommand(defaultTextOf(FContext.Language(), *item));
    } catch (const std::exception &error) {
        emit stateText(QString::fromUtf8(error.what()));
    }
}

std::string TEditorCommands::defaultTextOf(const TLanguage &language, const TBaseScriptItem &item)
{
    TElementSymbols symbols(language);
    return item.DefaultText(symbols);
}

QString TEditorCommands::contextHelpURL(bool editorHasFocus, const TCmdTreeForm *tree) const
{
    if (!editorHasFocus)
        return tree ? tree->GetHelpURL() : QString();
    int line = 0, index = 0;
    FEditor->getCursorPosition(&line, &index);
    const auto lookUp = [this, line](int column) {
        if (column < 0)
            return QString();
        const QString word = FEditor->wordAtLineIndex(line, column);
        return Cp1252ToUnicode(FContext.ScriptItems().GetURL(UnicodeToCp1252(word)));
    };
    QString url = lookUp(index);
    if (url.isEmpty())
        url = lookUp(index - 1);
    return url;
}

// The click before this one on the same row (count 1) makes this one select the
// whole line; a click on another row starts counting again.
void TEditorCommands::TextEditorClick()
{
    const int c = clickCount;
    clickCount = c + 1;
    int row = 0, column = 0;
    FEditor->getCursorPosition(&row, &column);
    if (row != oldCaretY) {
        oldCaretY = row;
        clickCount = 0;
    } else if (c == 1) {
        QString text = FEditor->text(row);
        while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
            text.chop(1);
        FEditor->setSelection(row, 0, row, static_cast<int>(text.size()));
        clickCount = -1;
    } else {
        FEditor->setCursorPosition(row, column);
    }
    emit hintCloseRequested();
}

void TEditorCommands::TextEditorDblClick()
{
    clickCount += 2;
    if (!FDebugging)
        return;
    int row = 0, column = 0;
    FEditor->getCursorPosition(&row, &column);
    const long position = FEditor->positionFromLineIndex(row, column);
    const int x = static_cast<int>(FEditor->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, position));
    const int y = static_cast<int>(FEditor->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, position));
    const QPoint screen = FEditor->viewport()->mapToGlobal(QPoint(x, y)) + QPoint(10, 16);
    emit onlineVariableRequested(FEditor->wordAtLineIndex(row, column), screen);
}

// A press and a release at the same point of the text make a click; the
// double click comes on its own. Clicks on the margins (line numbers, glyphs)
// are the gutter's and do not count.
bool TEditorCommands::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    const bool isMouse = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
                         type == QEvent::MouseButtonDblClick;
    if (isMouse && watched == FViewport) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        int margins = 0;
        for (int margin = 0; margin < FEditor->margins(); ++margin)
            margins += FEditor->marginWidth(margin);
        if (mouse->position().x() < margins) {
            FPressed = false;
            return QObject::eventFilter(watched, event);
        }
        switch (type) {
        case QEvent::MouseButtonPress:
            if (mouse->button() == Qt::LeftButton) {
                FPressed = true;
                FPressPos = mouse->position().toPoint();
            }
            break;
        case QEvent::MouseButtonRelease:
            if (FPressed && mouse->button() == Qt::LeftButton &&
                (mouse->position().toPoint() - FPressPos).manhattanLength() < 3)
                // after the editor has placed the caret for this release
                QMetaObject::invokeMethod(this, &TEditorCommands::TextEditorClick, Qt::QueuedConnection);
            FPressed = false;
            break;
        case QEvent::MouseButtonDblClick:
            FPressed = false;
            if (mouse->button() == Qt::LeftButton)
                QMetaObject::invokeMethod(this, &TEditorCommands::TextEditorDblClick, Qt::QueuedConnection);
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}
