/*
 * Shows the device's return code. setErrorCode formats the code as two hex digits and sends it to
 * the status-panel signal and the long label. The short label gets the short text for that code
 * from the error list. A nonzero code also raises the panel and appends a time-stamped memo line
 * with the code's long text. The read-only memo's context menu offers Copy and Clear.
 */
#include "app/debugger/debugerrorwindow.h"

#include "app/common/constants.h"
#include "app/common/cp1252.h"
#include "foundation/conversions.h"
#include "language/errorlist.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTime>
#include <QVBoxLayout>

// Holds only a reference to the error list, so the list must outlive the window.
TDebugErrorWindow::TDebugErrorWindow(const TErrorList &errors, QWidget *parent) : QWidget(parent), FErrors(errors)
{
    setObjectName(QLatin1String(SettingsKey::Errors));
    setWindowTitle(QStringLiteral("Errors"));
    LabelLongError = new QLabel(this);
    LabelLongError->setObjectName(QStringLiteral("LabelLongError"));
    LabelShortError = new QLabel(this);
    LabelShortError->setObjectName(QStringLiteral("LabelShortError"));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    MemoPopup = new QMenu(this);
    connect(MemoPopup->addAction(QStringLiteral("Copy")), &QAction::triggered, this, &TDebugErrorWindow::Copy);
    connect(MemoPopup->addAction(QStringLiteral("Clear ")), &QAction::triggered, this, &TDebugErrorWindow::Clear);
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);
    // The custom context menu replaces the editor's default one, so only Copy and Clear are
    // offered.
    connect(Memo1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { MemoPopup->popup(Memo1->mapToGlobal(pos)); });
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(LabelLongError);
    layout->addWidget(LabelShortError);
    layout->addWidget(Memo1);
}

void TDebugErrorWindow::setErrorCode(std::uint8_t code)
{
    if (code != 0)
        emit showPanel();
    // %2.2X pads to two uppercase hex digits: code 10 gives "0A", so the status text is "Return
    // code: 0x0A".
    const QString hex = QString::fromStdString(Format("%2.2X", code));
    emit statusPanel4(QStringLiteral("Return code: 0x") + hex);
    const TError &error = FErrors.GetError(code);
    LabelLongError->setText(QString::fromStdString(Format("Return code 0x%2.2X ", code)));
    LabelShortError->setText(Cp1252ToUnicode(error.Short));
    // Code 0 still updates the labels and the status text but adds no memo line.
    if (code != 0)
        Memo1->appendPlainText(QTime::currentTime().toString(QStringLiteral("hh:mm:ss")) +
                               QStringLiteral(" - Return code: 0x") + hex + QLatin1Char(' ') +
                               Cp1252ToUnicode(error.Text));
}

void TDebugErrorWindow::Copy()
{
    // Copies the whole memo, whatever was selected before.
    Memo1->selectAll();
    QApplication::clipboard()->setText(Memo1->toPlainText());
}

void TDebugErrorWindow::Clear()
{
    Memo1->clear();
}
