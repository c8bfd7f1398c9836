#pragma once
// The labels of the script being debugged with their code addresses.
#include <QWidget>

#include <cstdint>

class QMenu;
class QTreeWidget;
class TRunControl;

class TLabelsWindow : public QWidget {
    Q_OBJECT
public:
    explicit TLabelsWindow(QWidget *parent = nullptr);

    // Refills the list from the debugger's labels (a run begins).
    void fill(const TRunControl &debugger);
    // The code address of the selected label, -1 without a selection.
    [[nodiscard]] std::int64_t selectedValue() const;
    void setPopup(QMenu *popup);

    QTreeWidget *LabelList = nullptr;

private:
    QMenu *FPopup = nullptr;
};
