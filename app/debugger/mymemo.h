#pragma once
// The terminal's text view: shows received bytes like a terminal, with
// backspace overwriting, CR and LF as line breaks and control bytes made visible.
#include <QPlainTextEdit>

#include <bitset>
#include <functional>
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
    std::function<void(QChar &)> OnChar;
    // Sounds the beep for 0x07 (tests replace it).
    std::function<void()> onBeep;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
