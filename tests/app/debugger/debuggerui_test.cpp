// The debugger's windows and commands in the main window: Program Script
// stores the script on the device only after the user agreed.
#include "app/common/constants.h"
#include "debugrunfixture.h"

#include <QtTest>

class DebuggerUiTest : public QObject {
    Q_OBJECT
private slots:
    void programScriptAsksFirst_data();
    void programScriptAsksFirst();
};

void DebuggerUiTest::programScriptAsksFirst_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("stored");
    QTest::newRow("no keeps the device as it is") << int(QMessageBox::No) << false;
    QTest::newRow("yes stores the script") << int(QMessageBox::Yes) << true;
}

// A permanent write must not follow from a key alone: the menu, the tool bar
// and Ctrl+P all run the action, and the action asks with No as the default.
void DebuggerUiTest::programScriptAsksFirst()
{
    QFETCH(int, answer);
    QFETCH(bool, stored);
    TDebugRunFixture f;
    QCOMPARE(f.start(), TDebugStart::started);
    QVERIFY(f.waitStopped());
    QList<TPromptRecord> asked;
    f.answer = [&](const TPromptRecord &record) {
        asked << record;
        return QMessageBox::StandardButton(answer);
    };
    QAction *program = f.action(ActionId::actProgramScript);
    QVERIFY(program->isEnabled());
    const std::size_t sent = f.written().size();
    program->trigger();
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked[0].text, QStringLiteral("Store the script permanently on the device?"));
    QCOMPARE(asked[0].buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(asked[0].defaultButton, QMessageBox::No);
    if (stored)
        QVERIFY(f.pump.runUntil([&] { return !f.device.storedImage().empty(); }, 20000));
    QCOMPARE(f.written().substr(sent).find('E') != std::string::npos, stored);
    QCOMPARE(!f.device.storedImage().empty(), stored);
}

QTEST_MAIN(DebuggerUiTest)
#include "debuggerui_test.moc"
