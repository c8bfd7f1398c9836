#pragma once
// The "Search Text" dialog and, with a replace text, the "Replace text" dialog:
// the texts with their histories and the search options.
#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QRadioButton;

class TTextSearchDialog : public QDialog {
    Q_OBJECT
public:
    explicit TTextSearchDialog(QWidget *parent = nullptr);

    // Direction index 1 is backwards.
    [[nodiscard]] bool SearchBackwards() const;
    void SetSearchBackwards(bool value);
    [[nodiscard]] bool SearchCaseSensitive() const;
    void SetSearchCaseSensitive(bool value);
    [[nodiscard]] bool SearchFromCursor() const;
    void SetSearchFromCursor(bool value);
    [[nodiscard]] bool SearchInSelectionOnly() const;
    void SetSearchInSelectionOnly(bool value);
    [[nodiscard]] bool SearchRegularExpression() const;
    void SetSearchRegularExpression(bool value);
    [[nodiscard]] bool SearchWholeWords() const;
    void SetSearchWholeWords(bool value);
    [[nodiscard]] QString SearchText() const;
    void SetSearchText(const QString &text);
    // The history: up to 10 texts joined by CR LF, newest first.
    [[nodiscard]] QString SearchTextHistory() const;
    void SetSearchTextHistory(const QString &history);

    // Moves a text to the top of a box's list (adding it when new); empty texts are not kept.
    static void addToHistory(QComboBox *box, const QString &text);
    // The first up to 10 entries of a box joined by CR LF.
    [[nodiscard]] static QString historyOf(const QComboBox *box);
    static void setHistory(QComboBox *box, const QString &history);
    static constexpr int MaxHistory = 10;

    QComboBox *cbSearchText = nullptr;
    QCheckBox *cbSearchCaseSensitive = nullptr;
    QCheckBox *cbSearchWholeWords = nullptr;
    QCheckBox *cbSearchFromCursor = nullptr;
    QCheckBox *cbSearchSelectedOnly = nullptr;
    QCheckBox *cbRegularExpression = nullptr;
    QRadioButton *rbForward = nullptr;
    QRadioButton *rbBackward = nullptr;

    // OK first moves the entered texts to the top of their histories.
    void accept() override;

protected:
    // The replace dialog puts its replace row under the search row.
    TTextSearchDialog(bool withReplace, QWidget *parent);

    QComboBox *FReplaceBox = nullptr;
};

class TTextReplaceDialog : public TTextSearchDialog {
    Q_OBJECT
public:
    explicit TTextReplaceDialog(QWidget *parent = nullptr);

    [[nodiscard]] QString ReplaceText() const;
    void SetReplaceText(const QString &text);
    [[nodiscard]] QString ReplaceTextHistory() const;
    void SetReplaceTextHistory(const QString &history);

    QComboBox *cbReplaceText = nullptr;
};
