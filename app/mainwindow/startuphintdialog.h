#pragma once
// The start-up hint about automatic type handling, with "Do not show this Hint again".
#include <QDialog>

class QCheckBox;
class QLabel;

class TStartupHintDialog : public QDialog {
    Q_OBJECT
public:
    explicit TStartupHintDialog(QWidget *parent = nullptr);

    // The user checked "Do not show this Hint again".
    [[nodiscard]] bool notAgain() const;
    [[nodiscard]] QCheckBox *notAgainBox() const { return FNotAgain; }

private:
    QLabel *FText = nullptr;
    QCheckBox *FNotAgain = nullptr;
};
