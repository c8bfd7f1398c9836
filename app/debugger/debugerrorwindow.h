#pragma once
// The error window: the return code of the device's last stop report with its
// texts, and a memo of time-stamped lines for every code that was not 0.
#include <QWidget>

#include <cstdint>

class QLabel;
class QMenu;
class QPlainTextEdit;
class TErrorList;

class TDebugErrorWindow : public QWidget {
    Q_OBJECT
public:
    // A window that shows the texts of the device's error codes.
    explicit TDebugErrorWindow(const TErrorList &errors, QWidget *parent = nullptr);

    // Set from every stop report: labels, status panel 4 and, for a code
    // other than 0, the panel brought forward and one memo line.
    void setErrorCode(std::uint8_t code);
    void Copy();
    void Clear();

    QLabel *LabelLongError = nullptr;
    QLabel *LabelShortError = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QMenu *MemoPopup = nullptr;

private:
    const TErrorList &FErrors;

signals:
    // The panel is to be shown and brought to the front.
    void showPanel();
    // The main window's status panel 4.
    void statusPanel4(const QString &text);
};
