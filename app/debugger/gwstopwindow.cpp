#include "app/debugger/gwstopwindow.h"

#include "app/common/windowfit.h"

#include <QApplication>
#include <QFont>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The memo shows CR LF, LF CR and lone CR or LF each as one line break.
QString MemoText(const QString &text)
{
    QString result = text;
    result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    result.replace(QStringLiteral("\n\r"), QStringLiteral("\n"));
    result.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return result;
}

} // namespace

TGWStopWindow::TGWStopWindow(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("GWStopWindow"));
    setWindowTitle(QStringLiteral("Gateway stop "));
    setModal(false);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    QFont font(QStringLiteral("Courier"));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    Memo1->setFont(font);
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Memo1);
    layout->addWidget(OKBtn, 0, Qt::AlignHCenter);
    resize(420, 200);
}

void TGWStopWindow::execute(THintMessages message)
{
    const THintMessageText &row = HintMessage(message);
    execute(QString::fromLatin1(row.caption.data(), static_cast<int>(row.caption.size())),
            QString::fromLatin1(row.text.data(), static_cast<int>(row.text.size())));
    // A failure or a stop is red; the message of success is in the ordinary colour.
    if (message == THintMessages::hmStoreFileOK)
        setTextColour(QApplication::palette().color(QPalette::Text));
    if (message == THintMessages::gwStop) {
        raise();
        activateWindow();
    }
}

void TGWStopWindow::setTextColour(const QColor &colour)
{
    QPalette palette = Memo1->palette();
    palette.setColor(QPalette::Text, colour);
    Memo1->setPalette(palette);
}

void TGWStopWindow::execute(const QString &caption, const QString &text)
{
    FText = text;
    setTextColour(Qt::red);
    setWindowTitle(caption);
    FitWidthToTitle(this);
    Memo1->setPlainText(MemoText(text));
    if (!isVisible())
        show();
}

void TGWStopWindow::execute(QWidget *sender, THintMessages message)
{
    centreOn(sender);
    execute(message);
}

void TGWStopWindow::execute(QWidget *sender, const QString &caption, const QString &text)
{
    centreOn(sender);
    execute(caption, text);
}

// A window shown while a modal dialog runs gets no input unless it is modal
// itself; it is modal only until it is closed.
void TGWStopWindow::executeOverDialog(QWidget *dialog, THintMessages message)
{
    if (!isVisible() && QApplication::activeModalWidget())
        setWindowModality(Qt::ApplicationModal);
    execute(dialog, message);
}

void TGWStopWindow::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    setWindowModality(Qt::NonModal);
}

// Top := sender's top + half its height - half of ours; left likewise.
void TGWStopWindow::centreOn(QWidget *sender)
{
    if (!sender)
        return;
    const QRect r = sender->frameGeometry();
    move(r.left() + r.width() / 2 - width() / 2, r.top() + r.height() / 2 - height() / 2);
}
