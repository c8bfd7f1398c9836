#pragma once
// The debugger's progress window: what the device is busy with and a bar.
#include <QDialog>

class QLabel;
class QProgressBar;

class TProgress : public QDialog {
    Q_OBJECT
public:
    explicit TProgress(QWidget *parent = nullptr);

    // Shown in front, centred on the parent, with a label and a bar range.
    void showProgress(const QString &label, int minimum, int maximum);
    void setLabel(const QString &label);
    // Positions beyond the range are held at its end.
    void setPosition(qint64 position);
    void hideProgress();

    QLabel *lAction = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
};
