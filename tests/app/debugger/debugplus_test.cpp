// The memory view of a watched variable: offset, bytes and text, eight bytes a line.
#include "app/debugger/debugplus.h"

#include <QtTest>

class DebugPlusTest : public QObject {
    Q_OBJECT
private slots:
    void memoryViewLines();
};

void DebugPlusTest::memoryViewLines()
{
    QCOMPARE(Tdebugplus::Lines(QStringLiteral("01020304"), QStringLiteral("....")),
             QStringList{QStringLiteral("0x0000  0102 0304            ....")});
    const QStringList lines = Tdebugplus::Lines(QStringLiteral("4142434445464748494A"), QStringLiteral("ABCDEFGHIJ"));
    QCOMPARE(lines, (QStringList{QStringLiteral("0x0000  4142 4344 4546 4748  ABCDEFGH"),
                                 QStringLiteral("0x0008  494A                 IJ")}));
}

QTEST_MAIN(DebugPlusTest)
#include "debugplus_test.moc"
