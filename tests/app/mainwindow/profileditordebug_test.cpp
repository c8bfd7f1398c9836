// The main window around a debugging run: keys, menus, panels, the
// read-only editor and the hints beside the pointer.
#include "windowtests.h"

class ProfilEditorDebugTest : public QObject {
    Q_OBJECT
private slots:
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
};

QTEST_MAIN(ProfilEditorDebugTest)
#include "profileditordebug_test.moc"
