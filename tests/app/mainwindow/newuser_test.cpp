// The main window as a new user meets it: the lines messages and the debug
// view name, where windows open, the Run/Debug menu and the gutter's hint,
// the texts of a few windows, and the parameter dialogs' ranges.
#include "app/common/constants.h"
#include "app/common/windowfit.h"
#include "app/compile/compilerwindow.h"
#include "app/debugger/breakpointswindow.h"
#include "app/debugger/debugview.h"
#include "app/debugger/gwstopwindow.h"
#include "app/debugger/terminal.h"
#include "app/editor/completionlist.h"
#include "app/editor/editorcommands.h"
#include "app/editor/editorsearch.h"
#include "app/editor/gotolineform.h"
#include "app/editor/hintwindow.h"
#include "app/editor/textsearchdialog.h"
#include "app/help/helpviewer.h"
#include "app/language/dialogwindow.h"
#include "app/mainwindow/statuspanel.h"
#include "clicklink.h"
#include "pipeline/languagecontext.h"
#include "searchanswers.h"
#include "startedwindow.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QDockWidget>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QTreeWidget>
#include <QScopeGuard>
#include <QtTest>

#include <Qsci/qsciscintilla.h>

#include <functional>

namespace {
void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The row of the Compile window's message list that contains the text, -1 for none.
int MessageRow(const TCompilerWindow &compiler, const QString &text)
{
    for (QTextBlock block = compiler.Memo1->document()->begin(); block.isValid(); block = block.next())
        if (block.text().contains(text))
            return block.blockNumber();
    return -1;
}

// The main window shown and active, at a place with room around it on the screen.
void ShowWindow(TProfilEditor &w, const QRect &geometry = QRect(120, 120, 520, 380))
{
    w.setGeometry(geometry);
    w.show();
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
}

// The gutter text of an editor row in the debug view.
QString MarginText(QsciScintilla *editor, int row)
{
    QByteArray text(64, '\0');
    editor->SendScintilla(QsciScintillaBase::SCI_MARGINGETTEXT, static_cast<unsigned long>(row), text.data());
    return QString::fromUtf8(text.constData());
}

int CaretRow(QsciScintilla *editor)
{
    int row = 0, column = 0;
    editor->getCursorPosition(&row, &column);
    return row;
}

// The command of that name as the command tree shows it; none when the tree has no such command.
const TBaseScriptItem *TreeCommand(const TCmdTreeForm &tree, const QString &name)
{
    const QList<QTreeWidgetItem *> nodes = tree.CmdTree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
    return nodes.isEmpty() ? nullptr : TCmdTreeForm::itemOf(nodes.first());
}

// Goto line with the number typed into its form.
void GotoLine(TProfilEditor &w, int line)
{
    TEditorSearch &search = *Part<TEditorSearch>(w);
    TSearchAnswers answers;
    answers.gotoForm = [line](QDialog &form) {
        static_cast<TGotoLineForm &>(form).lineNumber->setText(QString::number(line));
        return int(QDialog::Accepted);
    };
    search.setDialogs(&answers);
    w.action(ActionId::actGotoLine)->trigger();
    search.setDialogs(nullptr);
}
} // namespace

class NewUserTest : public QObject {
    Q_OBJECT
private slots:
    // Every note of the counter example names the precompiled line its double
    // click goes to: the line of its XCALCULATE, below the generated constants.
    void compileMessageJumpsToTheLineItNames_data()
    {
        QTest::addColumn<QString>("variable");
        QTest::newRow("Count") << QStringLiteral("Count");
        QTest::newRow("Rounds") << QStringLiteral("Rounds");
    }
    void compileMessageJumpsToTheLineItNames()
    {
        QFETCH(QString, variable);
        TStartedWindow started;
        TProfilEditor &w = started.window;
        ShowWindow(w);
        w.Loadfile(ExamplePath("counter.oss"));
        w.actCompileExecute();
        TCompilerWindow &compiler = *Part<TCompilerWindow>(w);
        const int row = MessageRow(compiler, QStringLiteral("Result may exceed range of Variable: ") + variable);
        QVERIFY2(row >= 0, qPrintable(compiler.Memo1->toPlainText()));
        const QString message = compiler.Memo1->document()->findBlockByNumber(row).text();
        compiler.jumpToMessage(row);
        const int caret = CaretRow(w.editor());
        QVERIFY2(w.editor()->text(caret).startsWith(QStringLiteral("XCALCULATE(") + variable),
                 qPrintable(message + QStringLiteral(" -> ") + w.editor()->text(caret)));
        QVERIFY2(message.contains(QStringLiteral("Line %1 ").arg(caret + 1)), qPrintable(message));
    }

    // The debug view numbers its rows from 0 ("Initialization" is line 0, the
    // precompiled text's line n is row n); Goto, the caret's panel, the
    // breakpoints and the messages of F5 count the same way.
    void debugViewCountsLinesOneWay()
    {
        TStartedWindow started(QStringLiteral("simulator"));
        TProfilEditor &w = started.window;
        ShowWindow(w);
        w.Loadfile(ExamplePath("counter.oss"));
        QVERIFY(StartRun(started));
        QsciScintilla *editor = w.editor();
        QCOMPARE(editor->text(0).trimmed(), QStringLiteral("Initialization"));

        GotoLine(w, 21);
        QCOMPARE(CaretRow(editor), 21);
        QCOMPARE(MarginText(editor, 21), QStringLiteral("21"));
        QVERIFY2(editor->text(21).startsWith(QStringLiteral("XCALCULATE(Count")), qPrintable(editor->text(21)));
        QTRY_VERIFY2(w.statusPanel(1)->text().trimmed().startsWith(QStringLiteral("21:")),
                     qPrintable(w.statusPanel(1)->text()));
        w.action(ActionId::actToggleBreak)->trigger();
        const QTreeWidget *breaks = Part<TBreakpointsWindow>(w)->Breaks;
        QCOMPARE(breaks->topLevelItem(0)->text(2), QStringLiteral("21"));
        QVERIFY(editor->markersAtLine(21) & (1u << TDebugView::MarkerBreak));

        // Line 20 is the label :Next, which has no code: F5 says so.
        GotoLine(w, 20);
        QCOMPARE(CaretRow(editor), 20);
        w.action(ActionId::actToggleBreak)->trigger();
        QCOMPARE(w.StateText(), QStringLiteral("Line has no code. No breakpoint set."));
        QCOMPARE(breaks->topLevelItem(1)->text(2), QStringLiteral(" "));

        // Line 0 is the initialization.
        GotoLine(w, 0);
        QCOMPARE(CaretRow(editor), 0);
        QTRY_VERIFY2(w.statusPanel(1)->text().trimmed().startsWith(QStringLiteral("0:")),
                     qPrintable(w.statusPanel(1)->text()));
        QVERIFY(StopRun(started));
        // Back in the source, lines count from 1 again.
        GotoLine(w, 3);
        QCOMPARE(CaretRow(editor), 2);
        QTRY_VERIFY2(w.statusPanel(1)->text().trimmed().startsWith(QStringLiteral("3:")),
                     qPrintable(w.statusPanel(1)->text()));
    }

    // A parameter dialog is modal: its Help opens the viewer as a window of
    // the dialog, in front and usable, and it stays open after the dialog.
    void helpOfAParameterDialogCanBeUsed()
    {
        TStartedWindow started;
        TProfilEditor &w = started.window;
        ShowWindow(w);
        THelpViewer &viewer = *Part<THelpViewer>(w);
        viewer.setHelpFile(QStringLiteral(VELTRIX_SOURCE_DIR "/help"));
        const TBaseScriptItem *delay = TreeCommand(started.commandTree(), QStringLiteral("Delay"));
        QVERIFY(delay);
        bool usable = false;
        QString pageAfterClick;
        WhenModal([&](QWidget *dialog) {
            const auto cancel = qScopeGuard(
                [dialog] { dialog->findChild<QPushButton *>(QStringLiteral("DelayCancel"))->click(); });
            dialog->findChild<QPushButton *>(QStringLiteral("DelayHelp"))->click();
            QTRY_VERIFY(viewer.isVisible());
            QVERIFY(QTest::qWaitForWindowExposed(&viewer));
            QVERIFY2(viewer.currentPage().path().endsWith(QStringLiteral("commands/flow.html")),
                     qPrintable(viewer.currentPage().toString()));
            QTRY_COMPARE(QApplication::activeWindow(), &viewer);
            // A click on Contents reaches the viewer while the dialog is open.
            auto *tools = viewer.findChild<QToolBar *>();
            QWidget *contents = nullptr;
            for (QAction *act : tools->actions())
                if (act->text() == QStringLiteral("&Contents"))
                    contents = tools->widgetForAction(act);
            QVERIFY(contents);
            const QPoint at = contents->mapTo(&viewer, contents->rect().center());
            QTest::mouseClick(viewer.windowHandle(), Qt::LeftButton, {}, at);
            pageAfterClick = viewer.currentPage().path();
            usable = true;
        });
        Part<TEditorCommands>(w)->insertItem(delay);
        QVERIFY(usable);
        QVERIFY2(pageAfterClick.endsWith(QStringLiteral("/help/index.html")), qPrintable(pageAfterClick));
        QVERIFY(viewer.isVisible());
        QCOMPARE(viewer.parentWidget(), &w);
    }

    // The contents page leads to the pages of the development environment.
    void helpContentsLeadToTheIdePages()
    {
        TStartedWindow started;
        THelpViewer &viewer = *Part<THelpViewer>(started.window);
        viewer.setHelpFile(QStringLiteral(VELTRIX_SOURCE_DIR "/help"));
        started.window.action(ActionId::actHelp)->trigger();
        QVERIFY(viewer.currentPage().path().endsWith(QStringLiteral("/help/index.html")));
        ClickLink(viewer.Browser, QStringLiteral("Windows and commands of the editor"));
        QTRY_VERIFY2(viewer.currentPage().path().endsWith(QStringLiteral("/help/ide/index.html")),
                     qPrintable(viewer.currentPage().toString()));
    }

    // New windows open beside or centred on the main window, on the screen.
    void newWindowPlace_data()
    {
        QTest::addColumn<QRect>("owner");
        QTest::addColumn<bool>("beside");
        QTest::addColumn<QPoint>("placed");
        // The free area is 0,0 1000x800; the window is 300x200.
        QTest::newRow("right of the owner") << QRect(50, 100, 400, 300) << true << QPoint(450, 100);
        QTest::newRow("left of the owner") << QRect(500, 100, 400, 300) << true << QPoint(200, 100);
        QTest::newRow("owner's bottom right corner") << QRect(100, 100, 800, 600) << true << QPoint(600, 500);
        QTest::newRow("beside, kept on the screen") << QRect(50, 700, 400, 300) << true << QPoint(450, 600);
        QTest::newRow("centred on the owner") << QRect(100, 100, 400, 300) << false << QPoint(150, 150);
        QTest::newRow("centred, kept on the screen") << QRect(-300, -200, 400, 300) << false << QPoint(0, 0);
        QTest::newRow("no owner: centred on the screen") << QRect() << false << QPoint(350, 300);
    }
    void newWindowPlace()
    {
        QFETCH(QRect, owner);
        QFETCH(bool, beside);
        QFETCH(QPoint, placed);
        QCOMPARE(NewWindowPlace(QRect(0, 0, 1000, 800), owner, QSize(300, 200), beside), placed);
    }

    void terminalOpensAtTheMainWindow_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("View > Terminal window") << QStringLiteral("menu");
        QTest::newRow("Ctrl+Alt+T") << QStringLiteral("key");
    }
    void terminalOpensAtTheMainWindow()
    {
        QFETCH(QString, how);
        TStartedWindow started;
        TProfilEditor &w = started.window;
        ShowWindow(w);
        const QRect screen = w.screen()->availableGeometry();
        TTerminal &terminal = *Part<TTerminal>(w);
        if (how == QStringLiteral("menu"))
            w.action(ActionId::actTerminal)->trigger();
        else
            QTest::keyClick(w.editor(), Qt::Key_T, Qt::ControlModifier | Qt::AltModifier);
        QTRY_VERIFY(terminal.isVisible());
        QVERIFY(terminal.isFloating());
        const QRect placed = terminal.frameGeometry();
        const QRect main = w.frameGeometry();
        const QString where = QStringLiteral("%1,%2 %3x%4 / %5,%6 %7x%8")
                                  .arg(placed.x()).arg(placed.y()).arg(placed.width()).arg(placed.height())
                                  .arg(main.x()).arg(main.y()).arg(main.width()).arg(main.height());
        QVERIFY2(screen.contains(placed), qPrintable(where));
        const QRect menus(w.menuBar()->mapToGlobal(QPoint(0, 0)), w.menuBar()->size());
        QVERIFY2(!placed.intersects(menus), qPrintable(where));
        // Beside the main window, or inside it where the screen has no room beside it.
        QVERIFY2(placed.intersects(main) == (main.right() + placed.width() > screen.right() &&
                                             main.left() - placed.width() < screen.left()),
                 qPrintable(where));
    }

    void searchDialogsOpenCentredOnTheMainWindow_data()
    {
        QTest::addColumn<bool>("replace");
        QTest::newRow("Find") << false;
        QTest::newRow("Replace") << true;
    }
    void searchDialogsOpenCentredOnTheMainWindow()
    {
        QFETCH(bool, replace);
        TStartedWindow started;
        TProfilEditor &w = started.window;
        ShowWindow(w);
        TEditorSearch &search = *Part<TEditorSearch>(w);
        TSearchAnswers answers;
        search.setDialogs(&answers);
        QRect shown;
        answers.search = [&](TTextSearchDialog &dialog) {
            dialog.show();
            shown = dialog.frameGeometry();
            dialog.hide();
            return int(QDialog::Rejected);
        };
        w.action(replace ? ActionId::actSearchReplace : ActionId::actSearch)->trigger();
        QVERIFY(!shown.isNull());
        QVERIFY(w.screen()->availableGeometry().contains(shown));
        const QPoint offset = shown.center() - w.frameGeometry().center();
        QVERIFY2(offset.manhattanLength() < 60, qPrintable(QStringLiteral("%1,%2").arg(offset.x()).arg(offset.y())));
    }

    // Toggle breakpoint and Set program counter are in the Run/Debug menu,
    // usable during a run only.
    void runMenuOffersBreakpointAndProgramCounter()
    {
        TStartedWindow started(QStringLiteral("simulator"));
        TProfilEditor &w = started.window;
        ShowWindow(w);
        const auto *run = w.findChild<QMenu *>(QLatin1String(MenuId::RunDebugMenu));
        QVERIFY(run);
        for (const char *id : {ActionId::actToggleBreak, ActionId::actSetProgramCounter}) {
            QVERIFY2(run->actions().contains(w.action(id)), id);
            QVERIFY2(!w.action(id)->isEnabled(), id);
        }
        w.Loadfile(ExamplePath("counter.oss"));
        QVERIFY(StartRun(started));
        for (const char *id : {ActionId::actToggleBreak, ActionId::actSetProgramCounter})
            QVERIFY2(w.action(id)->isEnabled(), id);
        QVERIFY(StopRun(started));
        for (const char *id : {ActionId::actToggleBreak, ActionId::actSetProgramCounter})
            QVERIFY2(!w.action(id)->isEnabled(), id);
    }

    // The gutter's address hint goes when the pointer leaves the editor, and
    // by itself after a while.
    void gutterHintCloses()
    {
        TStartedWindow started(QStringLiteral("simulator"));
        TProfilEditor &w = started.window;
        ShowWindow(w);
        w.Loadfile(ExamplePath("counter.oss"));
        QVERIFY(StartRun(started));
        THintWindow &hint = *Part<THintWindow>(w);
        Part<TDebugView>(w)->gutterClick(21, QPoint(200, 200));
        QVERIFY(hint.isVisible());
        QVERIFY(hint.Memo1->toPlainText().startsWith(QStringLiteral("Address :")));
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(w.editor()->viewport(), &leave);
        QVERIFY(!hint.isVisible());

        hint.linesShownFor = 20;
        Part<TDebugView>(w)->gutterClick(21, QPoint(200, 200));
        QVERIFY(hint.isVisible());
        QTRY_VERIFY(!hint.isVisible());
        QVERIFY(StopRun(started));
    }

    // A script that ran onto its Stop has no current line any more.
    void noCurrentLineAfterTheStop()
    {
        TStartedWindow started(QStringLiteral("simulator"));
        TProfilEditor &w = started.window;
        ShowWindow(w);
        const QString path = started.dir.filePath(QStringLiteral("short.oss"));
        WriteFile(path, "Var x : byte;\r\nMoveByte(x, 1);\r\nMoveByte(x, 2);\r\nStop;\r\n");
        w.Loadfile(path);
        QVERIFY(StartRun(started));
        const TDebugView &view = *Part<TDebugView>(w);
        int current = -1;
        for (int row = 0; row < w.editor()->lines(); ++row)
            if (view.GetLineInfos(row) & TDebugView::liCurrentLine)
                current = row;
        QVERIFY(current > 0);
        TGWStopWindow &stop = *Part<TGWStopWindow>(w);
        started.debugAction(ActionId::actContinue)->trigger();
        QTRY_VERIFY(stop.isVisible());
        QCOMPARE(stop.windowTitle(), QStringLiteral("Device stopped"));
        QTRY_VERIFY(started.debugAction(ActionId::actStart)->isEnabled());
        for (int row = 0; row < w.editor()->lines(); ++row) {
            QVERIFY2(!(view.GetLineInfos(row) & TDebugView::liCurrentLine), qPrintable(QString::number(row)));
            QVERIFY2(!(w.editor()->markersAtLine(row) & (1u << TDebugView::MarkerCurrentBack)),
                     qPrintable(QString::number(row)));
        }
        stop.close();
        // A reset gives the run a current line again.
        started.debugAction(ActionId::actReset)->trigger();
        const auto currentRows = [&] {
            QStringList rows;
            for (int row = 0; row < w.editor()->lines(); ++row)
                if (view.GetLineInfos(row) & TDebugView::liCurrentLine)
                    rows << QString::number(row);
            return rows.join(QLatin1Char(','));
        };
        QTRY_VERIFY(!currentRows().isEmpty());
        QVERIFY(StopRun(started));
    }

    // The Compile window names the editor's file, wraps a message whose file
    // and line follow its text, and shows the whole row as its tool tip.
    void compileWindowTexts()
    {
        TStartedWindow started;
        TProfilEditor &w = started.window;
        ShowWindow(w);
        WriteFile(started.dir.filePath(QStringLiteral("parts_with_a_long_name.inc")),
                  "Var q : byte;\r\n  BogusCommandWithALongName(1);\r\n");
        const QString path = started.dir.filePath(QStringLiteral("main.oss"));
        WriteFile(path, "Var x : word;\r\n#include \"parts_with_a_long_name.inc\"\r\n");
        w.Loadfile(path);
        w.actCompileExecute();
        TCompilerWindow &compiler = *Part<TCompilerWindow>(w);
        QTRY_COMPARE(compiler.FileLabel->text(), QStringLiteral("File:\tmain.oss"));
        // The labels as the driver's progress gives them: the error of pass 1 counted.
        QVERIFY2(compiler.LErrCount->text().startsWith(QStringLiteral("Errors / Warnings / Notes:\t1 / ")),
                 qPrintable(compiler.LErrCount->text()));
        QVERIFY2(QRegularExpression(QStringLiteral("^Phase:\t[0-3]$")).match(compiler.LPass->text()).hasMatch(),
                 qPrintable(compiler.LPass->text()));
        QVERIFY2(QRegularExpression(QStringLiteral("^Line: \t\\d+$")).match(compiler.Label5->text()).hasMatch(),
                 qPrintable(compiler.Label5->text()));
        QVERIFY2(QRegularExpression(QStringLiteral("^ *\\d+\\.\\d s$")).match(compiler.LTime->text()).hasMatch(),
                 qPrintable(compiler.LTime->text()));
        compiler.resize(420, 300);
        const int row = MessageRow(compiler, QStringLiteral("parts_with_a_long_name.inc:2:"));
        QVERIFY2(row >= 0, qPrintable(compiler.Memo1->toPlainText()));
        const QTextBlock block = compiler.Memo1->document()->findBlockByNumber(row);
        QTRY_VERIFY(block.layout()->lineCount() > 1);
        const QRectF bounds = compiler.Memo1->document()->documentLayout()->blockBoundingRect(block);
        QVERIFY(bounds.width() <= compiler.Memo1->viewport()->width());
        // The tool tip over the row is the whole row.
        QTextCursor inside(block);
        const QPoint at = compiler.Memo1->cursorRect(inside).center();
        QHelpEvent help(QEvent::ToolTip, at, compiler.Memo1->viewport()->mapToGlobal(at));
        QApplication::sendEvent(compiler.Memo1->viewport(), &help);
        QTRY_COMPARE(QToolTip::text(), block.text());
    }

    // Window and panel titles are words a user reads, not the names of classes.
    void titlesAreNoInternalNames()
    {
        TStartedWindow started;
        TProfilEditor &w = started.window;
        QStringList titles;
        for (const QWidget *widget : w.findChildren<QWidget *>())
            if (widget->isWindow() || qobject_cast<const QDockWidget *>(widget))
                titles << widget->windowTitle();
        QVERIFY(titles.contains(QStringLiteral("Breakpoints")));
        QVERIFY(titles.contains(QStringLiteral("Restart warning")));
        QVERIFY(!titles.contains(QStringLiteral("BreakpointsWindow")));
        QVERIFY(!titles.contains(QStringLiteral("RestartWarning")));
    }

    // A text the status panel cannot hold shows an ellipsis in its middle.
    void statusPanelElidesALongText()
    {
        TStartedWindow started;
        TProfilEditor &w = started.window;
        ShowWindow(w);
        const QString text = QStringLiteral("/home/user/projects/gateways/plant/line4/station12/scripts/counter.oss");
        w.SetStateText(text);
        const TStatusPanel &panel = *w.statusPanel(0);
        QVERIFY(panel.fontMetrics().horizontalAdvance(text) > panel.width());
        const QString shown = panel.shownText();
        QVERIFY2(shown.contains(QChar(0x2026)), qPrintable(shown));
        QVERIFY(shown.endsWith(QStringLiteral("counter.oss")));
        QVERIFY(panel.fontMetrics().horizontalAdvance(shown) <= panel.width());
    }

    // A stop or a failure is red; the message of a stored script is not.
    void storedScriptIsNotShownAsAFailure()
    {
        TStartedWindow started;
        TGWStopWindow &stop = *Part<TGWStopWindow>(started.window);
        const QColor red(Qt::red);
        stop.execute(THintMessages::hmStoreFileOK);
        QCOMPARE(stop.windowTitle(), QStringLiteral("Store file ok"));
        QVERIFY(stop.Memo1->palette().color(QPalette::Text) != red);
        stop.execute(THintMessages::gwStop);
        QCOMPARE(stop.Memo1->palette().color(QPalette::Text), red);
        stop.execute(THintMessages::hmStoreFileOK);
        stop.execute(QStringLiteral("Error"), QStringLiteral("Connection broken!"));
        QCOMPARE(stop.Memo1->palette().color(QPalette::Text), red);
    }

    // A parameter dialog refuses a number outside the command's range and
    // keeps the value for correction; it inserts what completion inserts.
    void parameterDialogChecksTheRange()
    {
        TStartedWindow started;
        TProfilEditor &w = started.window;
        ShowWindow(w);
        const TBaseScriptItem *delay = TreeCommand(started.commandTree(), QStringLiteral("Delay"));
        QVERIFY(delay);
        w.editor()->setText(QString());
        bool stayedOpen = false;
        QString selected;
        WhenModal([&](QWidget *dialog) {
            const auto cancel = qScopeGuard([dialog] {
                if (dialog->isVisible())
                    dialog->findChild<QPushButton *>(QStringLiteral("DelayCancel"))->click();
            });
            auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("DelayEdit"));
            edit->setText(QStringLiteral("70000"));
            dialog->findChild<QPushButton *>(QStringLiteral("DelayOk"))->click();
            stayedOpen = dialog->isVisible();
            selected = edit->selectedText();
            edit->setText(QStringLiteral("65535"));
            dialog->findChild<QPushButton *>(QStringLiteral("DelayOk"))->click();
        });
        Part<TEditorCommands>(w)->insertItem(delay);
        QVERIFY(stayedOpen);
        QCOMPARE(selected, QStringLiteral("70000"));
        QCOMPARE(started.recorder.messages.size(), 1);
        QCOMPARE(started.recorder.messages[0].text, QStringLiteral("Number in range 0 .. 65535 expected"));
        QCOMPARE(started.recorder.messages[0].caption, QStringLiteral("Delay"));
        QCOMPARE(w.editor()->text(), QStringLiteral("Delay ( 65535 ) ; \r\n"));

        // With the value completion proposes, the dialog inserts completion's text.
        w.editor()->setText(QString());
        WhenModal([](QWidget *dialog) { dialog->findChild<QPushButton *>(QStringLiteral("DelayOk"))->click(); });
        Part<TEditorCommands>(w)->insertItem(delay);
        const TCompletionList &completion = *Part<TCompletionList>(w);
        const QString completed = completion.InsertList.value(static_cast<int>(completion.InsertList.indexOf(
            QStringLiteral("Delay ( 100 ) ; "))));
        QCOMPARE(completed, QStringLiteral("Delay ( 100 ) ; "));
        QCOMPARE(w.editor()->text(), completed + QStringLiteral("\r\n"));
        // A name (a define or a variable) is left to the compiler.
        w.editor()->setText(QString());
        WhenModal([](QWidget *dialog) {
            dialog->findChild<QLineEdit *>(QStringLiteral("DelayEdit"))->setText(QStringLiteral("PAUSE"));
            dialog->findChild<QPushButton *>(QStringLiteral("DelayOk"))->click();
        });
        Part<TEditorCommands>(w)->insertItem(delay);
        QCOMPARE(w.editor()->text(), QStringLiteral("Delay ( PAUSE ) ; \r\n"));
        QCOMPARE(started.recorder.messages.size(), 1);
    }

};

QTEST_MAIN(NewUserTest)
#include "newuser_test.moc"
