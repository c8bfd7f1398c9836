#pragma once
// The one stop window: explains a device state or the outcome of an exchange
// with the device in red fixed-pitch text (the message of a stored script in
// the ordinary colour); every message replaces the last.
#include "debugger/hintmessages.h"

#include <QDialog>

class QColor;
class QPlainTextEdit;
class QPushButton;

class TGWStopWindow : public QDialog {
    Q_OBJECT
public:
    explicit TGWStopWindow(QWidget *parent = nullptr);

    // A message of the table; the stop of the script also comes to the front.
    void execute(THintMessages message);
    void execute(const QString &caption, const QString &text);
    // As above, centred on the sender first.
    void execute(QWidget *sender, THintMessages message);
    void execute(QWidget *sender, const QString &caption, const QString &text);
    // As above, for a message about a modal dialog that is still open (the
    // settings): the window takes input itself while the dialog waits.
    void executeOverDialog(QWidget *dialog, THintMessages message);

    // The text as the message gives it (CR and LF as they are).
    [[nodiscard]] QString text() const { return FText; }

    QPlainTextEdit *Memo1 = nullptr;
    QPushButton *OKBtn = nullptr;

protected:
    void hideEvent(QHideEvent *event) override;

private:
    void centreOn(QWidget *sender);
    void setTextColour(const QColor &colour);
    QString FText;
};
