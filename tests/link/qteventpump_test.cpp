// The event pump of the Qt programs: posted calls after the handler and in
// order, Qt's own events during a wait, a wait inside a receive handler, and
// calls of a pump that went.
#include "link/qteventpump.h"
#include "link/qtserialport.h"
#include "ptyfixture.h"

#include <QTimer>
#include <QtTest>

#include <memory>

class QtEventPumpTest : public QObject {
    Q_OBJECT
private slots:
    void postedCallsRunAfterTheHandler();
    void callPostedByACallWaitsForTheNextPump();
    void qtEventsRunDuringAWait();
    void waitInsideAHandlerGetsTheLaterBytes();
    void callsOfAPumpThatWentAreDropped();
};

// A receive handler's posted calls run once it has returned, in the order posted.
void QtEventPumpTest::postedCallsRunAfterTheHandler()
{
    TPtyFixture pty;
    TQtEventPump pump;
    TQtSerialPort port;
    pump.attach(port);
    port.open({pty.path.toStdString(), DeviceBaudRate});
    QStringList order;
    bool inHandler = false;
    port.onReceive = [&](std::span<const std::uint8_t>) {
        inHandler = true;
        for (const char *name : {"first", "second"})
            pump.post([&, name] { order << (inHandler ? QStringLiteral("inside") : QString::fromLatin1(name)); });
        order << QStringLiteral("handler");
        inHandler = false;
    };
    pty.send("x");
    QVERIFY(PumpUntil(pump, [&] { return order.size() >= 3; }));
    QCOMPARE(order, QStringList({"handler", "first", "second"}));
}

// Calls posted while posted calls run wait for the next pump, behind those
// posted before them.
void QtEventPumpTest::callPostedByACallWaitsForTheNextPump()
{
    TQtEventPump pump;
    QStringList order;
    pump.post([&] {
        order << QStringLiteral("outer");
        pump.post([&] { order << QStringLiteral("follow-up"); });
    });
    pump.post([&] { order << QStringLiteral("second"); });
    pump.pump();
    QCOMPARE(order, QStringList({"outer", "second"}));
    pump.pump();
    QCOMPARE(order, QStringList({"outer", "second", "follow-up"}));
}

// A wait lets the program's other events run (timers, window messages).
void QtEventPumpTest::qtEventsRunDuringAWait()
{
    TQtEventPump pump;
    bool fired = false;
    QTimer::singleShot(0, [&] { fired = true; });
    QVERIFY(PumpUntil(pump, [&] { return fired; }));
}

// A handler that waits for more bytes gets them as a nested receive event,
// after the ones it is handling: the port raises no readyRead inside its own.
void QtEventPumpTest::waitInsideAHandlerGetsTheLaterBytes()
{
    TPtyFixture pty;
    TQtEventPump pump;
    TQtSerialPort port;
    pump.attach(port);
    port.open({pty.path.toStdString(), DeviceBaudRate});
    std::string arrived;
    int depth = 0;
    int deepest = 0;
    bool answered = false;
    port.onReceive = [&](std::span<const std::uint8_t> bytes) {
        ++depth;
        deepest = std::max(deepest, depth);
        arrived.append(bytes.begin(), bytes.end());
        if (!answered) {
            answered = true;
            pty.send("cd");
            PumpUntil(pump, [&] { return arrived.size() >= 4; });
        }
        --depth;
    };
    pty.send("ab");
    QVERIFY(PumpUntil(pump, [&] { return arrived.size() >= 4; }));
    QCOMPARE(arrived, std::string("abcd"));
    QCOMPARE(deepest, 2);
}

// The calls a pump still holds when it goes never run.
void QtEventPumpTest::callsOfAPumpThatWentAreDropped()
{
    bool ran = false;
    {
        auto pump = std::make_unique<TQtEventPump>();
        pump->post([&] { ran = true; });
    }
    QCoreApplication::processEvents();
    QVERIFY(!ran);
}

QTEST_GUILESS_MAIN(QtEventPumpTest)
#include "qteventpump_test.moc"
