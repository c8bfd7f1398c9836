// The small hint form: every line of a hint shown on one row, whole.
#include "app/editor/hintwindow.h"

#include <QAbstractTextDocumentLayout>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>

// Each row holds the lines of one hint. The test shows them and checks that each fits on a single
// row and that all rows are visible.
class HintWindowTest : public QObject {
    Q_OBJECT
private slots:
    void linesAreNotWrapped_data();
    void linesAreNotWrapped();
};

void HintWindowTest::linesAreNotWrapped_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("value hint: name line longer than the value")
        << QStringList{QStringLiteral("Timeout (WORD): 0x000C"), QStringLiteral("0x0000")};
    QTest::newRow("code of a line") << QStringList{QStringLiteral("Address :0036"),
                                                   QStringLiteral("15 20 01 00 0C 00 0E 00 10 01 01 01 ")};
    QTest::newRow("buffer value")
        << QStringList{QStringLiteral("Message (BUFFER): 0x0010"),
                       QStringLiteral("00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00...")};
}

void HintWindowTest::linesAreNotWrapped()
{
    QFETCH(QStringList, lines);
    THintWindow hint;
    hint.showLines(lines, QPoint(50, 50));
    QVERIFY(QTest::qWaitForWindowExposed(&hint));
    // One block per line proves that no line was split or merged. Wrapping would not change the
    // block count, which is why the widths are checked next.
    QCOMPARE(hint.Memo1->blockCount(), lines.size());
    const QFontMetrics fm(hint.Memo1->font());
    // The usable width is the viewport width minus the document margin on both sides.
    const int room = hint.Memo1->viewport()->width() - 2 * static_cast<int>(hint.Memo1->document()->documentMargin());
    for (const QString &line : lines)
        QVERIFY2(fm.horizontalAdvance(line) <= room, qPrintable(line));
    // Even short hints keep the form at least 80 pixels wide.
    QVERIFY(hint.width() >= 80);
    // Every line is visible: the form is at least as high as its rows.
    QVERIFY(hint.Memo1->viewport()->height() >= static_cast<int>(lines.size()) * fm.lineSpacing());
}

QTEST_MAIN(HintWindowTest)
#include "hintwindow_test.moc"
