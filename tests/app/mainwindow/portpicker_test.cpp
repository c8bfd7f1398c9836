// The tool bar's port picker: its list made anew when it opens, the port in
// use shown without counting as a choice, a choice reported.
#include "app/mainwindow/portpicker.h"

#include <QSignalSpy>
#include <QTest>

class PortPickerTest : public QObject {
    Q_OBJECT
private slots:
    void listIsMadeWhenItOpens();
    void showingIsNotChoosing();
};

namespace {
// The ports a computer has at the moment.
struct TFoundPorts : IPortList {
    QStringList found;
    QStringList pickablePorts() const override { return found; }
};

QStringList Items(const QComboBox &box)
{
    QStringList items;
    for (int i = 0; i < box.count(); ++i)
        items << box.itemText(i);
    return items;
}
} // namespace

// A port plugged in after the start appears the next time the list opens; the
// port in use stays shown.
void PortPickerTest::listIsMadeWhenItOpens()
{
    TFoundPorts ports;
    QStringList &found = ports.found;
    found = {QStringLiteral("offline"), QStringLiteral("simulator")};
    TPortPicker picker(ports);
    picker.setCurrentPort(QStringLiteral("simulator"));
    found << QStringLiteral("ttyUSB0");
    QCOMPARE(Items(picker), QStringList({"offline", "simulator"}));
    picker.showPopup();
    picker.hidePopup();
    QCOMPARE(Items(picker), QStringList({"offline", "simulator", "ttyUSB0"}));
    QCOMPARE(picker.currentText(), QStringLiteral("simulator"));
    // The adapter is gone again, and it was the port in use: it stays listed as the current port.
    picker.setCurrentPort(QStringLiteral("ttyUSB0"));
    found.removeLast();
    picker.showPopup();
    picker.hidePopup();
    QCOMPARE(Items(picker), QStringList({"offline", "simulator", "ttyUSB0"}));
    QCOMPARE(picker.currentText(), QStringLiteral("ttyUSB0"));
}

void PortPickerTest::showingIsNotChoosing()
{
    TFoundPorts ports;
    ports.found = {QStringLiteral("offline"), QStringLiteral("simulator")};
    TPortPicker picker(ports);
    QSignalSpy chosen(&picker, &TPortPicker::portChosen);
    picker.setCurrentPort(QStringLiteral("/dev/pts/4"));
    QCOMPARE(picker.currentText(), QStringLiteral("/dev/pts/4"));
    picker.setCurrentPort(QStringLiteral("offline"));
    QCOMPARE(chosen.count(), 0);
    // The user steps to the next entry with the keyboard.
    QTest::keyClick(&picker, Qt::Key_Down);
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.first().first().toString(), QStringLiteral("simulator"));
}

QTEST_MAIN(PortPickerTest)
#include "portpicker_test.moc"
