/*
 * Builds the start-up hint dialog: a word-wrapped notice about automatic type handling, a "Do not
 * show this Hint again" check box and a Close button that closes the dialog. The widgets are
 * private, so a caller gets the box's state through notAgain() or reaches the box itself through
 * notAgainBox().
 */
#include "app/mainwindow/startuphintdialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TStartupHintDialog::TStartupHintDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Hint"));
    FText = new QLabel(this);
    FText->setWordWrap(true);
    // A no-break space keeps "revision 31" together.
    FText->setText(QStringLiteral("Please note that automatic type handling is enabled in the compiler options.\r\n"
                                  "Scripts compiled with automatic type handling can be executed by device firmware "
                                  "supporting script revision") +
                   QChar(0xA0) + QStringLiteral("31 and above."));
    FNotAgain = new QCheckBox(QStringLiteral("Do not show this Hint again"), this);
    auto *close = new QPushButton(QStringLiteral("Close"), this);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(FText);
    layout->addWidget(FNotAgain);
    layout->addWidget(close, 0, Qt::AlignRight);
}

// Reads the box at the moment of the call, so after the dialog has closed it still gives the
// user's last choice, as long as the dialog object exists.
bool TStartupHintDialog::notAgain() const
{
    return FNotAgain->isChecked();
}
