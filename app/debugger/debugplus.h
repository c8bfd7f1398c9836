#pragma once
// The memory view of one watched variable: offset, hexadecimal bytes and
// their text, eight bytes to a line.
#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class Tdebugplus : public QDialog {
    Q_OBJECT
public:
    explicit Tdebugplus(QWidget *parent = nullptr);

    // Fills the memo from the hexadecimal digits and the text of the bytes
    // and shows the window on top as "Variable - " + name.
    void showVariable(const QString &name, const QString &hex, const QString &text, const QFont &font);
    // The memo lines for the digits (two per byte) and the text (one character per byte).
    [[nodiscard]] static QStringList Lines(const QString &hex, const QString &text);

    QPlainTextEdit *Memo1 = nullptr;
    QPushButton *OKBtn = nullptr;
    QLabel *Label1 = nullptr;
};
