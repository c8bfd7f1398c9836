#pragma once
// The list of the 15 breakpoints with their addresses and lines.
#include "debugger/debuggerevents.h"

#include <QWidget>

#include <vector>

class QMenu;
class QTreeWidget;

class TBreakpointsWindow : public QWidget {
    Q_OBJECT
public:
    explicit TBreakpointsWindow(QWidget *parent = nullptr);

    // Refills the rows (the debugger sends all 15).
    void setRows(const std::vector<TBreakpointRow> &rows);
    // Grey and without reactions while the device runs.
    void SetEnabled(bool on);
    // The selected row (0 for breakpoint 1), -1 without a selection.
    [[nodiscard]] int selectedRow() const;

    QTreeWidget *Breaks = nullptr;
    // The debugger's BreakPopup ("Show code "), set by its owner.
    void setPopup(QMenu *popup);

signals:
    // A double click: show the line of the selected breakpoint.
    void showCode(int row);

private:
    QMenu *FPopup = nullptr;
};
