// The Compile window reads the line, column and kind of a message.
#include "compile/compilerwindow.h"

#include <QtTest>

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
};

QTEST_MAIN(CompilerWindowTest)
#include "compilerwindow_test.moc"
