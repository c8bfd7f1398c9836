// The port adapter over Qt SerialPort on a real pseudo-terminal: why an open
// failed, a line that hangs up, and bytes in both directions in order.
#include "link/qteventpump.h"
#include "link/qtserialport.h"
#include "ptyfixture.h"

#include <QFile>
#include <QSerialPort>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <memory>
#include <optional>

namespace {

// How the port to open is spoiled.
enum class TSpoil { missing, held, forbidden, notATerminal };

struct TOpenResult {
    TPortFailure kind = TPortFailure::other;
    QString message;
    bool opened = false;
};

TOpenResult TryOpen(const QString &path)
{
    TQtSerialPort port;
    try {
        port.open({path.toStdString(), DeviceBaudRate});
        return {TPortFailure::other, QString(), true};
    } catch (const EPortOpen &e) {
        return {e.kind, QString::fromStdString(e.what()), false};
    }
}

// Opens the port as a user without access to it: a child process gives up
// root (or takes the access away from itself) and reports what it got.
TOpenResult TryOpenWithoutAccess(const QString &path)
{
    int pipe[2];
    if (::pipe(pipe) != 0)
        qFatal("pipe failed");
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe[0]);
        const QByteArray node = path.toLocal8Bit();
        const bool dropped = ::geteuid() == 0 ? ::setgroups(0, nullptr) == 0 && ::setgid(65534) == 0 &&
                                                    ::setuid(65534) == 0
                                              : ::chmod(node.constData(), 0) == 0;
        const TOpenResult result = dropped ? TryOpen(path) : TOpenResult{TPortFailure::other, QStringLiteral("no drop")};
        const QByteArray text = QByteArray::number(static_cast<int>(result.kind)) + ' ' + result.message.toUtf8();
        [[maybe_unused]] const auto written = ::write(pipe[1], text.constData(), static_cast<size_t>(text.size()));
        ::_exit(0);
    }
    ::close(pipe[1]);
    QByteArray text;
    char buffer[512];
    ssize_t n = 0;
    while ((n = ::read(pipe[0], buffer, sizeof buffer)) > 0)
        text.append(buffer, n);
    ::close(pipe[0]);
    ::waitpid(child, nullptr, 0);
    const qsizetype space = text.indexOf(' ');
    return {static_cast<TPortFailure>(text.left(space).toInt()), QString::fromUtf8(text.mid(space + 1)), false};
}

QString GroupOf(const QString &path)
{
    struct stat st {};
    ::stat(path.toLocal8Bit().constData(), &st);
    const struct group *g = ::getgrgid(st.st_gid);
    return g ? QString::fromLocal8Bit(g->gr_name) : QString::number(st.st_gid);
}

// A port open on a pseudo-terminal at the device's rate, with its pump.
struct TOpenPort {
    TPtyFixture pty;
    TQtEventPump pump;
    TQtSerialPort port;
    TOpenPort()
    {
        pump.attach(port);
        port.open({pty.path.toStdString(), DeviceBaudRate});
    }
};

} // namespace

class QtSerialPortTest : public QObject {
    Q_OBJECT
private slots:
    void openFailureIsExplained_data();
    void openFailureIsExplained();
    void hungUpLineCountsAsLost();
    void bytesArriveInOrder();
    void bytesWithoutReceiverWaitForOne();
    void flushInDiscardsWhatArrived();
    void writesLeaveInOrder();
};

Q_DECLARE_METATYPE(TSpoil)
Q_DECLARE_METATYPE(TPortFailure)

void QtSerialPortTest::openFailureIsExplained_data()
{
    QTest::addColumn<TSpoil>("spoil");
    QTest::addColumn<TPortFailure>("kind");
    QTest::addColumn<QString>("text"); // %1 the device path, %2 its group
    QTest::newRow("device gone") << TSpoil::missing << TPortFailure::gone
                                 << "The port %1 does not exist (any more); is the device plugged in?";
    QTest::newRow("held by another port") << TSpoil::held << TPortFailure::busy
                                          << "The port %1 is in use by another program (";
    QTest::newRow("no permission") << TSpoil::forbidden << TPortFailure::permission
                                   << "No permission to open %1; it belongs to the group \"%2\" "
                                      "(add your user to that group and log in again).";
    QTest::newRow("not a terminal") << TSpoil::notATerminal << TPortFailure::other << "";
}

void QtSerialPortTest::openFailureIsExplained()
{
    QFETCH(TSpoil, spoil);
    QFETCH(TPortFailure, kind);
    QFETCH(QString, text);
    TPtyFixture pty;
    QTemporaryDir dir;
    TQtSerialPort holder;
    QString path = pty.path;
    std::optional<TOpenResult> result;
    switch (spoil) {
    case TSpoil::missing:
        path = dir.filePath(QStringLiteral("ttyGone"));
        break;
    case TSpoil::held:
        holder.open({path.toStdString(), DeviceBaudRate});
        break;
    case TSpoil::forbidden:
        result = TryOpenWithoutAccess(path);
        break;
    case TSpoil::notATerminal: {
        path = dir.filePath(QStringLiteral("plain"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        break;
    }
    }
    if (!result)
        result = TryOpen(path);
    QVERIFY(!result->opened);
    QCOMPARE(result->kind, kind);
    text.replace(QStringLiteral("%1"), path).replace(QStringLiteral("%2"), GroupOf(path));
    QVERIFY2(result->message.startsWith(text), qPrintable(result->message));
    QVERIFY(!result->message.isEmpty());
}

// A line whose far end closes reports errors without end: the port counts as
// lost once, closes itself, and every later write fails at once.
void QtSerialPortTest::hungUpLineCountsAsLost()
{
    TOpenPort link;
    auto &[pty, pump, port] = link;
    QSignalSpy lost(&port, &TQtSerialPort::portLost);
    pty.hangUp();
    QVERIFY(PumpUntil(pump, [&] { return port.lost(); }));
    QCOMPARE(lost.size(), 1);
    QVERIFY(PumpUntil(pump, [&] { return !port.isOpen(); }));
    pump.pump();
    QCOMPARE(lost.size(), 1);
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, port.putChar('X'));
    QVERIFY(!port.poll());
    QVERIFY(port.lost());

    // Opening again starts afresh.
    TPtyFixture other;
    port.open({other.path.toStdString(), DeviceBaudRate});
    QVERIFY(!port.lost());
    port.putChar('X');
    QVERIFY(PumpUntil(pump, [&] { return other.received() == "X"; }));
}

// What the device sends in several pieces arrives once and in order.
void QtSerialPortTest::bytesArriveInOrder()
{
    TOpenPort link;
    auto &[pty, pump, port] = link;
    std::string arrived;
    port.onReceive = [&](std::span<const std::uint8_t> bytes) { arrived.append(bytes.begin(), bytes.end()); };
    std::string sent;
    for (int piece = 0; piece < 20; ++piece) {
        std::string bytes;
        for (int i = 0; i <= piece; ++i)
            bytes += static_cast<char>(piece * 13 + i);
        pty.send(bytes);
        sent += bytes;
        if (piece % 3 == 0)
            pump.pump();
    }
    QVERIFY(PumpUntil(pump, [&] { return arrived.size() >= sent.size(); }));
    QCOMPARE(arrived, sent);
}

// Bytes that come while no one receives are kept for the receiver to come,
// ahead of what follows.
void QtSerialPortTest::bytesWithoutReceiverWaitForOne()
{
    TOpenPort link;
    auto &[pty, pump, port] = link;
    QSignalSpy ready(port.findChild<QSerialPort *>(), &QSerialPort::readyRead);
    pty.send("early");
    QVERIFY(PumpUntil(pump, [&] { return !ready.isEmpty(); }));
    std::string arrived;
    port.onReceive = [&](std::span<const std::uint8_t> bytes) { arrived.append(bytes.begin(), bytes.end()); };
    pty.send("late");
    QVERIFY(PumpUntil(pump, [&] { return arrived.size() >= 9; }));
    QCOMPARE(arrived, std::string("earlylate"));
}

// Flushing the input forgets what arrived and was not yet received.
void QtSerialPortTest::flushInDiscardsWhatArrived()
{
    TOpenPort link;
    auto &[pty, pump, port] = link;
    QSignalSpy ready(port.findChild<QSerialPort *>(), &QSerialPort::readyRead);
    pty.send("stale");
    QVERIFY(PumpUntil(pump, [&] { return !ready.isEmpty(); }));
    port.flushIn();
    std::string arrived;
    port.onReceive = [&](std::span<const std::uint8_t> bytes) { arrived.append(bytes.begin(), bytes.end()); };
    pty.send("fresh");
    QVERIFY(PumpUntil(pump, [&] { return arrived.size() >= 5; }));
    QCOMPARE(arrived, std::string("fresh"));
}

// Bytes and strings reach the device in the order they were put, every byte
// value unchanged, and the count of bytes written follows.
void QtSerialPortTest::writesLeaveInOrder()
{
    TOpenPort link;
    auto &[pty, pump, port] = link;
    std::string expected = "D";
    port.putChar('D');
    port.putString("M0010");
    expected += "M0010";
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    for (char c : all)
        port.putChar(static_cast<std::uint8_t>(c));
    port.putString(all);
    expected += all + all;
    QCOMPARE(port.bytesQueued(), static_cast<std::int64_t>(expected.size()));
    std::string received;
    QVERIFY(PumpUntil(pump, [&] {
        received += pty.received();
        return received.size() >= expected.size();
    }));
    QCOMPARE(received, expected);
    QCOMPARE(port.bytesWritten(), port.bytesQueued());
}

QTEST_GUILESS_MAIN(QtSerialPortTest)
#include "qtserialport_test.moc"
