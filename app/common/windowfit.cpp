// Window and column sizes that follow their texts.
#include "windowfit.h"

#include <QApplication>
#include <QFontMetrics>
#include <QTreeWidget>
#include <QWidget>

#include <algorithm>

namespace {
// The window manager's icon and its minimize, maximize and close buttons, with
// some air around the title.
constexpr int TitleBarReserve = 140;
} // namespace

int TitleBarWidth(const QString &title)
{
    QFont bold = QApplication::font();
    bold.setBold(true);
    return QFontMetrics(bold).horizontalAdvance(title) + TitleBarReserve;
}

void FitWidthToTitle(QWidget *window)
{
    const int needed = TitleBarWidth(window->windowTitle());
    if (window->maximumWidth() < needed)
        window->setMaximumWidth(needed);
    if (window->minimumWidth() < needed)
        window->setMinimumWidth(needed);
    if (window->width() < needed)
        window->resize(needed, window->height());
}

void FitColumnsToContents(QTreeWidget *tree, int maxWidth)
{
    for (int column = 0; column + 1 < tree->columnCount(); ++column) {
        const int width = tree->columnWidth(column);
        // The view's own measure of the header and every cell of the column.
        tree->resizeColumnToContents(column);
        tree->setColumnWidth(column, std::max(width, std::min(maxWidth, tree->columnWidth(column))));
    }
}
