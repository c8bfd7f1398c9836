// The fieldbus data window: the stored display style and the bus input in each style.
#include "app/common/constants.h"
#include "debugrunfixture.h"

#include "app/debugger/fieldbusdatawindow.h"

#include <QTreeWidget>
#include <QtTest>

class FieldbusDataWindowTest : public QObject {
    Q_OBJECT
private slots:
    void fieldbusStyles();
};

void FieldbusDataWindowTest::fieldbusStyles()
{
    TDebugRunFixture f;
    f.device.setBusInput({0x41, 0x0D, 0xFF});
    // After the start, the single step gives a new stop, and the bus input is read after that
    // stop.
    StartStopped(f);
    f.action(ActionId::actSingleStep)->trigger();
    QVERIFY(f.waitStopped());
    TFieldbusDataWindow &window = *f.ui.FieldbusData;
    QSettings settings(f.settingsFile(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("FieldbusDataWindow/Style"), 2);
    // Stored style 2 checks Ascii; RefreshDisplay then shows the printable 0x41 as A and the other
    // bytes as hex in angle brackets.
    window.ReadSettings(settings);
    QVERIFY(window.Ascii->isChecked());
    window.RefreshDisplay();
    QCOMPARE(window.BusDataList->topLevelItem(0)->text(2), QStringLiteral("A<0D><FF>"));
    // Triggering Hexadezimal redraws the list at once, without RefreshDisplay, and unchecks Ascii.
    window.Hexadezimal->trigger();
    QCOMPARE(window.BusDataList->topLevelItem(0)->text(2), QStringLiteral("0x41 0x0D 0xFF "));
    QVERIFY(!window.Ascii->isChecked());
    settings.setValue(QStringLiteral("FieldbusDataWindow/Style"), 5);
    // Style 5 belongs to no button, so Hexadezimal, the last one checked, stays checked while the
    // list shows the undefined-style text.
    window.ReadSettings(settings);
    QVERIFY(window.Hexadezimal->isChecked());
    window.RefreshDisplay();
    QCOMPARE(window.BusDataList->topLevelItem(0)->text(2), QStringLiteral(" - undefined style - "));
    // WriteToGateway stays disabled while the window only shows data.
    QVERIFY(!window.WriteToGateway->isEnabled());
}

QTEST_MAIN(FieldbusDataWindowTest)
#include "fieldbusdatawindow_test.moc"
