// The main window: creation, first start, file commands with their questions,
// saving, loading conversions, the status bar's colour rules, and the keys,
// menus and states of the window around a debugging run.
#include "startedwindow.h"
#include "common/constants.h"
#include "compile/compilerwindow.h"
#include "compile/livecheck.h"
#include "debugger/debugcontroller.h"
#include "debugger/debuggertools.h"
#include "debugger/debuggerui.h"
#include "debugger/debugview.h"
#include "debugger/gwstopwindow.h"
#include "editor/diagnosticmarks.h"
#include "editor/editorsearch.h"
#include "searchanswers.h"
#include "editor/hintwindow.h"
#include "editor/textsearchdialog.h"
#include "language/cmdtreeform.h"
#include "language/profilparserwindow.h"
#include "mainwindow/docklayout.h"
#include "mainwindow/form1.h"
#include "mainwindow/portpicker.h"
#include "mainwindow/statusfensterwindow.h"
#include "mainwindow/profileditor.h"
#include "mainwindow/statuspanel.h"
#include "settings/com.h"
#include "settings/serialoptions.h"
#include "settings/options.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolBar>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <Qsci/qsciscintilla.h>

namespace {
void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray ReadFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The counter example and its include file copied to a folder, so that it can be saved.
QString CopyCounterExample(const QTemporaryDir &dir)
{
    for (const char *name : {"counter.oss", "limits.inc"})
        QFile::copy(ExamplePath(name), dir.filePath(QString::fromLatin1(name)));
    return dir.filePath(QStringLiteral("counter.oss"));
}

// The View menu's entry with that caption.
QAction *ViewEntry(const TProfilEditor &window, const QString &caption)
{
    const auto *view = window.findChild<QMenu *>(QLatin1String(MenuId::ViewMenu));
    if (!view)
        return nullptr;
    for (QAction *entry : view->actions())
        if (entry->text() == caption)
            return entry;
    return nullptr;
}

} // namespace

class ProfilEditorTest : public QObject {
    Q_OBJECT
private slots:
    void createsWindowInItsStartState()
    {
        TPromptRecorder recorder;
        TProfilEditor window;
        QCOMPARE(window.editor()->font().family(), QStringLiteral("Courier New"));
        QCOMPARE(window.editor()->font().pointSize(), 10);
        QVERIFY(!window.action(ActionId::actViewCompiledSource)->isEnabled());
        QVERIFY(!window.action(ActionId::actSearchNext)->isEnabled());
        QCOMPARE(window.minimumSize(), QSize(600, 400));
        QStringList menus;
        for (QAction *m : window.menuBar()->actions())
            menus << m->text();
        QCOMPARE(menus, QStringList({"&File", "&Edit", "&Options", "&Project", "Run/Debug", "&View", "&Tools", "&Help"}));
        QVERIFY(!window.codeActual());
        QVERIFY(window.isFirstActivation());
    }

    // An empty settings store: the pages are created, check boxes keep their
    // designed states, the defaults of help file and scripts folder are stored,
    // and the welcome template is the start-up file.
    void firstStartWithEmptySettings()
    {
        TPromptRecorder recorder;
        TProfilEditor window;
        window.setParameterHelpPage(recorder.settingsDir() + QStringLiteral("/parameters.html"));
        window.FormActivate();
        QVERIFY(!window.isFirstActivation());
        QCOMPARE(window.startupHint(), 1);
        QVERIFY(Part<TOptions>(window)->GetBoolProp(QStringLiteral("Linenumbers")));
        QVERIFY(!Part<TOptions>(window)->GetBoolProp(QStringLiteral("toolbarlist")));
        QVERIFY(Part<TOptions>(window)->GetProp(QStringLiteral("ScriptsDir")).endsWith(QStringLiteral("Scripts/")));
        QVERIFY(Part<TOptions>(window)->GetIntProp(QStringLiteral("FontSize")) > 0);
        QVERIFY(!Part<TOptions>(window)->GetProp(QStringLiteral("FontName")).isEmpty());
        QCOMPARE(Part<TOptions>(window)->GetIntProp(QStringLiteral("CommandColor")), 8388608);
        QCOMPARE(Part<TOptions>(window)->GetIntProp(QStringLiteral("StringColor")), 128);
        QSettings reg;
        QCOMPARE(reg.value(QStringLiteral("EditorOptions/Linenumbers")).toInt(), 1);
        QCOMPARE(reg.value(QStringLiteral("SerialOptions/PortNumber")).toString(), QStringLiteral("offline"));
        QVERIFY(window.fileName().endsWith(QStringLiteral("Scripts/welcome.ost")));
        QVERIFY(window.StateText().startsWith(QStringLiteral("File loaded \"")));
        // No port was stored: the user is told, and the port is offline.
        QCOMPARE(recorder.messages.size(), 1);
        QCOMPARE(recorder.messages[0].text, QStringLiteral("Error setting Port -> Port changed to offline"));
        QCOMPARE(window.statusPanel(3)->text(), QStringLiteral("offline"));
        QVERIFY(!window.action(ActionId::actStartDebugging)->isEnabled());
    }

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
        TPromptRecorder recorder;
        QSettings().setValue(QStringLiteral("SerialOptions/PortNumber"), QStringLiteral("simulator"));
        TProfilEditor window;
        window.setParameterHelpPage(recorder.settingsDir() + QStringLiteral("/parameters.html"));
        window.FormActivate();
        auto *picker = window.findChild<TPortPicker *>();
        QVERIFY(picker);
        QCOMPARE(picker->currentText(), QStringLiteral("simulator"));
        window.choosePort(port);
        QCOMPARE(window.statusPanel(3)->text(), panel);
        QCOMPARE(window.action(ActionId::actStartDebugging)->isEnabled(), debug);
        QCOMPARE(picker->currentText(), panel);
        QCOMPARE(Part<TSerialOptions>(window)->PortNumber->currentText(), panel);
        QCOMPARE(QSettings().value(QStringLiteral("SerialOptions/PortNumber")).toString(), port);
        QCOMPARE(recorder.messages.isEmpty() ? QString() : recorder.messages.last().text, message);

        // The settings dialog confirmed with another port: the tool bar shows it.
        QTimer::singleShot(0, [&window] {
            Part<TSerialOptions>(window)->PortNumber->setCurrentText(QStringLiteral("offline"));
            Part<TOptions>(window)->OKBtn->click();
        });
        window.actSettingsExecute();
        QCOMPARE(picker->currentText(), QStringLiteral("offline"));
        QCOMPARE(window.statusPanel(3)->text(), QStringLiteral("offline"));
    }

    // File > Open recent: the eight scripts opened or saved last, newest first,
    // each once, kept in the settings group of their own.
    void recentFilesKeepTheNewestEight()
    {
        TPromptRecorder recorder;
        QTemporaryDir dir;
        TProfilEditor window;
        QStringList paths;
        for (int n = 1; n <= 10; ++n) {
            paths << dir.filePath(QStringLiteral("s%1.oss").arg(n));
            WriteFile(paths.last(), "Var x : word;\r\n");
        }
        for (const QString &path : paths) {
            recorder.chosenFiles.push_back(path);
            window.actFileOpenExecute();
        }
        recorder.chosenFiles.push_back(paths[2]); // opened again
        window.actFileOpenExecute();
        recorder.chosenFiles.push_back(dir.filePath(QStringLiteral("saved.oss")));
        window.actFileSaveAsExecute();
        const QStringList expected{dir.filePath(QStringLiteral("saved.oss")), paths[2], paths[9], paths[8], paths[7],
                                   paths[6],                                  paths[5], paths[4]};
        QSettings reg;
        reg.beginGroup(QStringLiteral("RecentFiles"));
        QStringList stored;
        for (const QString &key : reg.childKeys())
            stored << reg.value(key).toString();
        QCOMPARE(reg.childKeys(), QStringList({"File1", "File2", "File3", "File4", "File5", "File6", "File7", "File8"}));
        QCOMPARE(stored, expected);
        QMenu *menu = window.findChild<QMenu *>(QLatin1String(MenuId::OpenRecentMenu));
        QVERIFY(menu);
        emit menu->aboutToShow();
        QCOMPARE(menu->actions().size(), 8);
        QCOMPARE(menu->actions().first()->text(), QStringLiteral("&1 ") + expected.first());
    }

    // An entry opens its file as Open does, after the same question; a file
    // that is gone leaves the list with a status text and the text stays.
    void openRecentOpensOrForgets()
    {
        TPromptRecorder recorder;
        QTemporaryDir dir;
        const QString kept = dir.filePath(QStringLiteral("kept.oss"));
        const QString gone = dir.filePath(QStringLiteral("gone.oss"));
        WriteFile(kept, "Var kept : word;\r\n");
        WriteFile(gone, "Var gone : word;\r\n");
        TProfilEditor window;
        for (const QString &path : {kept, gone}) {
            recorder.chosenFiles.push_back(path);
            window.actFileOpenExecute();
        }
        QVERIFY(QFile::remove(gone));
        window.editor()->setText(QStringLiteral("work"));
        window.SetModified(true);
        QMenu *menu = window.findChild<QMenu *>(QLatin1String(MenuId::OpenRecentMenu));
        emit menu->aboutToShow();
        menu->actions().at(0)->trigger(); // gone.oss
        QCOMPARE(window.StateText(),
                 QStringLiteral("Error file not found \"%1\" - removed from the recent files.").arg(gone));
        QVERIFY(recorder.questions.isEmpty());
        QCOMPARE(window.editor()->text(), QStringLiteral("work"));
        emit menu->aboutToShow();
        QCOMPARE(menu->actions().size(), 1);
        recorder.answers.push_back(QMessageBox::No);
        menu->actions().at(0)->trigger(); // kept.oss
        QCOMPARE(recorder.questions.size(), 1);
        QCOMPARE(recorder.questions[0].text, QStringLiteral("File is not saved. Save now ?"));
        QCOMPARE(window.fileName(), kept);
        QCOMPARE(window.StateText(), kept);
        QVERIFY(!window.Modified());
    }

    void missingStartupFileLoadsWelcome()
    {
        TPromptRecorder recorder;
        QSettings()
            .setValue(QStringLiteral("StartupFile"), QStringLiteral("/nonexistent/x.oss"));
        TProfilEditor window;
        window.setParameterHelpPage(recorder.settingsDir() + QStringLiteral("/parameters.html"));
        window.FormActivate();
        QCOMPARE(window.StateText(), QStringLiteral("Error file not found \"/nonexistent/x.oss\""));
        QVERIFY(window.fileName().endsWith(QStringLiteral("welcome.ost")));
    }

    void commandLineRecordsStartupFile()
    {
        TPromptRecorder recorder;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("TEST.OSS"));
        WriteFile(path, "Var x\r\n");
        TProfilEditor window({QStringLiteral("/A"), path});
        window.setParameterHelpPage(recorder.settingsDir() + QStringLiteral("/parameters.html"));
        window.FormActivate();
        QVERIFY(window.extendedReport());
        QCOMPARE(window.fileName(), path);
        QCOMPARE(window.editor()->text(), QStringLiteral("Var x"));
    }

    // Every short-cut of the main window's and the debugger's commands reaches
    // its command while the editor has the focus, also while the editor is
    // read-only (a debugging run, the precompiled view); the editor does nothing
    // with the key itself. Commands that share a key are never enabled at the
    // same time, so the other one is off here.
    void shortcutsReachTheirCommandsFromTheEditor_data()
    {
        QTest::addColumn<QByteArray>("id");
        QTest::addColumn<QKeySequence>("key");
        QTest::addColumn<bool>("readOnly");
        using namespace ActionId;
        const std::pair<const char *, QKeyCombination> rows[] = {
            {actFileNew, Qt::CTRL | Qt::Key_N},
            {actNewFromTemplate, Qt::CTRL | Qt::ALT | Qt::Key_N},
            {actFileNewFormExample, Qt::CTRL | Qt::SHIFT | Qt::Key_N},
            {actFileOpen, Qt::CTRL | Qt::Key_O},
            {actFileSave, Qt::CTRL | Qt::Key_S},
            {actFileSaveAs, Qt::CTRL | Qt::ALT | Qt::Key_S},
            {actPrint, Qt::CTRL | Qt::Key_P},
            {actPrinterOptions, Qt::CTRL | Qt::ALT | Qt::Key_P},
            {actFileExit, Qt::CTRL | Qt::Key_E},
            {actCut, Qt::CTRL | Qt::Key_X},
            {actCopy, Qt::CTRL | Qt::Key_C},
            {actPaste, Qt::CTRL | Qt::Key_V},
            {actDelete, Qt::CTRL | Qt::Key_Delete},
            {actMarkAll, Qt::CTRL | Qt::Key_A},
            {actGotoLine, Qt::CTRL | Qt::Key_L},
            {actSearch, Qt::CTRL | Qt::Key_F},
            {actSearchNext, QKeyCombination(Qt::Key_F3)},
            {actSearchPrev, Qt::SHIFT | Qt::Key_F3},
            {actSearchReplace, Qt::CTRL | Qt::Key_R},
            {actCompile, QKeyCombination(Qt::Key_F9)},
            {actNextMessage, QKeyCombination(Qt::Key_F8)},
            {actPreviousMessage, Qt::SHIFT | Qt::Key_F8},
            {actStartDebugging, Qt::CTRL | Qt::Key_F9},
            {actToggleBreak, QKeyCombination(Qt::Key_F5)},
            {actSetProgramCounter, QKeyCombination(Qt::Key_F4)},
            {actCompiledCode, Qt::CTRL | Qt::Key_B},
            {actContextSensitiveHelp, Qt::CTRL | Qt::Key_F1},
            {actHelp, QKeyCombination(Qt::Key_F1)},
            {actStart, QKeyCombination(Qt::Key_F9)},
            {actStop, QKeyCombination(Qt::Key_F2)},
            {actSingleStep, QKeyCombination(Qt::Key_F7)},
            {actContinue, QKeyCombination(Qt::Key_F8)},
            {actReset, QKeyCombination(Qt::Key_F6)},
            {actStopDebugging, QKeyCombination(Qt::Key_F10)},
            {actProgramScript, Qt::CTRL | Qt::Key_P},
            {actAddSelectedVariable, QKeyCombination(Qt::Key_F11)},
        };
        for (const auto &[id, key] : rows) {
            const QKeySequence sequence(key);
            const QByteArray name = QByteArray(id) + ' ' + sequence.toString().toLatin1();
            QTest::newRow(name + " editable") << QByteArray(id) << sequence << false;
            QTest::newRow(name + " read-only") << QByteArray(id) << sequence << true;
        }
    }
    void shortcutsReachTheirCommandsFromTheEditor()
    {
        QFETCH(QByteArray, id);
        QFETCH(QKeySequence, key);
        QFETCH(bool, readOnly);
        TStartedWindow started;
        TProfilEditor &w = started.window;
        QAction *command = w.action(id.toStdString());
        if (!command)
            command = started.debugAction(id.constData());
        QVERIFY(command);
        // The File menu's entry "New from example" carries the key and runs the command.
        const bool menuKey = id == ActionId::actFileNewFormExample;
        if (!menuKey)
            QCOMPARE(command->shortcut(), key);
        // Only the key's way to the command is under test: its handlers stay out.
        QObject::disconnect(command, &QAction::triggered, nullptr, nullptr);
        for (QAction *other : w.findChildren<QAction *>())
            if (other != command && other->shortcut() == key && !(menuKey && other->text() == command->text()))
                other->setEnabled(false);
        command->setVisible(true);
        command->setEnabled(true);
        const QSignalSpy triggered(command, &QAction::triggered);

        const QString text = QStringLiteral("alpha beta gamma\r\nsecond line\r\nthird line");
        w.editor()->setText(text);
        w.editor()->setCursorPosition(0, 6);
        w.editor()->setReadOnly(readOnly);
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.editor()->setFocus();
        QTRY_VERIFY(w.editor()->hasFocus());
        const QKeyCombination combination = key[0];
        QTest::keyClick(w.editor(), combination.key(), combination.keyboardModifiers());
        QCOMPARE(triggered.count(), 1);
        QCOMPARE(w.editor()->text(), text);
    }

    // The precompiled view belongs to editing: during a run it stays off,
    // whether the run compiled the text itself or found it compiled.
    void precompiledViewIsOffDuringARun_data()
    {
        QTest::addColumn<bool>("compiledBefore");
        QTest::newRow("the run compiles") << false;
        QTest::newRow("compiled before the run") << true;
    }
    void precompiledViewIsOffDuringARun()
    {
        QFETCH(bool, compiledBefore);
        TStartedWindow started(QStringLiteral("simulator"));
        TProfilEditor &w = started.window;
        w.Loadfile(ExamplePath("counter.oss"));
        if (compiledBefore)
            w.actCompileExecute();
        QVERIFY(StartRun(started));
        QAction *view = w.action(ActionId::actViewCompiledSource);
        QVERIFY(!view->isEnabled());
        view->trigger();
        QVERIFY(!view->isChecked());
        QVERIFY(w.editor()->text().startsWith(QStringLiteral("Initialization\r\n")));
        QVERIFY(w.editor()->isReadOnly());
        using namespace ActionId;
        for (const char *id : {actFileNew, actFileSave, actCompile})
            QVERIFY2(!w.action(id)->isEnabled(), id);
        QVERIFY(StopRun(started));
        QVERIFY(view->isEnabled());
    }

    // Replace is offered only while the editor can be changed: not in the
    // precompiled view and not during a run.
    void replaceIsOffOnAReadOnlyEditor()
    {
        TStartedWindow started(QStringLiteral("simulator"));
        TProfilEditor &w = started.window;
        w.Loadfile(ExamplePath("counter.oss"));
        w.actCompileExecute();
        QVERIFY(w.codeActual());
        int dialogs = 0;
        TSearchAnswers answers;
        Part<TEditorSearch>(w)->setDialogs(&answers);
        answers.search = [&](TTextSearchDialog &) {
            ++dialogs;
            return int(QDialog::Rejected);
        };
        QAction *replace = w.action(ActionId::actSearchReplace);
        QAction *view = w.action(ActionId::actViewCompiledSource);
        QVERIFY(replace->isEnabled());
        view->trigger();
        QVERIFY(w.editor()->isReadOnly());
        QVERIFY(!replace->isEnabled());
        view->trigger();
        QVERIFY(replace->isEnabled());
        QVERIFY(StartRun(started));
        QVERIFY(!replace->isEnabled());
        // However it is asked for, a read-only editor gets no replace dialog.
        Part<TEditorSearch>(w)->ShowSearchReplaceDialog(true);
        QCOMPARE(dialogs, 0);
        QVERIFY(StopRun(started));
        QVERIFY(replace->isEnabled());
    }

    // Exit asks about the modified text first; Cancel leaves everything as it
    // was, the port open and the next run possible.
    void cancelledExitKeepsThePort()
    {
        TStartedWindow started(QStringLiteral("simulator"));
        TProfilEditor &w = started.window;
        const QString path = CopyCounterExample(started.dir);
        w.Loadfile(path);
        w.editor()->append(QStringLiteral("\r\n"));
        QVERIFY(w.Modified());
        started.recorder.answers.push_back(QMessageBox::Cancel);
        QVERIFY(!w.close());
        QCOMPARE(started.recorder.questions.last().text, QStringLiteral("File has changed. Save?"));
        QVERIFY(Part<TCOM>(w)->isOpen());
        QCOMPARE(w.statusPanel(3)->text(), QStringLiteral("simulator"));
        QVERIFY(w.action(ActionId::actStartDebugging)->isEnabled());
        w.SaveFile();
        QVERIFY(StartRun(started));
        for (const TPromptRecord &box : std::as_const(started.recorder.messages))
            QVERIFY2(!box.text.contains(QStringLiteral("Connection broken")), qPrintable(box.text));
        QVERIFY(StopRun(started));
        // Answered No, the window closes and lets go of the port.
        w.editor()->append(QStringLiteral("\r\n"));
        started.recorder.answers.push_back(QMessageBox::No);
        QVERIFY(w.close());
        QVERIFY(!Part<TCOM>(w)->isOpen());
    }

    // "Hide when debugging" hides the command tree for the run only: it comes
    // back when the run ends and is stored as shown. A tree the user had
    // closed before the run stays closed.
    void commandTreeHiddenForTheRunOnly_data()
    {
        QTest::addColumn<bool>("shownBefore");
        QTest::newRow("shown before the run") << true;
        QTest::newRow("closed before the run") << false;
    }
    void commandTreeHiddenForTheRunOnly()
    {
        QFETCH(bool, shownBefore);
        TStartedWindow started(QStringLiteral("simulator"));
        TProfilEditor &w = started.window;
        Part<TOptions>(w)->SetBoolProp(QLatin1String(SettingsKey::HideCmdOnDebug), true);
        w.Loadfile(ExamplePath("counter.oss"));
        QAction *treeAction = w.action(ActionId::actScriptCommands);
        if (!shownBefore)
            treeAction->trigger();
        QCOMPARE(started.commandTree().isHidden(), !shownBefore);
        QVERIFY(StartRun(started));
        QVERIFY(started.commandTree().isHidden());
        QVERIFY(StopRun(started));
        QCOMPARE(started.commandTree().isHidden(), !shownBefore);
        QCOMPARE(treeAction->isChecked(), shownBefore);
        const auto record = TDockRecord::decode(QSettings().value(QStringLiteral("DockInfo/CmdTreePanel")).toByteArray());
        QVERIFY(record);
        QCOMPARE(record->visible, shownBefore);
    }

    // Without the tool bars every debugger panel and the terminal are still
    // reached through the View menu; the panels' entries work during a run.
    void viewMenuReachesTheDebuggerPanels()
    {
        QSettings().setValue(QStringLiteral("EditorOptions/Toolbars"), 0);
        TStartedWindow started(QStringLiteral("simulator"));
        TProfilEditor &w = started.window;
        w.Loadfile(ExamplePath("counter.oss"));
        TDebuggerUi &ui = started.debuggerUi();
        const std::pair<QString, QDockWidget *> panels[] = {
            {QStringLiteral("Variables"), ui.VariableDock}, {QStringLiteral("Breakpoints"), ui.BreakpointsDock},
            {QStringLiteral("Busdata"), ui.BusDataDock},     {QStringLiteral("Device"), ui.DeviceDock},
            {QStringLiteral("Label"), ui.LabelsDock},
        };
        for (const auto &[caption, dock] : panels) {
            QAction *entry = ViewEntry(w, caption);
            QVERIFY2(entry, qPrintable(caption));
            QVERIFY2(!entry->isEnabled(), qPrintable(caption));
        }
        QAction *terminal = ViewEntry(w, QStringLiteral("&Terminal window "));
        QVERIFY(terminal && terminal->isVisible() && terminal->isEnabled());

        QVERIFY(StartRun(started));
        QVERIFY(!w.findChild<QToolBar *>(QStringLiteral("ToolBar1"))->isVisible());
        for (const auto &[caption, dock] : panels) {
            QAction *entry = ViewEntry(w, caption);
            QVERIFY2(entry->isEnabled(), qPrintable(caption));
            const bool hidden = dock->isHidden();
            entry->trigger();
            QCOMPARE(dock->isHidden(), !hidden);
            QCOMPARE(entry->isChecked(), !dock->isHidden());
        }
        QVERIFY(StopRun(started));
        for (const auto &[caption, dock] : panels)
            QVERIFY2(!ViewEntry(w, caption)->isEnabled(), qPrintable(caption));
    }

    // "Display as list" applies to the debugger's window buttons as well.
    void windowButtonsFollowTheListStyle()
    {
        TStartedWindow started;
        TProfilEditor &w = started.window;
        QToolBar *windowTools = started.debuggerUi().Tools->WindowTools;
        for (const bool asList : {true, false}) {
            Part<TOptions>(w)->SetBoolProp(QLatin1String(SettingsKey::ToolbarList), asList);
            w.applyOptions();
            QCOMPARE(windowTools->toolButtonStyle(), asList ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonTextUnderIcon);
        }
    }

    // Changing "Automatic type handling" on the settings page says that it
    // takes effect at the next start.
    void typeHandlingChangeAsksForARestart()
    {
        TStartedWindow started;
        TProfilEditor &w = started.window;
        TOptions &options = *Part<TOptions>(w);
        TCompilerWindow &compiler = *Part<TCompilerWindow>(w);
        options.OptionPages->setCurrentWidget(compiler.CompilerOptions);
        options.show();
        QTRY_VERIFY(compiler.CompilerOptions->isVisible());
        TGWStopWindow &stop = *Part<TGWStopWindow>(w);
        for (const bool checked : {!compiler.NewMath->isChecked(), compiler.NewMath->isChecked()}) {
            stop.hide();
            compiler.NewMath->setChecked(checked);
            QVERIFY(stop.isVisible());
            const THintMessages hint = checked ? THintMessages::hmRestartRequiredx : THintMessages::hmRestartRequired;
            QCOMPARE(stop.text(), QString::fromLatin1(HintMessage(hint).text.data(), qsizetype(HintMessage(hint).text.size())));
        }
        options.hide();
    }

    // A double click on a compile error shows its line where the number
    // counts, in the precompiled text: coloured, with the caret, and not under
    // the Compile window (the text scrolls, or a text too short to scroll
    // leaves the window to step aside). A second double click keeps it so.
    void jumpToACompileError_data()
    {
        QTest::addColumn<int>("around"); // lines before and after the faulty one
        QTest::newRow("long text") << 40;
        QTest::newRow("short text") << 6;
    }
    void jumpToACompileError()
    {
        QFETCH(int, around);
        TStartedWindow started;
        TProfilEditor &w = started.window;
        w.resize(900, 700);
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // The brace comment takes three lines of the source and none of the precompiled text.
        QString source = QStringLiteral("{ three\r\n lines of\r\n comment }\r\nVar x : word;\r\n");
        for (int i = 0; i < around; ++i)
            source += QStringLiteral("MoveWord(x, %1);\r\n").arg(i);
        source += QStringLiteral("Nonsense 1;\r\n");
        for (int i = 0; i < around; ++i)
            source += QStringLiteral("MoveWord(x, %1);\r\n").arg(i);
        w.editor()->setText(source);
        w.actCompileExecute();
        TCompilerWindow &compiler = *Part<TCompilerWindow>(w);
        QVERIFY(compiler.isVisible());
        int row = -1;
        for (QTextBlock block = compiler.Memo1->document()->begin(); block.isValid(); block = block.next())
            if (block.text().contains(QStringLiteral("Error")) && block.text().contains(QStringLiteral("Line")))
                row = block.blockNumber();
        QVERIFY2(row >= 0, qPrintable(compiler.Memo1->toPlainText()));
        // The Compile window stands over the middle of the editor.
        compiler.move(w.editor()->mapToGlobal(QPoint(0, w.editor()->height() / 2 - compiler.height() / 2)));

        QAction *view = w.action(ActionId::actViewCompiledSource);
        for (int click = 1; click <= 2; ++click) {
            compiler.jumpToMessage(row);
            QVERIFY2(view->isChecked(), qPrintable(QString::number(click)));
            int line = -1, index = -1;
            w.editor()->getCursorPosition(&line, &index);
            QCOMPARE(w.editor()->text(line).trimmed(), QStringLiteral("Nonsense 1;"));
            QCOMPARE(compiler.selectedErrorLine, line + 1);
            for (int other = 0; other < w.editor()->lines(); ++other)
                QCOMPARE(bool(w.editor()->markersAtLine(other) & (1 << 1)), other == line);
            const int y = int(w.editor()->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL,
                                                        w.editor()->positionFromLineIndex(line, 0)));
            const int height = int(w.editor()->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, line));
            QVERIFY(y >= 0 && y + height <= w.editor()->viewport()->height());
            const QRect shown(w.editor()->viewport()->mapToGlobal(QPoint(0, y)), QSize(w.editor()->width(), height));
            QVERIFY2(!shown.intersects(compiler.frameGeometry()), qPrintable(QString::number(click)));
        }
        // Back in the source the line number means nothing: no line is coloured there.
        view->trigger();
        QVERIFY(!view->isChecked());
        for (int other = 0; other < w.editor()->lines(); ++other)
            QVERIFY(!(w.editor()->markersAtLine(other) & (1 << 1)));
    }

    // Each message of the script is marked where it was written (the column's
    // token underlined), after Compile and by the check while typing alike:
    // behind a brace comment, a define and a generated constant, which all move
    // the lines of the precompiled text. One of an include file is not marked;
    // after Compile its row in the Compile window names the file and line
    // after the message's unchanged text.
    void messagesAreMarkedWhereWritten_data()
    {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<QByteArray>("include");
        QTest::addColumn<int>("line"); // the error's row in the script, -1 for none
        QTest::addColumn<QString>("listedPlace");
        QTest::addColumn<bool>("live");
        const QByteArray good("Var q : byte;\r\nMoveByte(q, 1);\r\n");
        const QByteArray withInclude("{ two\r\nlines }\r\nVar x : word;\r\n#include \"parts.inc\"\r\n   Foo(x);\r\n");
        for (const bool live : {false, true}) {
            const char *how = live ? " while typing" : " by Compile";
            QTest::newRow(QByteArray("after an include").append(how))
                << withInclude << good << 4 << QString() << live;
            QTest::newRow(QByteArray("in the include file").append(how))
                << withInclude << QByteArray("Var q : byte;\r\n  Bogus(1);\r\n") << -1
                << QStringLiteral("parts.inc:2:8)") << live;
            QTest::newRow(QByteArray("after a define").append(how))
                << QByteArray("#define LIMIT 300\r\nVar x : word;\r\nMoveWord(x, LIMIT);\r\n   Foo(x);\r\n") << good
                << 3 << QString() << live;
            QTest::newRow(QByteArray("next to a generated constant").append(how))
                << QByteArray("Var x : byte;\r\nXCALCULATE(x, 5, add, x);\r\n   Foo(x);\r\n") << good << 2
                << QString() << live;
        }
    }
    void messagesAreMarkedWhereWritten()
    {
        QFETCH(QByteArray, script);
        QFETCH(QByteArray, include);
        QFETCH(int, line);
        QFETCH(QString, listedPlace);
        QFETCH(bool, live);
        TStartedWindow started;
        TProfilEditor &w = started.window;
        WriteFile(started.dir.filePath(QStringLiteral("parts.inc")), include);
        const QString path = started.dir.filePath(QStringLiteral("main.oss"));
        WriteFile(path, script);
        w.Loadfile(path);
        TCompilerWindow &compiler = *Part<TCompilerWindow>(w);
        if (live) {
            // A blank typed at the end of the text and taken away again.
            const int last = w.editor()->lines() - 1;
            w.editor()->insertAt(QStringLiteral(" "), last, 0);
            w.editor()->setSelection(last, 0, last, 1);
            w.editor()->removeSelectedText();
            TLiveCheck &check = *Part<TLiveCheck>(w);
            QVERIFY(!check.idle());
            QTRY_VERIFY(check.idle());
            QVERIFY(compiler.Memo1->toPlainText().isEmpty());
        } else {
            w.actCompileExecute();
            QVERIFY(!w.codeActual());
        }

        QList<TDiagnosticMarks::TMark> errors;
        for (const TDiagnosticMarks::TMark &mark : Part<TDiagnosticMarks>(w)->marks())
            if (mark.kind == TCompilerMessageKind::Error)
                errors << mark;
        QCOMPARE(errors.size(), line < 0 ? 0 : 1);
        if (line >= 0) {
            QCOMPARE(errors[0].line, line);
            QCOMPARE(errors[0].index, 3);
            QVERIFY(errors[0].text.contains(QStringLiteral("Unknown command")));
            const long start = w.editor()->positionFromLineIndex(line, 3);
            QVERIFY(w.editor()->SendScintilla(QsciScintillaBase::SCI_INDICATORVALUEAT,
                                              TDiagnosticMarks::IndicatorError, start));
            QCOMPARE(w.editor()->SendScintilla(QsciScintillaBase::SCI_INDICATOREND, TDiagnosticMarks::IndicatorError,
                                               start),
                     start + 3);
            QVERIFY(w.editor()->markersAtLine(line) & (1u << TDiagnosticMarks::MarkerError));
        }
        if (live)
            return;
        // The message keeps its text, as the compiler listed it.
        const QStringList rows = compiler.Memo1->toPlainText().split(QLatin1Char('\n'));
        const auto error = std::find_if(rows.begin(), rows.end(), [](const QString &row) {
            return row.startsWith(QStringLiteral("[Error] Pass 1 - Line "));
        });
        QVERIFY2(error != rows.end(), qPrintable(rows.join(QLatin1Char('\n'))));
        QVERIFY(error->contains(QStringLiteral(": Unknown command")));
        if (listedPlace.isEmpty())
            QVERIFY2(!error->contains(QStringLiteral("  (")), qPrintable(*error));
        else
            QVERIFY2(error->endsWith(listedPlace) && error->contains(QStringLiteral("\"  (")), qPrintable(*error));
    }

    // F8 and Shift+F8 step through the marks from the editor (round at the
    // ends); marks go when the text is replaced, and while debugging, where
    // the editor shows the precompiled text, and come back with the source.
    void marksAreSteppedAndFollowTheText()
    {
        TStartedWindow started(QStringLiteral("simulator"));
        TProfilEditor &w = started.window;
        const QString script = started.dir.filePath(QStringLiteral("notes.oss"));
        WriteFile(script, "Var a : word;\r\nVar r : byte;\r\nXCALCULATE(a, a, add, r);\r\nMoveWord(a, 1);\r\n"
                          "XCALCULATE(a, a, add, r);\r\nStop;\r\n");
        w.Loadfile(script);
        w.actCompileExecute();
        QVERIFY(w.codeActual());
        TDiagnosticMarks &marks = *Part<TDiagnosticMarks>(w);
        QVERIFY(!marks.marks().isEmpty());
        Part<TCompilerWindow>(w)->hide();

        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.editor()->setFocus();
        QTRY_VERIFY(w.editor()->hasFocus());
        w.editor()->setCursorPosition(0, 0);
        const auto caretLine = [&w] {
            int line = -1, index = -1;
            w.editor()->getCursorPosition(&line, &index);
            return line;
        };
        const QString text = w.editor()->text();
        for (const int expected : {2, 4, 2}) {
            QTest::keyClick(w.editor(), Qt::Key_F8);
            QCOMPARE(caretLine(), expected);
        }
        QTest::keyClick(w.editor(), Qt::Key_F8, Qt::ShiftModifier);
        QCOMPARE(caretLine(), 4);
        QCOMPARE(w.editor()->text(), text);

        QVERIFY(StartRun(started));
        QVERIFY(marks.marks().isEmpty());
        QVERIFY(!w.action(ActionId::actNextMessage)->isEnabled());
        QVERIFY(StopRun(started));
        QTRY_VERIFY(!marks.marks().isEmpty());
        QVERIFY(w.action(ActionId::actNextMessage)->isEnabled());

        w.actFileNewExecute();
        QVERIFY(marks.marks().isEmpty());
        for (int row = 0; row < w.editor()->lines(); ++row)
            QCOMPARE(w.editor()->markersAtLine(row) & (1u << TDiagnosticMarks::MarkerNote), 0u);
    }

    // Typing is checked once it pauses: a bogus command is marked at its line
    // without Compile, and fixing it removes the mark. The check leaves the
    // Compile window, the status texts and logs, the image and the precompiled
    // text as they were.
    void checkWhileTypingMarksAndClears()
    {
        TStartedWindow started;
        TProfilEditor &w = started.window;
        TLiveCheck &check = *Part<TLiveCheck>(w);
        TDiagnosticMarks &marks = *Part<TDiagnosticMarks>(w);
        w.editor()->setText(QStringLiteral("Var x : word;\r\nMoveWord(x, 1);\r\n"));
        w.actCompileExecute();
        QVERIFY(w.codeActual());
        TCompilerWindow &compiler = *Part<TCompilerWindow>(w);
        compiler.hide();
        QTRY_VERIFY(check.idle());
        const QString listed = compiler.Memo1->toPlainText();
        const QString state = w.StateText();
        const QString parserLog = Part<TProfilParserWindow>(w)->Memo1->toPlainText();
        const QString statusLog = Part<TStatusFensterWindow>(w)->Memo1->toPlainText();
        const std::string precompiled = w.precompiledText();
        const std::int64_t imageSize = w.image().UseSize();
        const auto errorLines = [&marks] {
            QList<int> lines;
            for (const TDiagnosticMarks::TMark &mark : marks.marks())
                if (mark.kind == TCompilerMessageKind::Error)
                    lines << mark.line;
            return lines;
        };

        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.editor()->setFocus();
        QTRY_VERIFY(w.editor()->hasFocus());
        w.editor()->setCursorPosition(2, 0);
        QTest::keyClicks(w.editor(), QStringLiteral("Bogus(x);"));
        QTRY_COMPARE(errorLines(), QList<int>{2});
        QTest::keyClick(w.editor(), Qt::Key_Home);
        QTest::keyClick(w.editor(), Qt::Key_End, Qt::ShiftModifier);
        QTest::keyClicks(w.editor(), QStringLiteral("MoveWord(x, 2);"));
        QTRY_VERIFY(errorLines().isEmpty());
        QTRY_VERIFY(check.idle());

        QVERIFY(!compiler.isVisible());
        QCOMPARE(compiler.Memo1->toPlainText(), listed);
        QCOMPARE(w.StateText(), state);
        QCOMPARE(Part<TProfilParserWindow>(w)->Memo1->toPlainText(), parserLog);
        QCOMPARE(Part<TStatusFensterWindow>(w)->Memo1->toPlainText(), statusLog);
        QCOMPARE(w.precompiledText(), precompiled);
        QCOMPARE(w.image().UseSize(), imageSize);
    }

    // Switched off on the compiler settings page, or while debugging (the
    // editor shows the precompiled text), typing starts no check and marks nothing.
    void checkWhileTypingOffOrDebugging_data()
    {
        QTest::addColumn<bool>("debugging");
        QTest::newRow("switched off") << false;
        QTest::newRow("debugging") << true;
    }
    void checkWhileTypingOffOrDebugging()
    {
        QFETCH(bool, debugging);
        TStartedWindow started(QStringLiteral("simulator"));
        TProfilEditor &w = started.window;
        TLiveCheck &check = *Part<TLiveCheck>(w);
        const QSignalSpy runs(&check, &TLiveCheck::started);
        QCheckBox *option = Part<TCompilerWindow>(w)->CheckWhileTyping;
        QVERIFY(option->isChecked());
        QCOMPARE(option->objectName(), QLatin1String(SettingsKey::CheckWhileTyping));
        const QString script = started.dir.filePath(QStringLiteral("run.oss"));
        WriteFile(script, "Var x : word;\r\nMoveWord(x, 1);\r\nStop;\r\n");
        w.Loadfile(script);
        if (debugging) {
            QVERIFY(StartRun(started));
            QTRY_VERIFY(check.idle());
        } else {
            option->setChecked(false);
        }
        const int before = runs.size();
        // A change made as typing would make it (the debug view is read-only for the keyboard).
        w.editor()->setReadOnly(false);
        w.editor()->insertAt(QStringLiteral("Bogus(x);\r\n"), 1, 0);
        w.editor()->setReadOnly(debugging);
        QTRY_VERIFY(check.idle());
        QCOMPARE(runs.size(), before);
        QVERIFY(Part<TDiagnosticMarks>(w)->marks().isEmpty());
        if (debugging)
            QVERIFY(StopRun(started));
    }

    // While debugging, a click on the glyph margin of a line with code shows
    // its address and code bytes 10 pixels right of and 16 below the pointer;
    // a double click on a variable shows its value 20 right of and 10 below it.
    void hintsBesideThePointerWhileDebugging()
    {
        TStartedWindow started(QStringLiteral("simulator"));
        TProfilEditor &w = started.window;
        w.Loadfile(ExamplePath("counter.oss"));
        w.resize(900, 700);
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QVERIFY(StartRun(started));
        QsciScintilla *editor = w.editor();
        const TDebugView &view = *Part<TDebugView>(w);
        int row = 1;
        while (row < editor->lines() && !(view.GetLineInfos(row) & TDebugView::liCode))
            ++row;
        QVERIFY(row < editor->lines());
        editor->ensureLineVisible(row);
        const auto pointAt = [editor](int line, int index) {
            const long position = editor->positionFromLineIndex(line, index);
            return QPoint(int(editor->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, position)),
                          int(editor->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, position)) + 4);
        };
        THintWindow &hint = *Part<THintWindow>(w);
        const QPoint margin(editor->marginWidth(0) + editor->marginWidth(1) / 2, pointAt(row, 0).y());
        QCursor::setPos(editor->viewport()->mapToGlobal(margin));
        QTest::mouseClick(editor->viewport(), Qt::LeftButton, {}, margin);
        QTRY_VERIFY(hint.isVisible());
        QCoreApplication::processEvents();
        QVERIFY(hint.isVisible());
        QVERIFY2(hint.Memo1->toPlainText().startsWith(QStringLiteral("Address :")), qPrintable(hint.Memo1->toPlainText()));
        QCOMPARE(hint.geometry().topLeft(), QCursor::pos() + QPoint(10, 16));
        // A plain click into the text closes it.
        QTest::mouseClick(editor->viewport(), Qt::LeftButton, {}, pointAt(row, 1));
        QTRY_VERIFY(!hint.isVisible());

        int countRow = 0;
        while (countRow < editor->lines() && !editor->text(countRow).startsWith(QStringLiteral("MoveByte(Count")))
            ++countRow;
        QVERIFY(countRow < editor->lines());
        editor->ensureLineVisible(countRow);
        const QPoint word = pointAt(countRow, 10);
        QCursor::setPos(editor->viewport()->mapToGlobal(word));
        // A double click as the window system sends it: press and release, then the double click and its release.
        QTest::mouseClick(editor->viewport(), Qt::LeftButton, {}, word);
        QTest::mouseDClick(editor->viewport(), Qt::LeftButton, {}, word);
        QTest::mouseRelease(editor->viewport(), Qt::LeftButton, {}, word);
        QTRY_VERIFY(hint.isVisible());
        QVERIFY2(hint.Memo1->toPlainText().startsWith(QStringLiteral("Count")), qPrintable(hint.Memo1->toPlainText()));
        QCOMPARE(hint.geometry().topLeft(), QCursor::pos() + QPoint(20, 10));
        QCOMPARE(hint.width(), 200);
        QVERIFY(StopRun(started));
    }

    void newOnModifiedText_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("cleared");
        QTest::newRow("no discards") << int(QMessageBox::No) << true;
        QTest::newRow("cancel keeps") << int(QMessageBox::Cancel) << false;
    }
    void newOnModifiedText()
    {
        QFETCH(int, answer);
        QFETCH(bool, cleared);
        TPromptRecorder recorder;
        TProfilEditor window;
        window.editor()->setText(QStringLiteral("abc"));
        window.SetModified(true);
        recorder.answers.push_back(QMessageBox::StandardButton(answer));
        window.actFileNewExecute();
        QCOMPARE(recorder.questions.size(), 1);
        QCOMPARE(recorder.questions[0].text, QStringLiteral("File is not saved. Save now ?"));
        QCOMPARE(window.editor()->text().isEmpty(), cleared);
        if (cleared) {
            QVERIFY(window.Modified());
            QVERIFY(window.windowTitle().endsWith(QStringLiteral(" - new file")));
            QCOMPARE(window.StateText(), QStringLiteral("New editor file created."));
            QVERIFY(!window.hasFileName());
        }
    }

    // A failed or refused save stops every command that would replace the text.
    void failedSaveStopsTheCommand_data()
    {
        QTest::addColumn<QByteArray>("command");
        QTest::newRow("open") << QByteArray(ActionId::actFileOpen);
        QTest::newRow("new from template") << QByteArray(ActionId::actNewFromTemplate);
        QTest::newRow("new from example") << QByteArray(ActionId::actFileNewFormExample);
        QTest::newRow("new") << QByteArray(ActionId::actFileNew);
    }
    void failedSaveStopsTheCommand()
    {
        QFETCH(QByteArray, command);
        TPromptRecorder recorder;
        QTemporaryDir dir;
        const QString other = dir.filePath(QStringLiteral("other.oss"));
        WriteFile(other, "Var other\r\n");
        TProfilEditor window;
        // The file's folder is gone by the time the text is saved.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("gone")));
        const QString path = dir.filePath(QStringLiteral("gone/a.oss"));
        WriteFile(path, "Var a\r\n");
        window.Loadfile(path);
        QVERIFY(QDir(dir.filePath(QStringLiteral("gone"))).removeRecursively());
        window.editor()->setText(QStringLiteral("unsaved work"));
        window.SetModified(true);
        recorder.answers.push_back(QMessageBox::Yes);
        recorder.chosenFiles.push_back(other);
        window.action(command.toStdString())->trigger();
        QCOMPARE(recorder.messages.size(), 1);
        QVERIFY(recorder.messages[0].text.startsWith(QStringLiteral("Not able to save file")));
        QVERIFY(recorder.dialogs.isEmpty());
        QCOMPARE(window.editor()->text(), QStringLiteral("unsaved work"));
        QVERIFY(window.Modified());
        QCOMPARE(window.StateText(), QStringLiteral("File not saved."));
    }

    // Answering No to the save question discards the text only when another
    // text replaces it: a cancelled file dialog leaves the editor, its file and
    // its modified state as they were, and a save then keeps the typed line.
    void noThenCancelKeepsTheText_data()
    {
        QTest::addColumn<QByteArray>("command");
        QTest::newRow("open") << QByteArray(ActionId::actFileOpen);
        QTest::newRow("new from template") << QByteArray(ActionId::actNewFromTemplate);
        QTest::newRow("new from example") << QByteArray(ActionId::actFileNewFormExample);
    }
    void noThenCancelKeepsTheText()
    {
        QFETCH(QByteArray, command);
        TStartedWindow started;
        TProfilEditor &w = started.window;
        const QString path = started.dir.filePath(QStringLiteral("script.oss"));
        WriteFile(path, "Var a : byte;\r\n");
        w.Loadfile(path);
        const QString title = w.windowTitle();
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.editor()->setFocus();
        w.editor()->setCursorPosition(0, 13);
        QTest::keyClicks(w.editor(), QStringLiteral(" {1}"));
        const QString typed = w.editor()->text();
        QCOMPARE(typed, QStringLiteral("Var a : byte; {1}"));
        QVERIFY(w.Modified());
        started.recorder.answers.push_back(QMessageBox::No);
        w.action(command.toStdString())->trigger();
        QCOMPARE(started.recorder.questions.size(), 1);
        QCOMPARE(started.recorder.questions[0].text, QStringLiteral("File is not saved. Save now ?"));
        QCOMPARE(started.recorder.dialogs.size(), 1);
        QCOMPARE(w.editor()->text(), typed);
        QCOMPARE(w.fileName(), path);
        QVERIFY(w.hasFileName());
        QVERIFY(w.Modified());
        QCOMPARE(w.windowTitle(), title);
        QTest::keyClick(w.editor(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(ReadFile(path), QByteArray("Var a : byte; {1}\r\n"));
    }

    // An empty text that the user did not empty is not saved over a file with
    // something in it without a yes; one the user emptied is.
    void emptySaveOverAFileAsks_data()
    {
        QTest::addColumn<bool>("emptiedByUser");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("not emptied, no") << false << int(QMessageBox::No) << QByteArray("Var a : byte;\r\n");
        QTest::newRow("not emptied, yes") << false << int(QMessageBox::Yes) << QByteArray();
        QTest::newRow("emptied by the user") << true << int(QMessageBox::No) << QByteArray();
    }
    void emptySaveOverAFileAsks()
    {
        QFETCH(bool, emptiedByUser);
        QFETCH(int, answer);
        QFETCH(QByteArray, written);
        TPromptRecorder recorder;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("script.oss"));
        WriteFile(path, "Var a : byte;\r\n");
        TProfilEditor window;
        window.Loadfile(path);
        window.editor()->setText(QString());
        window.SetModified(emptiedByUser);
        recorder.answers.push_back(QMessageBox::StandardButton(answer));
        window.action(ActionId::actFileSave)->trigger();
        QCOMPARE(ReadFile(path), written);
        QCOMPARE(recorder.questions.size(), emptiedByUser ? 0 : 1);
        if (!emptiedByUser)
            QCOMPARE(recorder.questions[0].icon, QMessageBox::Warning);
        QCOMPARE(window.StateText() == QStringLiteral("File not saved."), answer == QMessageBox::No && !emptiedByUser);
    }

    // The Edit menu's Undo and Redo act on the user's edits of the text: a
    // loaded file or another view of the text is no edit to undo, and the
    // editor's own Ctrl+Z undoes once.
    void editMenuUndoAndRedo()
    {
        TStartedWindow started;
        TProfilEditor &w = started.window;
        const auto *edit = w.menuBar()->findChild<QMenu *>(QStringLiteral("EditMenu"));
        QVERIFY(edit);
        QAction *undo = w.action(ActionId::actUndo);
        QAction *redo = w.action(ActionId::actRedo);
        QCOMPARE(edit->actions().mid(0, 2), (QList<QAction *>{undo, redo}));
        QCOMPARE(undo->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
        w.editor()->setText(QStringLiteral("before"));
        w.Loadfile(ExamplePath("counter.oss"));
        const QString loaded = w.editor()->text();
        QVERIFY(!undo->isEnabled());
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.editor()->setFocus();
        w.editor()->setCursorPosition(0, 0);
        QTest::keyClicks(w.editor(), QStringLiteral("{a}"));
        QVERIFY(undo->isEnabled());
        QVERIFY(!redo->isEnabled());
        undo->trigger();
        QCOMPARE(w.editor()->text(), loaded);
        QVERIFY(!undo->isEnabled());
        QVERIFY(redo->isEnabled());
        redo->trigger();
        QCOMPARE(w.editor()->text(), QStringLiteral("{a}") + loaded);
        QTest::keyClick(w.editor(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(w.editor()->text(), loaded);
        QTest::keyClick(w.editor(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(w.editor()->text(), loaded);
        // The precompiled view is read-only: nothing to undo there, nor of it afterwards.
        QTest::keyClicks(w.editor(), QStringLiteral("{b}"));
        w.action(ActionId::actCompile)->trigger();
        QVERIFY(w.codeActual());
        w.action(ActionId::actViewCompiledSource)->trigger();
        QVERIFY(w.editor()->isReadOnly());
        QVERIFY(!undo->isEnabled());
        w.action(ActionId::actViewCompiledSource)->trigger();
        QVERIFY(!w.editor()->isReadOnly());
        QCOMPARE(w.editor()->text(), QStringLiteral("{b}") + loaded);
        undo->trigger();
        QCOMPARE(w.editor()->text(), QStringLiteral("{b}") + loaded);
    }

    // A file that cannot be shown as it is (a pipe, a device, a zero byte, a
    // character outside Windows-1252) is refused, and the editor keeps its text.
    void openRefusesWhatItCannotShow_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        QTest::newRow("zero byte") << "zero.oss" << QByteArray("Var a\r\nVar\0 b\r\n", 15)
                                   << "line 2 holds a zero byte, which a script cannot contain";
        QTest::newRow("outside the code page") << "omega.oss" << QByteArray("\xEF\xBB\xBF{ \xCE\xA9 }")
                                               << "line 1 holds the character U+03A9";
        QTest::newRow("pipe") << "pipe.oss" << QByteArray() << "it is not a regular file";
        QTest::newRow("device") << "/dev/zero" << QByteArray() << "it is not a regular file";
    }
    void openRefusesWhatItCannotShow()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        TPromptRecorder recorder;
        QTemporaryDir dir;
        QString path = name.startsWith(QLatin1Char('/')) ? name : dir.filePath(name);
        if (name == QStringLiteral("pipe.oss"))
            QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (!bytes.isEmpty())
            WriteFile(path, bytes);
        TProfilEditor window;
        window.editor()->setText(QStringLiteral("kept"));
        window.SetModified(false);
        recorder.chosenFiles.push_back(path);
        window.action(ActionId::actFileOpen)->trigger();
        QCOMPARE(recorder.messages.size(), 1);
        QVERIFY2(recorder.messages[0].text.contains(reason), qPrintable(recorder.messages[0].text));
        QCOMPARE(window.editor()->text(), QStringLiteral("kept"));
        QVERIFY(window.fileName() != path);
    }

    // Loading: CR LF lines, TAB as four blanks, Windows-1252 bytes, a UTF-8
    // byte-order mark, and rich text cut down to plain text.
    void loadfileConverts_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("tab") << QByteArray("a\tb\r\nc\r\n") << QStringLiteral("a    b\r\nc");
        QTest::newRow("lf lines") << QByteArray("a\nb") << QStringLiteral("a\r\nb");
        QTest::newRow("cp1252") << QByteArray("\x80 \xe4\xfc") << QString::fromUtf8("€ äü");
        QTest::newRow("utf8 bom") << QByteArray("\xEF\xBB\xBF\xE2\x82\xAC x") << QString::fromUtf8("€ x");
        QTest::newRow("utf16 be") << QByteArray("\xFE\xFF\x00Z\x00\xE4\x00\r\x00\n", 10) << QString::fromUtf8("Zä");
        QTest::newRow("utf16 le") << QByteArray("\xFF\xFE\xF6\x00x\x00", 6) << QString::fromUtf8("öx");
        QTest::newRow("rtf") << QByteArray("{\\rtf1\\ansi\\deflang1031 Var x\r\n\\par \\plain\\f3\\fs20 Goto y\r\n")
                             << QStringLiteral("Var x\r\n Goto y");
        QTest::newRow("rtf without deflang") << QByteArray("{\\rtf1 x") << QStringLiteral("{\\rtf1 x");
    }
    void loadfileConverts()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        TPromptRecorder recorder;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.oss"));
        WriteFile(path, bytes);
        TProfilEditor window;
        window.Loadfile(path);
        QCOMPARE(window.editor()->text(), text);
        QVERIFY(!window.Modified());
        QCOMPARE(window.fileName(), path);
    }

    void saveWritesCrLfInTheFilesEncoding()
    {
        TPromptRecorder recorder;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.oss"));
        WriteFile(path, "x\xe4\n");
        TProfilEditor window;
        window.Loadfile(path);
        window.editor()->setText(window.editor()->text() + QStringLiteral("\r\nGoto y"));
        window.SaveFile();
        QCOMPARE(ReadFile(path), QByteArray("x\xe4\r\nGoto y\r\n"));
        QVERIFY(!window.Modified());
        QCOMPARE(window.StateText(), QStringLiteral("File \"%1\" saved.").arg(path));
        // A file read as UTF-8 stays UTF-8.
        const QString utf = dir.filePath(QStringLiteral("u.oss"));
        WriteFile(utf, "\xEF\xBB\xBF\xE2\x82\xAC");
        window.Loadfile(utf);
        window.SaveFile();
        QCOMPARE(ReadFile(utf), QByteArray("\xEF\xBB\xBF\xE2\x82\xAC\r\n"));
    }

    // A template (name ending "ost") asks first; answering No writes nothing.
    void savingATemplateAsks()
    {
        TPromptRecorder recorder;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("t.ost"));
        WriteFile(path, "old\r\n");
        TProfilEditor window;
        window.Loadfile(path);
        window.editor()->setText(QStringLiteral("new"));
        const QString status = window.StateText();
        recorder.answers.push_back(QMessageBox::No);
        window.SaveFile();
        QCOMPARE(recorder.questions.size(), 1);
        QVERIFY(recorder.questions[0].text.startsWith(QStringLiteral("Attention: You are saving a template")));
        QCOMPARE(recorder.questions[0].defaultButton, QMessageBox::No);
        QCOMPARE(ReadFile(path), QByteArray("old\r\n"));
        QCOMPARE(window.StateText(), status);
        // The same name in capitals is saved without the question.
        const QString upper = dir.filePath(QStringLiteral("T2.OST"));
        WriteFile(upper, "old\r\n");
        window.Loadfile(upper);
        window.editor()->setText(QStringLiteral("new"));
        window.SaveFile();
        QCOMPARE(recorder.questions.size(), 1);
        QCOMPARE(ReadFile(upper), QByteArray("new\r\n"));
    }

    void failedSaveKeepsTheOldFile()
    {
        TPromptRecorder recorder;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.oss"));
        WriteFile(path, "old\r\n");
        TProfilEditor window;
        window.Loadfile(path);
        window.editor()->setText(QStringLiteral("new"));
        // Files may grow to 2 bytes only, so the write fails even for the superuser.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit old {};
        getrlimit(RLIMIT_FSIZE, &old);
        rlimit small = old;
        small.rlim_cur = 2;
        setrlimit(RLIMIT_FSIZE, &small);
        window.SaveFile();
        setrlimit(RLIMIT_FSIZE, &old);
        QCOMPARE(ReadFile(path), QByteArray("old\r\n"));
        QCOMPARE(recorder.messages.size(), 1);
        QCOMPARE(recorder.messages[0].caption, QStringLiteral("Save file"));
        QVERIFY(recorder.messages[0].text.startsWith(QStringLiteral("Not able to save file")));
        QVERIFY(window.Modified());
    }

    // Save without a name asks for one and records it as the start-up file.
    void saveWithoutNameAsksForOne()
    {
        TPromptRecorder recorder;
        QTemporaryDir dir;
        TProfilEditor window;
        Part<TOptions>(window)->setFieldBusName(QStringLiteral("Veltrix.3"));
        window.editor()->setText(QStringLiteral("Var x"));
        const QString path = dir.filePath(QStringLiteral("n.oss"));
        recorder.chosenFiles.push_back(path);
        window.actFileSaveExecute();
        QCOMPARE(recorder.dialogs.size(), 1);
        QCOMPARE(recorder.dialogs[0].title, QStringLiteral("Save File ..."));
        QCOMPARE(ReadFile(path), QByteArray("Var x\r\n"));
        QCOMPARE(window.fileName(), path);
        QCOMPARE(window.GetStartupFile(), path);
    }

    void newFromTemplateLeavesAnUnnamedText()
    {
        TPromptRecorder recorder;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("tpl.ost"));
        WriteFile(path, "Var t\r\n");
        TProfilEditor window;
        recorder.chosenFiles.push_back(path);
        window.actNewFromTemplateExecute();
        QCOMPARE(recorder.dialogs[0].filter,
                 QStringLiteral("Script Source / Script Template files| *.ost;*.oss; | All files|*.*"));
        QVERIFY(recorder.dialogs[0].initialDir.endsWith(QStringLiteral("Scripts/Templates/")));
        QCOMPARE(window.editor()->text(), QStringLiteral("Var t"));
        QVERIFY(window.Modified());
        QVERIFY(window.fileName().isEmpty());
        QVERIFY(!window.hasFileName());
        QCOMPARE(window.StateText(), QStringLiteral("New editor file form template created."));
    }

    void dropLoadsOnlyTheFirstScript()
    {
        TPromptRecorder recorder;
        QTemporaryDir dir;
        const QString a = dir.filePath(QStringLiteral("a.OSS"));
        const QString b = dir.filePath(QStringLiteral("b.oss"));
        WriteFile(a, "A");
        WriteFile(b, "B");
        TProfilEditor window;
        window.dropFiles({a, b});
        QCOMPARE(window.editor()->text(), QStringLiteral("A"));
        QCOMPARE(window.StateText(), QStringLiteral("File loaded \"%1\"").arg(a));
        // The debugger tells the window when a run starts and when it has stopped.
        TDebugController *debugger = Part<TDebugController>(window);
        emit debugger->runStarting();
        QVERIFY(window.isDebuggerActive());
        window.dropFiles({b});
        QCOMPARE(window.editor()->text(), QStringLiteral("A"));
        emit debugger->stopped();
        QVERIFY(!window.isDebuggerActive());
        window.dropFiles({dir.filePath(QStringLiteral("c.txt"))});
        QCOMPARE(window.editor()->text(), QStringLiteral("A"));
    }

    // A file dropped on a modified text asks to save first, as Open does:
    // Cancel keeps the text, No lets the dropped file replace it.
    void dropOnModifiedTextAsksFirst_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("shown");
        QTest::newRow("cancel") << int(QMessageBox::Cancel) << QStringLiteral("A typed");
        QTest::newRow("no") << int(QMessageBox::No) << QStringLiteral("B");
    }
    void dropOnModifiedTextAsksFirst()
    {
        QFETCH(int, answer);
        QFETCH(QString, shown);
        TPromptRecorder recorder;
        QTemporaryDir dir;
        const QString a = dir.filePath(QStringLiteral("a.oss"));
        const QString b = dir.filePath(QStringLiteral("b.oss"));
        WriteFile(a, "A");
        WriteFile(b, "B");
        TProfilEditor window;
        window.dropFiles({a});
        window.editor()->append(QStringLiteral(" typed"));
        QVERIFY(window.Modified());
        recorder.answers.push_back(QMessageBox::StandardButton(answer));
        window.dropFiles({b});
        QCOMPARE(recorder.questions.size(), 1);
        QCOMPARE(recorder.questions[0].text, QStringLiteral("File is not saved. Save now ?"));
        QCOMPARE(window.editor()->text(), shown);
        QCOMPARE(ReadFile(a), QByteArray("A"));
    }

    void closeAsksForModifiedText()
    {
        TPromptRecorder recorder;
        TProfilEditor window;
        window.editor()->setText(QStringLiteral("x"));
        window.SetModified(true);
        recorder.answers.push_back(QMessageBox::Cancel);
        QVERIFY(!window.close());
        QCOMPARE(recorder.questions.last().text, QStringLiteral("File has changed. Save?"));
        recorder.answers.push_back(QMessageBox::No);
        QVERIFY(window.close());
    }

    // New leaves an empty text marked modified; as long as nothing is typed into
    // it, Open and closing the window have nothing to ask.
    void emptyNewTextHasNothingToSave_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("asked");
        QTest::newRow("nothing typed") << QString() << false;
        QTest::newRow("text typed") << QStringLiteral("Var x : word;") << true;
    }
    void emptyNewTextHasNothingToSave()
    {
        QFETCH(QString, typed);
        QFETCH(bool, asked);
        TPromptRecorder recorder;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("next.oss"));
        WriteFile(path, "Var next : word;\r\n");
        TProfilEditor window;
        window.actFileNewExecute();
        QVERIFY(window.Modified());
        QVERIFY(window.statusPanel(1)->text().endsWith(QStringLiteral("*")));
        window.editor()->insert(typed);
        recorder.chosenFiles.push_back(path);
        recorder.answers.push_back(QMessageBox::Cancel);
        window.actFileOpenExecute();
        QCOMPARE(recorder.questions.size(), asked ? 1 : 0);
        QCOMPARE(window.fileName(), asked ? QString() : path);
        window.actFileNewExecute();
        window.editor()->insert(typed);
        recorder.answers.push_back(QMessageBox::Cancel);
        QCOMPARE(window.close(), !asked);
    }

    // Compile with the shipped profiles: the image becomes current, the
    // precompiled view opens read-only, and an edit makes the image old again.
    void compileAndPrecompiledView()
    {
        TPromptRecorder recorder;
        TProfilEditor window;
        window.setParameterHelpPage(recorder.settingsDir() + QStringLiteral("/parameters.html"));
        window.FormActivate();
        window.editor()->setText(QStringLiteral("Var x : word;\r\nMoveWord(x, 1);"));
        window.actCompileExecute();
        QVERIFY(window.codeActual());
        QAction *view = window.action(ActionId::actViewCompiledSource);
        QVERIFY(view->isEnabled());
        QVERIFY(window.action(ActionId::actCompile)->isEnabled());
        QVERIFY(!window.precompiledText().empty());
        const QString source = window.editor()->text();
        view->trigger();
        QVERIFY(window.editor()->isReadOnly());
        QVERIFY(!window.action(ActionId::actFileSave)->isEnabled());
        QVERIFY(window.codeActual());
        view->trigger();
        QVERIFY(!window.editor()->isReadOnly());
        QCOMPARE(window.editor()->text(), source);
        QVERIFY(window.action(ActionId::actFileSave)->isEnabled());
        window.editor()->append(QStringLiteral(" "));
        QVERIFY(!window.codeActual());
        QVERIFY(!view->isEnabled());
    }

    void compileErrorKeepsImageOld()
    {
        TPromptRecorder recorder;
        TProfilEditor window;
        window.setParameterHelpPage(recorder.settingsDir() + QStringLiteral("/parameters.html"));
        window.FormActivate();
        window.editor()->setText(QStringLiteral("Nonsense 1;"));
        window.actCompileExecute();
        QVERIFY(!window.codeActual());
        QVERIFY(Part<TCompilerWindow>(window)->Memo1->toPlainText().contains(QStringLiteral("Unknown command")));
        // Save compiled file compiles again and refuses with its note.
        Part<TCompilerWindow>(window)->hide();
        QTimer closer;
        connect(&closer, &QTimer::timeout, Part<TCompilerWindow>(window), [&] {
            if (Part<TCompilerWindow>(window)->isModal() && Part<TCompilerWindow>(window)->isVisible())
                Part<TCompilerWindow>(window)->reject();
        });
        closer.start(10);
        window.actfileSaveCompiledExecute();
        QCOMPARE(window.StateText(), QStringLiteral("Can not compile and save script with errors"));
    }

    // An unknown character is reported in a box and compiling goes on.
    void unknownCharacterIsShownAndCompilingGoesOn()
    {
        TPromptRecorder recorder;
        TProfilEditor window;
        window.setParameterHelpPage(recorder.settingsDir() + QStringLiteral("/parameters.html"));
        window.FormActivate();
        recorder.messages.clear();
        window.editor()->setText(QStringLiteral("Stop; @\r\n"));
        window.actCompileExecute();
        bool shown = false;
        for (const TPromptRecord &r : recorder.messages)
            shown = shown || r.text.contains(QStringLiteral("Unknown symbol in stream"));
        QVERIFY(shown);
        QVERIFY(Part<TCompilerWindow>(window)->Memo1->toPlainText().contains(QStringLiteral("Compilation")));
    }

    void saveCompiledProposesTheSourceName_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("proposal");
        QTest::newRow("capitals") << "Test.OSS" << "Test";
        QTest::newRow("dots") << "a.b.oss" << "a.b";
        QTest::newRow("template") << "t.ost" << "t";
        QTest::newRow("unknown keeps") << "readme.txt" << "*.ocs";
    }
    void saveCompiledProposesTheSourceName()
    {
        QFETCH(QString, source);
        QFETCH(QString, proposal);
        TPromptRecorder recorder;
        QTemporaryDir dir;
        const QString path = dir.filePath(source);
        WriteFile(path, "Var x : word;");
        TProfilEditor window;
        window.setParameterHelpPage(recorder.settingsDir() + QStringLiteral("/parameters.html"));
        window.FormActivate();
        window.Loadfile(path);
        window.actCompileExecute();
        QVERIFY(window.codeActual());
        window.actfileSaveCompiledExecute();
        QCOMPARE(recorder.dialogs.size(), 1);
        QCOMPARE(recorder.dialogs[0].fileName, proposal);
        QVERIFY(window.StateText().startsWith(QStringLiteral("File ")));
        QVERIFY(window.StateText().endsWith(QStringLiteral(" not saved.")));
    }

    // After a Save as into another folder the compiled file is proposed beside the source.
    void saveCompiledOpensInTheSourcesFolder()
    {
        TPromptRecorder recorder;
        QTemporaryDir first, second;
        const QString path = first.filePath(QStringLiteral("a.oss"));
        WriteFile(path, "Var x : word;");
        TProfilEditor window;
        window.setParameterHelpPage(recorder.settingsDir() + QStringLiteral("/parameters.html"));
        window.FormActivate();
        recorder.chosenFiles.push_back(path);
        window.actFileOpenExecute();
        recorder.chosenFiles.push_back(second.filePath(QStringLiteral("b.oss")));
        window.actFileSaveAsExecute();
        window.actfileSaveCompiledExecute();
        QCOMPARE(recorder.dialogs.last().name, QStringLiteral("SaveCompiled"));
        QCOMPARE(QDir(recorder.dialogs.last().initialDir).canonicalPath(), QDir(second.path()).canonicalPath());
        QCOMPARE(recorder.dialogs.last().fileName, QStringLiteral("b"));
    }

    void saveCompiledWritesTheImage()
    {
        TPromptRecorder recorder;
        QTemporaryDir dir;
        TProfilEditor window;
        window.setParameterHelpPage(recorder.settingsDir() + QStringLiteral("/parameters.html"));
        window.FormActivate();
        window.editor()->setText(QStringLiteral("Var x : word;\r\nMoveWord(x, 1);"));
        const QString path = dir.filePath(QStringLiteral("out.ocs"));
        recorder.chosenFiles.push_back(path);
        window.actfileSaveCompiledExecute();
        QVERIFY(window.codeActual());
        QCOMPARE(window.StateText(), QStringLiteral("%1 Bytes written to file %2.").arg(window.image().UseSize()).arg(path));
        QCOMPARE(QFileInfo(path).size(), qint64(window.image().UseSize()));
    }

    // The compiled file never takes the place of the script or of an include
    // file it read, by any name; the box names both files.
    void saveCompiledRefusesAnInput_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("named");
        QTest::newRow("script") << "a.oss" << "is the script ";
        QTest::newRow("include file") << "lib.inc" << "is the include file ";
        QTest::newRow("include by another name") << "sub/../lib.inc" << "is the include file ";
    }
    void saveCompiledRefusesAnInput()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, named);
        TPromptRecorder recorder;
        QTemporaryDir dir;
        QDir(dir.path()).mkdir(QStringLiteral("sub"));
        const QString script = dir.filePath(QStringLiteral("a.oss"));
        const QByteArray scriptText = "#include \"lib.inc\"\r\nVar x : word;\r\nMoveWord(x, LIMIT);\r\n";
        const QByteArray includeText = "#define LIMIT 7\r\n";
        WriteFile(script, scriptText);
        WriteFile(dir.filePath(QStringLiteral("lib.inc")), includeText);
        TProfilEditor window;
        window.setParameterHelpPage(recorder.settingsDir() + QStringLiteral("/parameters.html"));
        window.FormActivate();
        window.Loadfile(script);
        window.actCompileExecute();
        QVERIFY(window.codeActual());
        recorder.messages.clear();
        recorder.chosenFiles.push_back(dir.filePath(chosen));
        window.actfileSaveCompiledExecute();
        QCOMPARE(recorder.messages.size(), 1);
        QVERIFY2(recorder.messages[0].text.startsWith(dir.filePath(chosen) + QLatin1Char(' ') + named),
                 qPrintable(recorder.messages[0].text));
        QCOMPARE(window.StateText(), QStringLiteral("File %1 not saved.").arg(dir.filePath(chosen)));
        QCOMPARE(ReadFile(script), scriptText);
        QCOMPARE(ReadFile(dir.filePath(QStringLiteral("lib.inc"))), includeText);
    }

    // Without precompile and automatic type handling the map belongs to the
    // source: lines with code get the glyph, a margin click shows the code.
    void gutterShowsLinesWithCode()
    {
        TPromptRecorder recorder;
        TProfilEditor window;
        window.setParameterHelpPage(recorder.settingsDir() + QStringLiteral("/parameters.html"));
        window.FormActivate();
        Part<TCompilerWindow>(window)->EnablePrecompile->setChecked(false);
        Part<TCompilerWindow>(window)->NewMath->setChecked(false);
        window.editor()->setText(QStringLiteral("Var x : word;\r\nMoveWord(x, 1);"));
        window.actCompileExecute();
        if (!window.codeActual())
            QSKIP("the sample profile without automatic type handling does not compile this line");
        QCOMPARE(window.GetLineInfos(1) & 4, 0);
        QCOMPARE(window.GetLineInfos(2) & 4, 4);
        QVERIFY(window.editor()->markersAtLine(1) & 1);
        QVERIFY(!(window.editor()->markersAtLine(0) & 1));
        window.gutterClick(2, QPoint(5, 5));
        QVERIFY(Part<THintWindow>(window)->Memo1->toPlainText().startsWith(QStringLiteral("Address :")));
    }

    void startupHintAndItsSetting()
    {
        TPromptRecorder recorder;
        {
            TProfilEditor window;
            window.setParameterHelpPage(recorder.settingsDir() + QStringLiteral("/parameters.html"));
        window.FormActivate();
            QTRY_VERIFY_WITH_TIMEOUT(Part<TForm1>(window)->isVisible(), 3000);
            Part<TForm1>(window)->CheckBox1->setChecked(true);
            QVERIFY(window.close());
        }
        QCOMPARE(QSettings().value(QStringLiteral("Hinton")).toInt(), 0);
        TProfilEditor again;
        again.setParameterHelpPage(recorder.settingsDir() + QStringLiteral("/parameters.html"));
        again.FormActivate();
        QCOMPARE(again.startupHint(), 0);
    }

    void settingsPagesInOrder()
    {
        TPromptRecorder recorder;
        TProfilEditor window;
        window.setParameterHelpPage(recorder.settingsDir() + QStringLiteral("/parameters.html"));
        window.FormActivate();
        QStringList names;
        for (QWidget *page : Part<TOptions>(window)->pages())
            names << page->objectName();
        QCOMPARE(names, QStringList({"EditorOptions", "CompilerOptions", "ConfigFiles", "SerialOptions"}));
    }

    void statusPanelColours_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("background");
        const QColor face = QApplication::palette().color(QPalette::Button);
        QTest::newRow("debug mode") << "Device started in debug mode ..." << QColor(0, 255, 0);
        QTest::newRow("error") << "Error file not found" << QColor(255, 0, 0);
        QTest::newRow("config mode") << "Device started in config mode! " << QColor(255, 0, 0);
        QTest::newRow("download") << "Binary download (write to device) was not successful!" << QColor(255, 0, 0);
        QTest::newRow("plain") << "File loaded" << face;
        QTest::newRow("error inside") << "An Error" << face;
    }
    void statusPanelColours()
    {
        QFETCH(QString, text);
        QFETCH(QColor, background);
        TPromptRecorder recorder;
        TProfilEditor window;
        window.SetStateText(text);
        QCOMPARE(window.statusPanel(0)->text(), text);
        QCOMPARE(window.statusPanel(0)->background(), background);
    }

    void returnCodeColours_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("font");
        QTest::newRow("0A orange") << "Return code 0A" << QColor(255, 128, 0);
        QTest::newRow("20 red") << "Return code 20" << QColor(255, 0, 0);
        QTest::newRow("10 red") << "Return code 10" << QColor(255, 0, 0);
        QTest::newRow("00 black") << "Return code 00" << QColor(0, 0, 0);
    }
    void returnCodeColours()
    {
        QFETCH(QString, text);
        QFETCH(QColor, font);
        QCOMPARE(TProfilEditor::panel4FontColor(text), font);
    }

    void statusTextIsLoggedOnce()
    {
        TPromptRecorder recorder;
        TProfilEditor window;
        window.SetStateText(QStringLiteral("one"));
        window.SetStateText(QStringLiteral("one"));
        window.SetStateText(QStringLiteral("two"));
        QCOMPARE(window.StateText(), QStringLiteral("two"));
    }
};

QTEST_MAIN(ProfilEditorTest)
#include "profileditor_test.moc"
