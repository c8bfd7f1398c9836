// The terminal's text view: received bytes shown like a terminal, typing ignored.
#include "app/debugger/mymemo.h"

#include <QtTest>

class MyMemoTest : public QObject {
    Q_OBJECT
private slots:
    void terminalRendering_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("beeps");
        // CR becomes a line break, so CR LF gives two breaks, and ESC is shown as "<ESC>".
        QTest::newRow("letters and CR") << QByteArray("ab\r") << "ab\n" << 0;
        QTest::newRow("CR LF two breaks") << QByteArray("\r\n") << "\n\n" << 0;
        QTest::newRow("escape") << QByteArray("\x1b") << "<ESC>" << 0;
        // Other control bytes show in hex; 0xAB does too, while 0xE4 comes out as ä.
        QTest::newRow("control byte") << QByteArray("\x01") << "0x01" << 0;
        QTest::newRow("high byte") << QByteArray("\xab") << "0xAB" << 0;
        // The bell byte adds nothing to the text and emits bell once.
        QTest::newRow("bell") << QByteArray("a\x07") << "a" << 1;
        // Each backspace removes the character before it, so two remove "bc".
        QTest::newRow("backspace") << QByteArray("ab\bx") << "ax" << 0;
        QTest::newRow("two backspaces") << QByteArray("abc\b\bx") << "ax" << 0;
        QTest::newRow("umlaut") << QByteArray("\xe4") << QString::fromUtf8("ä") << 0;
    }
    void terminalRendering()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, shown);
        QFETCH(int, beeps);
        TMyMemo memo;
        int beeped = 0;
        QObject::connect(&memo, &TMyMemo::bell, [&] { ++beeped; });
        // The view is built from pointer and size, so every byte of the array reaches Output.
        memo.Output(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        QCOMPARE(memo.toPlainText(), shown);
        QCOMPARE(beeped, beeps);
    }

    // A key typed into the view only emits charTyped and leaves the text empty.
    void typingIntoTerminalChangesNothing()
    {
        TMyMemo memo;
        QChar seen;
        QObject::connect(&memo, &TMyMemo::charTyped, [&](QChar c) { seen = c; });
        QTest::keyClicks(&memo, QStringLiteral("x"));
        QCOMPARE(memo.toPlainText(), QString());
        QCOMPARE(seen, QChar(QLatin1Char('x')));
    }
};

QTEST_MAIN(MyMemoTest)
#include "mymemo_test.moc"
