/*
 * Shows the breakpoints as a flat list of number, address and line that the debugger refills
 * through setRows. A double click or the owner's popup menu acts on the row that selectedRow
 * reports.
 */
#include "app/debugger/breakpointswindow.h"

#include "app/common/constants.h"
#include "app/common/windowfit.h"

#include <QHeaderView>
#include <QMenu>
#include <QTreeWidget>
#include <QVBoxLayout>

TBreakpointsWindow::TBreakpointsWindow(QWidget *parent) : QWidget(parent)
{
    setObjectName(QLatin1String(SettingsKey::BreakpointsPanel));
    setWindowTitle(QStringLiteral("Breakpoints"));
    Breaks = new QTreeWidget(this);
    Breaks->setObjectName(QStringLiteral("Breaks"));
    Breaks->setRootIsDecorated(false);
    Breaks->setHeaderLabels({QStringLiteral("Number"), QStringLiteral("Address"), QStringLiteral("Line")});
    Breaks->setSelectionBehavior(QAbstractItemView::SelectRows);
    Breaks->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu appears only once the owner has set one with setPopup; until then a right click
    // does nothing.
    connect(Breaks, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        if (FPopup)
            FPopup->popup(Breaks->viewport()->mapToGlobal(pos));
    });
    // The signal carries the row index, not the breakpoint's number: the first row shown is 0.
    connect(Breaks, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (selectedRow() >= 0)
            emit showCode(selectedRow());
    });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Breaks);
    // Until the debugger fills them: 15 free rows.
    std::vector<TBreakpointRow> rows;
    for (int n = 1; n <= 15; ++n)
        rows.push_back({std::to_string(n), "-", " "});
    setRows(rows);
}

void TBreakpointsWindow::setPopup(QMenu *popup)
{
    FPopup = popup;
}

void TBreakpointsWindow::setRows(const std::vector<TBreakpointRow> &rows)
{
    // The selection is read before clear() deletes the items, so the same row index can be
    // selected again after the refill if the new list is long enough. For example, row 7 selected
    // and 15 rows sent keeps row 7 selected.
    const int selected = selectedRow();
    Breaks->clear();
    for (const TBreakpointRow &row : rows)
        new QTreeWidgetItem(Breaks, {QString::fromStdString(row.number), QString::fromStdString(row.address),
                                     QString::fromStdString(row.line)});
    FitColumnsToContents(Breaks);
    if (selected >= 0 && selected < Breaks->topLevelItemCount())
        Breaks->setCurrentItem(Breaks->topLevelItem(selected));
}

void TBreakpointsWindow::SetEnabled(bool on)
{
    Breaks->setEnabled(on);
}

int TBreakpointsWindow::selectedRow() const
{
    QTreeWidgetItem *item = Breaks->currentItem();
    return item ? Breaks->indexOfTopLevelItem(item) : -1;
}
