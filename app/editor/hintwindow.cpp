#include "hintwindow.h"

#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QVBoxLayout>

THintWindow::THintWindow(QWidget *parent) : QWidget(parent, Qt::ToolTip)
{
    setObjectName(QStringLiteral("HintWindow"));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(Memo1);
}

// Width: the last line (the code bytes) plus "**"; height three text lines.
// The caller places the form beside the pointer.
void THintWindow::showLines(const QStringList &lines, const QPoint &screenPos)
{
    Memo1->setPlainText(lines.join(QLatin1Char('\n')));
    const QFontMetrics fm(Memo1->font());
    const int width = std::max(80, fm.horizontalAdvance(lines.value(lines.size() - 1) + QStringLiteral("**")) + 8);
    const int height = 3 * fm.height() + 8;
    setGeometry(screenPos.x(), screenPos.y(), width, height);
    show();
}

void THintWindow::showValue(const QStringList &lines, const QPoint &screenPos)
{
    Memo1->setPlainText(lines.join(QLatin1Char('\n')));
    const int height = QFontMetrics(Memo1->font()).boundingRect(QStringLiteral("Jj")).height() *
                       (static_cast<int>(lines.size()) + 1);
    setGeometry(screenPos.x(), screenPos.y(), 200, height + 8);
    show();
}
