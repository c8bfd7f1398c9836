/*
 * A tool window that does not block input, showing an action label above a bar without text.
 * showProgress sets the label and range, resets the bar, centres the window on the parent's frame
 * and brings it to the front; setPosition then moves the bar, and hideProgress hides it.
 */
#include "app/debugger/progress.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include <algorithm>

TProgress::TProgress(QWidget *parent) : QDialog(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("Progress"));
    setWindowTitle(QStringLiteral("Debugger"));
    setModal(false);
    lAction = new QLabel(this);
    lAction->setObjectName(QStringLiteral("lAction"));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lAction);
    layout->addWidget(ProgressBar1);
    resize(300, 80);
}

void TProgress::showProgress(const QString &label, int minimum, int maximum)
{
    lAction->setText(label);
    // A maximum below the minimum is raised to it, so range 10..5 becomes 10..10.
    ProgressBar1->setRange(minimum, qMax(minimum, maximum));
    ProgressBar1->setValue(minimum);
    if (QWidget *owner = parentWidget()) {
        const QRect r = owner->frameGeometry();
        move(r.left() + r.width() / 2 - width() / 2, r.top() + r.height() / 2 - height() / 2);
    }
    show();
    raise();
}

void TProgress::setLabel(const QString &label)
{
    lAction->setText(label);
}

void TProgress::setPosition(qint64 position)
{
    // std::clamp needs minimum <= maximum, which showProgress ensures.
    const qint64 clamped = std::clamp<qint64>(position, ProgressBar1->minimum(), ProgressBar1->maximum());
    ProgressBar1->setValue(static_cast<int>(clamped));
}

void TProgress::hideProgress()
{
    hide();
}
