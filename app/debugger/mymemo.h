#pragma once
// The terminal's text view: shows received bytes like a terminal, with
// backspace overwriting, CR and LF as line breaks and control bytes made visible.
#include <QPlainTextEdit>

#include <bitset>
#include <string_view>

class TMyMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TMyMemo(QWidget *parent = nullptr);

    // Renders a byte string at the caret.
    void Output(std::string_view s);
    // Renders one byte at the caret.
    void EmitChar(unsigned char b);

    int FThisSelLength = 0;
    QChar FThisChar;
    std::bitset<256> HexChars;

signals:
    // A character was typed (it is never inserted).
    void charTyped(QChar c);
    // A 0x07 was received: the beep sounds.
    void bell();

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
