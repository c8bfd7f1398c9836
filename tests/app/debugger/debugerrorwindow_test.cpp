// The error window: return codes with their texts and the time-stamped memo.
#include "app/debugger/debugerrorwindow.h"
#include "language/errorlist.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QtTest>

// Code 0x12 is entered in the error list so that the window has a listed code with a short and a
// long text, while 0x77 is left out of the list.
class DebugErrorWindowTest : public QObject {
    Q_OBJECT
private slots:
    void errorWindowListsReturnCodes();
};

void DebugErrorWindowTest::errorWindowListsReturnCodes()
{
    TErrorList errors;
    errors.Add({0x12, "Range", "Value out of range"});
    TDebugErrorWindow window(errors);
    QStringList panel4;
    int shown = 0;
    connect(&window, &TDebugErrorWindow::statusPanel4, [&](const QString &text) { panel4 << text; });
    connect(&window, &TDebugErrorWindow::showPanel, [&] { ++shown; });
    // A listed non-zero code shows the panel once, sends "Return code: 0x12" to panel four and
    // fills both labels.
    window.setErrorCode(0x12);
    QCOMPARE(shown, 1);
    QCOMPARE(panel4.last(), QStringLiteral("Return code: 0x12"));
    QCOMPARE(window.LabelLongError->text(), QStringLiteral("Return code 0x12 "));
    QCOMPARE(window.LabelShortError->text(), QStringLiteral("Range"));
    // Only the end of the memo line is compared, because the line starts with a time stamp.
    QVERIFY(window.Memo1->toPlainText().endsWith(QStringLiteral(" - Return code: 0x12 Value out of range")));
    // Code zero still reaches panel four, but it neither shows the panel again nor adds a memo
    // line.
    window.setErrorCode(0x00);
    QCOMPARE(shown, 1);
    QCOMPARE(panel4.last(), QStringLiteral("Return code: 0x00"));
    QCOMPARE(window.Memo1->blockCount(), 1);
    window.setErrorCode(0x77);
    // An unlisted code gets the undefined text in the short label.
    QCOMPARE(window.LabelShortError->text(), QStringLiteral("Undefined error code"));
    window.Clear();
    QVERIFY(window.Memo1->toPlainText().isEmpty());
}

QTEST_MAIN(DebugErrorWindowTest)
#include "debugerrorwindow_test.moc"
