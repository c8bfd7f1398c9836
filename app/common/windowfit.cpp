// Window and column sizes that follow their texts.
#include "app/common/windowfit.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QTreeWidget>
#include <QWidget>

#include <algorithm>

namespace {
// The window manager's icon and its minimize, maximize and close buttons, with
// some air around the title.
constexpr int TitleBarReserve = 140;
// The window manager's title bar and borders around a window not shown yet.
const QSize FrameAllowance(10, 40);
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

QPoint NewWindowPlace(const QRect &available, const QRect &ownerFrame, QSize size, bool beside)
{
    QRect frame(QPoint(0, 0), size);
    const bool owned = ownerFrame.isValid();
    frame.moveCenter(owned ? ownerFrame.center() : available.center());
    if (owned && beside) {
        // Right of the owner, else left of it, else in its bottom right corner
        // (away from its menus and tool bar).
        frame.moveTop(ownerFrame.top());
        if (ownerFrame.right() + 1 + size.width() <= available.right() + 1) {
            frame.moveLeft(ownerFrame.right() + 1);
        } else if (ownerFrame.left() - size.width() >= available.left()) {
            frame.moveRight(ownerFrame.left() - 1);
        } else {
            frame.moveBottomRight(ownerFrame.bottomRight());
        }
    }
    frame.moveLeft(std::clamp(frame.left(), available.left(), std::max(available.left(), available.right() + 1 - size.width())));
    frame.moveTop(std::clamp(frame.top(), available.top(), std::max(available.top(), available.bottom() + 1 - size.height())));
    return frame.topLeft();
}

QPoint NewWindowPlace(const QWidget *owner, QSize size, bool beside)
{
    const QWidget *window = owner ? owner->window() : nullptr;
    const QScreen *screen = window ? window->screen() : QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect();
    const QRect ownerFrame = window && window->isVisible() ? window->frameGeometry() : QRect();
    if (!available.isValid())
        return ownerFrame.isValid() ? ownerFrame.topLeft() : QPoint();
    return NewWindowPlace(available, ownerFrame, size + FrameAllowance, beside);
}
