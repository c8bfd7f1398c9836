// The owner of the serial port: the port a text names opened with the fixed
// line settings, the status text, the explained failures, the simulated
// gateway, a port that goes away and line errors.
#include "../../link/ptyfixture.h"
#include "app/settings/com.h"
#include "apptestsupport.h"
#include "debugger/eventpump.h"
#include "debugger/serialport.h"
#include "link/qtserialport.h"

#include <QSignalSpy>
#include <QtTest>

#include <unistd.h>

namespace {
// A port that records what it was opened with, or refuses.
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
    void applySettings_data();
    void applySettings();
    void missingDeviceIsExplained();
    void portInUseIsNamed();
    void simulatorAndSerialPortTakeTurns();
    void lostPortShowsOffline();
    void lineErrorsAreShown();
};

void COMTest::applySettings_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("refuse");
    QTest::addColumn<bool>("open");
    QTest::addColumn<int>("comNumber");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("detail");
    const QString optionsError = QStringLiteral("Error setting Port Options");
    const QString noInformation = QStringLiteral("No port information found in registry.");
    QTest::newRow("offline") << "offline" << false << false << 0 << "offline" << QString() << QString();
    QTest::newRow("COM12") << "COM12" << false << true << 12 << " COM 12" << QString() << QString();
    QTest::newRow("device path") << "/dev/pts/7" << false << true << 0 << "/dev/pts/7" << QString() << QString();
    QTest::newRow("nothing stored") << "" << false << false << 0 << "offline" << optionsError << noInformation;
    QTest::newRow("COM without number") << "COM" << false << false << 0 << "offline" << optionsError << noInformation;
    QTest::newRow("COM with letters") << "COMx" << false << false << 0 << "offline" << optionsError << QString();
    QTest::newRow("port refuses") << "COM3" << true << false << 0 << "offline" << optionsError << "refused";
}

// Every application of a port closes the one open first and tells that the
// port changed, also when it fails.
void COMTest::applySettings()
{
    QFETCH(QString, text);
    QFETCH(bool, refuse);
    QFETCH(bool, open);
    QFETCH(int, comNumber);
    QFETCH(QString, status);
    QFETCH(QString, error);
    QFETCH(QString, detail);
    TPromptRecorder recorder;
    TCOM com;
    recorder.answerFor(com);
    auto port = std::make_unique<TRecordingPort>();
    TRecordingPort *p = port.get();
    com.setPort(std::move(port));
    com.ApplySettings(QStringLiteral("/dev/pts/1"));
    QVERIFY(com.isOpen());
    p->fail = refuse;
    QSignalSpy changed(&com, &TCOM::portChanged);
    try {
        com.ApplySettings(text);
        QVERIFY2(error.isEmpty(), "no exception");
    } catch (const ECOMSettings &e) {
        QCOMPARE(QString::fromStdString(e.what()), error);
        QCOMPARE(QString::fromStdString(e.detail), detail);
    }
    QCOMPARE(changed.size(), 1);
    QCOMPARE(com.isOpen(), open);
    QCOMPARE(com.ComNumber(), comNumber);
    QCOMPARE(com.statusText(), status);
    QCOMPARE(com.portName(), open ? text : QString());
    if (open) {
        QCOMPARE(&com.COM(), static_cast<ISerialPort *>(p));
        QCOMPARE(QString::fromStdString(p->opened.portName), text);
        QCOMPARE(p->opened.baudRate, 9600);
    }
}

// The real serial port says why a missing device cannot be opened.
void COMTest::missingDeviceIsExplained()
{
    TPromptRecorder recorder;
    TCOM com;
    recorder.answerFor(com);
    try {
        com.ApplySettings(QStringLiteral("/dev/veltrix-no-such-port"));
        QFAIL("no exception");
    } catch (const ECOMSettings &e) {
        QCOMPARE(QString::fromStdString(e.what()), QStringLiteral("Error setting Port Options"));
        QVERIFY(QString::fromStdString(e.detail).contains(QStringLiteral("does not exist")));
    }
    QVERIFY(!com.isOpen());
}

// A port another program holds has a message of its own, naming the port as written.
void COMTest::portInUseIsNamed()
{
    TPromptRecorder recorder;
    TPtyFixture pty;
    TQtSerialPort holder;
    holder.open({pty.path.toStdString(), DeviceBaudRate});
    TCOM com;
    recorder.answerFor(com);
    try {
        com.ApplySettings(pty.path);
        QFAIL("no exception");
    } catch (const ECOMSettings &e) {
        QCOMPARE(QString::fromStdString(e.what()),
                 QStringLiteral("Port %1 is still in use by another application!").arg(pty.path));
        QVERIFY(QString::fromStdString(e.detail).contains(QStringLiteral("in use by another program")));
    }
    QVERIFY(!com.isOpen());
    QCOMPARE(com.statusText(), QStringLiteral("offline"));
}

// "simulator" puts the simulated gateway in use, a fresh one at every
// application; another port puts the serial port back and closes the gateway.
void COMTest::simulatorAndSerialPortTakeTurns()
{
    TPromptRecorder recorder;
    TCOM com;
    recorder.answerFor(com);
    auto port = std::make_unique<TRecordingPort>();
    TRecordingPort *serial = port.get();
    com.setPort(std::move(port));
    com.ApplySettings(QStringLiteral("simulator"));
    ISerialPort &simulator = com.COM();
    QVERIFY(&simulator != serial);
    QVERIFY(simulator.isOpen());
    QCOMPARE(com.statusText(), QStringLiteral("simulator"));

    // The gateway answers on the owner's pump: no script stored yet.
    std::string answer;
    simulator.onReceive = [&](std::span<const std::uint8_t> bytes) { answer.append(bytes.begin(), bytes.end()); };
    simulator.putChar('E');
    const std::int64_t start = com.pump().nowMs();
    while (answer.empty() && com.pump().nowMs() - start < 10000)
        com.pump().pump();
    QCOMPARE(answer, std::string("S"));
    simulator.onReceive = nullptr;

    com.ApplySettings(QStringLiteral("COM4"));
    QVERIFY(!simulator.isOpen());
    QCOMPARE(&com.COM(), static_cast<ISerialPort *>(serial));
    QCOMPARE(com.statusText(), QStringLiteral(" COM 4"));
    com.close();
    QVERIFY(!com.isOpen());
    QCOMPARE(com.statusText(), QStringLiteral("offline"));
}

// A serial port whose line hangs up closes itself; the owner then tells that
// the port changed, and the status reads "offline".
void COMTest::lostPortShowsOffline()
{
    TPromptRecorder recorder;
    TPtyFixture pty;
    TCOM com;
    recorder.answerFor(com);
    com.ApplySettings(pty.path);
    QVERIFY(com.isOpen());
    QCOMPARE(com.statusText(), pty.path);
    QSignalSpy changed(&com, &TCOM::portChanged);
    pty.hangUp();
    const std::int64_t start = com.pump().nowMs();
    while (changed.isEmpty() && com.pump().nowMs() - start < 10000)
        com.pump().pump();
    QCOMPARE(changed.size(), 1);
    QVERIFY(com.COM().lost());
    QVERIFY(!com.isOpen());
    QCOMPARE(com.statusText(), QStringLiteral("offline"));
}

// A line error of the serial port (framing, parity, overrun, break) shows
// "Line Error" once the bytes it came with are handed on; the link stays open.
void COMTest::lineErrorsAreShown()
{
    TPromptRecorder recorder;
    TPtyFixture pty;
    TCOM com;
    recorder.answerFor(com);
    auto *serial = dynamic_cast<TQtSerialPort *>(&com.COM());
    QVERIFY(serial);
    // A pseudo-terminal counts no line errors; the driver's counters are played here.
    std::uint64_t errors = 3;
    serial->lineErrorCount = [&errors] { return std::optional<std::uint64_t>(errors); };
    com.ApplySettings(pty.path);
    QVERIFY(com.isOpen());
    std::string received;
    serial->onReceive = [&received](std::span<const std::uint8_t> bytes) { received.append(bytes.begin(), bytes.end()); };

    QCOMPARE(::write(pty.master, "a", 1), 1);
    QTRY_COMPARE(received, std::string("a"));
    QCoreApplication::processEvents();
    QVERIFY(recorder.messages.isEmpty());

    errors = 4;
    QCOMPARE(::write(pty.master, "\0", 1), 1);
    QTRY_COMPARE(recorder.messages.size(), 1);
    QCOMPARE(recorder.messages[0].text, QStringLiteral("Line Error"));
    QCOMPARE(received.size(), std::size_t(2));
    QVERIFY(com.isOpen());
    serial->onReceive = nullptr;
}

QTEST_MAIN(COMTest)
#include "com_test.moc"
