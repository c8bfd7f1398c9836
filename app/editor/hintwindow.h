#pragma once
// A small borderless hint form with a read-only memo (the gutter's code display).
// It closes when the pointer leaves the area it hints at, the gutter's lines
// also after a few seconds.
#include <QWidget>

class QPlainTextEdit;
class QTimer;

class THintWindow : public QWidget {
    Q_OBJECT
public:
    explicit THintWindow(QWidget *parent = nullptr);
    // Shows the lines with the form's top left corner at a screen point, sized
    // to the text (at least 80 pixels wide).
    void showLines(const QStringList &lines, const QPoint &screenPos);
    // A variable's value hint there: 200 pixels wide, one text line higher than its lines.
    void showValue(const QStringList &lines, const QPoint &screenPos);

    // The form closes when the pointer leaves this widget (the editor it hints at).
    void closeOnLeaving(QWidget *area);
    // How long the lines of showLines stay, in milliseconds.
    int linesShownFor = 5000;

    QPlainTextEdit *Memo1 = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QTimer *FCloseTimer = nullptr;
};
