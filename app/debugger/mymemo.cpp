#include "app/debugger/mymemo.h"

#include "app/common/cp1252.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTextBlock>

TMyMemo::TMyMemo(QWidget *parent) : QPlainTextEdit(parent)
{
    setFrameShape(QFrame::NoFrame);
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Bytes shown as themselves: backspace, LF, CR, ESC, printable ASCII and ä ö ü.
    for (unsigned b : {0x08u, 0x0Au, 0x0Du, 0x1Bu, 0xE4u, 0xF6u, 0xFCu})
        HexChars.set(b);
    for (unsigned b = 0x20; b <= 0x7E; ++b)
        HexChars.set(b);
    connect(this, &TMyMemo::bell, this, [] { QApplication::beep(); });
}

// A plain string (only shown bytes, no backspace, line end or ESC) goes in as
// one piece; otherwise byte by byte, other bytes as "0x" and two hex digits.
// ESC is never plain so that it always reads "<ESC>".
void TMyMemo::Output(std::string_view s)
{
    bool plain = true;
    for (const char c : s) {
        const auto b = static_cast<unsigned char>(c);
        if (!HexChars.test(b) || b == 0x08 || b == 0x0A || b == 0x0D || b == 0x1B) {
            plain = false;
            break;
        }
    }
    if (plain) {
        QTextCursor cursor = textCursor();
        cursor.insertText(Cp1252ToUnicode(s));
        setTextCursor(cursor);
        return;
    }
    for (const char c : s) {
        const auto b = static_cast<unsigned char>(c);
        if (HexChars.test(b)) {
            EmitChar(b);
        } else if (b == 0x07) {
            emit bell();
        } else {
            QTextCursor cursor = textCursor();
            cursor.insertText(QStringLiteral("0x") + QString::number(b, 16).rightJustified(2, QLatin1Char('0')).toUpper());
            setTextCursor(cursor);
        }
    }
}

void TMyMemo::EmitChar(unsigned char b)
{
    QTextCursor cursor = textCursor();
    switch (b) {
    case 0x08: {
        // Select one more character before the caret; the next byte replaces them.
        const int end = cursor.selectionEnd();
        ++FThisSelLength;
        const int startPos = qMax(0, end - FThisSelLength);
        cursor.setPosition(startPos);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        break;
    }
    case 0x0A:
    case 0x0D:
        if (FThisSelLength > 0)
            cursor.setPosition(cursor.selectionEnd());
        FThisSelLength = 0;
        cursor.clearSelection();
        cursor.insertBlock();
        break;
    case 0x1B:
        cursor.insertText(QStringLiteral("<ESC>"));
        break;
    default:
        cursor.insertText(Cp1252ToUnicode(std::string_view(reinterpret_cast<const char *>(&b), 1)));
        FThisSelLength = 0;
        cursor.clearSelection();
        break;
    }
    setTextCursor(cursor);
    ensureCursorVisible();
}

// Typed characters are told as charTyped and never inserted.
void TMyMemo::keyPressEvent(QKeyEvent *event)
{
    if (!event->text().isEmpty() && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        FThisChar = event->text().at(0);
        emit charTyped(FThisChar);
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}
