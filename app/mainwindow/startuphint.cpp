/*
 * Builds a modal hint dialog with a word-wrapped notice about automatic type handling, a "Do not
 * show this Hint again" check box and a Close button that closes the dialog. The label and the
 * check box are public members, so a caller reads the box's state directly once the dialog has
 * ended.
 */
#include "form1.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TForm1::TForm1(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Hint"));
    Label1 = new QLabel(this);
    Label1->setWordWrap(true);
    // A no-break space keeps "revision 31" together.
    Label1->setText(QStringLiteral("Please note that automatic type handling is enabled in the compiler options.\r\n"
                                   "Scripts compiled with automatic type handling can be executed by device firmware "
                                   "supporting script revision") +
                    QChar(0xA0) + QStringLiteral("31 and above."));
    CheckBox1 = new QCheckBox(QStringLiteral("Do not show this Hint again"), this);
    auto *close = new QPushButton(QStringLiteral("Close"), this);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(CheckBox1);
    // The Close button keeps its own size at the right edge instead of stretching across the
    // dialog.
    layout->addWidget(close, 0, Qt::AlignRight);
}
