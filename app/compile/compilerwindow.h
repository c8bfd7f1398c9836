#pragma once
// The "Compile" window: progress labels refreshed every 100 ms, the message
// list with errors in red and brace comments in blue, and the compiler options page.
#include <QDialog>

#include <QMap>

#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTimer;

// The texts of the progress labels; the compile driver formats them.
struct TCompileProgress {
    QString file, pass, line, errCount, time;
};

// Where a line of the message list points: its kind and, when it names one,
// line and column of the precompiled text (the compile driver knows them).
struct TMessagePosition {
    QString type; // "error", "warn", "note" or empty when the line names none
    int line = -1; // -1 when the message has no line number
    int column = 0;
};

// What the window reads from the compile driver: the progress labels' texts.
class ICompileDriver {
public:
    virtual ~ICompileDriver() = default;
    [[nodiscard]] virtual TCompileProgress progressTexts() const = 0;
};

class TCompilerWindow : public QDialog {
    Q_OBJECT
public:
    explicit TCompilerWindow(QWidget *parent = nullptr);

    // The include path list, in search order.
    [[nodiscard]] std::vector<std::string> includePaths() const;

    // Starts showing a compilation: labels, timer, empty message list.
    void startProgress();
    // Stops the timer and refreshes the labels a last time.
    void stopProgress();
    void refreshLabels();
    // Appends text at the end of the message list (CR LF are line breaks).
    void appendMessage(const QString &text);
    // Replaces the message list by these lines, each with where it points
    // (by row; a row without one points nowhere); a row with a place (a file
    // and line, by row from 0) shows it after its text.
    void setMessages(const QStringList &lines, const QList<TMessagePosition> &positions = {},
                     const QMap<int, QString> &places = {});
    // Handles a double click on a message line (row counted from 0): a message
    // that names a line shows it in the precompiled text, where its number
    // counts; any other toggles the precompiled view. Where a row points comes
    // from the compile driver, not from the text shown.
    void jumpToMessage(int row);
    // The driver whose progress the labels show; without one the labels stay.
    void setDriver(ICompileDriver *driver) { FDriver = driver; }

    bool fCompilerStop = false;
    int selectedErrorLine = 0;
    QString selectedErrorType;

    QLabel *FileLabel = nullptr;
    QLabel *LPass = nullptr;
    QLabel *Label5 = nullptr;
    QLabel *LErrCount = nullptr;
    QLabel *LTime = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *buttonViewCompiledSource = nullptr;
    QTimer *RefreshTimer = nullptr;

    QWidget *CompilerOptions = nullptr;
    QCheckBox *ShowNotes = nullptr;
    QCheckBox *ShowWarnings = nullptr;
    QCheckBox *EnablePrecompile = nullptr;
    QCheckBox *NewMath = nullptr;
    QCheckBox *CheckWhileTyping = nullptr;
    QListWidget *ListBox1 = nullptr;
    QPushButton *Button2 = nullptr;
    QPushButton *Button3 = nullptr;

signals:
    // The editor's View precompiled source command (it toggles the view).
    void viewCompiledSourceRequested();
    // The precompiled text is to be shown in the editor when it is not shown yet.
    void showCompiledSourceRequested();
    // The editor's caret goes to a row (from 1) and column, the main window forward.
    void gotoLineRequested(int line, int column);
    // The window was shown or hidden (the editor's error-line colours follow it).
    void visibilityChanged();
    // Close stops a running pass 1.
    void stopRequested();
    // "Automatic type handling" changed on the visible page (a restart makes it count).
    void newMathChanged(bool checked);

protected:
    void hideEvent(QHideEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The constructor's steps, in order.
    void createProgressLabels();
    void createMessageList();
    void createButtons();
    void createRefreshTimer();
    void connectButtons();
    void layOutWindow();
    void createOptionsPage();
    void layOutOptionsPage();

    // Where each row of the list points.
    QList<TMessagePosition> FPositions;
    // The text shown after a row's message, by row (its tool tip shows the whole row).
    QMap<int, QString> FPlaceTexts;
    ICompileDriver *FDriver = nullptr;
};
