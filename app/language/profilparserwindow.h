#pragma once
// The "ProfilParser" window: the log of profile loading and of every status text.
#include "language/profilparser.h"

#include <QWidget>

class QPlainTextEdit;

class TProfilParserWindow : public QWidget, public IProfilLog {
    Q_OBJECT
public:
    explicit TProfilParserWindow(QWidget *parent = nullptr);

    // Appends one line (a text that ends with CR LF gives a further empty line).
    void log(const QString &line);
    // Shows the window if hidden and brings it to the front.
    void showInFront();

    // The profile loader's log (messages in Windows-1252).
    void logMessage(const std::string &message) override;
    void showLog() override { showInFront(); }

    QPlainTextEdit *Memo1 = nullptr;
};
