// The completion list built from the catalogue's commands.
#include "app/editor/completionlist.h"

#include <QApplication>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QShortcut>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <Qsci/qsciscintilla.h>

#include <algorithm>

#include "app/common/cp1252.h"
#include "app/editor/editorcommands.h"
#include "language/language.h"

namespace {
constexpr int VisibleRows = 10;
const QString BoldOn = QStringLiteral("\\style{+B}");
const QString BoldOff = QStringLiteral("\\style{-B}");
const QString NextColumn = QStringLiteral("\\column{}");
} // namespace

// The list is a window of its own that never takes the focus: the user goes
// on typing into the editor, whose keys the list watches.
TCompletionList::TCompletionList(const TLanguage &language, QsciScintilla *editor, QObject *parent)
    : QObject(parent), FLanguage(language), FEditor(editor)
{
    // The shortcut fires only while the editor itself has the focus (WidgetShortcut), so
    // Ctrl+Space typed elsewhere never opens the list.
    auto *shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Space), editor);
    shortcut->setContext(Qt::WidgetShortcut);
    connect(shortcut, &QShortcut::activated, this, &TCompletionList::execute);
    // SCN_CHARADDED arrives after the character is in the text. After a ".", typedWord() is empty
    // because "." is no word character, so matching("") returns every entry and the whole list
    // opens.
    connect(editor, &QsciScintilla::SCN_CHARADDED, this, [this](int c) {
        if (c == '.')
            execute();
    });

    // The popup has no parent so it floats as a tool tip window over the editor without taking the
    // focus; for the same reason the destructor must delete it.
    FPopup = new QFrame(nullptr, Qt::ToolTip | Qt::FramelessWindowHint);
    FPopup->setObjectName(QStringLiteral("CompletionList"));
    FPopup->setAttribute(Qt::WA_ShowWithoutActivating);
    static_cast<QFrame *>(FPopup)->setFrameShape(QFrame::Box);
    FTitle = new QLabel(QString::fromLatin1(Title), FPopup);
    QFont titleFont = FTitle->font();
    titleFont.setBold(true);
    FTitle->setFont(titleFont);
    FList = new QTreeWidget(FPopup);
    FList->setColumnCount(Columns);
    FList->header()->hide();
    FList->header()->setStretchLastSection(false);
    for (int column = 0; column < Columns; ++column)
        FList->setColumnWidth(column, ColumnWidth);
    FList->setRootIsDecorated(false);
    // No focus for the list: every key stays with the editor, and the filter below moves the
    // selection for it.
    FList->setFocusPolicy(Qt::NoFocus);
    FList->setSelectionMode(QAbstractItemView::SingleSelection);
    FList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette palette = FList->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::ToolTipBase));
    palette.setColor(QPalette::Text, palette.color(QPalette::ToolTipText));
    FList->setPalette(palette);
    FPopup->setPalette(palette);
    auto *layout = new QVBoxLayout(FPopup);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(1);
    layout->addWidget(FTitle);
    layout->addWidget(FList);
    connect(FList, &QTreeWidget::itemDoubleClicked, this, &TCompletionList::complete);

    // Keys reach the editor, but mouse presses reach its viewport, so both are watched; a click in
    // the text closes the list.
    FEditor->installEventFilter(this);
    FEditor->viewport()->installEventFilter(this);
}

TCompletionList::~TCompletionList()
{
    delete FPopup;
}

// Bold key word, two empty columns, then the description in the third column.
void TCompletionList::buildCompletionList()
{
    // Both lists are rebuilt together because index i of ItemList and index i of InsertList must
    // name the same command.
    ItemList.clear();
    InsertList.clear();
    const TScriptItemList &catalogue = FLanguage.ScriptItems();
    for (int i = 0; i < catalogue.Count(); ++i) {
        const TBaseScriptItem *item = catalogue.GetItems(i);
        if (!dynamic_cast<const TCommandItem *>(item) || item->sCommandGroup == "-")
            continue;
        // For a keyword "Wait" with description "Pauses" this gives "\style{+B}Wait \column{}
        // \column{}\style{-B} Pauses ", which keywordOf and columnsOf take apart again.
        ItemList.append(QStringLiteral("\\style{+B}") + Cp1252ToUnicode(item->Keyword()) +
                        QStringLiteral(" \\column{} \\column{}\\style{-B} ") +
                        Cp1252ToUnicode(item->sShortDescription) + QStringLiteral(" "));
    }
    // Sorting comes before InsertList is filled, so the stable order of equal keys and the pairing
    // of indexes hold.
    std::stable_sort(ItemList.begin(), ItemList.end(), [](const QString &a, const QString &b) {
        return QString::localeAwareCompare(a.toLower(), b.toLower()) < 0;
    });
    for (const QString &entry : std::as_const(ItemList)) {
        QString text = QStringLiteral("// Template for command not found ");
        // The keyword is taken back out of the sorted entry and looked up again; when no command
        // is found or its text throws, the placeholder note is inserted instead.
        if (const TCommandItem *item = catalogue.FindItem(UnicodeToCp1252(keywordOf(entry)))) {
            try {
                text = Cp1252ToUnicode(TEditorCommands::defaultTextOf(FLanguage, *item));
            } catch (const std::exception &) {
                // a command whose text cannot be built keeps the note
            }
        }
        InsertList.append(text);
    }
}

QString TCompletionList::keywordOf(const QString &formattedItem)
{
    // For the entry "\style{+B}Wait ..." the "}" is at 9 and the first blank at 14, so mid(10, 4)
    // gives "Wait". Without a "}", or with a blank before it, the result is empty.
    const int brace = formattedItem.indexOf(QLatin1Char('}'));
    const int blank = formattedItem.indexOf(QLatin1Char(' '));
    if (brace < 0 || blank <= brace)
        return {};
    return formattedItem.mid(brace + 1, blank - brace - 1);
}

// A column is bold when bold is on where its text begins.
QList<TCompletionColumn> TCompletionList::columnsOf(const QString &formattedItem)
{
    QList<TCompletionColumn> columns;
    // Bold is declared outside the loop so it carries from one column into the next until a marker
    // switches it.
    bool bold = false;
    for (const QString &part : formattedItem.split(NextColumn)) {
        TCompletionColumn column;
        bool started = false;
        for (int i = 0; i < part.size();) {
            if (part.mid(i, BoldOn.size()) == BoldOn || part.mid(i, BoldOff.size()) == BoldOff) {
                bold = part.mid(i, BoldOn.size()) == BoldOn;
                // BoldOn and BoldOff have the same length, so this skip suits either marker.
                i += static_cast<int>(BoldOn.size());
                continue;
            }
            // A column takes the bold state at its first non-blank character. The example entry
            // splits into "Wait" (bold), "" (not bold) and "Pauses" (not bold, since "\style{-B}"
            // comes before its text).
            if (!started && !part[i].isSpace()) {
                started = true;
                column.bold = bold;
            }
            column.text += part[i++];
        }
        column.text = column.text.trimmed();
        columns.append(column);
    }
    return columns;
}

QList<int> TCompletionList::matching(const QString &typed) const
{
    QList<int> result;
    for (int i = 0; i < ItemList.size(); ++i)
        if (keywordOf(ItemList[i]).startsWith(typed, Qt::CaseInsensitive))
            result.append(i);
    return result;
}

// The scan goes back from the caret over letters, digits and "_" only; for "x = Wa|" it returns
// "Wa".
QString TCompletionList::typedWord() const
{
    int line = 0, index = 0;
    FEditor->getCursorPosition(&line, &index);
    const QString text = FEditor->text(line).left(index);
    int start = text.size();
    while (start > 0 && (text[start - 1].isLetterOrNumber() || text[start - 1] == QLatin1Char('_')))
        --start;
    return text.mid(start);
}

void TCompletionList::execute()
{
    // FShown maps each list row to its ItemList index; complete() reads the chosen entry through
    // it.
    FShown = matching(typedWord());
    if (FShown.isEmpty()) {
        close();
        return;
    }
    FList->clear();
    // lastUsed is the rightmost column holding text in any row. For entries built by
    // buildCompletionList it is 2.
    int lastUsed = 0;
    for (int index : std::as_const(FShown)) {
        auto *row = new QTreeWidgetItem(FList);
        const QList<TCompletionColumn> columns = columnsOf(ItemList[index]);
        for (int column = 0; column < std::min<int>(Columns, static_cast<int>(columns.size())); ++column) {
            row->setText(column, columns[column].text);
            QFont font = FList->font();
            font.setBold(columns[column].bold);
            row->setFont(column, font);
            if (!columns[column].text.isEmpty())
                lastUsed = std::max(lastUsed, column);
        }
    }
    // The first row is selected at once, so Enter or Tab completes without any arrow key.
    FList->setCurrentItem(FList->topLevelItem(0));

    // Below the caret's line, kept on the screen.
    int line = 0, index = 0;
    FEditor->getCursorPosition(&line, &index);
    const long position = FEditor->positionFromLineIndex(line, index);
    const int x = static_cast<int>(FEditor->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, position));
    const int y = static_cast<int>(FEditor->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, position));
    const int lineHeight = static_cast<int>(FEditor->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, line));
    const int rowHeight = std::max(FList->sizeHintForRow(0), FList->fontMetrics().height());
    // The height is the title, at most VisibleRows rows and 12 pixels of frame. With a title of
    // 18, rows of 16 and 30 matches: 18 + 16 * 10 + 12 = 190.
    const int height = FTitle->sizeHint().height() + rowHeight * std::min<int>(VisibleRows, FShown.size()) + 12;
    QPoint at = FEditor->viewport()->mapToGlobal(QPoint(x, y + lineHeight));
    if (const QScreen *screen = FEditor->screen()) {
        const QRect free = screen->availableGeometry();
        // std::clamp needs its low bound at or below its high bound. The std::max keeps that true
        // on a screen narrower than Width, where the popup then starts at the left edge.
        at.setX(std::clamp(at.x(), free.left(), std::max(free.left(), free.right() - Width)));
        // When there is no room below the line, the popup goes above the line instead, but never
        // above the screen's top.
        if (at.y() + height > free.bottom())
            at.setY(std::max(free.top(), at.y() - lineHeight - height));
    }
    FPopup->setGeometry(at.x(), at.y(), Width, height);
    FPopup->show();
    // The columns start 100 pixels apart; the text of the last one in use
    // runs on to the list's edge instead of being cut at its width.
    FPopup->layout()->activate();
    for (int column = 0; column < Columns; ++column) {
        FList->setColumnHidden(column, column > lastUsed);
        FList->setColumnWidth(column, ColumnWidth);
    }
    // With lastUsed 2 and a viewport 430 pixels wide, the third column gets 430 - 200 = 230
    // pixels, and never less than 100.
    FList->setColumnWidth(lastUsed, std::max(ColumnWidth, FList->viewport()->width() - lastUsed * ColumnWidth));
}

void TCompletionList::insertEntry(int index)
{
    // An index of -1 (complete() without a current row) or past the list inserts nothing.
    if (index < 0 || index >= InsertList.size())
        return;
    int line = 0, column = 0;
    FEditor->getCursorPosition(&line, &column);
    const int typed = static_cast<int>(typedWord().size());
    // The typed word is selected and then replaced; when that word is empty, the text goes in at
    // the caret.
    FEditor->setSelection(line, column - typed, line, column);
    FEditor->replaceSelectedText(InsertList[index]);
}

void TCompletionList::complete()
{
    const int row = FList->indexOfTopLevelItem(FList->currentItem());
    // The entry is read before close(), which empties FShown.
    const int entry = row >= 0 && row < FShown.size() ? FShown[row] : -1;
    close();
    insertEntry(entry);
}

void TCompletionList::close()
{
    FPopup->hide();
    FShown.clear();
}

// While the list is open the editor's keys move in it, complete or close it;
// any other key goes to the editor and the list follows the typed word.
bool TCompletionList::eventFilter(QObject *watched, QEvent *event)
{
    // While the list is hidden the filter passes everything through untouched.
    if (!FPopup->isVisible())
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        if (watched != FEditor)
            break;
        const auto *key = static_cast<QKeyEvent *>(event);
        const int rows = FList->topLevelItemCount();
        const int current = FList->indexOfTopLevelItem(FList->currentItem());
        // The row is clamped into 0..rows-1; rows is at least 1 here, because execute() closes the
        // list when nothing matches.
        const auto moveTo = [this, rows](int row) {
            FList->setCurrentItem(FList->topLevelItem(std::clamp(row, 0, rows - 1)));
            return true;
        };
        switch (key->key()) {
        case Qt::Key_Up: return moveTo(current - 1);
        case Qt::Key_Down: return moveTo(current + 1);
        case Qt::Key_PageUp: return moveTo(current - VisibleRows);
        case Qt::Key_PageDown: return moveTo(current + VisibleRows);
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Tab:
            complete();
            return true;
        case Qt::Key_Escape:
            close();
            return true;
        default:
            break;
        }
        const QString text = key->text();
        // The key is not eaten: the entry goes in and then the editor types the character. A "."
        // after it fires SCN_CHARADDED, which opens the list again.
        if (text.size() == 1 && QString::fromLatin1(EndCharacters).contains(text[0])) {
            // The entry goes in, then the editor adds the character itself.
            complete();
            break;
        }
        // Queued so that execute() runs after the editor has applied the key and sees the new
        // typed word. Other keys without text, such as Home, leave the list as it is.
        if (!text.isEmpty() || key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete ||
            key->key() == Qt::Key_Left || key->key() == Qt::Key_Right)
            QMetaObject::invokeMethod(this, &TCompletionList::execute, Qt::QueuedConnection);
        break;
    }
    // A click, a lost focus or a hidden editor or viewport closes the list. The event itself still
    // goes on to the editor.
    case QEvent::MouseButtonPress:
    case QEvent::FocusOut:
    case QEvent::Hide:
        close();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
