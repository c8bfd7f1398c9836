// The main window with every piece wired in: a debugging run on the built-in
// simulated gateway from the window's own commands, search, the command tree,
// completion, the View commands and the dock records written on close.
#include "app/compile/compilerwindow.h"
#include "app/debugger/breakpointswindow.h"
#include "app/debugger/debugcontroller.h"
#include "app/debugger/debuggertools.h"
#include "app/debugger/debuggerui.h"
#include "app/debugger/debugview.h"
#include "app/debugger/deviceinfoswindow.h"
#include "app/debugger/terminal.h"
#include "app/editor/completionlist.h"
#include "app/editor/editorsearch.h"
#include "app/editor/textsearchdialog.h"
#include "app/help/helpviewer.h"
#include "app/language/cmdtreeform.h"
#include "app/mainwindow/docklayout.h"
#include "app/mainwindow/portpicker.h"
#include "app/mainwindow/profileditor.h"
#include "app/mainwindow/statuspanel.h"
#include "app/settings/com.h"
#include "app/settings/options.h"
#include "app/settings/serialoptions.h"
#include "clicklink.h"
#include "debugger/dbgvariable.h"
#include "searchanswers.h"
#include "startedwindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QFile>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QToolBar>
#include <QTreeWidget>
#include <QtTest>
#include <Qsci/qsciscintilla.h>

#include <csignal>
#include <sys/types.h>

namespace {
// veltrix-sim on a pseudo-terminal linked at the path; it ends (SIGTERM) with
// the object or by end(), and restart() makes it restart as after a power failure.
class TSimProcess {
public:
    explicit TSimProcess(const QString &link)
    {
        FProcess.start(QStringLiteral(VELTRIX_BIN_DIR "/veltrix-sim"), {QStringLiteral("--link"), link});
        FStarted = FProcess.waitForStarted(5000) && FProcess.waitForReadyRead(5000);
    }
    ~TSimProcess() { end(); }
    TSimProcess(const TSimProcess &) = delete;
    TSimProcess &operator=(const TSimProcess &) = delete;

    [[nodiscard]] bool started() const { return FStarted; }
    void end()
    {
        if (FProcess.state() == QProcess::NotRunning)
            return;
        FProcess.terminate();
        FProcess.waitForFinished(5000);
    }
    void restart() const { ::kill(static_cast<pid_t>(FProcess.processId()), SIGUSR1); }

private:
    QProcess FProcess;
    bool FStarted = false;
};

QStringList TreeTexts(const QTreeWidget *tree)
{
    QStringList texts;
    std::function<void(QTreeWidgetItem *)> walk = [&](QTreeWidgetItem *node) {
        texts << node->text(0);
        for (int i = 0; i < node->childCount(); ++i)
            walk(node->child(i));
    };
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        walk(tree->topLevelItem(i));
    return texts;
}
} // namespace

class IntegrationTest : public QObject {
    Q_OBJECT
private slots:
    // Ctrl+F9 on the counter example with the simulator as port: the editor
    // shows the precompiled text under "Initialization", read-only, the file
    // and compile commands are off, Ctrl+P is Program Script only; Stop
    // debugging brings the source back as it was.
    void debugRunFromTheMainWindow()
    {
        TStartedWindow started(QStringLiteral("simulator"));
        TProfilEditor &w = started.window;
        QCOMPARE(w.statusPanel(3)->text(), QStringLiteral("simulator"));
        QVERIFY(w.action(ActionId::actStartDebugging)->isEnabled());
        w.Loadfile(ExamplePath("counter.oss"));
        const QString source = w.editor()->text();

        w.action(ActionId::actStartDebugging)->trigger();
        QVERIFY2(started.debugger().active(), qPrintable(w.StateText()));
        QVERIFY(w.isDebuggerActive());
        QVERIFY(w.codeActual());
        QVERIFY(w.editor()->text().startsWith(QStringLiteral("Initialization\r\n")));
        QVERIFY(w.editor()->isReadOnly());
        using namespace ActionId;
        for (const char *id : {actFileOpen, actFileSave, actCompile, actStartDebugging, actPrint})
            QVERIFY2(!w.action(id)->isEnabled(), id);
        QVERIFY(started.debugAction(ActionId::actStopDebugging)->isEnabled());
        QVERIFY(started.debugAction(ActionId::actStopDebugging)->isVisible());
        // The current line's white text ends with its row: the next row keeps its first character.
        QTRY_VERIFY_WITH_TIMEOUT(started.debugger().currentLine() > 0 && started.debugAction(ActionId::actStart)->isEnabled(),
                                 5000);
        const int row = started.debugger().currentLine();
        QVERIFY2(row + 1 < w.editor()->lines(), qPrintable(QString::number(row)));
        const auto whiteAt = [&w](int line, int index) {
            return w.editor()->SendScintilla(QsciScintillaBase::SCI_INDICATORVALUEAT, TDebugView::IndicatorWhite,
                                             w.editor()->positionFromLineIndex(line, index));
        };
        QCOMPARE(whiteAt(row, 0), 1);
        QCOMPARE(whiteAt(row + 1, 0), 0);

        started.debugAction(ActionId::actStopDebugging)->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!started.debugger().active(), 5000);
        QVERIFY(!w.isDebuggerActive());
        QCOMPARE(w.editor()->text(), source);
        QVERIFY(!w.editor()->isReadOnly());
        QVERIFY(!w.Modified());
        for (const char *id : {actFileOpen, actFileSave, actCompile, actStartDebugging, actPrint, actViewCompiledSource})
            QVERIFY2(w.action(id)->isEnabled(), id);
    }

    // The same run against veltrix-sim on a pseudo-terminal typed as the port:
    // the real serial port code, not the built-in gateway.
    void debugRunOverAPseudoTerminal()
    {
        QProcess sim;
        sim.start(QStringLiteral(VELTRIX_BIN_DIR "/veltrix-sim"), {});
        if (!sim.waitForStarted(5000))
            QSKIP("veltrix-sim is not built beside the tests");
        QTRY_VERIFY_WITH_TIMEOUT(sim.canReadLine(), 5000);
        const QString path = QString::fromLocal8Bit(sim.readLine()).trimmed();
        QVERIFY(path.startsWith(QLatin1Char('/')));
        {
            TStartedWindow started(path);
            TProfilEditor &w = started.window;
            QCOMPARE(w.statusPanel(3)->text(), path);
            w.Loadfile(ExamplePath("counter.oss"));
            const QString source = w.editor()->text();
            w.action(ActionId::actStartDebugging)->trigger();
            QVERIFY2(started.debugger().active(), qPrintable(w.StateText()));
            QVERIFY(w.editor()->text().startsWith(QStringLiteral("Initialization\r\n")));
            QTRY_VERIFY_WITH_TIMEOUT(started.debugAction(ActionId::actStart)->isEnabled(), 10000);
            started.debugAction(ActionId::actStopDebugging)->trigger();
            QTRY_VERIFY_WITH_TIMEOUT(!started.debugger().active(), 10000);
            QCOMPARE(w.editor()->text(), source);
        }
        sim.terminate();
        sim.waitForFinished(5000);
    }

    // veltrix-sim ends (SIGTERM) during a run, stopped or running: the run ends
    // once as Stop debugging ends it, with one "Connection broken!" box, the
    // port offline; when the gateway is back under its path, the picker offers it.
    void vanishedDeviceEndsTheRun_data()
    {
        QTest::addColumn<bool>("running");
        QTest::newRow("stopped") << false;
        QTest::newRow("running") << true;
    }
    void vanishedDeviceEndsTheRun()
    {
        QFETCH(bool, running);
        QTemporaryDir links;
        const QString path = links.filePath(QStringLiteral("gateway"));
        TSimProcess sim(path);
        if (!sim.started())
            QSKIP("veltrix-sim is not built beside the tests");
        TStartedWindow started(path);
        TProfilEditor &w = started.window;
        QCOMPARE(w.statusPanel(3)->text(), path);
        // A script that never reaches a stop, so that the run is still going
        // when the gateway goes, however busy the machine is.
        const QString script = links.filePath(QStringLiteral("loop.oss"));
        {
            QFile file(script);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("Var Count : byte;\r\n:Loop\r\nXCALCULATE(Count, 1, add, Count);\r\nGoto :Loop;\r\n");
        }
        w.Loadfile(script);
        const QString source = w.editor()->text();
        w.action(ActionId::actStartDebugging)->trigger();
        QVERIFY2(started.debugger().active(), qPrintable(w.StateText()));
        QTRY_VERIFY_WITH_TIMEOUT(started.debugAction(ActionId::actStart)->isEnabled(), 10000);
        if (running) {
            started.debugAction(ActionId::actContinue)->trigger();
            QTRY_VERIFY_WITH_TIMEOUT(started.debugger().running(), 5000);
        }
        sim.end();
        QTRY_VERIFY_WITH_TIMEOUT(!started.debugger().active(), 10000);
        // Whatever was still waiting for the device has ended too.
        QTest::qWait(200);
        QStringList broken;
        for (const TPromptRecord &message : started.recorder.messages)
            broken << message.text;
        QCOMPARE(broken, QStringList{QString::fromLatin1(IDebugLink::ConnectionBrokenText)});
        QVERIFY(!w.isDebuggerActive());
        QCOMPARE(w.editor()->text(), source);
        QVERIFY(!w.editor()->isReadOnly());
        for (const char *id : {ActionId::actStart, ActionId::actStop, ActionId::actContinue, ActionId::actSingleStep,
                               ActionId::actReset, ActionId::actStopDebugging})
            QVERIFY2(!started.debugAction(id)->isEnabled() || !started.debugAction(id)->isVisible(), id);
        QVERIFY(!started.debugger().running());
        QCOMPARE(w.statusPanel(3)->text(), QStringLiteral("offline"));
        QVERIFY(!w.action(ActionId::actStartDebugging)->isEnabled());

        auto *picker = w.findChild<TPortPicker *>();
        const auto offered = [picker] {
            picker->showPopup();
            QStringList items;
            for (int i = 0; i < picker->count(); ++i)
                items << picker->itemText(i);
            picker->hidePopup();
            return items;
        };
        QVERIFY(!offered().contains(path));
        TSimProcess back(path);
        QVERIFY(back.started());
        QVERIFY(offered().contains(path));
        picker->setCurrentIndex(picker->findText(path));
        emit picker->activated(picker->currentIndex());
        QCOMPARE(w.statusPanel(3)->text(), path);
        QVERIFY(w.action(ActionId::actStartDebugging)->isEnabled());
    }

    // veltrix-sim restarts by itself (SIGUSR1) while a run is stopped at a
    // breakpoint; after "Download again" the window shows the device's state:
    // the stop it reports after the download, the breakpoints it has, values
    // read fresh, and one Resume runs to the breakpoint.
    void restartByItselfThenDownloadAgain()
    {
        QTemporaryDir links;
        const QString path = links.filePath(QStringLiteral("gateway"));
        TSimProcess sim(path);
        if (!sim.started())
            QSKIP("veltrix-sim is not built beside the tests");
        TStartedWindow started(path);
        TProfilEditor &w = started.window;
        int warnings = 0;
        // The warning is modal: the device's bytes arrive while it is open.
        started.prompts.onRestartWarning = [&warnings] {
            ++warnings;
            QTest::qWait(300);
            return true;
        };
        QStringList stopBoxes;
        QObject::connect(&started.debugger(), &TDebugController::stopWindowShown,
                         [&stopBoxes](const QString &, const QString &text, bool) { stopBoxes << text; });
        w.Loadfile(ExamplePath("counter.oss"));
        w.action(ActionId::actStartDebugging)->trigger();
        QVERIFY2(started.debugger().active(), qPrintable(w.StateText()));
        TDebugger &debugger = started.debugger().debugger();
        const auto isStopped = [&] {
            return started.debugAction(ActionId::actContinue)->isEnabled() && !debugger.running() &&
                   debugger.AsyncOperations().empty();
        };
        QTRY_VERIFY_WITH_TIMEOUT(isStopped(), 10000);
        const int firstPc = debugger.ProgramCounter();
        const int firstLine = started.debugger().currentLine();
        QVERIFY(firstLine > 0);
        std::int64_t next = -1;
        for (const TLabelItem &label : debugger.Labels())
            if (QString::fromStdString(label.name).endsWith(QStringLiteral("Next"), Qt::CaseInsensitive))
                next = label.value;
        QVERIFY(next > 0);
        debugger.AddBreak(static_cast<std::uint32_t>(next));
        debugger.actAddSelectedVariableExecute("Count");
        started.debugAction(ActionId::actContinue)->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(isStopped() && debugger.ProgramCounter() == next, 10000);
        const int breakLine = started.debugger().currentLine();
        started.debugAction(ActionId::actSingleStep)->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(isStopped() && debugger.ProgramCounter() != next, 10000);
        const auto count = [&debugger] { return debugger.WatchVariables().front()->GetValueString(); };
        QCOMPARE(QString::fromStdString(count()).trimmed(), QStringLiteral("01"));

        sim.restart();
        QTRY_COMPARE_WITH_TIMEOUT(warnings, 1, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(isStopped(), 10000);
        QCOMPARE(debugger.ProgramCounter(), firstPc);
        QCOMPARE(started.debugger().currentLine(), firstLine);
        QCOMPARE(debugger.GetBreakNr(static_cast<std::uint32_t>(next)), 1);
        auto *breaks = Part<TBreakpointsWindow>(w)->Breaks;
        QCOMPARE(breaks->topLevelItem(0)->text(1), QString::asprintf("0x%4.4X", static_cast<unsigned>(next)));
        QCOMPARE(QString::fromStdString(count()).trimmed(), QStringLiteral("00"));
        QVERIFY(stopBoxes.isEmpty());

        started.debugAction(ActionId::actContinue)->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(isStopped() && debugger.ProgramCounter() == next, 10000);
        QCOMPARE(started.debugger().currentLine(), breakLine);
        QVERIFY2(stopBoxes.isEmpty(), qPrintable(stopBoxes.join(QLatin1Char('|'))));
        QCOMPARE(warnings, 1);
        started.debugAction(ActionId::actStopDebugging)->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!started.debugger().active(), 10000);
    }

    // The start of a run reads the device's information: its panel shows it
    // without Read again, also when the panel comes back shown by the layout.
    void deviceInfosAreFilledWhenARunStarts()
    {
        TStartedWindow started(QStringLiteral("simulator"));
        TProfilEditor &w = started.window;
        w.Loadfile(ExamplePath("counter.oss"));
        auto *info = Part<TdeviceInfosWindow>(w);
        QVERIFY(info->DevInfo->toPlainText().isEmpty());
        w.action(ActionId::actStartDebugging)->trigger();
        QVERIFY2(started.debugger().active(), qPrintable(w.StateText()));
        const std::vector<std::string> device = started.debugger().debugger().DeviceInfoLines();
        QVERIFY(!device.empty());
        QVERIFY(info->DevInfo->toPlainText().startsWith(QString::fromStdString(device.front())));
        started.debugAction(ActionId::actStopDebugging)->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!started.debugger().active(), 5000);
    }

    // The port changes on the settings page between runs; the debugger follows
    // it, and closing the window during a run asks, then ends the run first.
    void portChangesAndCloseDuringARun()
    {
        TStartedWindow started(QStringLiteral("simulator"));
        TProfilEditor &w = started.window;
        w.Loadfile(ExamplePath("counter.oss"));
        for (const char *port : {"offline", "simulator"}) {
            Part<TSerialOptions>(w)->PortNumber->setCurrentText(QString::fromLatin1(port));
            w.applyOptions();
        }
        QCOMPARE(w.statusPanel(3)->text(), QStringLiteral("simulator"));
        w.action(ActionId::actStartDebugging)->trigger();
        QVERIFY(started.debugger().active());
        // The run goes on unless the user agrees to end it.
        started.recorder.answers.push_back(QMessageBox::No);
        QVERIFY(!w.close());
        QCOMPARE(started.recorder.questions.last().text,
                 QStringLiteral("The debugger is active. Stop debugging and close the window?"));
        QCOMPARE(started.recorder.questions.last().defaultButton, QMessageBox::No);
        QVERIFY(started.debugger().active());
        QVERIFY(w.editor()->isReadOnly());
        started.recorder.answers.push_back(QMessageBox::Yes);
        QVERIFY(w.close());
        QVERIFY(!started.debugger().active());
        QVERIFY(!w.editor()->isReadOnly());
        QVERIFY(!w.editor()->text().startsWith(QStringLiteral("Initialization")));
    }

    // Status panel 3 and Debug follow the port however it opens or closes: an
    // applied port, a port that cannot be opened (reported, the page then reads
    // "offline"), and a port closed by its owner.
    void statusFollowsThePort()
    {
        TStartedWindow started(QStringLiteral("simulator"));
        TProfilEditor &w = started.window;
        QAction *debug = w.action(ActionId::actStartDebugging);
        QComboBox *page = Part<TSerialOptions>(w)->PortNumber;
        QCOMPARE(w.statusPanel(3)->text(), QStringLiteral("simulator"));
        QVERIFY(debug->isEnabled());

        Part<TCOM>(w)->close();
        QCOMPARE(w.statusPanel(3)->text(), QStringLiteral("offline"));
        QVERIFY(!debug->isEnabled());

        page->setCurrentText(QStringLiteral("offline"));
        w.applyPort(QStringLiteral("simulator"));
        QCOMPARE(page->currentText(), QStringLiteral("simulator"));
        QCOMPARE(w.statusPanel(3)->text(), QStringLiteral("simulator"));
        QVERIFY(debug->isEnabled());
        QVERIFY(started.recorder.messages.isEmpty());

        w.applyPort(QStringLiteral("/dev/veltrix-no-such-port"));
        QCOMPARE(started.recorder.messages.size(), 1);
        QCOMPARE(started.recorder.messages[0].text, QStringLiteral("Error setting Port -> Port changed to offline"));
        QCOMPARE(page->currentText(), QStringLiteral("offline"));
        QCOMPARE(w.statusPanel(3)->text(), QStringLiteral("offline"));
        QVERIFY(!debug->isEnabled());
    }

    // The port picked in the tool bar is the one the next run uses; while the
    // run is active the port stays as it is, and Open recent is off like Open.
    void portPickedForARun()
    {
        TStartedWindow started;
        TProfilEditor &w = started.window;
        auto *picker = w.findChild<TPortPicker *>();
        QVERIFY(!w.action(ActionId::actStartDebugging)->isEnabled());
        picker->setFocus();
        QTest::keyClick(picker, Qt::Key_Down); // offline -> simulator
        QCOMPARE(w.statusPanel(3)->text(), QStringLiteral("simulator"));
        w.Loadfile(ExamplePath("counter.oss"));
        w.action(ActionId::actStartDebugging)->trigger();
        QVERIFY2(started.debugger().active(), qPrintable(w.StateText()));
        QVERIFY(!picker->isEnabled());
        QMenu *recent = w.findChild<QMenu *>(QLatin1String(MenuId::OpenRecentMenu));
        QVERIFY(!recent->menuAction()->isEnabled());
        w.choosePort(QStringLiteral("offline"));
        QCOMPARE(w.statusPanel(3)->text(), QStringLiteral("simulator"));
        QVERIFY(started.debugger().active());
        started.debugAction(ActionId::actStopDebugging)->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!started.debugger().active(), 5000);
        QVERIFY(picker->isEnabled());
        QVERIFY(recent->menuAction()->isEnabled());
        QCOMPARE(picker->currentText(), QStringLiteral("simulator"));
        // The port closed by its owner: the picker says so.
        Part<TCOM>(w)->close();
        QCOMPARE(picker->currentText(), QStringLiteral("offline"));
    }

    // View > Dock debug panels works on a run's panels: it docks them in one
    // step, and the end of the run stores that like any other arrangement.
    void dockDebugPanelsDuringARun()
    {
        TStartedWindow started(QStringLiteral("simulator"));
        TProfilEditor &w = started.window;
        TDebuggerUi &ui = started.debuggerUi();
        QAction *dock = w.action(ActionId::actDockDebugPanels);
        QVERIFY(!dock->isEnabled());
        w.Loadfile(ExamplePath("counter.oss"));
        w.action(ActionId::actStartDebugging)->trigger();
        QVERIFY2(started.debugger().active(), qPrintable(w.StateText()));
        QVERIFY(dock->isEnabled());
        started.debugAction(ActionId::actVariables)->trigger();
        started.debugAction(ActionId::actBreakpoints)->trigger();
        QVERIFY(ui.VariableDock->isFloating());
        dock->trigger();
        QCOMPARE(w.dockWidgetArea(ui.VariableDock), Qt::BottomDockWidgetArea);
        QCOMPARE(w.dockWidgetArea(ui.BreakpointsDock), Qt::RightDockWidgetArea);
        QVERIFY(!ui.VariableDock->isHidden());
        started.debugAction(ActionId::actStopDebugging)->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!started.debugger().active(), 5000);
        QVERIFY(!dock->isEnabled());
        QVERIFY(ui.VariableDock->isHidden());
        {
            QSettings stored;
            stored.beginGroup(QStringLiteral("DockInfo"));
            QVERIFY(stored.value(QStringLiteral("RightDockArea")).toString().contains(QStringLiteral("BreakpointsPanel\r\n")));
            QVERIFY(stored.value(QStringLiteral("BottomDockArea")).toString().contains(QStringLiteral("VariableList\r\n")));
        }
        // The next run shows the two panels again, docked where they were.
        w.action(ActionId::actStartDebugging)->trigger();
        QVERIFY(started.debugger().active());
        for (QDockWidget *panel : {ui.VariableDock, ui.BreakpointsDock}) {
            QVERIFY(!panel->isHidden());
            QVERIFY(!panel->isFloating());
        }
        QVERIFY(ui.LabelsDock->isHidden());
        QCOMPARE(w.dockWidgetArea(ui.BreakpointsDock), Qt::RightDockWidgetArea);
        started.debugAction(ActionId::actStopDebugging)->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!started.debugger().active(), 5000);
    }

    // The keys reach one command each: F9 compiles, Ctrl+F9 debugs (also from
    // the Compile window in front), F10 ends the run.
    void shortcutsOfTheWindow()
    {
        TStartedWindow started(QStringLiteral("simulator"));
        TProfilEditor &w = started.window;
        w.Loadfile(ExamplePath("counter.oss"));
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTest::keyClick(&w, Qt::Key_F9);
        QVERIFY(w.codeActual());
        QWidget *front = QApplication::activeWindow();
        QVERIFY(front);
        QCOMPARE(front, static_cast<QWidget *>(Part<TCompilerWindow>(w)));
        QTest::keyClick(front, Qt::Key_F9, Qt::ControlModifier);
        QVERIFY(started.debugger().active());
        QTest::keyClick(&w, Qt::Key_F10);
        QTRY_VERIFY_WITH_TIMEOUT(!started.debugger().active(), 5000);
        QVERIFY(!w.editor()->isReadOnly());
    }

    // A script with errors is not debugged: the Compile window says why and no run starts.
    void debugRefusesAScriptWithErrors()
    {
        TStartedWindow started(QStringLiteral("simulator"));
        TProfilEditor &w = started.window;
        w.editor()->setText(QStringLiteral("Nonsense 1;"));
        w.SetModified(false);
        w.action(ActionId::actStartDebugging)->trigger();
        QVERIFY(!started.debugger().active());
        QVERIFY(Part<TCompilerWindow>(w)->Memo1->toPlainText().endsWith(
            QStringLiteral("------- \nCannot debug script with error!")));
        QVERIFY(!w.editor()->isReadOnly());
    }

    // A modified text must be saved first; No refuses with the program's error,
    // Cancel ends quietly; "saving ..." does not outlast the question.
    void debugAsksToSaveFirst_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("error");
        QTest::newRow("no") << int(QMessageBox::No) << QStringLiteral("Can not debug unsaved file!");
        QTest::newRow("cancel") << int(QMessageBox::Cancel) << QString();
    }
    void debugAsksToSaveFirst()
    {
        QFETCH(int, answer);
        QFETCH(QString, error);
        TStartedWindow started(QStringLiteral("simulator"));
        TProfilEditor &w = started.window;
        w.editor()->setText(QStringLiteral("Var x : word;"));
        w.SetModified(true);
        w.SetStateText(QStringLiteral("Edited."));
        started.recorder.messages.clear();
        started.recorder.answers.push_back(QMessageBox::StandardButton(answer));
        w.action(ActionId::actStartDebugging)->trigger();
        QCOMPARE(started.recorder.questions.last().text, QStringLiteral("File is not saved. Save?"));
        QCOMPARE(started.recorder.messages.isEmpty() ? QString() : started.recorder.messages.last().text, error);
        QVERIFY(!started.debugger().active());
        QCOMPARE(w.StateText(), QStringLiteral("Edited."));
    }

    // The tree lists the profile's commands; a double click inserts one at the caret.
    void commandTreeAndCompletionAreBuilt()
    {
        TStartedWindow started;
        TProfilEditor &w = started.window;
        const QStringList texts = TreeTexts(started.commandTree().CmdTree);
        QVERIFY2(texts.contains(QStringLiteral("MoveByte")), qPrintable(texts.join(QLatin1Char(','))));
        QVERIFY(texts.contains(QStringLiteral("XCALCULATE")));
        QVERIFY(!started.commandTree().isHidden());
        QVERIFY(w.action(ActionId::actScriptCommands)->isChecked());
        QVERIFY(!Part<TCompletionList>(w)->ItemList.isEmpty());
        QVERIFY(QFileInfo(started.dir.filePath(QStringLiteral("parameters.html"))).size() > 0);

        w.editor()->setText(QString());
        const QList<QTreeWidgetItem *> found = started.commandTree().CmdTree->findItems(
            QStringLiteral("Stop"), Qt::MatchExactly | Qt::MatchRecursive);
        QVERIFY(!found.isEmpty());
        started.commandTree().CmdTree->setCurrentItem(found.first());
        started.commandTree().CmdTreeDblClick();
        QVERIFY2(w.editor()->text().startsWith(QStringLiteral("Stop")), qPrintable(w.editor()->text()));
    }

    // The completion list and the command tree insert a command with the same
    // default text, made from that command's own defaults: neither the defaults
    // of other commands (Goto's label) nor a compilation's operands appear in it.
    void treeAndCompletionInsertTheSameDefaultText()
    {
        TStartedWindow started;
        TProfilEditor &w = started.window;
        TCompletionList &completion = *Part<TCompletionList>(w);
        QTreeWidget *tree = started.commandTree().CmdTree;
        const auto treeInserts = [&](const QString &name) {
            w.editor()->setText(QString());
            const QList<QTreeWidgetItem *> found = tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
            if (found.isEmpty())
                return QStringLiteral("(not in the tree)");
            tree->setCurrentItem(found.first());
            started.commandTree().CmdTreeDblClick();
            return w.editor()->text();
        };
        const auto completionInserts = [&](const QString &keyword) {
            for (int i = 0; i < completion.ItemList.size(); ++i)
                if (TCompletionList::keywordOf(completion.ItemList[i]) == keyword)
                    return completion.InsertList[i];
            return QStringLiteral("(not in the list)");
        };
        QCOMPARE(completionInserts(QStringLiteral("MoveWord")), QStringLiteral("MoveWord ( _dest , _v ) ; "));
        QCOMPARE(completionInserts(QStringLiteral("Var")), QStringLiteral("Var Counter : WORD ; "));
        // A compilation and a command with a label default before: the text stays the same.
        w.Loadfile(ExamplePath("gateway.oss"));
        w.actCompileExecute();
        QVERIFY(w.codeActual());
        QTimer::singleShot(0, [] {
            if (QWidget *dialog = QApplication::activeModalWidget())
                static_cast<QDialog *>(dialog)->accept();
        });
        QCOMPARE(treeInserts(QStringLiteral("Goto")), QStringLiteral("Goto :Start ; \r\n"));
        for (const char *name : {"MoveWord", "CopyWord", "Var", "SetByVar", "DeclareCustom", "Stop"}) {
            const QString keyword = QString::fromLatin1(name);
            QCOMPARE(treeInserts(keyword), completionInserts(keyword) + QStringLiteral("\r\n"));
        }
    }

    // The parameter page written at start-up is a page of the help: a table with
    // a frame and column titles, reached from the help index, whose links lead
    // to the topics of the help folder (here it lies outside the program's folder).
    void parameterPageIsAPageOfTheHelp()
    {
        TStartedWindow started;
        TProfilEditor &w = started.window;
        QFile file(started.dir.filePath(QStringLiteral("parameters.html")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString page = QString::fromLatin1(file.readAll());
        QVERIFY(page.contains(QStringLiteral("<table border=\"1\"")));
        QVERIFY(page.contains(QStringLiteral("<th>Parameter</th><th>Commands</th><th>Type</th>")));
        QVERIFY(page.indexOf(QStringLiteral("</table>")) > page.lastIndexOf(QStringLiteral("</tr>")));
        QVERIFY(page.contains(QStringLiteral("<a href=\"..\\parameters/baudrate.html\">Baudrate</a>")));

        w.action(ActionId::actHelp)->trigger();
        THelpViewer &viewer = *Part<THelpViewer>(w);
        const QString help = QStringLiteral(VELTRIX_SOURCE_DIR "/help/");
        QCOMPARE(viewer.currentPage().toLocalFile(), help + QStringLiteral("index.html"));
        ClickLink(viewer.Browser, QStringLiteral("All parameters of the loaded profiles"));
        QCOMPARE(viewer.currentPage().toLocalFile(), help + QStringLiteral("parameters/index.html"));
        QCOMPARE(viewer.Browser->documentTitle(), QStringLiteral("Script command parameters"));
        QVERIFY(viewer.Browser->toPlainText().contains(QStringLiteral("Baudrate")));
        ClickLink(viewer.Browser, QStringLiteral("Baudrate"));
        const QString target = viewer.currentPage().toLocalFile();
        QVERIFY2(target.startsWith(help + QStringLiteral("parameters/")), qPrintable(target));
        QVERIFY(QFileInfo::exists(target));
    }

    // Find next and Find previous come on once there is a search text.
    void searchEnablesFindNext()
    {
        TStartedWindow started;
        TProfilEditor &w = started.window;
        w.editor()->setText(QStringLiteral("Var a : word;\r\nVar b : word;"));
        QAction *next = w.action(ActionId::actSearchNext);
        QVERIFY(!next->isEnabled());
        TSearchAnswers answers;
        Part<TEditorSearch>(w)->setDialogs(&answers);
        answers.search = [](TTextSearchDialog &dialog) {
            dialog.SetSearchText(QStringLiteral("word"));
            return int(QDialog::Accepted);
        };
        w.editor()->setCursorPosition(0, 0);
        w.action(ActionId::actSearch)->trigger();
        QVERIFY(next->isEnabled());
        QVERIFY(w.action(ActionId::actSearchPrev)->isEnabled());
        QCOMPARE(w.editor()->selectedText(), QStringLiteral("word"));
        int line = -1, index = -1;
        w.editor()->getCursorPosition(&line, &index);
        QCOMPARE(line, 0);
        next->trigger();
        w.editor()->getCursorPosition(&line, &index);
        QCOMPARE(line, 1);
    }

    // The View commands show and hide their panels and keep the check marks.
    void viewCommandsFollowThePanels()
    {
        TStartedWindow started;
        TProfilEditor &w = started.window;
        QAction *tree = w.action(ActionId::actScriptCommands);
        tree->trigger();
        QVERIFY(started.commandTree().isHidden());
        QVERIFY(!tree->isChecked());
        tree->trigger();
        QVERIFY(!started.commandTree().isHidden());
        QAction *errors = w.action(ActionId::actErrorList);
        errors->trigger();
        QVERIFY(!started.debuggerUi().ErrorsDock->isHidden());
        QVERIFY(errors->isChecked());
        errors->trigger();
        QVERIFY(started.debuggerUi().ErrorsDock->isHidden());
        QAction *toolbar = w.action(ActionId::actViewToolbar);
        const QToolBar *bar = w.findChild<QToolBar *>(QStringLiteral("ToolBar1"));
        const bool shown = !bar->isHidden();
        toolbar->trigger();
        QCOMPARE(bar->isHidden(), shown);
    }

    // Closing writes the dock sites, the command tree's record and the window bounds.
    void closeWritesTheDockRecords()
    {
        TStartedWindow started;
        TProfilEditor &w = started.window;
        QVERIFY(w.close());
        QSettings reg;
        QVERIFY(reg.value(QStringLiteral("DockInfo/LeftDockArea")).toString().contains(QStringLiteral("CmdTreePanel")));
        const auto record = TDockRecord::decode(reg.value(QStringLiteral("DockInfo/CmdTreePanel")).toByteArray());
        QVERIFY(record);
        QVERIFY(record->visible);
        QCOMPARE(reg.value(QStringLiteral("WindowPosSize")).toByteArray().size(), 16);
    }

    // A debugging run writes every panel's record when it ends; the next run shows those stored as visible.
    void debugRunStoresAndShowsItsPanels()
    {
        TStartedWindow started(QStringLiteral("simulator"));
        TProfilEditor &w = started.window;
        w.Loadfile(ExamplePath("counter.oss"));
        w.action(ActionId::actStartDebugging)->trigger();
        QVERIFY(started.debugger().active());
        started.debuggerUi().BreakpointsDock->show();
        started.debugAction(ActionId::actStopDebugging)->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!started.debugger().active(), 5000);
        QVERIFY(started.debuggerUi().BreakpointsDock->isHidden());
        QSettings reg;
        const auto record = TDockRecord::decode(reg.value(QStringLiteral("DockInfo/BreakpointsPanel")).toByteArray());
        QVERIFY(record);
        QVERIFY(record->visible);

        w.action(ActionId::actStartDebugging)->trigger();
        QVERIFY(started.debugger().active());
        QVERIFY(!started.debuggerUi().BreakpointsDock->isHidden());
        started.debugAction(ActionId::actStopDebugging)->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!started.debugger().active(), 5000);
    }
};

QTEST_MAIN(IntegrationTest)
#include "integration_test.moc"
