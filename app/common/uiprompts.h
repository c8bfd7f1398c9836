#pragma once
// Message boxes, questions and file dialogs of the IDE, routed through the
// prompts handed to the window, so that tests can answer them without a window appearing.
#include <QMessageBox>
#include <QString>

class QObject;
class QWidget;

// The state of one file dialog as the windows keep it between uses: title,
// filter in the "description|pattern|..." notation, default extension, the
// file name (also the chosen file after a confirmation) and the initial folder.
struct TFileDialog {
    QString name;
    QString title;
    QString filter;
    QString defaultExt;
    QString fileName;
    QString initialDir;
    bool save = false;
};

// One box the program showed or asked, as the test recorder sees it.
struct TPromptRecord {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString caption;
    QString text;
    QString detail;
    // A question's buttons and the one Enter presses.
    QMessageBox::StandardButtons buttons = QMessageBox::NoButton;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};

// How the IDE shows message boxes, asks questions and runs file dialogs: the
// real boxes in the program, a recorder in tests. parent is the window a box
// belongs to (none: the box stands alone).
class IUiPrompts {
public:
    virtual ~IUiPrompts() = default;
    // A message box with an OK button (the record's detail is an optional second text).
    virtual void message(QWidget *parent, const TPromptRecord &box) = 0;
    // A question; returns the button the user pressed.
    virtual QMessageBox::StandardButton question(QWidget *parent, const TPromptRecord &box) = 0;
    // An open or save dialog; on confirmation dialog.fileName is the chosen path.
    virtual bool execute(QWidget *parent, TFileDialog &dialog) = 0;
};

// The real message boxes and file dialogs.
class TMessageBoxPrompts final : public IUiPrompts {
public:
    void message(QWidget *parent, const TPromptRecord &box) override;
    // Without a default button the box chooses one.
    QMessageBox::StandardButton question(QWidget *parent, const TPromptRecord &box) override;
    bool execute(QWidget *parent, TFileDialog &dialog) override;
};

// The prompts a window shows its boxes through are those handed to it or to
// the window that owns it (the main window is handed its prompts when it is
// made); a window that none was handed to shows the real boxes.
class TUiPrompts {
public:
    // owner and everything it owns show their boxes through prompts (none: the owner's owner decides again).
    static void handTo(QObject &owner, IUiPrompts *prompts);
    // The prompts that answer for owner.
    [[nodiscard]] static IUiPrompts &of(const QObject *owner);

    // Shows a message box with an OK button; detail is an optional second text.
    static void message(QWidget *parent, QMessageBox::Icon icon, const QString &caption, const QString &text,
                        const QString &detail = QString());
    // Asks a question; returns the button the user pressed. Without a default
    // button the box chooses one.
    static QMessageBox::StandardButton question(QWidget *parent, QMessageBox::Icon icon, const QString &caption,
                                                const QString &text, QMessageBox::StandardButtons buttons,
                                                QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
    // Shows an open or save dialog; on confirmation dialog.fileName is the chosen path.
    static bool execute(QWidget *parent, TFileDialog &dialog);
    // Turns the "description|pattern|description|pattern" notation into a Qt filter.
    static QString qtFilter(const QString &filter);
};
