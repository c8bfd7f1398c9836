// The main window's side of debugging: the debugger's controller, windows and
// editor view wired to the window, Start debugging, and the panels shown and
// stored as a run starts and ends.
#include "app/editor/editorcommands.h"
#include "app/language/cmdtreeform.h"
#include "app/mainwindow/profileditor.h"

#include "app/common/constants.h"
#include "app/compile/compilerwindow.h"
#include "app/compile/editorcompiler.h"
#include "app/debugger/debugcontroller.h"
#include "app/debugger/debuggertools.h"
#include "app/debugger/debuggerui.h"
#include "app/debugger/debugview.h"
#include "app/debugger/terminal.h"
#include "app/debugger/variablewindow.h"
#include "app/editor/editorsearch.h"
#include "app/editor/hintwindow.h"
#include "app/language/cmdtreeform.h"
#include "app/mainwindow/docklayout.h"
#include "app/settings/com.h"
#include "app/settings/options.h"
#include "compiler/code.h"
#include "debugger/serialport.h"
#include "pipeline/languagecontext.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDockWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSettings>
#include <QStyle>
#include <QToolBar>
#include <Qsci/qsciscintilla.h>

namespace {
// The hour-glass while a command runs, also when it ends early.
class TWaitCursor {
public:
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
    TWaitCursor(const TWaitCursor &) = delete;
    TWaitCursor &operator=(const TWaitCursor &) = delete;
};

// What the debugger's windows read from the main window: the options'
// switches and store, the word at the editor's caret.
class TDebuggerHost final : public QObject, public IDebuggerHost {
public:
    TDebuggerHost(TOptions &options, QsciScintilla &editor, QObject *parent)
        : QObject(parent), FOptions(options), FEditor(editor)
    {
    }
    bool boolSetting(const QString &name) const override
    {
        try {
            return FOptions.GetBoolProp(name);
        } catch (const std::exception &) {
            return false;
        }
    }
    std::unique_ptr<QSettings> registry() const override { return FOptions.Reg(); }
    QString wordAtCaret() const override
    {
        if (!FEditor.hasFocus())
            return QString();
        if (FEditor.hasSelectedText())
            return FEditor.selectedText().trimmed();
        int row = 0, column = 0;
        FEditor.getCursorPosition(&row, &column);
        return FEditor.wordAtLineIndex(row, column);
    }

private:
    TOptions &FOptions;
    QsciScintilla &FEditor;
};

// The map of the editor's compiler, asked at call time: a later compilation
// replaces it.
class TCompiledAddressMap final : public IDebugAddressMap {
public:
    explicit TCompiledAddressMap(TEditorCompiler *const &compile) : FCompile(compile) {}
    std::int32_t Address2Line(std::int64_t address) const override
    {
        return code() ? code()->Address2Line(address) : NoLine;
    }
    std::int32_t Line2Address(std::int32_t line) const override
    {
        return code() ? code()->Line2Address(line) : NoAddress;
    }
    std::string Line2BincodeString(std::int32_t line) const override
    {
        return code() ? code()->Line2BincodeString(line) : std::string();
    }

private:
    [[nodiscard]] const TCode *code() const { return FCompile ? FCompile->code() : nullptr; }
    TEditorCompiler *const &FCompile;
};
} // namespace

// The controller first, so that the layout is written before the debugger's
// windows hide their panels when a run ends; then its windows and the editor
// view, wired to the main window.
void TProfilEditor::createDebugger()
{
    Debugger = new TDebugController(FCurrentContext->Language(), FCurrentContext->SymbolTable(),
                                    FCurrentContext->ConnectedDevice(), COM->pump(), this);
    Debugger->setMainWindow(this);
    // The debugger works on the port the owner has in use; the states follow its changes.
    Debugger->usePortSource(COM);
    connect(COM, &TCOM::portChanged, Debugger, &TDebugController::portChanged);
    connect(COM, &TCOM::portChanged, this, &TProfilEditor::showPortState);
    connect(Debugger, &TDebugController::runEnding, this, &TProfilEditor::debugRunEnding);
    DebuggerUi = new TDebuggerUi(*Debugger, this, this);
    DebugView = new TDebugView(TextEditor, *Debugger, this);
    DebuggerUi->setView(DebugView);
    Search->setLineNumbering(DebugView);
    connectDebugView();
    connectDebuggerUi();
    followDebugRuns();
    addDebugCommands();
}

// The debug view works in the editor: its actions, text, margin clicks and panels.
void TProfilEditor::connectDebugView()
{
    connect(DebugView, &TDebugView::editActionsEnabled, this, &TProfilEditor::enableEditActions);
    DebugView->hintWindow = HintWindow;
    connect(DebugView, &TDebugView::editorTextReplaced, this, &TProfilEditor::setEditorTextQuietly);
    // Margin clicks: the debug view's map while a run is active, the source's otherwise.
    disconnect(TextEditor, &QsciScintilla::marginClicked, DebugView, nullptr);
    connect(TextEditor, &QsciScintilla::marginClicked, this, [this](int margin, int line, Qt::KeyboardModifiers) {
        if (Debugger->active())
            DebugView->gutterClick(line, QCursor::pos());
        else if (margin == 1)
            gutterClick(line + 1, QCursor::pos());
    });
    connect(DebugView, &TDebugView::panel4Text, this, [this](const QString &text) { setPanelText(4, text); });
    connect(DebugView, &TDebugView::numberingChanged, this, [this] { updateCaretPanel(); });
}

// What the debugger's window reads from the main window: settings and the word at the caret.
void TProfilEditor::connectDebuggerUi()
{
    DebuggerUi->setHost(new TDebuggerHost(*Options, *TextEditor, this));
    DebuggerUi->Variables->memoryViewFont = TextEditor->font();
    connect(DebuggerUi, &TDebuggerUi::statusPanel4, this, [this](const QString &text) { setPanelText(4, text); });
}

// The main window's states and actions follow the debugger's runs.
void TProfilEditor::followDebugRuns()
{
    connect(Debugger, &TDebugController::stateTextChanged, this, &TProfilEditor::SetStateText);
    connect(Debugger, &TDebugController::compileEnabledChanged, action(ActionId::actCompile),
            &QAction::setEnabled);
    connect(Debugger, &TDebugController::debugCommandEnabledChanged, action(ActionId::actStartDebugging),
            &QAction::setEnabled);
    // Breakpoints and the program counter belong to a run (Run/Debug menu, F5, F4).
    action(ActionId::actToggleBreak)->setEnabled(false);
    action(ActionId::actSetProgramCounter)->setEnabled(false);
    connect(Debugger, &TDebugController::runStarting, this, [this] {
        setDebugging(true);
        // Ctrl+P belongs to Program Script while a run is active.
        action(ActionId::actPrint)->setEnabled(false);
        action(ActionId::actViewCompiledSource)->setEnabled(false);
        action(ActionId::actDockDebugPanels)->setEnabled(true);
        action(ActionId::actNextMessage)->setEnabled(false);
        action(ActionId::actPreviousMessage)->setEnabled(false);
        action(ActionId::actToggleBreak)->setEnabled(true);
        action(ActionId::actSetProgramCounter)->setEnabled(true);
        TextEditor->markerDeleteAll(0);
        clearDiagnostics();
    });
    connect(Debugger, &TDebugController::stopped, this, [this] {
        setDebugging(false);
        action(ActionId::actPrint)->setEnabled(true);
        action(ActionId::actDockDebugPanels)->setEnabled(false);
        action(ActionId::actToggleBreak)->setEnabled(false);
        action(ActionId::actSetProgramCounter)->setEnabled(false);
        // The glyph margin as the editor was created (the debug view narrows it).
        TextEditor->setMarginWidth(1, 14);
        updateGutterMarkers();
        restoreDiagnostics();
    });
    connect(Debugger, &TDebugController::debugPanelsWanted, this, &TProfilEditor::showDebugPanels);
    connect(Debugger, &TDebugController::terminalLineAdded, Terminal, &TTerminal::Showstring);
    connect(Debugger, &TDebugController::terminalCharReceived, Terminal,
            [this](quint8 b) { Terminal->ShowChar(static_cast<char>(b)); });
}

// The debug commands in the editor's context menu and on the tool bar, with their images.
void TProfilEditor::addDebugCommands()
{
    // The debug commands of the editor's context menu while a run is active.
    DebugPopup->addSeparator();
    for (const char *id : ActionId::RunButtons)
        DebugPopup->addAction(DebuggerUi->Tools->action(id));
    DebugPopup->addAction(DebuggerUi->Tools->action(ActionId::actStopDebugging));
    DebugPopup->addAction(DebuggerUi->Tools->action(ActionId::actAddSelectedVariable));
    // Images of the run buttons.
    const std::pair<const char *, QStyle::StandardPixmap> images[] = {
        {ActionId::actContinue, QStyle::SP_MediaPlay},      {ActionId::actStop, QStyle::SP_MediaPause},
        {ActionId::actSingleStep, QStyle::SP_ArrowForward}, {ActionId::actStart, QStyle::SP_MediaSkipBackward},
        {ActionId::actReset, QStyle::SP_BrowserReload},
    };
    for (const auto &[id, image] : images)
        DebuggerUi->Tools->action(id)->setIcon(style()->standardIcon(image));
    // The tool bar carries the debugger's Stop debugging beside Debug.
    QAction *stop = DebuggerUi->Tools->action(ActionId::actStopDebugging);
    stop->setIcon(style()->standardIcon(QStyle::SP_MediaStop));
    MainToolBar->addAction(stop);
    if (QWidget *button = MainToolBar->widgetForAction(stop))
        button->setMinimumSize(65, 36);
}

void TProfilEditor::clearStoredVariableSettings()
{
    if (DebuggerUi)
        DebuggerUi->Variables->ClearStoredVariableSettings(*Options->Reg());
}

// A run has started: the panels stored as visible come back, the command tree
// goes for the run when set so.
void TProfilEditor::showDebugPanels()
{
    DockLayout->showStoredPanels();
    FTreeHiddenForRun = Options->GetBoolProp(QLatin1String(SettingsKey::HideCmdOnDebug)) && !CmdTreeForm->isHidden();
    if (FTreeHiddenForRun)
        CmdTreeForm->hide();
}

// A command tree hidden for the run comes back first, so that it is stored as
// shown; the layout of every panel is stored while the run's panels are still
// shown; then every panel but the command tree goes and the precompiled view
// may be used again.
void TProfilEditor::debugRunEnding()
{
    if (FTreeHiddenForRun) {
        FTreeHiddenForRun = false;
        CmdTreeForm->show();
        syncScriptCommandsAction();
    }
    DockLayout->writeLayout(true);
    for (QDockWidget *panel : DockLayout->DockingClients())
        if (panel != CmdTreeForm)
            panel->hide();
    action(ActionId::actViewCompiledSource)->setEnabled(true);
}

// Start debugging (Ctrl+F9): the precompiled view closed, the text saved and
// compiled here; the download and the run in the controller.
void TProfilEditor::actStartDebuggingExecute()
{
    if (Debugger->active())
        return;
    TWaitCursor waitCursor;
    QAction *viewCompiled = action(ActionId::actViewCompiledSource);
    if (viewCompiled->isChecked())
        actViewCompiledSourceExecute();
    viewCompiled->setEnabled(false);
    QApplication::processEvents();

    if (Modified()) {
        // "saving ..." stands only while the question is open; a run that does
        // not start puts the status text back.
        const QString status = fStateText;
        SetStateText(QStringLiteral("saving ..."));
        const auto answer = TUiPrompts::question(this, QMessageBox::Question, QStringLiteral("Confirm"),
                                                 QStringLiteral("File is not saved. Save?"),
                                                 QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        if (answer == QMessageBox::Cancel) {
            SetStateText(status);
            return;
        }
        if (answer != QMessageBox::Yes) {
            SetStateText(status);
            TUiPrompts::message(this, QMessageBox::Critical, appTitle(), QStringLiteral("Can not debug unsaved file!"));
            return;
        }
        SaveFile();
        if (Modified()) {
            SetStateText(QStringLiteral("File not saved."));
            TUiPrompts::message(this, QMessageBox::Critical, appTitle(), QStringLiteral("File not saved, exiting;"));
            return;
        }
    }

    if (!fCodeActual) {
        actCompileExecute();
        if (!fCodeActual || !FCompile || FCompile->errors() > 0) {
            Compiler->appendMessage(QStringLiteral("------- \r\nCannot debug script with error!"));
            return;
        }
        fCodeActual = true;
        Compiler->close();
    }
    // Compiling offered the precompiled view again; a run keeps it off until it ends.
    viewCompiled->setEnabled(false);

    TDebugBuild build;
    build.Debugtext = Debugtext;
    build.fCodeActual = fCodeActual;
    build.image = &EEROM;
    build.map = std::make_shared<TCompiledAddressMap>(FCompile);
    TextEditor->markerDeleteAll(0);
    Debugger->startDebugging(EditText, build);
    if (!Debugger->active()) {
        updateGutterMarkers();
        viewCompiled->setEnabled(fCodeActual);
    }
}

void TProfilEditor::setDebugging(bool active)
{
    FDebuggerActive = active;
    EditorCmds->setDebugging(active);
    CmdTreeForm->setDebugging(active);
}
