// The one stop window: every message replaces the last.
#include "debugrunfixture.h"

#include "debugger/gwstopwindow.h"

#include <QtTest>

class GWStopWindowTest : public QObject {
    Q_OBJECT
private slots:
    void stopWindowIsReplaced();
};

void GWStopWindowTest::stopWindowIsReplaced()
{
    TDebugRunFixture f;
    f.controller.stopWindow(THintMessages::hmTimeout);
    f.controller.stopWindow(THintMessages::gwStop);
    QCOMPARE(f.ui.StopWindow->windowTitle(), QStringLiteral("Device stopped"));
    QVERIFY(f.ui.StopWindow->text().startsWith(QStringLiteral("The last command executed by the device was a stop command.\n\r")));
    QCOMPARE(f.mainWindow.findChildren<TGWStopWindow *>().size(), 1);
}

QTEST_MAIN(GWStopWindowTest)
#include "gwstopwindow_test.moc"
