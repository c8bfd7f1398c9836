// The variables window: the stored watch list and the cut of long values.
#include "debugrunfixture.h"

#include "app/debugger/variablewindow.h"

#include <QTreeWidget>
#include <QtTest>

// Each slot builds its own fixture and brings it to a stopped run with StartStopped, so no slot
// depends on another's watch list or settings file.
class VariableWindowTest : public QObject {
    Q_OBJECT
private slots:
    void storedWatchListDropsUnknownNames();
    void longValuesAreCut();
    void showAllReadsTheValues();
};

void VariableWindowTest::storedWatchListDropsUnknownNames()
{
    TDebugRunFixture f;
    StartStopped(f);
    QSettings settings(f.settingsFile(), QSettings::IniFormat);
    // The stored list is a Count followed by entries V0 to V(Count-1), each "name,style"; style 1
    // comes back as dsHex.
    settings.setValue(QStringLiteral("VariableWindow/Count"), 2);
    settings.setValue(QStringLiteral("VariableWindow/V0"), QStringLiteral("w,1"));
    // "gone" is not among b, w, f and buf from StartStopped, so reading drops it and only w stays
    // watched.
    settings.setValue(QStringLiteral("VariableWindow/V1"), QStringLiteral("gone,0"));
    f.ui.Variables->ReadSettings(settings);
    const auto &watched = f.controller.debugger().WatchVariables();
    QCOMPARE(watched.size(), std::size_t(1));
    QCOMPARE(QString::fromStdString(watched[0]->VarName), QStringLiteral("w"));
    QCOMPARE(watched[0]->Style, TDisplayStyle::dsHex);
    // The tree rows are only filled by Refresh, so reading settings alone leaves nothing to check.
    f.ui.Variables->Refresh();
    QTreeWidgetItem *row = f.ui.Variables->ListView1->topLevelItem(0);
    // Columns 3 and 4 match w's entry from StartStopped: address 6 in hex and size 2.
    QCOMPARE(row->text(1), QStringLiteral("0x0000"));
    QCOMPARE(row->text(2), QStringLiteral("WORD"));
    QCOMPARE(row->text(3), QStringLiteral("0x0006"));
    QCOMPARE(row->text(4), QStringLiteral("2"));
    // Clearing zeroes the stored Count and also empties the controller's watch list.
    f.ui.Variables->ClearStoredVariableSettings(settings);
    QCOMPARE(settings.value(QStringLiteral("VariableWindow/Count")).toInt(), 0);
    QVERIFY(f.controller.debugger().WatchVariables().empty());
}

void VariableWindowTest::longValuesAreCut()
{
    TDebugRunFixture f;
    StartStopped(f);
    // Shown in hex, each of the 60 bytes takes 5 characters, so the full value has 300 characters.
    AddVariable(f, "big", 100, 60, tcBUFFER); // 60 × "0x00 " = 300 characters
    Watch(f, "big", TDisplayStyle::dsHex);
    f.ui.Variables->Refresh();
    const QString value = f.ui.Variables->ListView1->topLevelItem(0)->text(1);
    // The value is cut to 210 characters and then gets the 39-character suffix "... Select and
    // press space to show more", giving 249 in all.
    QCOMPARE(value.size(), 210 + 39);
    QVERIFY(value.endsWith(QStringLiteral("... Select and press space to show more")));
}

// "Show all" watches every variable of the script with the value the stopped
// device holds, not the 0 of a memory mirror that never read it.
void VariableWindowTest::showAllReadsTheValues()
{
    TDebugRunFixture f;
    StartStopped(f);
    // These write 42 at b's address and 0x1234 at w's, so the check below can tell values read
    // from the device from zeros.
    f.device.cpu().poke(5, 1, 42);
    f.device.cpu().poke(6, 2, 0x1234);
    int refreshed = 0;
    // Counts variablesChanged signals, so the wait below knows that at least one refresh came
    // after ShowAll.
    QObject::connect(&f.controller, &TDebugController::variablesChanged, [&refreshed] { ++refreshed; });
    f.ui.Variables->ShowAll();
    // A refresh alone is not enough: stopped() also needs the queued reads to be empty, and the
    // virtual clock gets up to 20000 ms for this.
    QVERIFY(f.pump.runUntil([&] { return refreshed > 0 && f.stopped(); }, 20000));
    QMap<QString, QString> values;
    for (int i = 0; i < f.ui.Variables->ListView1->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *row = f.ui.Variables->ListView1->topLevelItem(i);
        values.insert(row->text(0), row->text(1));
    }
    // The rows are keyed by name, so the four script variables b, w, f and buf give four entries
    // whatever their order.
    QCOMPARE(values.size(), 4);
    QCOMPARE(values.value(QStringLiteral("b")), QStringLiteral("42"));
    // 0x1234 is 4660 in decimal, the form this row shows.
    QCOMPARE(values.value(QStringLiteral("w")), QStringLiteral("4660"));
}

// QTEST_MAIN creates the application object that the widgets need and runs every private slot.
QTEST_MAIN(VariableWindowTest)
#include "variablewindow_test.moc"
