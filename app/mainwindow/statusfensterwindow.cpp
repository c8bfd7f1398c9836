/*
 * Holds a top-level window with a read-only, frameless monospace view that mirrors the status log
 * it owns. Each change of the log refills the whole view and scrolls to its end. Closing the
 * window only hides it, so the window and its log survive until it is shown again.
 */
#include "app/mainwindow/statusfensterwindow.h"

#include "app/common/cp1252.h"

#include <QCloseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QVBoxLayout>

TStatusFensterWindow::TStatusFensterWindow(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("StatusFenster"));
    setWindowTitle(QStringLiteral("State Window"));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    QFont font(QStringLiteral("Courier New"), 8);
    font.setStyleHint(QFont::TypeWriter);
    Memo1->setFont(font);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Memo1);
    // The handler is set only after Memo1 exists, because refill writes into it.
    FLog.onChanged = [this] { refill(); };
}

// The log keeps at most maxLines lines; the view shows them and their end.
void TStatusFensterWindow::refill()
{
    QStringList lines;
    for (const std::string &line : FLog.lines())
        lines << Cp1252ToUnicode(line);
    Memo1->setPlainText(lines.join(QLatin1Char('\n')));
    // Scrolling after setPlainText keeps the newest line in view, because replacing the text
    // resets the scroll position.
    Memo1->verticalScrollBar()->setValue(Memo1->verticalScrollBar()->maximum());
}

void TStatusFensterWindow::closeEvent(QCloseEvent *event)
{
    hide();
    // Ignoring the event stops the close, so the widget and its log are not torn down.
    event->ignore();
}
