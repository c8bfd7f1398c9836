#include "app/editor/hintwindow.h"

#include <QEvent>
#include <QFontMetrics>
#include <QTimer>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// The layout's margin around the memo on each side.
constexpr int FrameMargin = 2;
} // namespace

THintWindow::THintWindow(QWidget *parent) : QWidget(parent, Qt::ToolTip)
{
    setObjectName(QStringLiteral("HintWindow"));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Each line of a hint is one row; the window is made wide enough for the longest.
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(FrameMargin, FrameMargin, FrameMargin, FrameMargin);
    layout->addWidget(Memo1);
    FCloseTimer = new QTimer(this);
    FCloseTimer->setSingleShot(true);
    connect(FCloseTimer, &QTimer::timeout, this, &QWidget::hide);
}

void THintWindow::closeOnLeaving(QWidget *area)
{
    if (area)
        area->installEventFilter(this);
}

bool THintWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Leave && isVisible())
        hide();
    return QWidget::eventFilter(watched, event);
}

// Width: the last line (the code bytes) plus "**", at least 80 pixels, and
// never narrower than the longest line with the memo's margins; height three
// text lines, or one per line when there are more. The caller places the form
// beside the pointer.
void THintWindow::showLines(const QStringList &lines, const QPoint &screenPos)
{
    Memo1->setPlainText(lines.join(QLatin1Char('\n')));
    const QFontMetrics fm(Memo1->font());
    const int margins = 2 * FrameMargin + 2 * static_cast<int>(Memo1->document()->documentMargin());
    int widest = fm.horizontalAdvance(lines.value(lines.size() - 1) + QStringLiteral("**"));
    for (const QString &line : lines)
        widest = std::max(widest, fm.horizontalAdvance(line));
    const int width = std::max(80, widest + margins);
    const int height = std::max<int>(3, static_cast<int>(lines.size())) * fm.lineSpacing() + margins;
    setGeometry(screenPos.x(), screenPos.y(), width, height);
    show();
    FCloseTimer->start(linesShownFor);
}

// A value hint is 200 pixels wide, or as wide as its longest line when that
// is wider, and one text line higher than its lines.
void THintWindow::showValue(const QStringList &lines, const QPoint &screenPos)
{
    Memo1->setPlainText(lines.join(QLatin1Char('\n')));
    const QFontMetrics fm(Memo1->font());
    const int margins = 2 * FrameMargin + 2 * static_cast<int>(Memo1->document()->documentMargin());
    int widest = 0;
    for (const QString &line : lines)
        widest = std::max(widest, fm.horizontalAdvance(line));
    const int height = fm.boundingRect(QStringLiteral("Jj")).height() * (static_cast<int>(lines.size()) + 1);
    FCloseTimer->stop();
    setGeometry(screenPos.x(), screenPos.y(), std::max(200, widest + margins), height + 8);
    show();
}
