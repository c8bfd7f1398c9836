#pragma once
// Message boxes, questions and file dialogs of the IDE, routed through one place
// so that tests can answer them without a window appearing.
#include <QMessageBox>
#include <QString>

#include <functional>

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

class TUiPrompts {
public:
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

    // Test hooks: when set they answer instead of a window.
    static std::function<void(const TPromptRecord &)> onMessage;
    static std::function<QMessageBox::StandardButton(const TPromptRecord &)> onQuestion;
    static std::function<bool(TFileDialog &)> onFileDialog;
};
