#include "statuspanel.h"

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
    if (background == FBackground && font == FFont)
        return;
    FBackground = background;
    FFont = font;
    update();
}

void TStatusPanel::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(rect(), FBackground);
    painter.setPen(FFont);
    painter.drawText(rect().adjusted(3, 1, -2, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text());
    painter.end();
    QFrame::paintEvent(event);
}

void TStatusPanel::mouseDoubleClickEvent(QMouseEvent *event)
{
    emit doubleClicked();
    QLabel::mouseDoubleClickEvent(event);
}
