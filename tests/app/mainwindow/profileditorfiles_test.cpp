// The main window's file commands: new, open, open recent, save, drop and
// close with their questions, loading and saving conversions, and undo.
#include "windowtests.h"

// Tests the main window's file commands. Each slot builds its own window fixture, writes script
// files into a QTemporaryDir and drives a command, either directly or through its action. It then
// checks the editor text, the modified flag, the status text and the bytes on disk. Nothing
// carries over from one slot to the next. The fixture's recorder is fed answers and chosen file
// names before the command that needs them, and afterwards is read for the questions, messages and
// dialogs the window produced. Each slot ending in _data supplies rows to the slot of the same
// name, whose QFETCH calls read the columns by name.
class ProfilEditorFilesTest : public QObject {
    Q_OBJECT
private slots:
    // File > Open recent: the eight scripts opened or saved last, newest first,
    // each once, kept in the settings group of their own.
    void recentFilesKeepTheNewestEight()
    {
        TWindowFixture f;
        QTemporaryDir dir;
        TProfilEditor &window = f.window();
        QStringList paths;
        // Ten files are written, two more than the list holds, so the two opened first must drop
        // off.
        for (int n = 1; n <= 10; ++n) {
            paths << dir.filePath(QStringLiteral("s%1.oss").arg(n));
            WriteFile(paths.last(), "Var x : word;\r\n");
        }
        // Files are opened in order, so s10 is the newest after this loop.
        for (const QString &path : paths) {
            f.recorder.chosenFiles.push_back(path);
            window.actFileOpenExecute();
        }
        // Reopening s3 must move its entry to the front rather than add a second one.
        f.recorder.chosenFiles.push_back(paths[2]); // opened again
        window.actFileOpenExecute();
        // Save As under a new name counts as recent use too, so saved.oss goes ahead of
        // everything.
        f.recorder.chosenFiles.push_back(dir.filePath(QStringLiteral("saved.oss")));
        window.actFileSaveAsExecute();
        // Worked order: the ten opens leave s10 down to s3. Reopening s3 gives s3, s10 … s4.
        // Saving gives saved, s3, s10, s9, s8, s7, s6, s5, so s4 is the entry pushed out.
        const QStringList expected{dir.filePath(QStringLiteral("saved.oss")), paths[2], paths[9], paths[8], paths[7],
                                   paths[6],                                  paths[5], paths[4]};
        QSettings reg;
        reg.beginGroup(QStringLiteral("RecentFiles"));
        QStringList stored;
        for (const QString &key : reg.childKeys())
            stored << reg.value(key).toString();
        // Comparing the keys first shows that the values in stored were read in File1 to File8
        // order.
        QCOMPARE(reg.childKeys(), QStringList({"File1", "File2", "File3", "File4", "File5", "File6", "File7", "File8"}));
        QCOMPARE(stored, expected);
        QMenu *menu = window.findChild<QMenu *>(QLatin1String(MenuId::OpenRecentMenu));
        QVERIFY(menu);
        // The menu's entries are built when it is about to show, so emitting the signal fills it
        // without opening it.
        emit menu->aboutToShow();
        QCOMPARE(menu->actions().size(), 8);
        // Each entry's text is an accelerator number and a blank in front of the full path.
        QCOMPARE(menu->actions().first()->text(), QStringLiteral("&1 ") + expected.first());
    }

    // An entry opens its file as Open does, after the same question; a file
    // that is gone leaves the list with a status text and the text stays.
    void openRecentOpensOrForgets()
    {
        TWindowFixture f;
        QTemporaryDir dir;
        const QString kept = dir.filePath(QStringLiteral("kept.oss"));
        const QString gone = dir.filePath(QStringLiteral("gone.oss"));
        WriteFile(kept, "Var kept : word;\r\n");
        WriteFile(gone, "Var gone : word;\r\n");
        TProfilEditor &window = f.window();
        // gone.oss is opened last, so it is the newest entry and sits at index 0 of the menu.
        for (const QString &path : {kept, gone}) {
            f.recorder.chosenFiles.push_back(path);
            window.actFileOpenExecute();
        }
        // The file is removed only after it is in the list, so the menu still offers it.
        QVERIFY(QFile::remove(gone));
        // A modified text would normally bring the save question; the empty questions list at the
        // next check shows the missing file is detected before anything is asked.
        window.editor()->setText(QStringLiteral("work"));
        window.SetModified(true);
        QMenu *menu = window.findChild<QMenu *>(QLatin1String(MenuId::OpenRecentMenu));
        emit menu->aboutToShow();
        menu->actions().at(0)->trigger(); // gone.oss
        QCOMPARE(window.StateText(),
                 QStringLiteral("Error file not found \"%1\" - removed from the recent files.").arg(gone));
        QVERIFY(f.recorder.questions.isEmpty());
        QCOMPARE(window.editor()->text(), QStringLiteral("work"));
        // The menu is rebuilt to show that the missing entry was dropped and only kept.oss
        // remains.
        emit menu->aboutToShow();
        QCOMPARE(menu->actions().size(), 1);
        // No discards "work" without saving, so kept.oss can replace it.
        f.recorder.answers.push_back(QMessageBox::No);
        menu->actions().at(0)->trigger(); // kept.oss
        QCOMPARE(f.recorder.questions.size(), 1);
        QCOMPARE(f.recorder.questions[0].text, QStringLiteral("File is not saved. Save now ?"));
        QCOMPARE(window.fileName(), kept);
        // After a successful open the status text is just the file's path.
        QCOMPARE(window.StateText(), kept);
        QVERIFY(!window.Modified());
    }

    // Rows pair an answer to the save question with whether New should then empty the editor.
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
        TWindowFixture f;
        TProfilEditor &window = f.window();
        window.editor()->setText(QStringLiteral("abc"));
        window.SetModified(true);
        f.recorder.answers.push_back(QMessageBox::StandardButton(answer));
        // The text is modified and has no file name, so New must ask first.
        window.actFileNewExecute();
        QCOMPARE(f.recorder.questions.size(), 1);
        QCOMPARE(f.recorder.questions[0].text, QStringLiteral("File is not saved. Save now ?"));
        QCOMPARE(window.editor()->text().isEmpty(), cleared);
        if (cleared) {
            // After New the empty text is still marked modified, and the title shows it has no
            // file name yet.
            QVERIFY(window.Modified());
            QVERIFY(window.windowTitle().endsWith(QStringLiteral(" - new file")));
            QCOMPARE(window.StateText(), QStringLiteral("New editor file created."));
            QVERIFY(!window.hasFileName());
        }
    }

    // A failed or refused save stops every command that would replace the text.
    void failedSaveStopsTheCommand_data()
    {
        // The column holds action ids as bytes; the slot turns each one into a std::string for
        // window.action.
        QTest::addColumn<QByteArray>("command");
        QTest::newRow("open") << QByteArray(ActionId::actFileOpen);
        QTest::newRow("new from template") << QByteArray(ActionId::actNewFromTemplate);
        QTest::newRow("new from example") << QByteArray(ActionId::actFileNewFormExample);
        QTest::newRow("new") << QByteArray(ActionId::actFileNew);
    }

    void failedSaveStopsTheCommand()
    {
        QFETCH(QByteArray, command);
        TWindowFixture f;
        QTemporaryDir dir;
        const QString other = dir.filePath(QStringLiteral("other.oss"));
        // other.oss would be picked if a file dialog opened; the empty dialogs list later shows
        // none did.
        WriteFile(other, "Var other\r\n");
        TProfilEditor &window = f.window();
        // The file's folder is gone by the time the text is saved.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("gone")));
        const QString path = dir.filePath(QStringLiteral("gone/a.oss"));
        WriteFile(path, "Var a\r\n");
        // Loading gives the window a file name inside the "gone" folder.
        window.Loadfile(path);
        // With its folder removed, the file can no longer be written, so the save that Yes asks
        // for fails.
        QVERIFY(QDir(dir.filePath(QStringLiteral("gone"))).removeRecursively());
        window.editor()->setText(QStringLiteral("unsaved work"));
        window.SetModified(true);
        // Yes asks for a save before the command goes on; the failed save must stop the command
        // there.
        f.recorder.answers.push_back(QMessageBox::Yes);
        f.recorder.chosenFiles.push_back(other);
        window.action(command.toStdString())->trigger();
        // Exactly one message, the save error, is shown; no file dialog follows it.
        QCOMPARE(f.recorder.messages.size(), 1);
        QVERIFY(f.recorder.messages[0].text.startsWith(QStringLiteral("Not able to save file")));
        QVERIFY(f.recorder.dialogs.isEmpty());
        QCOMPARE(window.editor()->text(), QStringLiteral("unsaved work"));
        QVERIFY(window.Modified());
        // The status records that the text was not saved.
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

    // The window is shown and typed into with real key events, so the typing counts as an edit the
    // way a user's would.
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
        // Key clicks reach the editor only once the window is active.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.editor()->setFocus();
        // "Var a : byte;" is 13 characters long, so column 13 puts the cursor after the semicolon.
        w.editor()->setCursorPosition(0, 13);
        QTest::keyClicks(w.editor(), QStringLiteral(" {1}"));
        const QString typed = w.editor()->text();
        QCOMPARE(typed, QStringLiteral("Var a : byte; {1}"));
        QVERIFY(w.Modified());
        // No discards nothing by itself; no file is queued, so the file dialog that follows is
        // left with no choice and acts as cancelled.
        started.recorder.answers.push_back(QMessageBox::No);
        w.action(command.toStdString())->trigger();
        QCOMPARE(started.recorder.questions.size(), 1);
        QCOMPARE(started.recorder.questions[0].text, QStringLiteral("File is not saved. Save now ?"));
        // One dialog was shown, which proves the command went on past the question before
        // stopping.
        QCOMPARE(started.recorder.dialogs.size(), 1);
        QCOMPARE(w.editor()->text(), typed);
        QCOMPARE(w.fileName(), path);
        QVERIFY(w.hasFileName());
        QVERIFY(w.Modified());
        QCOMPARE(w.windowTitle(), title);
        // Ctrl+S still writes to the old path, adding the final CR LF.
        QTest::keyClick(w.editor(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(ReadFile(path), QByteArray("Var a : byte; {1}\r\n"));
    }

    // An empty text that the user did not empty is not saved over a file with
    // something in it without a yes; one the user emptied is.
    void emptySaveOverAFileAsks_data()
    {
        // Rows: an editor emptied without the user (modified flag false) asks before overwriting,
        // and only Yes writes; an editor the user emptied is written without a question. An empty
        // written value means a zero-byte file, not a lone CR LF.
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
        TWindowFixture f;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("script.oss"));
        WriteFile(path, "Var a : byte;\r\n");
        TProfilEditor &window = f.window();
        window.Loadfile(path);
        // setText empties the editor; the modified flag, set next, is what marks whether the user
        // did it.
        window.editor()->setText(QString());
        window.SetModified(emptiedByUser);
        f.recorder.answers.push_back(QMessageBox::StandardButton(answer));
        window.action(ActionId::actFileSave)->trigger();
        QCOMPARE(ReadFile(path), written);
        QCOMPARE(f.recorder.questions.size(), emptiedByUser ? 0 : 1);
        // The question is a warning, not the usual save question.
        if (!emptiedByUser)
            QCOMPARE(f.recorder.questions[0].icon, QMessageBox::Warning);
        // "File not saved." appears only in the row where the question is refused.
        QCOMPARE(window.StateText() == QStringLiteral("File not saved."), answer == QMessageBox::No && !emptiedByUser);
    }

    // A file that cannot be shown as it is (a pipe, a device, a zero byte, a
    // character outside Windows-1252) is refused, and the editor keeps its text.
    void openRefusesWhatItCannotShow_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        // The length 15 is given because the literal holds a zero byte, and without it the
        // QByteArray would stop at that zero: 7 bytes for "Var a\r\n", 3 for "Var", 1 zero, 2 for
        // " b" and 2 for the line end.
        QTest::newRow("zero byte") << "zero.oss" << QByteArray("Var a\r\nVar\0 b\r\n", 15)
                                   << "line 2 holds a zero byte, which a script cannot contain";
        // A byte-order mark followed by a UTF-8 character that Windows-1252 lacks; the reason
        // names it by code point.
        QTest::newRow("outside the code page") << "omega.oss" << QByteArray("\xEF\xBB\xBF{ \xCE\xA9 }")
                                               << "line 1 holds the character U+03A9";
        // No bytes for this row: the slot makes the path a named pipe with mkfifo.
        QTest::newRow("pipe") << "pipe.oss" << QByteArray() << "it is not a regular file";
        // An absolute path, which the slot uses as it stands rather than putting it inside the
        // temporary folder.
        QTest::newRow("device") << "/dev/zero" << QByteArray() << "it is not a regular file";
    }

    void openRefusesWhatItCannotShow()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        TWindowFixture f;
        QTemporaryDir dir;
        // A name starting with a slash is taken as a full path; any other name is placed in the
        // temporary folder.
        QString path = name.startsWith(QLatin1Char('/')) ? name : dir.filePath(name);
        if (name == QStringLiteral("pipe.oss"))
            QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (!bytes.isEmpty())
            WriteFile(path, bytes);
        TProfilEditor &window = f.window();
        window.editor()->setText(QStringLiteral("kept"));
        // The text is unmodified, so no save question comes first and the only message is the
        // refusal.
        window.SetModified(false);
        f.recorder.chosenFiles.push_back(path);
        window.action(ActionId::actFileOpen)->trigger();
        QCOMPARE(f.recorder.messages.size(), 1);
        // QVERIFY2 prints the actual message if the reason is missing from it.
        QVERIFY2(f.recorder.messages[0].text.contains(reason), qPrintable(f.recorder.messages[0].text));
        QCOMPARE(window.editor()->text(), QStringLiteral("kept"));
        // The refused path must not become the window's file name.
        QVERIFY(window.fileName() != path);
    }

    // Loading: CR LF lines, TAB as four blanks, Windows-1252 bytes, a UTF-8
    // byte-order mark, and rich text cut down to plain text.
    void loadfileConverts_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        // The final line end is dropped on load, and each TAB becomes four blanks.
        QTest::newRow("tab") << QByteArray("a\tb\r\nc\r\n") << QStringLiteral("a    b\r\nc");
        // Bare LF line ends become CR LF in the editor.
        QTest::newRow("lf lines") << QByteArray("a\nb") << QStringLiteral("a\r\nb");
        // Bytes without a byte-order mark are read as Windows-1252.
        QTest::newRow("cp1252") << QByteArray("\x80 \xe4\xfc") << QString::fromUtf8("€ äü");
        QTest::newRow("utf8 bom") << QByteArray("\xEF\xBB\xBF\xE2\x82\xAC x") << QString::fromUtf8("€ x");
        // Length 10 is needed because of the zero bytes. FE FF marks big-endian UTF-16, and the
        // trailing CR LF pair is dropped as in the other rows.
        QTest::newRow("utf16 be") << QByteArray("\xFE\xFF\x00Z\x00\xE4\x00\r\x00\n", 10) << QString::fromUtf8("Zä");
        // Length 6 again because of the zero bytes; FF FE marks little-endian UTF-16.
        QTest::newRow("utf16 le") << QByteArray("\xFF\xFE\xF6\x00x\x00", 6) << QString::fromUtf8("öx");
        // RTF that carries \deflang has its control words removed. The blank after \par
        // \plain\f3\fs20 stays, which gives " Goto y".
        QTest::newRow("rtf") << QByteArray("{\\rtf1\\ansi\\deflang1031 Var x\r\n\\par \\plain\\f3\\fs20 Goto y\r\n")
                             << QStringLiteral("Var x\r\n Goto y");
        // Without \deflang the RTF header is not recognised and the bytes are shown as they are.
        QTest::newRow("rtf without deflang") << QByteArray("{\\rtf1 x") << QStringLiteral("{\\rtf1 x");
    }

    void loadfileConverts()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        TWindowFixture f;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.oss"));
        WriteFile(path, bytes);
        TProfilEditor &window = f.window();
        window.Loadfile(path);
        QCOMPARE(window.editor()->text(), text);
        // Loading is no edit, so the text is not marked modified.
        QVERIFY(!window.Modified());
        QCOMPARE(window.fileName(), path);
    }

    void saveWritesCrLfInTheFilesEncoding()
    {
        TWindowFixture f;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.oss"));
        // The byte E4 is not valid UTF-8, so the file is read as Windows-1252 and must be written
        // back in it.
        WriteFile(path, "x\xe4\n");
        TProfilEditor &window = f.window();
        window.Loadfile(path);
        // setText replaces the whole text; the line is added in the editor's CR LF form.
        window.editor()->setText(window.editor()->text() + QStringLiteral("\r\nGoto y"));
        window.SaveFile();
        // The bare LF comes back as CR LF, E4 is written as the same single byte, and a final CR
        // LF is added.
        QCOMPARE(ReadFile(path), QByteArray("x\xe4\r\nGoto y\r\n"));
        QVERIFY(!window.Modified());
        QCOMPARE(window.StateText(), QStringLiteral("File \"%1\" saved.").arg(path));
        // A file read as UTF-8 stays UTF-8.
        const QString utf = dir.filePath(QStringLiteral("u.oss"));
        // A byte-order mark with UTF-8 bytes; saving keeps the mark and the encoding and adds the
        // final CR LF.
        WriteFile(utf, "\xEF\xBB\xBF\xE2\x82\xAC");
        window.Loadfile(utf);
        window.SaveFile();
        QCOMPARE(ReadFile(utf), QByteArray("\xEF\xBB\xBF\xE2\x82\xAC\r\n"));
    }

    // A template (name ending "ost") asks first; answering No writes nothing.
    void savingATemplateAsks()
    {
        TWindowFixture f;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("t.ost"));
        WriteFile(path, "old\r\n");
        TProfilEditor &window = f.window();
        // The name ends in lowercase "ost", which is what makes it a template here.
        window.Loadfile(path);
        // The modified flag is not set, yet SaveFile still asks, so the question comes from the
        // name alone.
        window.editor()->setText(QStringLiteral("new"));
        const QString status = window.StateText();
        f.recorder.answers.push_back(QMessageBox::No);
        window.SaveFile();
        QCOMPARE(f.recorder.questions.size(), 1);
        QVERIFY(f.recorder.questions[0].text.startsWith(QStringLiteral("Attention: You are saving a template")));
        // No is the default button, so pressing Enter writes nothing.
        QCOMPARE(f.recorder.questions[0].defaultButton, QMessageBox::No);
        QCOMPARE(ReadFile(path), QByteArray("old\r\n"));
        // A refused template save leaves the status text as it was.
        QCOMPARE(window.StateText(), status);
        // The same name in capitals is saved without the question.
        const QString upper = dir.filePath(QStringLiteral("T2.OST"));
        WriteFile(upper, "old\r\n");
        window.Loadfile(upper);
        window.editor()->setText(QStringLiteral("new"));
        window.SaveFile();
        QCOMPARE(f.recorder.questions.size(), 1);
        QCOMPARE(ReadFile(upper), QByteArray("new\r\n"));
    }

    void failedSaveKeepsTheOldFile()
    {
        TWindowFixture f;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.oss"));
        WriteFile(path, "old\r\n");
        TProfilEditor &window = f.window();
        window.Loadfile(path);
        window.editor()->setText(QStringLiteral("new"));
        // Files may grow to 2 bytes only, so the write fails even for the superuser.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit old {};
        getrlimit(RLIMIT_FSIZE, &old);
        rlimit small = old;
        // Two bytes is less than the 5 bytes of "new\r\n", so the write cannot complete.
        small.rlim_cur = 2;
        setrlimit(RLIMIT_FSIZE, &small);
        window.SaveFile();
        // The old limit is restored before any check, because a failing QCOMPARE returns at once
        // and would leave the later slots limited.
        setrlimit(RLIMIT_FSIZE, &old);
        // The old bytes are still there after the failed write.
        QCOMPARE(ReadFile(path), QByteArray("old\r\n"));
        QCOMPARE(f.recorder.messages.size(), 1);
        QCOMPARE(f.recorder.messages[0].caption, QStringLiteral("Save file"));
        QVERIFY(f.recorder.messages[0].text.startsWith(QStringLiteral("Not able to save file")));
        // A failed save leaves the text marked modified.
        QVERIFY(window.Modified());
    }

    // Save without a name asks for one and records it as the start-up file.
    void saveWithoutNameAsksForOne()
    {
        TWindowFixture f;
        QTemporaryDir dir;
        TProfilEditor &window = f.window();
        Part<TOptions>(window)->setFieldBusName(QStringLiteral("Veltrix.3"));
        window.editor()->setText(QStringLiteral("Var x"));
        const QString path = dir.filePath(QStringLiteral("n.oss"));
        f.recorder.chosenFiles.push_back(path);
        // The text has no file name, so Save opens the Save dialog, which takes the queued path.
        window.actFileSaveExecute();
        QCOMPARE(f.recorder.dialogs.size(), 1);
        QCOMPARE(f.recorder.dialogs[0].title, QStringLiteral("Save File ..."));
        // The saved text gets a final CR LF.
        QCOMPARE(ReadFile(path), QByteArray("Var x\r\n"));
        QCOMPARE(window.fileName(), path);
        // The new name also becomes the start-up file.
        QCOMPARE(window.GetStartupFile(), path);
    }

    void newFromTemplateLeavesAnUnnamedText()
    {
        TWindowFixture f;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("tpl.ost"));
        WriteFile(path, "Var t\r\n");
        TProfilEditor &window = f.window();
        f.recorder.chosenFiles.push_back(path);
        window.actNewFromTemplateExecute();
        // The filter uses "|" between descriptions and patterns and lists both script extensions.
        QCOMPARE(f.recorder.dialogs[0].filter,
                 QStringLiteral("Script Source / Script Template files| *.ost;*.oss; | All files|*.*"));
        QVERIFY(f.recorder.dialogs[0].initialDir.endsWith(QStringLiteral("Scripts/Templates/")));
        QCOMPARE(window.editor()->text(), QStringLiteral("Var t"));
        // The template's text arrives marked modified with no file name, so the template itself is
        // never the file it saves to.
        QVERIFY(window.Modified());
        QVERIFY(window.fileName().isEmpty());
        QVERIFY(!window.hasFileName());
        QCOMPARE(window.StateText(), QStringLiteral("New editor file form template created."));
    }

    void dropLoadsOnlyTheFirstScript()
    {
        TWindowFixture f;
        QTemporaryDir dir;
        // The upper-case ".OSS" extension is still taken as a script when dropped.
        const QString a = dir.filePath(QStringLiteral("a.OSS"));
        const QString b = dir.filePath(QStringLiteral("b.oss"));
        WriteFile(a, "A");
        WriteFile(b, "B");
        TProfilEditor &window = f.window();
        // Two scripts are dropped, but only the first is loaded.
        window.dropFiles({a, b});
        QCOMPARE(window.editor()->text(), QStringLiteral("A"));
        QCOMPARE(window.StateText(), QStringLiteral("File loaded \"%1\"").arg(a));
        // The debugger tells the window when a run starts and when it has stopped.
        TDebugController *debugger = Part<TDebugController>(window);
        // While a run is active the debugger holds the window, and a dropped file must leave the
        // text alone.
        emit debugger->runStarting();
        QVERIFY(window.isDebuggerActive());
        window.dropFiles({b});
        QCOMPARE(window.editor()->text(), QStringLiteral("A"));
        emit debugger->stopped();
        QVERIFY(!window.isDebuggerActive());
        // A ".txt" name, never written to disk, is not taken as a script and is ignored.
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
        TWindowFixture f;
        QTemporaryDir dir;
        const QString a = dir.filePath(QStringLiteral("a.oss"));
        const QString b = dir.filePath(QStringLiteral("b.oss"));
        WriteFile(a, "A");
        WriteFile(b, "B");
        TProfilEditor &window = f.window();
        // The drop loads a.oss unmodified, and the append then marks the text modified.
        window.dropFiles({a});
        window.editor()->append(QStringLiteral(" typed"));
        QVERIFY(window.Modified());
        f.recorder.answers.push_back(QMessageBox::StandardButton(answer));
        window.dropFiles({b});
        QCOMPARE(f.recorder.questions.size(), 1);
        QCOMPARE(f.recorder.questions[0].text, QStringLiteral("File is not saved. Save now ?"));
        QCOMPARE(window.editor()->text(), shown);
        // Neither answer saves, so a.oss keeps its single byte.
        QCOMPARE(ReadFile(a), QByteArray("A"));
    }

    void closeAsksForModifiedText()
    {
        TWindowFixture f;
        TProfilEditor &window = f.window();
        window.editor()->setText(QStringLiteral("x"));
        window.SetModified(true);
        f.recorder.answers.push_back(QMessageBox::Cancel);
        // close returns false when Cancel is answered; its question text differs from the one Open
        // and New ask.
        QVERIFY(!window.close());
        QCOMPARE(f.recorder.questions.last().text, QStringLiteral("File has changed. Save?"));
        // No lets the window close without saving.
        f.recorder.answers.push_back(QMessageBox::No);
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
        TWindowFixture f;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("next.oss"));
        WriteFile(path, "Var next : word;\r\n");
        TProfilEditor &window = f.window();
        window.actFileNewExecute();
        QVERIFY(window.Modified());
        // Status panel 1 ends in "*" while the text is marked modified.
        QVERIFY(window.statusPanel(1)->text().endsWith(QStringLiteral("*")));
        // In the "nothing typed" row an empty string is inserted, so the text stays empty.
        window.editor()->insert(typed);
        f.recorder.chosenFiles.push_back(path);
        // Cancel is queued for any question; in the "nothing typed" row none is asked and it is
        // never used.
        f.recorder.answers.push_back(QMessageBox::Cancel);
        window.actFileOpenExecute();
        QCOMPARE(f.recorder.questions.size(), asked ? 1 : 0);
        // In the row where text was typed, Cancel keeps the unnamed text, so the file name stays
        // empty.
        QCOMPARE(window.fileName(), asked ? QString() : path);
        window.actFileNewExecute();
        window.editor()->insert(typed);
        f.recorder.answers.push_back(QMessageBox::Cancel);
        // close succeeds only when there was nothing to ask about.
        QCOMPARE(window.close(), !asked);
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
        // Undo and Redo are the first two entries of the Edit menu.
        QCOMPARE(edit->actions().mid(0, 2), (QList<QAction *>{undo, redo}));
        QCOMPARE(undo->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
        w.editor()->setText(QStringLiteral("before"));
        // Neither the setText nor the load may count as an edit, so Undo is disabled afterwards.
        w.Loadfile(ExamplePath("counter.oss"));
        const QString loaded = w.editor()->text();
        QVERIFY(!undo->isEnabled());
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.editor()->setFocus();
        w.editor()->setCursorPosition(0, 0);
        // The three typed characters form one undo step: a single Undo brings back the loaded
        // text.
        QTest::keyClicks(w.editor(), QStringLiteral("{a}"));
        QVERIFY(undo->isEnabled());
        QVERIFY(!redo->isEnabled());
        undo->trigger();
        QCOMPARE(w.editor()->text(), loaded);
        QVERIFY(!undo->isEnabled());
        QVERIFY(redo->isEnabled());
        redo->trigger();
        QCOMPARE(w.editor()->text(), QStringLiteral("{a}") + loaded);
        // The editor's Ctrl+Z undoes one step; a second press finds nothing left, since the load
        // is no step.
        QTest::keyClick(w.editor(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(w.editor()->text(), loaded);
        QTest::keyClick(w.editor(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(w.editor()->text(), loaded);
        // The precompiled view is read-only: nothing to undo there, nor of it afterwards.
        QTest::keyClicks(w.editor(), QStringLiteral("{b}"));
        // A compile is needed before the compiled view can be shown; codeActual reports that the
        // compiled code matches the text.
        w.action(ActionId::actCompile)->trigger();
        QVERIFY(w.codeActual());
        // The compiled view replaces the text read-only and leaves nothing to undo.
        w.action(ActionId::actViewCompiledSource)->trigger();
        QVERIFY(w.editor()->isReadOnly());
        QVERIFY(!undo->isEnabled());
        // Toggling again brings back the source with the typed "{b}" in place.
        w.action(ActionId::actViewCompiledSource)->trigger();
        QVERIFY(!w.editor()->isReadOnly());
        QCOMPARE(w.editor()->text(), QStringLiteral("{b}") + loaded);
        // After the swap Undo leaves "{b}" in place, so showing the other view also leaves no step
        // to undo.
        undo->trigger();
        QCOMPARE(w.editor()->text(), QStringLiteral("{b}") + loaded);
    }
};

// QTEST_MAIN supplies main and runs each private slot; the .moc include is needed because Q_OBJECT
// is declared in a .cpp file.
QTEST_MAIN(ProfilEditorFilesTest)
#include "profileditorfiles_test.moc"
