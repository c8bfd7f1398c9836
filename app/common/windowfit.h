#pragma once
// Sizes that follow the texts a window shows: a title bar wide enough for the
// window's title, and list columns wide enough for their headers and cells.
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

class QTreeWidget;
class QWidget;

// The least window width at which the title bar shows the whole title: the
// title in a bold application font plus room for the window manager's icon
// and buttons.
[[nodiscard]] int TitleBarWidth(const QString &title);

// Widens a window (a fixed-size one too) whose title would be cut; a window
// wide enough keeps its size.
void FitWidthToTitle(QWidget *window);

// Widens every column but the last so that neither its header nor any of its
// cells is cut, up to maxWidth pixels; a column never becomes narrower than it is.
void FitColumnsToContents(QTreeWidget *tree, int maxWidth = 300);

// Where a new window of that size (its frame) goes: with `beside`, next to the
// owner's frame (right of it, else left) where the free area has room, else in
// the owner's bottom right corner; without it centred on the owner's frame.
// Always kept inside the free area. Without an owner
// frame it is centred on the free area.
[[nodiscard]] QPoint NewWindowPlace(const QRect &available, const QRect &ownerFrame, QSize size, bool beside);
// The same on the owner's screen, for a window about to be shown (its size
// without the frame, which is allowed for).
[[nodiscard]] QPoint NewWindowPlace(const QWidget *owner, QSize size, bool beside);
