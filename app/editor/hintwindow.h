#pragma once
// A small borderless hint form with a read-only memo (the gutter's code display).
#include <QWidget>

class QPlainTextEdit;

class THintWindow : public QWidget {
    Q_OBJECT
public:
    explicit THintWindow(QWidget *parent = nullptr);
    // Shows the lines with the form's top left corner at a screen point, sized
    // to the text (at least 80 pixels wide).
    void showLines(const QStringList &lines, const QPoint &screenPos);
    // A variable's value hint there: 200 pixels wide, one text line higher than its lines.
    void showValue(const QStringList &lines, const QPoint &screenPos);

    QPlainTextEdit *Memo1 = nullptr;
};
