// The main window's serial port: the tool bar's choice and the settings page agree.
#include "windowtests.h"

class ProfilEditorPortTest : public QObject {
    Q_OBJECT
private slots:
    // Choosing a port in the tool bar does what confirming the Serial Options
    // page with it does: stored, opened (or refused with the page's message and
    // "offline"), status panel 3 and Debug follow; the dialog's choice shows in
    // the tool bar too.
    void portPickerAppliesThePort_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("panel");
        QTest::addColumn<bool>("debug");
        QTest::addColumn<QString>("message");
        QTest::newRow("simulator") << "simulator" << "simulator" << true << QString();
        QTest::newRow("offline") << "offline" << "offline" << false << QString();
        QTest::newRow("port that cannot be opened") << "/nonexistent/tty" << "offline" << false
                                                    << "Error setting Port -> Port changed to offline";
    }

    void portPickerAppliesThePort()
    {
        QFETCH(QString, port);
        QFETCH(QString, panel);
        QFETCH(bool, debug);
        QFETCH(QString, message);
        TWindowFixture f;
        QSettings().setValue(QStringLiteral("SerialOptions/PortNumber"), QStringLiteral("simulator"));
        TProfilEditor &window = f.activate();
        auto *picker = window.findChild<TPortPicker *>();
        QVERIFY(picker);
        QCOMPARE(picker->currentText(), QStringLiteral("simulator"));
        window.choosePort(port);
        QCOMPARE(window.statusPanel(3)->text(), panel);
        QCOMPARE(window.action(ActionId::actStartDebugging)->isEnabled(), debug);
        QCOMPARE(picker->currentText(), panel);
        QCOMPARE(Part<TSerialOptions>(window)->PortNumber->currentText(), panel);
        QCOMPARE(QSettings().value(QStringLiteral("SerialOptions/PortNumber")).toString(), port);
        QCOMPARE(f.recorder.messages.isEmpty() ? QString() : f.recorder.messages.last().text, message);

        // The settings dialog confirmed with another port: the tool bar shows it.
        QTimer::singleShot(0, [&window] {
            Part<TSerialOptions>(window)->PortNumber->setCurrentText(QStringLiteral("offline"));
            Part<TOptions>(window)->OKBtn->click();
        });
        window.actSettingsExecute();
        QCOMPARE(picker->currentText(), QStringLiteral("offline"));
        QCOMPARE(window.statusPanel(3)->text(), QStringLiteral("offline"));
    }
};

QTEST_MAIN(ProfilEditorPortTest)
#include "profileditorport_test.moc"
