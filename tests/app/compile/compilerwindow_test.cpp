// The Compile window reads the line, column and kind of a message, and shows
// where a message of an include file was written without reading it as part
// of the message.
#include "compile/compilerwindow.h"

#include <QPlainTextEdit>
#include <QtTest>

namespace {
// A driver that notes the lines it is asked to read and reads them as the window would.
struct TReadingDriver : ICompileDriver {
    QStringList read;
    TCompileProgress progressTexts() override { return {}; }
    TMessagePosition messagePosition(const QString &line) override
    {
        read << line;
        return TCompilerWindow::messagePosition(line);
    }
};
} // namespace

class CompilerWindowTest : public QObject {
    Q_OBJECT
private slots:
    void messagePositions_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::newRow("note") << "[Note] Line 17: text" << "note" << 17 << 0;
        QTest::newRow("error with column") << "[Error] Pass 1 - Line 3, column 12: Unknown command" << "error" << 3 << 12;
        QTest::newRow("warning") << "{Warning} Line 5: x" << "warn" << 5 << 0;
        QTest::newRow("no line") << "Compilation successful" << "" << -1 << 0;
    }
    void messagePositions()
    {
        QFETCH(QString, line);
        QFETCH(QString, type);
        QFETCH(int, row);
        QFETCH(int, column);
        const TMessagePosition pos = TCompilerWindow::messagePosition(line);
        QCOMPARE(pos.type, type);
        QCOMPARE(pos.line, row);
        QCOMPARE(pos.column, column);
    }

    // The place follows its row's text; a double click reads the message alone
    // (here a place whose folder looks like a line number would else be jumped to).
    void placeIsShownButNotRead()
    {
        TCompilerWindow window;
        TReadingDriver driver;
        window.setDriver(&driver);
        const QStringList &read = driver.read;
        int jumps = 0, toggles = 0;
        connect(&window, &TCompilerWindow::gotoLineRequested, this, [&](int, int) { ++jumps; });
        connect(&window, &TCompilerWindow::viewCompiledSourceRequested, this, [&] { ++toggles; });
        const QStringList lines{QStringLiteral("[Error] Include File <none.h> not found"),
                                QStringLiteral("Compilation not succcessful, no code generated.")};
        window.setMessages(lines, {{0, QStringLiteral("/src/Line 7/parts.inc:2")}});
        QCOMPARE(window.Memo1->toPlainText(),
                 QStringLiteral("[Error] Include File <none.h> not found  (/src/Line 7/parts.inc:2)\n"
                                "Compilation not succcessful, no code generated."));
        window.jumpToMessage(0);
        QCOMPARE(read, QStringList{lines[0]});
        QCOMPARE(jumps, 0);
        QCOMPARE(toggles, 1);

        // Without places the rows are the lines as they are.
        window.setMessages(lines);
        QCOMPARE(window.Memo1->toPlainText(), lines.join(QLatin1Char('\n')));
    }
};

QTEST_MAIN(CompilerWindowTest)
#include "compilerwindow_test.moc"
