// A whole debugging run in the IDE against the simulated gateway, and the
// ways a run fails: no device, a device that restarts by itself, a reset
// without answer and a port that disappears.
#include "app/common/constants.h"
#include "debugrunfixture.h"

#include "app/debugger/dbgvareditor.h"
#include "app/debugger/fieldbusdatawindow.h"
#include "app/debugger/gwstopwindow.h"
#include "app/debugger/progress.h"
#include "app/debugger/variablewindow.h"
#include "debugger/dbgvariable.h"
#include "link/qtserialport.h"

#include <QLineEdit>
#include <QSerialPort>
#include <QRadioButton>
#include <QTreeWidget>
#include <QtTest>

#include <pty.h>
#include <unistd.h>

class DebugControllerTest : public QObject {
    Q_OBJECT
private slots:
    void wholeRun();
    void noDeviceRestoresTheSource();
    void deviceRestartDownloadsAgain();
    void deviceRestartCanEndTheRun();
    void resetWithoutAnswerTimesOut();
    void pulledPortIsReportedOnceAndTheRunStops();
    void serialDeviceGoneClosesThePort();
    void hungUpLineEndsTheDownloadAtOnce();
    void editorCommandsWhileDebugging();
    void traceIsSaved();
};

namespace {

QString ValueOf(const TDebugRunFixture &f, const QString &name)
{
    const QTreeWidget *list = f.ui.Variables->ListView1;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->text(0) == name)
            return list->topLevelItem(i)->text(1);
    return QStringLiteral("<not listed>");
}

} // namespace

void DebugControllerTest::wholeRun()
{
    TDebugRunFixture f;
    {
        QSettings settings(f.settingsFile(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("VariableWindow/Count"), 1);
        settings.setValue(QStringLiteral("VariableWindow/V0"), QStringLiteral("x,0"));
    }
    f.device.setBusInput({0x41, 0x0D, 0xFF});

    QCOMPARE(f.start(), TDebugStart::started);
    QVERIFY(f.waitStopped());
    // The precompiled text with the initialization row, read-only, gutter from 0.
    QCOMPARE(f.editor.text(), QStringLiteral("Initialization\r\n") + QString::fromStdString(f.script.Debugtext));
    QVERIFY(f.editor.isReadOnly());
    QCOMPARE(f.marginText(0), QStringLiteral("0"));
    QCOMPARE(f.marginText(3), QStringLiteral("3"));
    QVERIFY(f.hasMarker(2, TDebugView::MarkerCode));
    QVERIFY(!f.hasMarker(1, TDebugView::MarkerCode));
    // The device stands at the first command: line 2, white on blue.
    QCOMPARE(f.controller.currentLine(), 2);
    QVERIFY(f.hasMarker(2, TDebugView::MarkerStopped));
    QVERIFY(f.hasMarker(2, TDebugView::MarkerCurrentBack));
    QCOMPARE(f.view.GetLineInfos(2), TDebugView::liCurrentLine | TDebugView::liCode);
    QVERIFY(f.action(ActionId::actStart)->isVisible());
    QVERIFY(!f.action(ActionId::actStop)->isEnabled());
    QCOMPARE(f.action(ActionId::actStop)->toolTip(), QStringLiteral("Suspend (device not running)"));
    // The stored watch list is back; no bus data has been read yet.
    QCOMPARE(f.ui.Variables->ListView1->topLevelItemCount(), 1);
    QCOMPARE(f.ui.FieldbusData->BusDataList->topLevelItem(0)->text(2), QString());

    // F5 on the second IncB sets breakpoint 1 at 0x0019.
    f.editor.setCursorPosition(4, 0);
    f.view.actToggleBreakExecute();
    QVERIFY(f.written().find("B010019") != std::string::npos);
    QVERIFY(f.hasMarker(4, TDebugView::MarkerBreak));
    QCOMPARE(f.view.GetLineInfos(4) & TDebugView::liBreakpoint, TDebugView::liBreakpoint);
    QCOMPARE(f.ui.Breakpoints->Breaks->topLevelItem(0)->text(1), QStringLiteral("0x0019"));
    QCOMPARE(f.ui.Breakpoints->Breaks->topLevelItem(0)->text(2), QStringLiteral("4"));

    // Resume runs to the breakpoint: SetB and the first IncB done.
    f.action(ActionId::actContinue)->trigger();
    QVERIFY(f.controller.running());
    QCOMPARE(f.action(ActionId::actStart)->toolTip(), QStringLiteral("Restart (device running)"));
    QVERIFY(f.waitStopped());
    QCOMPARE(f.controller.currentLine(), 4);
    QVERIFY(f.hasMarker(4, TDebugView::MarkerCurrentBack));
    QVERIFY(!f.hasMarker(2, TDebugView::MarkerCurrentBack));
    QCOMPARE(ValueOf(f, QStringLiteral("x")), QStringLiteral("06"));
    // The bus data read after the stop, decimal when no style is stored.
    QCOMPARE(f.ui.FieldbusData->BusDataList->topLevelItem(0)->text(1), QStringLiteral("3"));
    QCOMPARE(f.ui.FieldbusData->BusDataList->topLevelItem(0)->text(2), QStringLiteral("65 13 255 "));

    // Single Step moves one command on.
    f.action(ActionId::actSingleStep)->trigger();
    QVERIFY(f.waitStopped());
    QCOMPARE(f.controller.currentLine(), 5);
    QCOMPARE(ValueOf(f, QStringLiteral("x")), QStringLiteral("07"));

    // The editor writes a new value in Hex: "W" address count, then the byte.
    f.port.clearWritten();
    f.ui.Variables->ListView1->setCurrentItem(f.ui.Variables->ListView1->topLevelItem(0));
    f.ui.Variables->Edit();
    TDbgVarEditor &editor = *f.ui.VarEditor;
    QVERIFY(editor.isVisible());
    editor.rbHex->click();
    QCOMPARE(editor.Edit1->text(), QStringLiteral("0x07"));
    editor.Edit1->setText(QStringLiteral("0x1A"));
    editor.ButtonOkClick();
    QVERIFY(!editor.isVisible());
    QVERIFY(f.written().find("W000501") != std::string::npos);
    QVERIFY(f.written().find("1A") != std::string::npos);
    f.pump.runFor(10); // the read-back that the write posted
    QVERIFY(f.waitStopped());
    QCOMPARE(f.device.cpu().ram()[5], 0x1A);
    QCOMPARE(ValueOf(f, QStringLiteral("x")), QStringLiteral("0x1A"));

    // Reset: the device restarts, the image goes down again and breakpoint 1 is sent again.
    f.port.clearWritten();
    f.action(ActionId::actReset)->trigger();
    QVERIFY(f.waitStopped());
    QVERIFY(f.written().find('R') != std::string::npos);
    QVERIFY(f.written().find("B010019") != std::string::npos);
    QCOMPARE(f.controller.debugger().GetBreakNr(0x19), 1);
    QCOMPARE(f.device.breakpoint(1), 0x19);
    QVERIFY(f.boxes.isEmpty());

    // Stop debugging: exactly the source text, editable, the watch list stored.
    f.action(ActionId::actStopDebugging)->trigger();
    QVERIFY(!f.controller.active());
    QCOMPARE(f.editor.text(), f.script.source);
    QVERIFY(!f.editor.isReadOnly());
    QVERIFY(!f.action(ActionId::actStart)->isVisible());
    QVERIFY(!f.ui.VariableDock->isVisible());
    QSettings settings(f.settingsFile(), QSettings::IniFormat);
    QCOMPARE(settings.value(QStringLiteral("VariableWindow/Count")).toInt(), 1);
    QCOMPARE(settings.value(QStringLiteral("VariableWindow/V0")).toString(), QStringLiteral("x,1"));
    QCOMPARE(settings.value(QStringLiteral("FieldbusDataWindow/Style")).toInt(), 0);
}

void DebugControllerTest::noDeviceRestoresTheSource()
{
    TDebugRunFixture f;
    bool compileEnabled = false;
    f.connect(f.controller, &TDebugController::compileEnabledChanged, [&](bool on) { compileEnabled = on; });
    f.device.setSilent(true);
    QCOMPARE(f.start(), TDebugStart::uploadFailed);
    QCOMPARE(f.editor.text(), f.script.source);
    QVERIFY(!f.editor.isReadOnly());
    QVERIFY(compileEnabled);
    QVERIFY(!f.controller.active());
    QCOMPARE(f.states.last(), QStringLiteral("Binary download (write to device) was not successful!"));
}

void DebugControllerTest::deviceRestartDownloadsAgain()
{
    TDebugRunFixture f;
    QCOMPARE(f.start(), TDebugStart::started);
    QVERIFY(f.waitStopped());
    f.port.clearWritten();
    f.device.restartByItself();
    QVERIFY(f.pump.runUntil([&] { return f.prompts.restartWarnings == 1; }, 5000));
    QVERIFY(f.waitStopped());
    // The image went down again ("D" and its size) and the run goes on.
    QVERIFY(f.written().find(std::string("D\x00\x27", 3)) != std::string::npos);
    QVERIFY(f.controller.active());
    QCOMPARE(f.device.cpu().hasImage(), true);
    QVERIFY(f.editor.isReadOnly());
}

void DebugControllerTest::deviceRestartCanEndTheRun()
{
    TDebugRunFixture f;
    f.prompts.downloadAgain = false;
    QCOMPARE(f.start(), TDebugStart::started);
    QVERIFY(f.waitStopped());
    f.device.restartByItself();
    QVERIFY(f.pump.runUntil([&] { return !f.controller.active(); }, 5000));
    QCOMPARE(f.prompts.restartWarnings, 1);
    QCOMPARE(f.editor.text(), f.script.source);
    QVERIFY(!f.action(ActionId::actStopDebugging)->isEnabled());
}

void DebugControllerTest::resetWithoutAnswerTimesOut()
{
    TDebugRunFixture f;
    QCOMPARE(f.start(), TDebugStart::started);
    QVERIFY(f.waitStopped());
    f.editor.setCursorPosition(3, 0);
    f.view.actToggleBreakExecute();
    f.device.setSilent(true);
    f.port.clearWritten();
    const std::int64_t before = f.pump.nowMs();
    f.action(ActionId::actReset)->trigger();
    QVERIFY(f.pump.nowMs() - before >= 50000);
    QCOMPARE(f.ui.StopWindow->windowTitle(), QStringLiteral("Timeout"));
    QCOMPARE(f.ui.StopWindow->text(), QStringLiteral("A timeout occured on last reset operation.\r\n"
                                                     "It may be the best to restart the device manually."));
    QVERIFY(f.ui.StopWindow->isVisible());
    // The device never restarted, so its breakpoint table still holds breakpoint 1.
    QCOMPARE(f.controller.debugger().GetBreakNr(0x0E), 1);
    QVERIFY(!f.ui.Progress->isVisible());
    QVERIFY(f.controller.active());
    f.action(ActionId::actStopDebugging)->trigger();
    QCOMPARE(f.editor.text(), f.script.source);
}

void DebugControllerTest::pulledPortIsReportedOnceAndTheRunStops()
{
    TDebugRunFixture f;
    QCOMPARE(f.start(), TDebugStart::started);
    QVERIFY(f.waitStopped());
    f.port.setBroken(true);
    f.action(ActionId::actContinue)->trigger();
    f.pump.runFor(200);
    f.action(ActionId::actStop)->trigger();
    f.pump.runFor(6000);
    f.action(ActionId::actStopDebugging)->trigger();
    f.pump.runFor(100);
    QCOMPARE(f.boxes.size(), 1);
    QVERIFY(f.boxes.first().startsWith(QStringLiteral("Connection broken!")));
    QVERIFY(!f.controller.active());
    QCOMPARE(f.editor.text(), f.script.source);
    QVERIFY(!f.editor.isReadOnly());
}

// A serial port whose device disappears reports it through its error signal:
// the user is told once and the port is closed, so later writes fail at once.
void DebugControllerTest::serialDeviceGoneClosesThePort()
{
    TDebugRunFixture f;
    TQtSerialPort serial;
    f.controller.usePort(&serial);
    auto *device = serial.findChild<QSerialPort *>();
    QVERIFY(device);
    emit device->errorOccurred(QSerialPort::ResourceError);
    f.controller.debugger().protocol().SendText("X");
    emit device->errorOccurred(QSerialPort::ResourceError);
    QCOMPARE(f.boxes.size(), 1);
    QVERIFY(f.boxes.first().startsWith(QStringLiteral("Connection broken!")));
    QVERIFY(!f.controller.portOpen());
    QCOMPARE(f.action(ActionId::actStart)->toolTip(), QStringLiteral("Restart (no port open)"));
    f.controller.usePort(&f.port);
}

// A line that hangs up in the middle of a download (read errors without end,
// as a pseudo-terminal whose far end closed gives) ends the download at once,
// with the message once and no time-out on top; then the port is closed.
void DebugControllerTest::hungUpLineEndsTheDownloadAtOnce()
{
    TDebugRunFixture f;
    int master = -1;
    int slave = -1;
    char name[256] = {};
    QCOMPARE(::openpty(&master, &slave, name, nullptr, nullptr), 0);
    TQtSerialPort serial;
    serial.open({name, DeviceBaudRate});
    ::close(slave);
    f.controller.usePort(&serial);
    auto *device = serial.findChild<QSerialPort *>();
    QVERIFY(device);
    TDebugger &debugger = f.controller.debugger();
    debugger.setImage(&f.script.image);
    // The line hangs up while the download waits for the handshake mark.
    f.pump.post([device] { emit device->errorOccurred(QSerialPort::ReadError); });
    const std::int64_t start = f.pump.nowMs();
    QVERIFY(!debugger.transfer().SafeBinaryDownload(true));
    QVERIFY(f.pump.nowMs() - start < 10);
    QCOMPARE(f.boxes.size(), 1);
    QVERIFY(f.boxes.first().startsWith(QStringLiteral("Connection broken!")));
    QVERIFY(!f.ui.StopWindow->isVisible());
    QCoreApplication::processEvents();
    QVERIFY(!serial.isOpen());
    f.controller.usePort(&f.port);
    ::close(master);
}

// Show Lines Code, the gutter's code hint, the value hint, and the refusals
// of breakpoint and program-counter changes while the device runs.
void DebugControllerTest::editorCommandsWhileDebugging()
{
    TDebugRunFixture f;
    QCOMPARE(f.view.actCompiledCodeExecute(), QStringLiteral("Only available in active debugger!"));
    QCOMPARE(f.start(), TDebugStart::started);
    QVERIFY(f.waitStopped());
    f.editor.setCursorPosition(2, 0);
    QCOMPARE(f.view.actCompiledCodeExecute(), QStringLiteral("04 10 00 05 05 "));
    f.editor.setCursorPosition(1, 0);
    QCOMPARE(f.view.actCompiledCodeExecute(), QStringLiteral("Line has no code"));

    QStringList hint;
    QObject::connect(&f.view, &TDebugView::hintWanted, [&](const QStringList &lines, const QPoint &) { hint = lines; });
    f.view.gutterClick(3, QPoint(100, 100));
    QCOMPARE(hint, (QStringList{QStringLiteral("Address :000E"), QStringLiteral("0A 30 00 00 05 00 05 00 00 00 01 ")}));
    hint.clear();
    f.view.gutterClick(1, QPoint(100, 100));
    QVERIFY(hint.isEmpty());

    // A double click on x reads its value from the device.
    f.editor.setSelection(2, 5, 2, 6);
    f.view.doubleClick();
    QVERIFY(f.pump.runUntil([&] { return !hint.isEmpty(); }, 6000));
    QCOMPARE(hint.first(), QStringLiteral("x (BYTE): 0x0005"));
    QCOMPARE(hint.last(), QStringLiteral("0x00"));

    // F4 on a line without code, then F5 and F4 while the device runs.
    f.editor.setCursorPosition(1, 0);
    f.view.actSetProgramCounterExecute();
    QCOMPARE(f.states.last(), QStringLiteral("Line has no code. Can not set Line as current line."));
    f.editor.setCursorPosition(4, 0);
    f.view.actSetProgramCounterExecute();
    QVERIFY(f.written().find("P0019X") != std::string::npos);
    QVERIFY(f.pump.runUntil([&] { return f.controller.currentLine() == 4; }, 1000));
    f.action(ActionId::actContinue)->trigger();
    QVERIFY(f.controller.running());
    f.view.actToggleBreakExecute();
    QCOMPARE(f.states.last(), QStringLiteral("Can not toggle break while device is running!"));
    f.view.actSetProgramCounterExecute();
    QCOMPARE(f.states.last(), QStringLiteral("Can not change PC while device is running!"));
    QCOMPARE(f.controller.debugger().UsedBreakpoints(), 0);
}

void DebugControllerTest::traceIsSaved()
{
    TDebugRunFixture f;
    QCOMPARE(f.start(), TDebugStart::started);
    QVERIFY(f.waitStopped());
    const QString path = f.dir.filePath(QStringLiteral("trace.txt"));
    QVERIFY(f.controller.saveTrace(path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.first(), QStringLiteral("Memo1 - Debug"));
    // Every traced line carries its time: "hh:mm:ss.zzz -->X".
    QVERIFY(lines.filter(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d -->X$"))).size() >= 1);
    QString error;
    QVERIFY(!f.controller.saveTrace(f.dir.filePath(QStringLiteral("no/such/dir/trace.txt")), &error));
    QVERIFY(!error.isEmpty());
}

QTEST_MAIN(DebugControllerTest)
#include "debugcontroller_test.moc"
