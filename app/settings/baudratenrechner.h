#pragma once
// The baud rate calculator: which rate a device's quartz really produces for
// a desired rate, and how far it is off.
#include <QDialog>

class QComboBox;
class QLineEdit;

class TBaudratenrechner : public QDialog {
    Q_OBJECT
public:
    explicit TBaudratenrechner(QWidget *parent = nullptr);

    // Fills Baudrate and Error for the desired rate and the quartz.
    void Calculate();

    QLineEdit *EditDesiredBaudrate = nullptr;
    QComboBox *ComboBoxQuartz = nullptr;
    QLineEdit *EditBaudrate = nullptr;
    QLineEdit *EditError = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
};
