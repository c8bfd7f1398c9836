#pragma once
// The start-up hint about automatic type handling, with "Do not show this Hint again".
#include <QDialog>

class QCheckBox;
class QLabel;

class TForm1 : public QDialog {
    Q_OBJECT
public:
    explicit TForm1(QWidget *parent = nullptr);

    QLabel *Label1 = nullptr;
    QCheckBox *CheckBox1 = nullptr;
};
