/*
 * Fills a flat two-column list with the debugger's labels, keeping each label's numeric value in
 * the first column's item data so that selectedValue can return it without parsing the shown
 * address text. The context menu comes from outside through setPopup and opens at the click
 * position; until a menu is set, a right-click does nothing.
 */
#include "app/debugger/labelswindow.h"

#include "app/common/constants.h"
#include "app/common/cp1252.h"
#include "app/common/windowfit.h"
#include "debugger/runcontrol.h"

#include <QMenu>
#include <QTreeWidget>
#include <QVBoxLayout>

TLabelsWindow::TLabelsWindow(QWidget *parent) : QWidget(parent)
{
    setObjectName(QLatin1String(SettingsKey::Labels));
    setWindowTitle(QStringLiteral("Labels"));
    LabelList = new QTreeWidget(this);
    LabelList->setObjectName(QStringLiteral("LabelList"));
    LabelList->setRootIsDecorated(false);
    LabelList->setHeaderLabels({QStringLiteral("Label"), QStringLiteral("Address")});
    LabelList->setColumnWidth(0, 70);
    LabelList->setColumnWidth(1, 70);
    FitColumnsToContents(LabelList);
    LabelList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LabelList->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(LabelList, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        if (FPopup)
            FPopup->popup(LabelList->viewport()->mapToGlobal(pos));
    });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(LabelList);
}

void TLabelsWindow::setPopup(QMenu *popup)
{
    FPopup = popup;
}

void TLabelsWindow::fill(const TRunControl &debugger)
{
    // Clearing first means each call replaces the rows instead of appending to them.
    LabelList->clear();
    for (const TLabelItem &label : debugger.Labels()) {
        auto *item = new QTreeWidgetItem(LabelList, {Cp1252ToUnicode(label.name), QString::fromStdString(label.address)});
        // Stored as qlonglong and read back with toLongLong in selectedValue.
        item->setData(0, Qt::UserRole, static_cast<qlonglong>(label.value));
    }
    FitColumnsToContents(LabelList);
}

std::int64_t TLabelsWindow::selectedValue() const
{
    QTreeWidgetItem *item = LabelList->currentItem();
    return item ? item->data(0, Qt::UserRole).toLongLong() : -1;
}
