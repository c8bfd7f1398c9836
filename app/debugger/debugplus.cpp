/*
 * Shows the bytes of one variable as a hex dump in a read-only, unwrapped memo inside a dialog.
 * Lines turns the hex digits and the bytes' text into lines, and showVariable fills the memo with
 * them and shows the dialog on top.
 */
#include "app/debugger/debugplus.h"

#include "app/common/windowfit.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tdebugplus::Tdebugplus(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("debugplus"));
    setWindowTitle(QStringLiteral("Variable"));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Memo1);
    layout->addWidget(Label1);
    layout->addWidget(OKBtn, 0, Qt::AlignRight);
    resize(420, 300);
}

// A line is "0x%.4x  " of the offset, the byte pairs with a blank after every
// second byte, then a blank and the bytes' text; the hex part of an
// incomplete last line is padded to 20 characters.
QStringList Tdebugplus::Lines(const QString &hex, const QString &text)
{
    QStringList lines;
    QString offset, hexPart, textPart;
    // Two digits make a byte; an odd last digit is ignored.
    const int bytes = static_cast<int>(hex.size() / 2);
    for (int p = 1; p <= bytes; ++p) {
        if ((p - 1) % 8 == 0) {
            // The offset is upper-cased and the x restored, so offset 10 gives "0x000A  ".
            offset = QStringLiteral("0x%1  ").arg(p - 1, 4, 16, QLatin1Char('0')).toUpper().replace(QLatin1String("0X"), QLatin1String("0x"));
            hexPart.clear();
            // The text part starts with a blank that separates it from the hex part.
            textPart = QStringLiteral(" ");
        }
        hexPart += hex.mid(2 * (p - 1), 2);
        if (p % 2 == 0)
            hexPart += QLatin1Char(' ');
        // A text shorter than the bytes leaves the missing characters out.
        if (p - 1 < text.size())
            textPart += text.at(p - 1);
        if (p % 8 == 0)
            lines << offset + hexPart + textPart;
    }
    // A full line's hex part is 16 digits plus 4 blanks, 20 characters; 3 bytes give "AABB CC",
    // padded to 20 so the text lines up.
    if (bytes % 8 != 0)
        lines << offset + hexPart.leftJustified(20, QLatin1Char(' ')) + textPart;
    return lines;
}

void Tdebugplus::showVariable(const QString &name, const QString &hex, const QString &text, const QFont &font)
{
    Memo1->clear();
    Memo1->setFont(font);
    Memo1->setPlainText(Lines(hex, text).join(QLatin1Char('\n')));
    setWindowTitle(QStringLiteral("Variable - ") + name);
    FitWidthToTitle(this);
    Label1->clear();
    // The window stays above the main window while the user goes on debugging.
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    show();
    raise();
}
