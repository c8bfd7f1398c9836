// The one stop window: every message replaces the last; each hint shows its caption and text.
#include "debugrunfixture.h"

#include "app/debugger/gwstopwindow.h"

#include <QtTest>

// Q_DECLARE_METATYPE lets THintMessages serve as a QTest data column and go through QFETCH.
Q_DECLARE_METATYPE(THintMessages)

class GWStopWindowTest : public QObject {
    Q_OBJECT
private slots:
    void stopWindowIsReplaced();
    void hintShowsItsCaptionAndText_data();
    void hintShowsItsCaptionAndText();
};

void GWStopWindowTest::stopWindowIsReplaced()
{
    TDebugRunFixture f;
    // Two messages in a row: the second replaces the first's caption and text in place.
    f.controller.stopWindow(THintMessages::hmTimeout);
    f.controller.stopWindow(THintMessages::gwStop);
    QCOMPARE(f.ui.StopWindow->windowTitle(), QStringLiteral("Device stopped"));
    // Only the start of the text is compared; the break is LF then CR, as the device messages
    // write it.
    QVERIFY(f.ui.StopWindow->text().startsWith(QStringLiteral("The last command executed by the device was a stop command.\n\r")));
    // The main window holds a single stop window after both calls, so the second call reused the
    // first window.
    QCOMPARE(f.mainWindow.findChildren<TGWStopWindow *>().size(), 1);
}

// What the device's state or an exchange's outcome shows the user, line breaks
// (LF then CR) as written.
void GWStopWindowTest::hintShowsItsCaptionAndText_data()
{
    QTest::addColumn<THintMessages>("hint");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("text");
    // Captions and texts are compared character for character, so any change to a message must be
    // made here too.
    QTest::newRow("timeout") << THintMessages::hmTimeout << QStringLiteral("Timeout")
                             << QStringLiteral("A timeout occured on the last operation.\n\rThe device may be in running "
                                               "state or not in Debug mode.");
    QTest::newRow("pending operation")
        << THintMessages::hmPendingOperation << QStringLiteral("Pending operation")
        << QStringLiteral("At least one operation like upload, download, read bus data etc is still running.Wait until "
                          "this operation is finished or restart the Veltrix");
    QTest::newRow("store error") << THintMessages::hmErrorStoreFile << QStringLiteral("Error")
                                 << QStringLiteral("An error occured on store data into EEROM. The device may have a "
                                                   "hardware error.");
}

void GWStopWindowTest::hintShowsItsCaptionAndText()
{
    QFETCH(THintMessages, hint);
    QFETCH(QString, caption);
    QFETCH(QString, text);
    // Each row gets its own fixture, so no earlier message is left in the window.
    TDebugRunFixture f;
    f.controller.stopWindow(hint);
    QCOMPARE(f.ui.StopWindow->windowTitle(), caption);
    QCOMPARE(f.ui.StopWindow->text(), text);
}

QTEST_MAIN(GWStopWindowTest)
#include "gwstopwindow_test.moc"
