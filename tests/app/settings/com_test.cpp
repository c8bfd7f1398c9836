// The serial options page: the chosen port opened with the fixed line
// settings, its status text, the explained failures and the port list.
#include "apptestsupport.h"
#include "debugger/serialport.h"
#include "settings/com.h"

#include <QComboBox>
#include <QtTest>

namespace {
// A port that records what it was opened with, or fails.
class TRecordingPort : public ISerialPort {
public:
    void open(const TPortSettings &settings) override
    {
        if (fail)
            throw std::runtime_error("refused");
        opened = settings;
        FOpen = true;
    }
    void close() override { FOpen = false; }
    bool isOpen() const override { return FOpen; }
    void putChar(std::uint8_t) override {}
    void putString(std::string_view) override {}
    void flushIn() override {}
    void flushOut() override {}
    TPortSettings opened;
    bool fail = false;

private:
    bool FOpen = false;
};
} // namespace

class COMTest : public QObject {
    Q_OBJECT
private slots:
    void serialSettings()
    {
        TPromptRecorder recorder;
        TCOM com;
        auto port = std::make_unique<TRecordingPort>();
        TRecordingPort *p = port.get();
        com.setPort(std::move(port));
        com.PortNumber->setCurrentText(QStringLiteral("offline"));
        com.ApplySettings();
        QVERIFY(!com.isOpen());
        QCOMPARE(com.statusText(), QStringLiteral("offline"));

        com.PortNumber->setCurrentText(QStringLiteral("COM12"));
        com.ApplySettings();
        QVERIFY(com.isOpen());
        QCOMPARE(com.ComNumber(), 12);
        QCOMPARE(p->opened.baudRate, 9600);
        QCOMPARE(com.statusText(), QStringLiteral(" COM 12"));

        com.PortNumber->setCurrentText(QStringLiteral("/dev/pts/7"));
        com.ApplySettings();
        QCOMPARE(com.statusText(), QStringLiteral("/dev/pts/7"));

        com.PortNumber->setCurrentText(QString());
        try {
            com.ApplySettings();
            QFAIL("no exception");
        } catch (const ECOMSettings &e) {
            QCOMPARE(QString::fromStdString(e.what()), QStringLiteral("Error setting Port Options"));
            QCOMPARE(QString::fromStdString(e.detail), QStringLiteral("No port information found in registry."));
        }
        QVERIFY(!com.isOpen());
    }

    // The real serial port says why a missing device cannot be opened.
    void missingDeviceIsExplained()
    {
        TPromptRecorder recorder;
        TCOM com;
        com.PortNumber->setCurrentText(QStringLiteral("/dev/veltrix-no-such-port"));
        try {
            com.ApplySettings();
            QFAIL("no exception");
        } catch (const ECOMSettings &e) {
            QCOMPARE(QString::fromStdString(e.what()), QStringLiteral("Error setting Port Options"));
            QVERIFY(QString::fromStdString(e.detail).contains(QStringLiteral("does not exist")));
        }
    }

    void portListStartsWithOfflineAndSimulator()
    {
        TPromptRecorder recorder;
        TCOM com;
        com.PortNumber->setCurrentText(QStringLiteral("COM3"));
        com.SerialOptionsShow();
        QCOMPARE(com.PortNumber->itemText(0), QStringLiteral("offline"));
        QCOMPARE(com.PortNumber->itemText(1), QStringLiteral("simulator"));
        QCOMPARE(com.PortNumber->currentText(), QStringLiteral("COM3"));
    }
};

QTEST_MAIN(COMTest)
#include "com_test.moc"
