#pragma once
// The editor's completion list "Commands": the catalogue's commands with their
// descriptions, opened with Ctrl+Space or after a ".", narrowed to the typed
// word as the user types, inserting the command's default text in place of
// the typed word (Enter, Tab or an end character; Escape closes it).
#include <QObject>
#include <QStringList>

class QLabel;
class QTreeWidget;
class QWidget;
class QsciScintilla;
class TLanguage;

// One column of a formatted entry: its text and whether it is drawn bold.
struct TCompletionColumn {
    QString text;
    bool bold = false;
    bool operator==(const TCompletionColumn &) const = default;
};

class TCompletionList : public QObject {
    Q_OBJECT
public:
    // Installs Ctrl+Space and the "." trigger on the editor.
    TCompletionList(const TLanguage &language, QsciScintilla *editor, QObject *parent = nullptr);
    ~TCompletionList() override;

    // Fills ItemList (formatted, sorted ignoring case) and InsertList (the
    // default text of each entry's command, the text the command tree inserts
    // too, same index) from the catalogue.
    void buildCompletionList();
    // The key word of a formatted entry: from after its first "}" to the first blank.
    [[nodiscard]] static QString keywordOf(const QString &formattedItem);
    // The columns of a formatted entry: "\column{}" starts the next column,
    // "\style{+B}" and "\style{-B}" switch bold on and off; blanks around a
    // column's text are dropped.
    [[nodiscard]] static QList<TCompletionColumn> columnsOf(const QString &formattedItem);
    // The indexes of the entries whose key word begins with the typed text (ignoring case).
    [[nodiscard]] QList<int> matching(const QString &typed) const;
    // The word left of the caret that the list completes.
    [[nodiscard]] QString typedWord() const;

    // Opens the list below the caret with the entries that match the typed
    // word; closes it when none does.
    void execute();
    // Replaces the typed word with the insert text of that entry.
    void insertEntry(int index);

    // The list window: the title "Commands" over columns that start 100
    // pixels apart (four at most); the last one in use runs on to the edge.
    [[nodiscard]] QWidget *popup() const { return FPopup; }
    [[nodiscard]] QLabel *title() const { return FTitle; }
    [[nodiscard]] QTreeWidget *list() const { return FList; }

    QStringList ItemList;
    QStringList InsertList;
    static constexpr const char *Title = "Commands";
    static constexpr int Columns = 4;
    static constexpr int ColumnWidth = 100;
    static constexpr int Width = 450;
    // Characters that end the typed word and complete it.
    static constexpr const char *EndCharacters = "()[]. ";

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Inserts the selected entry and closes the list.
    void complete();
    void close();

    const TLanguage &FLanguage;
    QsciScintilla *FEditor;
    QWidget *FPopup = nullptr;
    QLabel *FTitle = nullptr;
    QTreeWidget *FList = nullptr;
    QList<int> FShown; // entry indexes of the open list, in list order
};
