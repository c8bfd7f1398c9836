#pragma once
// The About box: version, copyright and trademark texts, a translated text,
// the read-me and licence files, and pages of other windows.
#include <QDialog>

class LanguageSelect;
class QPushButton;
class QTabWidget;
class QTextEdit;

class THelpAbout : public QDialog {
    Q_OBJECT
public:
    explicit THelpAbout(QWidget *parent = nullptr);

    void setLanguage(LanguageSelect *lang) { language = lang; }
    void setContentFile(const QString &key);
    void setEulaText(const QString &key);
    void RegisterSheet(QWidget *page);
    void UnRegisterSheet(QWidget *page);
    // Fills captions, the version page and the file pages; done whenever the
    // box is shown or becomes the active window (the page shown stays).
    void FormActivate();

    LanguageSelect *language = nullptr;
    QString additionalVersionInfo;
    QString fileContentFileName;
    QString fileEulaText;
    QTabWidget *PageControlVersionInfo = nullptr;
    QWidget *TabSheetVersionInfo = nullptr;
    QWidget *TabSheetReadMe = nullptr;
    QWidget *TabSheetEulatext = nullptr;
    QTextEdit *Memo1 = nullptr;
    QTextEdit *Memo2 = nullptr;
    QTextEdit *fileLines = nullptr;
    QTextEdit *eulaLines = nullptr;
    QPushButton *BitBtn1 = nullptr;

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    [[nodiscard]] QString translate(const QString &key) const;
    // Loads a file into a page, or takes the page out when the file is missing.
    void showFilePage(QWidget *page, QTextEdit *view, const QString &fileName, const QString &caption);
    QList<QWidget *> FForeignPages;
};
