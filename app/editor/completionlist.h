#pragma once
// The editor's completion list "Commands": the catalogue's commands with their
// descriptions, opened with Ctrl+Space or after a ".", inserting the command's
// default text in place of the typed word.
#include <QObject>
#include <QStringList>

class QsciScintilla;
class TLanguage;

class TCompletionList : public QObject {
    Q_OBJECT
public:
    // Installs Ctrl+Space and the "." trigger on the editor.
    TCompletionList(TLanguage &language, QsciScintilla *editor, QObject *parent = nullptr);

    // Fills ItemList (formatted, sorted ignoring case) and InsertList (the
    // DefaultText of each entry's command, same index) from the catalogue.
    void buildCompletionList();
    // The key word of a formatted entry: from after its first "}" to the first blank.
    [[nodiscard]] static QString keywordOf(const QString &formattedItem);
    // The entry as the list shows it: the formatting codes removed.
    [[nodiscard]] static QString displayText(const QString &formattedItem);
    // The indexes of the entries whose key word begins with the typed text (ignoring case).
    [[nodiscard]] QList<int> matching(const QString &typed) const;
    // The word left of the caret that the list completes.
    [[nodiscard]] QString typedWord() const;

    // Opens the list with the entries that match the typed word.
    void execute();
    // Replaces the typed word with the insert text of that entry.
    void insertEntry(int index);

    QStringList ItemList;
    QStringList InsertList;
    static constexpr int UserListId = 1;
    static constexpr const char *Title = "Commands";

private:
    void userListActivated(int id, const QString &text);

    TLanguage &FLanguage;
    QsciScintilla *FEditor;
    QList<int> FShown; // entry indexes of the open list, in list order
};
