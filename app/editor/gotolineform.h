#pragma once
// "Goto line...": a digits-only line number and an Ok button.
#include <QDialog>

class QLineEdit;

class TGotoLineForm : public QDialog {
    Q_OBJECT
public:
    explicit TGotoLineForm(QWidget *parent = nullptr);
    // The entered line, 0 when the field is empty.
    [[nodiscard]] int line() const;

    // Enter or Ok: OK when the field holds a number, else Cancel.
    void accept() override;

    QLineEdit *lineNumber = nullptr;
};
