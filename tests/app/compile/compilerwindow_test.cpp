// The Compile window jumps to where the compile driver says a message line
// points, and shows where a message of an include file was written without
// taking it for part of the message.
#include "app/compile/compilerwindow.h"

#include <QPlainTextEdit>
#include <QtTest>

Q_DECLARE_METATYPE(TMessagePosition)

class CompilerWindowTest : public QObject {
    Q_OBJECT
private slots:
    // A line that names a line shows the precompiled text and goes there; any
    // other toggles the view. The kind is kept for the editor's line colour.
    void jumpsWhereTheLinePoints_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<TMessagePosition>("position");
        QTest::addColumn<int>("gotoLine"); // -1: no jump
        QTest::addColumn<int>("gotoColumn");
        QTest::addColumn<QString>("type");
        QTest::newRow("note") << "[Note] Line 17: text" << TMessagePosition{"note", 17, 0} << 17 << 0 << "note";
        QTest::newRow("error with column") << "[Error] Pass 1 - Line 3, column 12: Unknown command"
                                           << TMessagePosition{"error", 3, 12} << 3 << 12 << "error";
        QTest::newRow("warning of pass 3") << "{Warning} Pass 3: x - Line 5" << TMessagePosition{"warn", -1, 0} << -1
                                           << 0 << "warn";
        QTest::newRow("summary") << "Compilation successful" << TMessagePosition{} << -1 << 0 << "";
    }
    void jumpsWhereTheLinePoints()
    {
        QFETCH(QString, line);
        QFETCH(TMessagePosition, position);
        QFETCH(int, gotoLine);
        QFETCH(int, gotoColumn);
        QFETCH(QString, type);
        TCompilerWindow window;
        QList<QPair<int, int>> jumps;
        int shows = 0, toggles = 0;
        connect(&window, &TCompilerWindow::gotoLineRequested, this, [&](int l, int c) { jumps.append({l, c}); });
        connect(&window, &TCompilerWindow::showCompiledSourceRequested, this, [&] { ++shows; });
        connect(&window, &TCompilerWindow::viewCompiledSourceRequested, this, [&] { ++toggles; });
        window.setMessages({line}, {position});
        window.jumpToMessage(0);
        QCOMPARE(window.selectedErrorType, type);
        if (gotoLine < 0) {
            QVERIFY(jumps.isEmpty());
            QCOMPARE(toggles, 1);
            QCOMPARE(shows, 0);
        } else {
            QCOMPARE(jumps, (QList<QPair<int, int>>{{gotoLine, gotoColumn}}));
            QCOMPARE(window.selectedErrorLine, gotoLine);
            QCOMPARE(shows, 1);
            QCOMPARE(toggles, 0);
        }
    }

    // The place follows its row's text; a double click goes where the row
    // points, whatever the text or the place holds (here a folder that looks
    // like a line number).
    void placeIsShownButNotRead()
    {
        TCompilerWindow window;
        int jumps = 0, toggles = 0;
        connect(&window, &TCompilerWindow::gotoLineRequested, this, [&](int, int) { ++jumps; });
        connect(&window, &TCompilerWindow::viewCompiledSourceRequested, this, [&] { ++toggles; });
        const QStringList lines{QStringLiteral("[Error] Include File <none.h> not found"),
                                QStringLiteral("Compilation not succcessful, no code generated.")};
        window.setMessages(lines, {TMessagePosition{QStringLiteral("error"), -1, 0}, TMessagePosition{}},
                           {{0, QStringLiteral("/src/Line 7/parts.inc:2")}});
        QCOMPARE(window.Memo1->toPlainText(),
                 QStringLiteral("[Error] Include File <none.h> not found  (/src/Line 7/parts.inc:2)\n"
                                "Compilation not succcessful, no code generated."));
        window.jumpToMessage(0);
        QCOMPARE(jumps, 0);
        QCOMPARE(toggles, 1);
        QCOMPARE(window.selectedErrorType, QStringLiteral("error"));

        // Without places the rows are the lines as they are.
        window.setMessages(lines);
        QCOMPARE(window.Memo1->toPlainText(), lines.join(QLatin1Char('\n')));
    }
};

QTEST_MAIN(CompilerWindowTest)
#include "compilerwindow_test.moc"
