// The completion list built from the catalogue's commands.
#include "completionlist.h"

#include <QShortcut>
#include <Qsci/qsciscintilla.h>

#include <algorithm>

#include "common/cp1252.h"
#include "language/language.h"

TCompletionList::TCompletionList(TLanguage &language, QsciScintilla *editor, QObject *parent)
    : QObject(parent), FLanguage(language), FEditor(editor)
{
    auto *shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Space), editor);
    shortcut->setContext(Qt::WidgetShortcut);
    connect(shortcut, &QShortcut::activated, this, &TCompletionList::execute);
    connect(editor, &QsciScintilla::SCN_CHARADDED, this, [this](int c) {
        if (c == '.')
            execute();
    });
    connect(editor, &QsciScintilla::userListActivated, this, &TCompletionList::userListActivated);
    // Scintilla's list shows the entries in the order given; Enter, Tab and the end characters complete.
    editor->SendScintilla(QsciScintillaBase::SCI_AUTOCSETIGNORECASE, 1);
    editor->SendScintilla(QsciScintillaBase::SCI_AUTOCSTOPS, static_cast<unsigned long>(0), "()[]. ");
    editor->SendScintilla(QsciScintillaBase::SCI_AUTOCSETMAXWIDTH, 0);
}

// Bold key word, two empty columns, then the description in the fourth column.
void TCompletionList::buildCompletionList()
{
    ItemList.clear();
    InsertList.clear();
    TScriptItemList &catalogue = FLanguage.ScriptItems();
    for (int i = 0; i < catalogue.Count(); ++i) {
        TBaseScriptItem *item = catalogue.GetItems(i);
        if (!dynamic_cast<TCommandItem *>(item) || item->sCommandGroup == "-")
            continue;
        ItemList.append(QStringLiteral("\\style{+B}") + Cp1252ToUnicode(item->Keyword()) +
                        QStringLiteral(" \\column{} \\column{}\\style{-B} ") +
                        Cp1252ToUnicode(item->sShortDescription) + QStringLiteral(" "));
    }
    std::stable_sort(ItemList.begin(), ItemList.end(), [](const QString &a, const QString &b) {
        return QString::localeAwareCompare(a.toLower(), b.toLower()) < 0;
    });
    for (const QString &entry : std::as_const(ItemList)) {
        QString text = QStringLiteral("// Template for command not found ");
        if (TCommandItem *item = catalogue.FindItem(UnicodeToCp1252(keywordOf(entry)))) {
            try {
                text = Cp1252ToUnicode(item->DefaultText(FLanguage));
            } catch (const std::exception &) {
                // a command whose text cannot be built keeps the note
            }
        }
        InsertList.append(text);
    }
}

QString TCompletionList::keywordOf(const QString &formattedItem)
{
    const int brace = formattedItem.indexOf(QLatin1Char('}'));
    const int blank = formattedItem.indexOf(QLatin1Char(' '));
    if (brace < 0 || blank <= brace)
        return {};
    return formattedItem.mid(brace + 1, blank - brace - 1);
}

QString TCompletionList::displayText(const QString &formattedItem)
{
    QString text = formattedItem;
    text.remove(QStringLiteral("\\style{+B}"));
    text.remove(QStringLiteral("\\style{-B}"));
    text.replace(QStringLiteral(" \\column{} \\column{}"), QStringLiteral("\t"));
    return text.simplified().replace(QLatin1Char('\t'), QStringLiteral("  "));
}

QList<int> TCompletionList::matching(const QString &typed) const
{
    QList<int> result;
    for (int i = 0; i < ItemList.size(); ++i)
        if (keywordOf(ItemList[i]).startsWith(typed, Qt::CaseInsensitive))
            result.append(i);
    return result;
}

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
    FShown = matching(typedWord());
    if (FShown.isEmpty())
        return;
    QStringList shown;
    for (int index : std::as_const(FShown))
        shown.append(displayText(ItemList[index]));
    FEditor->showUserList(UserListId, shown);
}

void TCompletionList::userListActivated(int id, const QString &text)
{
    if (id != UserListId)
        return;
    for (int index : std::as_const(FShown))
        if (displayText(ItemList[index]) == text) {
            insertEntry(index);
            return;
        }
}

void TCompletionList::insertEntry(int index)
{
    if (index < 0 || index >= InsertList.size())
        return;
    int line = 0, column = 0;
    FEditor->getCursorPosition(&line, &column);
    const int typed = static_cast<int>(typedWord().size());
    FEditor->setSelection(line, column - typed, line, column);
    FEditor->replaceSelectedText(InsertList[index]);
}
