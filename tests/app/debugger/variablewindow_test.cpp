// The variables window: the stored watch list and the cut of long values.
#include "debugrunfixture.h"

#include "debugger/variablewindow.h"

#include <QTreeWidget>
#include <QtTest>

class VariableWindowTest : public QObject {
    Q_OBJECT
private slots:
    void storedWatchListDropsUnknownNames();
    void longValuesAreCut();
};

void VariableWindowTest::storedWatchListDropsUnknownNames()
{
    TDebugRunFixture f;
    StartStopped(f);
    QSettings settings(f.settingsFile(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("VariableWindow/Count"), 2);
    settings.setValue(QStringLiteral("VariableWindow/V0"), QStringLiteral("w,1"));
    settings.setValue(QStringLiteral("VariableWindow/V1"), QStringLiteral("gone,0"));
    f.ui.Variables->ReadSettings(settings);
    const auto &watched = f.controller.debugger().WatchVariables();
    QCOMPARE(watched.size(), std::size_t(1));
    QCOMPARE(QString::fromStdString(watched[0]->VarName), QStringLiteral("w"));
    QCOMPARE(watched[0]->Style, TDisplayStyle::dsHex);
    f.ui.Variables->Refresh();
    QTreeWidgetItem *row = f.ui.Variables->ListView1->topLevelItem(0);
    QCOMPARE(row->text(1), QStringLiteral("0x0000"));
    QCOMPARE(row->text(2), QStringLiteral("WORD"));
    QCOMPARE(row->text(3), QStringLiteral("0x0006"));
    QCOMPARE(row->text(4), QStringLiteral("2"));
    f.ui.Variables->ClearStoredVariableSettings(settings);
    QCOMPARE(settings.value(QStringLiteral("VariableWindow/Count")).toInt(), 0);
    QVERIFY(f.controller.debugger().WatchVariables().empty());
}

void VariableWindowTest::longValuesAreCut()
{
    TDebugRunFixture f;
    StartStopped(f);
    AddVariable(f, "big", 100, 60, tcBUFFER); // 60 × "0x00 " = 300 characters
    Watch(f, "big", TDisplayStyle::dsHex);
    f.ui.Variables->Refresh();
    const QString value = f.ui.Variables->ListView1->topLevelItem(0)->text(1);
    QCOMPARE(value.size(), 210 + 39);
    QVERIFY(value.endsWith(QStringLiteral("... Select and press space to show more")));
}

QTEST_MAIN(VariableWindowTest)
#include "variablewindow_test.moc"
