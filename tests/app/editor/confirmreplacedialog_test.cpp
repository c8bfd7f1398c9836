// The question before a replacement: its text and where it is placed beside the match.
#include "app/editor/confirmreplacedialog.h"

#include <QLabel>
#include <QTest>

class ConfirmReplaceDialogTest : public QObject {
    Q_OBJECT
private slots:
    void confirmationPlacement_data();
    void confirmationPlacement();
};

// The editor rectangle is (100, 100) with size 600 by 300, and lines are 15 pixels high.
void ConfirmReplaceDialogTest::confirmationPlacement_data()
{
    QTest::addColumn<QSize>("dialog");
    QTest::addColumn<QPoint>("match");
    QTest::addColumn<QPoint>("place");
    // editor at (100, 100), 600 by 300; lines 15 pixels high
    QTest::newRow("below the line") << QSize(200, 80) << QPoint(150, 120) << QPoint(150, 139);
    // A dialog at x 650 would end at 850, past the editor's right edge at 700, so it moves left to
    // 700 - 200 = 500.
    QTest::newRow("kept inside the right edge") << QSize(200, 80) << QPoint(650, 120) << QPoint(500, 139);
    // Match y 300 starts the lowest third (100 to 400), so the dialog goes above: 300 - 80 - 4 =
    // 216.
    QTest::newRow("above a line in the lowest third") << QSize(200, 80) << QPoint(150, 300) << QPoint(150, 216);
    // A dialog 700 wide is centred on the editor: 100 + (600 - 700) / 2 = 50.
    QTest::newRow("centred when wider than the editor") << QSize(700, 80) << QPoint(150, 120) << QPoint(50, 139);
}

void ConfirmReplaceDialogTest::confirmationPlacement()
{
    QFETCH(QSize, dialog);
    QFETCH(QPoint, match);
    QFETCH(QPoint, place);
    QCOMPARE(TConfirmReplaceDialog::placeFor(QRect(100, 100, 600, 300), dialog, match, 15), place);
    TConfirmReplaceDialog confirm;
    confirm.setSearchText(QStringLiteral("x"));
    QCOMPARE(confirm.lblConfirmation->text(), QStringLiteral("Replace this occurence of \"x\"?"));
}

QTEST_MAIN(ConfirmReplaceDialogTest)
#include "confirmreplacedialog_test.moc"
