// Compiling from the main window: the jump to a message, the marks of the
// messages and of the check while typing, the precompiled view, saving the
// compiled script and the gutter's lines with code.
#include "windowtests.h"

class ProfilEditorCompileTest : public QObject {
    Q_OBJECT
private slots:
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

    // Compile with the shipped profiles: the image becomes current, the
    // precompiled view opens read-only, and an edit makes the image old again.
    void compileAndPrecompiledView()
    {
        TWindowFixture f;
        TProfilEditor &window = f.activate();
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
        TWindowFixture f;
        TProfilEditor &window = f.activate();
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
        TWindowFixture f;
        TProfilEditor &window = f.activate();
        f.recorder.messages.clear();
        window.editor()->setText(QStringLiteral("Stop; @\r\n"));
        window.actCompileExecute();
        bool shown = false;
        for (const TPromptRecord &r : f.recorder.messages)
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
        TWindowFixture f;
        QTemporaryDir dir;
        const QString path = dir.filePath(source);
        WriteFile(path, "Var x : word;");
        TProfilEditor &window = f.activate();
        window.Loadfile(path);
        window.actCompileExecute();
        QVERIFY(window.codeActual());
        window.actfileSaveCompiledExecute();
        QCOMPARE(f.recorder.dialogs.size(), 1);
        QCOMPARE(f.recorder.dialogs[0].fileName, proposal);
        QVERIFY(window.StateText().startsWith(QStringLiteral("File ")));
        QVERIFY(window.StateText().endsWith(QStringLiteral(" not saved.")));
    }

    // After a Save as into another folder the compiled file is proposed beside the source.
    void saveCompiledOpensInTheSourcesFolder()
    {
        TWindowFixture f;
        QTemporaryDir first, second;
        const QString path = first.filePath(QStringLiteral("a.oss"));
        WriteFile(path, "Var x : word;");
        TProfilEditor &window = f.activate();
        f.recorder.chosenFiles.push_back(path);
        window.actFileOpenExecute();
        f.recorder.chosenFiles.push_back(second.filePath(QStringLiteral("b.oss")));
        window.actFileSaveAsExecute();
        window.actfileSaveCompiledExecute();
        QCOMPARE(f.recorder.dialogs.last().name, QStringLiteral("SaveCompiled"));
        QCOMPARE(QDir(f.recorder.dialogs.last().initialDir).canonicalPath(), QDir(second.path()).canonicalPath());
        QCOMPARE(f.recorder.dialogs.last().fileName, QStringLiteral("b"));
    }

    void saveCompiledWritesTheImage()
    {
        TWindowFixture f;
        QTemporaryDir dir;
        TProfilEditor &window = f.activate();
        window.editor()->setText(QStringLiteral("Var x : word;\r\nMoveWord(x, 1);"));
        const QString path = dir.filePath(QStringLiteral("out.ocs"));
        f.recorder.chosenFiles.push_back(path);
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
        TWindowFixture f;
        QTemporaryDir dir;
        QDir(dir.path()).mkdir(QStringLiteral("sub"));
        const QString script = dir.filePath(QStringLiteral("a.oss"));
        const QByteArray scriptText = "#include \"lib.inc\"\r\nVar x : word;\r\nMoveWord(x, LIMIT);\r\n";
        const QByteArray includeText = "#define LIMIT 7\r\n";
        WriteFile(script, scriptText);
        WriteFile(dir.filePath(QStringLiteral("lib.inc")), includeText);
        TProfilEditor &window = f.activate();
        window.Loadfile(script);
        window.actCompileExecute();
        QVERIFY(window.codeActual());
        f.recorder.messages.clear();
        f.recorder.chosenFiles.push_back(dir.filePath(chosen));
        window.actfileSaveCompiledExecute();
        QCOMPARE(f.recorder.messages.size(), 1);
        QVERIFY2(f.recorder.messages[0].text.startsWith(dir.filePath(chosen) + QLatin1Char(' ') + named),
                 qPrintable(f.recorder.messages[0].text));
        QCOMPARE(window.StateText(), QStringLiteral("File %1 not saved.").arg(dir.filePath(chosen)));
        QCOMPARE(ReadFile(script), scriptText);
        QCOMPARE(ReadFile(dir.filePath(QStringLiteral("lib.inc"))), includeText);
    }

    // Without precompile and automatic type handling the map belongs to the
    // source: lines with code get the glyph, a margin click shows the code.
    void gutterShowsLinesWithCode()
    {
        TWindowFixture f;
        TProfilEditor &window = f.activate();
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
};

QTEST_MAIN(ProfilEditorCompileTest)
#include "profileditorcompile_test.moc"
