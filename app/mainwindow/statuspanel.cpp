/*
 * Draws a sunken status-bar label itself: it fills the rectangle with its background colour, draws
 * the text in the font colour into a slightly inset area, eliding the middle if the text is too
 * long, and then lets the frame draw on top. Both colours start as the palette's button colours. A
 * double click is passed on as doubleClicked().
 */
#include "app/mainwindow/statuspanel.h"

#include <QPainter>

TStatusPanel::TStatusPanel(QWidget *parent) : QLabel(parent)
{
    FBackground = palette().color(QPalette::Button);
    FFont = palette().color(QPalette::ButtonText);
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Sunken);
}

void TStatusPanel::setColors(const QColor &background, const QColor &font)
{
    // Setting the same two colours again causes no repaint.
    if (background == FBackground && font == FFont)
        return;
    FBackground = background;
    FFont = font;
    update();
}

namespace {
// The text's place inside the frame.
QRect textRect(const QRect &panel)
{
    // The insets are 3 pixels left, 1 top and 2 right, so a panel 100 pixels wide has 95 pixels
    // for its text.
    return panel.adjusted(3, 1, -2, 0);
}
} // namespace

QString TStatusPanel::shownText() const
{
    return fontMetrics().elidedText(text(), Qt::ElideMiddle, textRect(rect()).width());
}

void TStatusPanel::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(rect(), FBackground);
    painter.setPen(FFont);
    painter.drawText(textRect(rect()), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, shownText());
    // The painter must end before QFrame::paintEvent opens its own painter on the same widget.
    painter.end();
    QFrame::paintEvent(event);
}

void TStatusPanel::mouseDoubleClickEvent(QMouseEvent *event)
{
    emit doubleClicked();
    QLabel::mouseDoubleClickEvent(event);
}
