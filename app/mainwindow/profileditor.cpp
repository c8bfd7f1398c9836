/*
 * Builds the script editor's main window: the editor page, the menus and tool bar, the five status
 * panels, and the tool, help and debugger windows, with each action wired to its handler. The
 * constructor runs the create steps in a fixed order. The editor comes first because the helpers,
 * search and printing take TextEditor. Actions get their handlers before the menus list them. The
 * windows come after the menus because connectViewMenu finds the View menu by object name. Status
 * panel colours are worked out from the panel text. Activation work runs in FormActivate, queued
 * from event() and showEvent(). The destructor deletes a few owned objects in a set order before
 * Qt deletes the remaining children.
 */
#include "app/mainwindow/profileditor.h"

#include "app/common/constants.h"
#include "app/common/programfolder.h"
#include "app/common/windowfit.h"
#include "app/compile/compilerwindow.h"
#include "app/compile/editorcompiler.h"
#include "app/compile/livecheck.h"
#include "app/debugger/debugcontroller.h"
#include "app/debugger/debuggertools.h"
#include "app/debugger/debuggerui.h"
#include "app/debugger/debugview.h"
#include "app/debugger/gwstopwindow.h"
#include "app/debugger/terminal.h"
#include "app/editor/completionlist.h"
#include "app/editor/diagnosticmarks.h"
#include "app/editor/editorcommands.h"
#include "app/editor/editorkeys.h"
#include "app/editor/editorprinting.h"
#include "app/editor/editorsearch.h"
#include "app/editor/hintwindow.h"
#include "app/editor/scriptlexer.h"
#include "app/help/helpabout.h"
#include "app/help/helpviewer.h"
#include "app/language/cmdtreeform.h"
#include "app/language/dialogwindow.h"
#include "app/language/fileliste.h"
#include "app/language/profilparserwindow.h"
#include "app/mainwindow/docklayout.h"
#include "app/mainwindow/startuphintdialog.h"
#include "app/mainwindow/statusfensterwindow.h"
#include "app/mainwindow/statuspanel.h"
#include "app/mainwindow/typedtext.h"
#include "app/settings/baudratenrechner.h"
#include "app/settings/com.h"
#include "app/settings/options.h"
#include "app/settings/profiloptions.h"
#include "app/settings/serialoptions.h"
#include "foundation/conversions.h"
#include "pipeline/languagecontext.h"

#include <QAction>
#include <QCheckBox>
#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QSettings>
#include <QShortcut>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <Qsci/qsciscintilla.h>

// Errors of the parameter dialogs go to the stop window.
class TProfilEditor::TStopWindowErrors : public IDialogErrors {
public:
    // Keeps a plain pointer to the main window; the window owns this object through FDialogErrors,
    // so the pointer stays valid as long as the object exists.
    explicit TStopWindowErrors(TProfilEditor *window) : FWindow(window) {}
    void showError(const std::string &caption, const std::string &message) override
    {
        // Before DebuggerUi exists the error is dropped without a message; otherwise the Cp1252
        // caption and text are converted and shown in the stop window over the main window.
        if (FWindow->DebuggerUi)
            FWindow->DebuggerUi->StopWindow->execute(FWindow, Cp1252ToUnicode(caption), Cp1252ToUnicode(message));
    }

private:
    // Not owned; it only routes errors to the window's stop window.
    TProfilEditor *FWindow;
};

namespace {
// The message boxes the scanners and the precompiler ask for while they go on
// working, through the window's prompts, over the active window.
void ShowCoreMessage(const QObject &window, const std::string &text)
{
    // The prompts are the ones handed to the window in its constructor, so this works only after
    // TUiPrompts::handTo has run. Parenting to the active window puts the box over any dialog that
    // has focus, not always over the main window.
    TUiPrompts::of(&window).message(QApplication::activeWindow(),
                                    {QMessageBox::Information, QStringLiteral("Veltrix"), Cp1252ToUnicode(text)});
}

// Passes the precompiler's messages on to ShowCoreMessage; the main window owns it through
// FPrecompilerMessages.
class TPrecompilerMessages final : public IPrecompilerEvents {
public:
    // The window owns this object, so the reference never outlives its target.
    explicit TPrecompilerMessages(const QObject &window) : FWindow(window) {}
    void ShowMessage(const std::string &text) override { ShowCoreMessage(FWindow, text); }

private:
    const QObject &FWindow;
};
} // namespace

// The initializer list creates the action table, the recent-file list, the precompiler message
// adapter and the language context before the body runs, because the body hooks the context's
// scanners and precompiler to them.
TProfilEditor::TProfilEditor(IUiPrompts &prompts, const QStringList &arguments, QWidget *parent)
    : QMainWindow(parent), FActions(TActionOwner::MainWindow, this),
      FRecentFiles(*this),
      FPrecompilerMessages(std::make_unique<TPrecompilerMessages>(*this)),
      FCurrentContext(std::make_unique<TLanguageContext>())
{
    // This must come first: ShowCoreMessage and every TUiPrompts call in this window look the
    // prompts up through the window.
    TUiPrompts::handTo(*this, &prompts);
    setObjectName(QStringLiteral("ProfilEditor"));
    // A placeholder title; writeCaption later replaces it with the program name and a suffix.
    setWindowTitle(QStringLiteral("1"));
    setMinimumSize(600, 400);
    resize(1000, 700);
    // Panels can be stacked as tabs in one dock area; nested docking is not turned on.
    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowTabbedDocks);
    // The left dock area takes the bottom-left corner, so the command tree runs the full height
    // beside the bottom panels such as the terminal.
    setCorner(Qt::BottomLeftCorner, Qt::LeftDockWidgetArea);
    // Both scanners report unknown symbols as message boxes; the lambdas capture this, and the
    // scanners belong to FCurrentContext, which the window owns.
    FCurrentContext->PrimaryScanner().onUnknownSymbol = [this](const std::string &text) { ShowCoreMessage(*this, text); };
    FCurrentContext->RuleScanner().onUnknownSymbol = [this](const std::string &text) { ShowCoreMessage(*this, text); };
    // The precompiler gets a plain pointer; it and FPrecompilerMessages are both members of this
    // window.
    FCurrentContext->Precompiler().setEvents(FPrecompilerMessages.get());
    // "/A" must match exactly and in the same case. A file argument is recognised only by its last
    // three characters, compared case-insensitively, so "C:\x\Demo.OSS" is taken. When several
    // arguments match, the last one wins.
    for (const QString &a : arguments) {
        if (a == QLatin1String("/A"))
            FExtendedReport = true;
        else if (a.toLower().endsWith(QLatin1String("oss")) || a.toLower().endsWith(QLatin1String("ost")))
            FCommandLineFile = a;
    }

    // Each filter is a list of description|pattern pairs joined by "|". The last field is true
    // only for the two save descriptors, FileSavedialog and SaveCompiled.
    OpenDialogNew = {QStringLiteral("OpenDialogNew"), QStringLiteral("Open new file"),
                     QStringLiteral("Orvanto Script Source file (*.oss)|*.oss|All files|*.*"), {}, {}, {}, false};
    // A copy of the New descriptor that differs only in its name.
    OpenDialogNewExample = OpenDialogNew;
    OpenDialogNewExample.name = QStringLiteral("OpenDialogNewExample");
    OpenDialogRecent = {QStringLiteral("OpenDialogRecent"), QStringLiteral("Open recent"), {}, {}, {}, {}, false};
    FileSavedialog = {QStringLiteral("FileSavedialog"), QStringLiteral("Save File ..."),
                      QStringLiteral("Orvanto Script Source file (*.oss)|*.oss|Gateway Script (old)|*.gws"),
                      QStringLiteral("*.oss"), QStringLiteral("*.oss"), {}, true};
    SaveCompiled = {QStringLiteral("SaveCompiled"), QString(),
                    QStringLiteral("Orvanto compiled script file (*.ocs)|*.ocs"), QStringLiteral("*.ocs"),
                    QStringLiteral("*.ocs"), {}, true};

    // The start-up file is kept with the settings; the loader reads and writes it there.
    FCurrentContext->PD_Init().ProgramDir = UnicodeToCp1252(ProgramFolder());
    // Points at the member FStartupSetting, whose read and write are defined below; it lives as
    // long as the context does.
    FCurrentContext->PD_Init().Settings = &FStartupSetting;

    // The order matters. createActions needs the action table, and createMenus puts in place the
    // actions that createActions gave handlers. createWindows needs TextEditor, the menus and the
    // status panels.
    createEditor();
    createActions();
    createMenus();
    createStatusBar();
    createWindows();
    createPortPicker();
    createLiveCheck();
    // FirstActivation being true makes showEvent queue FormActivate on the first show.
    fCodeActual = false;
    FirstActivation = true;

    // The start-up hint comes once, 1.5 s after the window was created.
    StartupHintTimer = new QTimer(this);
    // Single-shot, so the hint comes at most once per window, 1500 ms after start() below.
    StartupHintTimer->setSingleShot(true);
    StartupHintTimer->setInterval(1500);
    connect(StartupHintTimer, &QTimer::timeout, this, &TProfilEditor::showStartupHint);
    StartupHintTimer->start();

    // A window-wide shortcut that is not listed in any menu; it opens or raises the terminal.
    auto *terminalKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_T), this);
    connect(terminalKey, &QShortcut::activated, this, &TProfilEditor::showTerminalWindow);

    // The program's keys win over the editor's own bindings (Ctrl+L, Ctrl+Del, Ctrl+A ...).
    QList<QKeySequence> keys;
    // This runs last so that it sees every action and shortcut created above, including
    // Ctrl+Alt+T. A key added after this point would still be taken by the editor's own binding.
    for (const QAction *act : findChildren<QAction *>())
        keys << act->shortcuts();
    for (const QShortcut *shortcut : findChildren<QShortcut *>())
        keys << shortcut->key();
    ReleaseEditorKeys(TextEditor, keys);
}

// The QSettings comes from the Options page, so this works only while Options exists; the
// destructor deletes it. The caller owns the returned object.
std::unique_ptr<QSettings> TProfilEditor::openSettings() const
{
    return Options->Reg();
}

// The deletions below run before QObject deletes the remaining children, which fixes their order.
// Each pointer is set to null after it is deleted.
TProfilEditor::~TProfilEditor()
{
    // The live check compiles against the context's language: it ends before the context goes.
    delete FLiveCheck;
    FLiveCheck = nullptr;
    // The debugger lets go of the port before the port owner's ports go.
    if (Debugger) {
        // The run stops first and only then is the port released, so the debugger does not keep
        // using a port that is being taken away.
        Debugger->stopDebugging();
        Debugger->usePort(nullptr);
    }
    delete DebugView;
    DebugView = nullptr;
    // Pages lent to the settings dialog and the About box go back to their owners first.
    delete Options;
    Options = nullptr;
    // The Serial Options page is the window's own.
    delete SerialOptions;
    SerialOptions = nullptr;
    // The editor's compiler lets go of the context's compiler.
    delete FCompile;
    FCompile = nullptr;
}

// A missing key gives nullopt, which is not the same as a stored empty name. The value is kept as
// Unicode and converted back to Cp1252 for the loader.
std::optional<std::string> TStartupFileSetting::read() const
{
    // A default-constructed QSettings uses the application's organisation and name, not
    // Options->Reg().
    const QSettings reg;
    if (!reg.contains(SettingsKey::StartupFile))
        return std::nullopt;
    return UnicodeToCp1252(reg.value(SettingsKey::StartupFile).toString());
}

void TStartupFileSetting::write(const std::string &fileName)
{
    // Stored as Unicode; read() converts it back.
    QSettings().setValue(SettingsKey::StartupFile, Cp1252ToUnicode(fileName));
}

QString TProfilEditor::appTitle() const
{
    // The fixed program name; writeCaption and the warning boxes use it.
    return QStringLiteral("Veltrix");
}

void TProfilEditor::createEditor()
{
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    // Only one page exists, so the tab bar is hidden; document mode drops the frame around it.
    PageControl->tabBar()->hide();
    PageControl->setDocumentMode(true);
    auto *panel1 = new QWidget;
    panel1->setObjectName(QStringLiteral("Editor"));
    TextEditor = new QsciScintilla(panel1);
    TextEditor->setObjectName(QStringLiteral("TextEditor"));
    // Text is held as UTF-8, and new lines are written as CR LF.
    TextEditor->setUtf8(true);
    TextEditor->setEolMode(QsciScintilla::EolWindows);
    QFont font(QStringLiteral("Courier New"), 10);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    TextEditor->setFont(font);
    TextEditor->setMarginsFont(font);
    TextEditor->setMarginType(0, QsciScintilla::NumberMargin);
    // The width is measured from the sample text, leaving room for five-digit line numbers.
    TextEditor->setMarginWidth(0, QStringLiteral("00000"));
    TextEditor->setMarginLineNumbers(0, true);
    // Margin 1 carries the glyph of lines with code.
    TextEditor->setMarginType(1, QsciScintilla::SymbolMargin);
    // Sensitivity makes clicks on this margin reach the editor's margin-click signal instead of
    // moving the caret.
    TextEditor->setMarginWidth(1, 14);
    TextEditor->setMarginSensitivity(1, true);
    TextEditor->setAutoIndent(true);
    TextEditor->setIndentationsUseTabs(false);
    TextEditor->setTabWidth(4);
    TextEditor->setBackspaceUnindents(true);
    TextEditor->setCaretLineVisible(false);
    // The diagnostic marks attach to the editor; the Next and Previous message actions step
    // through them.
    FMarks = new TDiagnosticMarks(TextEditor, this);
    // The lexer gets the same font as the editor, so highlighted text keeps the fixed pitch.
    Lexer = new TScriptLexer(TextEditor);
    Lexer->setEditorFont(font);
    TextEditor->setLexer(Lexer);
    TextEditor->setContextMenuPolicy(Qt::CustomContextMenu);
    // File drops on the editor are handled in eventFilter below.
    TextEditor->viewport()->installEventFilter(this);
    // The caret panel shows both the caret position and the modified mark, so both signals refresh
    // it.
    connect(TextEditor, &QsciScintilla::cursorPositionChanged, this, [this] { updateCaretPanel(); });
    connect(TextEditor, &QsciScintilla::modificationChanged, this, [this] { updateCaretPanel(); });
    connect(TextEditor, &QsciScintilla::textChanged, this, &TProfilEditor::textChanged);
    connect(TextEditor, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        // The debug menu is used only while the editor is read-only and debugging is active;
        // otherwise the editing menu is used. Both menus stay null until createMenus has run.
        QMenu *menu = TextEditor->isReadOnly() && FDebuggerActive ? DebugPopup : TextEditPopup;
        if (menu)
            menu->exec(TextEditor->mapToGlobal(pos));
    });
    // No margins, so the editor fills the whole page.
    auto *layout = new QVBoxLayout(panel1);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(TextEditor);
    PageControl->addTab(panel1, QStringLiteral("Editor"));
    setCentralWidget(PageControl);
}

// The actions come from the action table; here they get their handlers.
void TProfilEditor::createActions()
{
    // Connects the triggered signal of the table action with this id; the handlers ignore the
    // checked argument.
    auto on = [this](const char *id, auto handler) { connect(action(id), &QAction::triggered, this, handler); };
    on(ActionId::actFileNew, [this] { actFileNewExecute(); });
    on(ActionId::actNewFromTemplate, [this] { actNewFromTemplateExecute(); });
    on(ActionId::actFileNewFormExample, [this] { actFileNewFormExampleExecute(); });
    on(ActionId::actFileOpen, [this] { actFileOpenExecute(); });
    on(ActionId::actFileSave, [this] { actFileSaveExecute(); });
    on(ActionId::actFileSaveAs, [this] { actFileSaveAsExecute(); });
    on(ActionId::actfileSaveCompiled, [this] { actfileSaveCompiledExecute(); });
    // Closing goes through the window's normal close handling instead of ending the program
    // directly.
    on(ActionId::actFileExit, [this] { close(); });
    on(ActionId::actUndo, [this] { TextEditor->undo(); });
    on(ActionId::actRedo, [this] { TextEditor->redo(); });
    on(ActionId::actCut, [this] { TextEditor->cut(); });
    on(ActionId::actCopy, [this] { TextEditor->copy(); });
    on(ActionId::actPaste, [this] { TextEditor->paste(); });
    on(ActionId::actDelete, [this] { TextEditor->removeSelectedText(); });
    // selectAll(true) selects the whole text.
    on(ActionId::actMarkAll, [this] { TextEditor->selectAll(true); });
    on(ActionId::actSettings, [this] { actSettingsExecute(); });
    on(ActionId::actCompile, [this] { actCompileExecute(); });
    // Moves the caret to the next compiler message mark.
    on(ActionId::actNextMessage, [this] { FMarks->gotoNext(); });
    on(ActionId::actPreviousMessage, [this] { FMarks->gotoPrevious(); });
    on(ActionId::actViewCompiledSource, [this] { actViewCompiledSourceExecute(); });
    on(ActionId::actCompiledCode, [this] { actCompiledCodeExecute(); });
}

// The menu bar in its order, the tool bar and the editor's two context menus.
void TProfilEditor::createMenus()
{
    createFileMenu();
    createEditMenu();
    createProjectMenus();
    createViewMenu();
    createToolsAndHelpMenus();
    createToolBar();
    createPopupMenus();
    // Every action works by its short-cut even without a menu entry.
    QMainWindow::addActions(FActions.actions());
}

void TProfilEditor::createFileMenu()
{
    using namespace ActionId;
    auto a = [this](const char *id) { return action(id); };
    QMenu *file = menuBar()->addMenu(QStringLiteral("&File"));
    file->addAction(a(actFileNew));
    // A second menu entry with its own Ctrl+Shift+N shortcut that fires the table action. Its text
    // is copied only once, when the entry is made.
    QAction *example = file->addAction(a(actFileNewFormExample)->text());
    example->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N));
    connect(example, &QAction::triggered, a(actFileNewFormExample), &QAction::trigger);
    file->addAction(a(actNewFromTemplate));
    file->addAction(a(actFileOpen));
    // Filled each time it opens, so it shows the current recent-file list.
    RecentMenu = file->addMenu(QStringLiteral("Open &recent"));
    RecentMenu->setObjectName(QLatin1String(MenuId::OpenRecentMenu));
    connect(RecentMenu, &QMenu::aboutToShow, this, &TProfilEditor::fillRecentMenu);
    // Available exactly when Open is (not while debugging or in the precompiled view).
    connect(a(actFileOpen), &QAction::enabledChanged, RecentMenu->menuAction(), &QAction::setEnabled);
    // Save and Save as are the table actions themselves, so their enabled state shows in the menu
    // directly.
    file->addAction(a(actFileSave));
    file->addAction(a(actFileSaveAs));
    // A separate entry that fires the table action and follows its enabled state through
    // enabledChanged.
    QAction *saveCompiled = file->addAction(QStringLiteral("Save compiled file "));
    connect(saveCompiled, &QAction::triggered, a(actfileSaveCompiled), &QAction::trigger);
    connect(a(actfileSaveCompiled), &QAction::enabledChanged, saveCompiled, &QAction::setEnabled);
    file->addSeparator();
    file->addAction(a(actPrint));
    file->addAction(a(actPrinterOptions));
    file->addAction(a(actFileExit));
}

void TProfilEditor::createEditMenu()
{
    using namespace ActionId;
    auto a = [this](const char *id) { return action(id); };
    QMenu *edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    edit->setObjectName(QStringLiteral("EditMenu"));
    edit->addAction(a(actUndo));
    edit->addAction(a(actRedo));
    edit->addSeparator();
    // The editing commands in menu order; Goto line sits with them.
    for (const char *n : {actCut, actCopy, actPaste, actDelete, actMarkAll, actGotoLine})
        edit->addAction(a(n));
    edit->addSeparator();
    for (const char *n : {actSearch, actSearchNext, actSearchPrev, actSearchReplace})
        edit->addAction(a(n));
}

// Options, Project and Run/Debug.
void TProfilEditor::createProjectMenus()
{
    using namespace ActionId;
    auto a = [this](const char *id) { return action(id); };
    OptionsMenu = menuBar()->addMenu(QStringLiteral("&Options"));
    OptionsMenu->addAction(a(actSettings));
    QMenu *project = menuBar()->addMenu(QStringLiteral("&Project"));
    project->addAction(a(actCompile));
    project->addAction(a(actNextMessage));
    project->addAction(a(actPreviousMessage));
    QMenu *run = menuBar()->addMenu(QStringLiteral("Run/Debug"));
    run->setObjectName(QLatin1String(MenuId::RunDebugMenu));
    run->addAction(a(actStartDebugging));
    run->addSeparator();
    run->addAction(a(actToggleBreak));
    run->addAction(a(actSetProgramCounter));
}

// The panels' entries are connected once the panels exist (connectViewMenu).
void TProfilEditor::createViewMenu()
{
    using namespace ActionId;
    auto a = [this](const char *id) { return action(id); };
    // The menu's title is the text of the actionCheckControlVisibility action.
    QMenu *view = menuBar()->addMenu(a(actionCheckControlVisibility)->text());
    view->setObjectName(QLatin1String(MenuId::ViewMenu));
    // These three entries are plain checkable actions with object names; connectViewMenu finds
    // them by those names and ties them to the view actions.
    QAction *errors = view->addAction(QStringLiteral("Error list "));
    errors->setObjectName(QLatin1String(MenuId::ViewErrorList));
    errors->setCheckable(true);
    QAction *tree = view->addAction(QStringLiteral("&Script commands tree"));
    tree->setObjectName(QLatin1String(MenuId::ViewScriptCommands));
    tree->setCheckable(true);
    // connectViewMenu later copies the action's check state over this starting value.
    tree->setChecked(true);
    QAction *terminal = view->addAction(QStringLiteral("&Terminal window "));
    terminal->setObjectName(QLatin1String(MenuId::ViewTerminal));
    terminal->setCheckable(true);
    view->addAction(a(actViewToolbar));
    view->addAction(a(actViewCompiledSource));
    view->addSeparator();
    // addDebugPanelEntries inserts its entries before the Toolbar entry, so they land between
    // Terminal window and Toolbar.
    view->addAction(a(actDockDebugPanels));
}

void TProfilEditor::createToolsAndHelpMenus()
{
    using namespace ActionId;
    auto a = [this](const char *id) { return action(id); };
    QMenu *tools = menuBar()->addMenu(QStringLiteral("&Tools"));
    QAction *baud = tools->addAction(QStringLiteral("&Baudrate calculator"));
    // The pointer is read when the entry is triggered, after createToolWindows has set it.
    connect(baud, &QAction::triggered, this, [this] {
        Baudratenrechner->show();
        Baudratenrechner->raise();
    });
    QMenu *help = menuBar()->addMenu(QStringLiteral("&Help"));
    QAction *started = help->addAction(QStringLiteral("Getting started ... "));
    connect(started, &QAction::triggered, a(actGettingStarted), &QAction::trigger);
    help->addAction(a(actHelp));
    QAction *cmdHelp = help->addAction(QStringLiteral("Help for command "));
    connect(cmdHelp, &QAction::triggered, a(actContextSensitiveHelp), &QAction::trigger);
    QAction *about = help->addAction(QStringLiteral("About"));
    connect(about, &QAction::triggered, this, [this] {
        HelpAbout->show();
        HelpAbout->raise();
    });
}

void TProfilEditor::createToolBar()
{
    using namespace ActionId;
    auto a = [this](const char *id) { return action(id); };
    // Fixed in place, so the dock layout can reckon with its height below the title bar.
    MainToolBar = addToolBar(QStringLiteral("Toolbar"));
    MainToolBar->setObjectName(QStringLiteral("ToolBar1"));
    MainToolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    MainToolBar->setMovable(false);
    // The tool bar's images come from the style (the image list's order is not used here).
    const std::pair<const char *, QStyle::StandardPixmap> buttons[] = {
        {actFileNew, QStyle::SP_FileIcon},          {actFileOpen, QStyle::SP_DialogOpenButton},
        {actFileSave, QStyle::SP_DialogSaveButton}, {actCompile, QStyle::SP_BrowserReload},
        {actStartDebugging, QStyle::SP_MediaPlay},
    };
    // Each action gets the style's standard icon and then joins the tool bar, so menu entries for
    // these actions show the same icon.
    for (const auto &[n, icon] : buttons) {
        a(n)->setIcon(style()->standardIcon(icon));
        MainToolBar->addAction(a(n));
    }
    // With the text under the icon, this minimum gives the five buttons a shared size.
    for (QAction *act : MainToolBar->actions()) {
        if (QWidget *button = MainToolBar->widgetForAction(act))
            button->setMinimumSize(65, 36);
    }
}

// The editor's context menu while editing and while debugging.
void TProfilEditor::createPopupMenus()
{
    using namespace ActionId;
    auto a = [this](const char *id) { return action(id); };
    // Both menus are children of the window; the editor's context-menu handler picks between them.
    TextEditPopup = new QMenu(this);
    TextEditPopup->setObjectName(QStringLiteral("TextEditPopup"));
    for (const char *n : {actCut, actCopy, actPaste, actDelete, actMarkAll, actGotoLine, actSearch, actSearchNext,
                          actSearchPrev, actSearchReplace, actViewCompiledSource, actContextSensitiveHelp})
        TextEditPopup->addAction(a(n));
    DebugPopup = new QMenu(this);
    DebugPopup->setObjectName(QStringLiteral("DebugPopup"));
    // While debugging, the menu offers only navigation, help and breakpoint commands, not editing
    // ones.
    for (const char *n : {actGotoLine, actSearch, actSearchNext, actSearchPrev, actContextSensitiveHelp, actToggleBreak,
                          actSetProgramCounter})
        DebugPopup->addAction(a(n));
}

// Five panels: status text (owner-drawn), caret, version, port, code / return code (owner-drawn).
void TProfilEditor::createStatusBar()
{
    // The size grip is off and the height stays between 19 and 24 pixels.
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setSizeGripEnabled(false);
    // A width of 0 means no minimum. Panel 4 gets stretch 1, so it takes all the space the others
    // leave.
    const int widths[5] = {300, 0, 0, 55, 50};
    for (int i = 0; i < 5; ++i) {
        FPanels[i] = new TStatusPanel(bar);
        FPanels[i]->setObjectName(QStringLiteral("Panel%1").arg(i));
        if (widths[i] > 0)
            FPanels[i]->setMinimumWidth(widths[i]);
        bar->addWidget(FPanels[i], i == 4 ? 1 : 0);
        // A double click on any panel shows the extended version text.
        connect(FPanels[i], &TStatusPanel::doubleClicked, this, [this] {
            TUiPrompts::message(this, QMessageBox::Information, QStringLiteral("Extended Versionsinformation"),
                                Cp1252ToUnicode(GetVersionComments()));
        });
    }
    // Panel 0 gets a fixed width, not just a minimum, so long status texts do not move the other
    // panels.
    FPanels[0]->setFixedWidth(300);
    // Panel 3 shows the port; it starts as "offline".
    FPanels[3]->setText(QStringLiteral("offline"));
    bar->setMinimumHeight(19);
    bar->setMaximumHeight(24);
    // The caret panel exists now, so it can show its first value.
    updateCaretPanel();
}

// The windows the main window owns, wired to it and to each other.
void TProfilEditor::createWindows()
{
    // createToolWindows must come first because the later steps connect to Compiler, Options and
    // the other windows. connectViewMenu needs DockLayout from createEditorHelpers and the
    // debugger's panels and controller.
    createToolWindows();
    connectCompileWindow();
    createEditorHelpers();
    createDebugger();
    connectViewMenu();
    connectRestartHint();
    connectWindowActions();
}

// The settings pages, dialogs and tool windows.
void TProfilEditor::createToolWindows()
{
    // The profile options page starts hidden and works on the editor and lexer made in
    // createEditor.
    ProfilOptions = new TProfilOptions(this);
    ProfilOptions->hide();
    ProfilOptions->setEditor(TextEditor, Lexer);
    Baudratenrechner = new TBaudratenrechner(this);
    HintWindow = new THintWindow(this);
    // The hint window is tied to the editor's viewport through closeOnLeaving.
    HintWindow->closeOnLeaving(TextEditor->viewport());
    Compiler = new TCompilerWindow(this);
    Options = new TOptions(this);
    COM = new TCOM(this);
    SerialOptions = new TSerialOptions(this);
    SerialOptions->hide();
    ProfilParser = new TProfilParserWindow(this);
    FileListe = new TFileListe(this);
    FileListe->hide();
    Terminal = new TTerminal(this);
    // The terminal starts docked at the bottom but hidden; showTerminalWindow floats it when it is
    // opened.
    addDockWidget(Qt::BottomDockWidgetArea, Terminal);
    Terminal->hide();
    StartupHint = new TStartupHintDialog(this);
    StatusFenster = new TStatusFensterWindow(this);
    HelpAbout = new THelpAbout(this);
}

// The Compile window's requests: the precompiled view and the jump to a message's line.
void TProfilEditor::connectCompileWindow()
{
    // A plain trigger, so this toggles the precompiled view.
    connect(Compiler, &TCompilerWindow::viewCompiledSourceRequested, this,
            [this] { action(ActionId::actViewCompiledSource)->trigger(); });
    connect(Compiler, &TCompilerWindow::showCompiledSourceRequested, this, [this] {
        QAction *view = action(ActionId::actViewCompiledSource);
        // Fires only when the view is enabled and not yet shown, so this request never turns the
        // view off.
        if (view->isEnabled() && !view->isChecked())
            view->trigger();
    });
    // The message's line gets the caret and its colour, out from under the Compile window.
    connect(Compiler, &TCompilerWindow::gotoLineRequested, this, [this](int line, int column) {
        raise();
        activateWindow();
        // The debug view shows the precompiled text below its "Initialization" row.
        const int row = qMax(0, DebugView ? DebugView->rowOfShownLine(line) : line - 1);
        TextEditor->setCursorPosition(row, qMax(0, column - 1));
        // Scrolls so that the row is not hidden under the Compile window.
        showRowBeside(row, Compiler);
        updateLineColors();
    });
}

// The command tree, command insertion, completion, help, parameter dialogs, search, printing and layout.
void TProfilEditor::createEditorHelpers()
{
    // The command tree is built from the context's language and docked at the left.
    CmdTreeForm = new TCmdTreeForm(FCurrentContext->Language(), this);
    addDockWidget(Qt::LeftDockWidgetArea, CmdTreeForm);
    EditorCmds = new TEditorCommands(*FCurrentContext, TextEditor, this);
    connect(EditorCmds, &TEditorCommands::stateText, this, &TProfilEditor::SetStateText);
    connect(EditorCmds, &TEditorCommands::hintCloseRequested, this, [this] {
        if (HintWindow->isVisible())
            HintWindow->close();
    });
    // The debug view answers the double click with the variable's value itself.
    connect(CmdTreeForm, &TCmdTreeForm::commandActivated, EditorCmds, &TEditorCommands::insertItem);
    Completion = new TCompletionList(FCurrentContext->Language(), TextEditor, this);
    HelpViewer = new THelpViewer(this);
    DialogWindow = new TDialogWindow(this);
    connect(DialogWindow, &TDialogWindow::helpRequested, HelpViewer, &THelpViewer::showTopic);
    // Owned by the window; the parameter dialogs report errors through it to the stop window.
    FDialogErrors = std::make_unique<TStopWindowErrors>(this);
    EditorCmds->setDialogHost({DialogWindow, FDialogErrors.get()});
    Search = new TEditorSearch(TextEditor, this, this);
    connect(Search, &TEditorSearch::stateText, this, &TProfilEditor::SetStateText);
    Search->setActions(action(ActionId::actSearchNext), action(ActionId::actSearchPrev), action(ActionId::actSearchReplace));
    Printing = new TEditorPrinting(FCurrentContext->KeywordList(), TextEditor, this, this);
    // The window itself is passed as the settings source.
    DockLayout = new TDockLayout(this, *this, this);
    // A failed store of the window bounds becomes a warning box with the program title.
    connect(DockLayout, &TDockLayout::storeFailed, this, [this](const QString &text) {
        TUiPrompts::message(this, QMessageBox::Warning, appTitle(), text);
    });
}

// "Automatic type handling" selects the profile set, so a change on the page takes effect at the next start.
void TProfilEditor::connectRestartHint()
{
    // The hint is shown over the Options page. When checked it uses hmRestartRequiredx, otherwise
    // hmRestartRequired.
    connect(Compiler, &TCompilerWindow::newMathChanged, this, [this](bool checked) {
        DebuggerUi->StopWindow->executeOverDialog(
            Options, checked ? THintMessages::hmRestartRequiredx : THintMessages::hmRestartRequired);
    });
}

// The actions that the windows carry out.
void TProfilEditor::connectWindowActions()
{
    auto on = [this](const char *id, auto handler) { connect(action(id), &QAction::triggered, this, handler); };
    on(ActionId::actSearch, [this] { Search->ShowSearchReplaceDialog(false); });
    on(ActionId::actSearchReplace, [this] { Search->ShowSearchReplaceDialog(true); });
    on(ActionId::actSearchNext, [this] { Search->actSearchNextExecute(); });
    on(ActionId::actSearchPrev, [this] { Search->actSearchPrevExecute(); });
    on(ActionId::actGotoLine, [this] { Search->actGotoLineExecute(this); });
    // The print job takes the window title and the current file name.
    on(ActionId::actPrint, [this] { Printing->actPrintExecute(windowTitle(), sFileName); });
    on(ActionId::actPrinterOptions, [this] { Printing->actPrinterOptionsExecute(); });
    on(ActionId::actHelp, [this] {
        // The help file path is read from Options each time, so a changed setting applies on the
        // next use.
        HelpViewer->setHelpFile(Options->GetProp(QLatin1String(SettingsKey::HelpfilePathname)));
        HelpViewer->showContents();
    });
    on(ActionId::actGettingStarted, [this] {
        HelpViewer->setHelpFile(Options->GetProp(QLatin1String(SettingsKey::HelpfilePathname)));
        HelpViewer->showGettingStarted();
    });
    on(ActionId::actContextSensitiveHelp, [this] {
        HelpViewer->setHelpFile(Options->GetProp(QLatin1String(SettingsKey::HelpfilePathname)));
        // The topic depends on whether the editor has focus; otherwise the command tree's
        // selection is used.
        HelpViewer->showTopic(EditorCmds->contextHelpURL(TextEditor->hasFocus(), CmdTreeForm));
    });
    // The checked state is passed on, and the dock layout shows or hides the tree from it.
    on(ActionId::actScriptCommands, [this](bool checked) { DockLayout->actScriptCommandsExecute(checked); });
    on(ActionId::actErrorList, [this] { DockLayout->actErrorListExecute(); });
    on(ActionId::actTerminal, [this] { DockLayout->actTerminalExecute(); });
    on(ActionId::actViewToolbar, [this] { DockLayout->actViewToolbarExecute(); });
    // Runs the dock layout's debug-panel arrangement.
    on(ActionId::actDockDebugPanels, [this] { DockLayout->dockDebugPanels(); });
    on(ActionId::actStartDebugging, [this] { actStartDebuggingExecute(); });
    on(ActionId::actToggleBreak, [this] { DebugView->actToggleBreakExecute(); });
    on(ActionId::actSetProgramCounter, [this] { DebugView->actSetProgramCounterExecute(); });
}

// The View menu's entries stand for the view actions and follow their check marks.
void TProfilEditor::connectViewMenu()
{
    // If the View menu is not found, nothing is wired.
    QMenu *view = findChild<QMenu *>(QLatin1String(MenuId::ViewMenu));
    if (!view)
        return;
    // The check marks are brought up to date just before the menu opens.
    connect(view, &QMenu::aboutToShow, DockLayout, &TDockLayout::CheckControlVisibility);
    const std::pair<const char *, const char *> entries[] = {{MenuId::ViewErrorList, ActionId::actErrorList},
                                                             {MenuId::ViewScriptCommands, ActionId::actScriptCommands},
                                                             {MenuId::ViewTerminal, ActionId::actTerminal}};
    // Example: clicking the Terminal entry flips the entry and then triggers actTerminal. When the
    // action toggles, its toggled signal sets the entry to the action's new state. setChecked does
    // not emit triggered, so this does not loop.
    for (const auto &[entry, id] : entries) {
        QAction *item = view->findChild<QAction *>(QLatin1String(entry));
        QAction *act = action(id);
        if (!item || !act)
            continue;
        // Starts out matching the action, replacing the starting value set in createViewMenu.
        item->setChecked(act->isChecked());
        connect(act, &QAction::toggled, item, &QAction::setChecked);
        connect(item, &QAction::triggered, act, [act] { act->trigger(); });
    }
    addDebugPanelEntries(view);
}

// Every panel of the debugger has a View entry beside its tool button, so
// that a hidden tool bar changes looks, not abilities. The entries run the
// buttons' commands, are checked while their panel is shown and work while a
// debugging run is active, when the buttons do.
void TProfilEditor::addDebugPanelEntries(QMenu *view)
{
    // Each debugger panel with its menu object name and the id of its tool-bar command.
    const struct {
        const char *name;
        const char *id;
        QDockWidget *panel;
    } entries[] = {
        {MenuId::ViewVariables, ActionId::actVariables, DebuggerUi->VariableDock},
        {MenuId::ViewBreakpoints, ActionId::actBreakpoints, DebuggerUi->BreakpointsDock},
        {MenuId::ViewBusData, ActionId::actBusData, DebuggerUi->BusDataDock},
        {MenuId::ViewDeviceInfo, ActionId::actShowDeviceInfo, DebuggerUi->DeviceDock},
        {MenuId::ViewLabels, ActionId::actShowLabels, DebuggerUi->LabelsDock},
    };
    // Every new entry goes before the Toolbar entry, with a separator above and below the group.
    QAction *before = action(ActionId::actViewToolbar);
    view->insertSeparator(before);
    for (const auto &entry : entries) {
        QAction *command = DebuggerUi->Tools->action(entry.id);
        // The text is copied from the debugger tool command once, when the entry is made.
        auto *item = new QAction(command->text(), view);
        item->setObjectName(QLatin1String(entry.name));
        item->setCheckable(true);
        // Starts disabled; the stateChanged connection below enables it while Debugger reports
        // active.
        item->setEnabled(false);
        view->insertAction(before, item);
        QDockWidget *panel = entry.panel;
        // Uses isHidden rather than the visibility argument, so a panel tabbed behind another one
        // still counts as shown.
        const auto mark = [item, panel] { item->setChecked(!panel->isHidden()); };
        // The panel's state is read again after the command runs, so the check mark follows the
        // result.
        connect(item, &QAction::triggered, command, [command, mark] {
            command->trigger();
            mark();
        });
        connect(panel, &QDockWidget::visibilityChanged, item, mark);
        connect(view, &QMenu::aboutToShow, item, mark);
        // Connected with the entry as context, so the connection ends when the entry is destroyed.
        connect(Debugger, &TDebugController::stateChanged, item, [this, item] { item->setEnabled(Debugger->active()); });
    }
    view->insertSeparator(before);
}

// Green for the debug-mode start, red for the listed failures or any text that starts with
// "Error", and the normal button face for anything else.
QColor TProfilEditor::panel0Color(const QString &text)
{
    if (text == QLatin1String("Device started in debug mode ..."))
        return QColor(0, 255, 0);
    if (text == QLatin1String("Binary download (write to device) was not successful!") ||
        text == QLatin1String("Binary upload (read from device) was not successful!") ||
        text == QLatin1String("Device started in config mode! ") || text.startsWith(QLatin1String("Error")))
        return QColor(255, 0, 0);
    return QApplication::palette().color(QPalette::Button);
}

// "Return code ..": the last two characters as hexadecimal: 1-15 orange, 16 and more red, 0 black.
QColor TProfilEditor::panel4FontColor(const QString &text)
{
    // Example: "Return code 0A" takes "0A", which is 10, so the text is orange. "Return code 1F"
    // is 31, so red. "Return code 00", or two characters that are not hex, gives black.
    if (!text.startsWith(QLatin1String("Return code")))
        return QApplication::palette().color(QPalette::ButtonText);
    bool ok = false;
    const int n = text.right(2).toInt(&ok, 16);
    if (!ok || n == 0)
        return QColor(Qt::black);
    return n < 16 ? QColor(255, 128, 0) : QColor(255, 0, 0);
}

void TProfilEditor::updateStatusColors()
{
    // Panel 4 keeps the normal background and only its text colour changes.
    const QColor face = QApplication::palette().color(QPalette::Button);
    FPanels[0]->setColors(panel0Color(fStateText), QApplication::palette().color(QPalette::ButtonText));
    FPanels[4]->setColors(face, panel4FontColor(FPanels[4]->text()));
}

void TProfilEditor::setPanelText(int index, const QString &text)
{
    // Any panel text change recolours both coloured panels, since panel 4's colour depends on its
    // text.
    FPanels[index]->setText(text);
    updateStatusColors();
}

// Stores the text, shows it in panel 0 at once and logs it in the profile parser window.
void TProfilEditor::SetStateText(const QString &value)
{
    // A repeated text returns early, so it is neither repainted nor logged again.
    if (value == fStateText)
        return;
    fStateText = value;
    FPanels[0]->setText(value);
    updateStatusColors();
    // repaint paints at once, unlike update, so the text shows even before control returns to the
    // event loop.
    FPanels[0]->repaint();
    // A text too wide for the 300-pixel panel is also set as the status bar's tooltip.
    if (FPanels[0]->fontMetrics().horizontalAdvance(value) > FPanels[0]->width())
        statusBar()->setToolTip(value);
    if (ProfilParser)
        ProfilParser->log(value);
}

void TProfilEditor::updateCaretPanel()
{
    // Returns early for calls that come before createStatusBar has made the panels, such as editor
    // signals during construction.
    if (!FPanels[1] || !TextEditor)
        return;
    int row = 0, col = 0;
    TextEditor->getCursorPosition(&row, &col);
    // The debug view maps rows to shown lines; otherwise the line is the row plus one.
    const int line = DebugView ? DebugView->shownLineOfRow(row) : row + 1;
    // Example: row 4, column index 0, modified gives "  5:  1 *".
    FPanels[1]->setText(QString::fromStdString(
        Format("%3d:%3d %s", line, col + 1, Modified() ? "*" : " ")));
}

bool TProfilEditor::Modified() const
{
    // True if either flag is set, so SetModified(true) marks the text modified without any edit.
    return FForcedModified || TextEditor->isModified();
}

// The editor only knows "unmodified" as a saved state; "modified" without a
// change is kept here.
void TProfilEditor::SetModified(bool modified)
{
    // Clearing also clears the editor's own flag, while setting leaves the editor's flag alone.
    FForcedModified = modified;
    if (!modified)
        TextEditor->setModified(false);
    updateCaretPanel();
}

void TProfilEditor::writeCaption(const QString &suffix)
{
    // Example: the suffix "demo.oss" gives "Veltrix - demo.oss".
    setWindowTitle(appTitle() + QStringLiteral(" - ") + suffix);
}

bool TProfilEditor::event(QEvent *e)
{
    // Queued, so FormActivate runs after the activation event has been handled; this happens on
    // every activation.
    if (e->type() == QEvent::WindowActivate)
        QMetaObject::invokeMethod(this, &TProfilEditor::FormActivate, Qt::QueuedConnection);
    return QMainWindow::event(e);
}

void TProfilEditor::showEvent(QShowEvent *e)
{
    QMainWindow::showEvent(e);
    // The first show also queues FormActivate.
    if (FirstActivation)
        QMetaObject::invokeMethod(this, &TProfilEditor::FormActivate, Qt::QueuedConnection);
}

// Files dropped on the editor open there; dragged text keeps the editor's own handling.
bool TProfilEditor::eventFilter(QObject *watched, QEvent *e)
{
    // Only events of the editor's viewport are looked at; all others go to the default handling.
    if (watched == TextEditor->viewport()) {
        if (e->type() == QEvent::DragEnter || e->type() == QEvent::DragMove) {
            auto *drag = static_cast<QDragMoveEvent *>(e);
            // Only drags that carry URLs are taken here; text drags fall through to the editor.
            if (drag->mimeData()->hasUrls()) {
                drag->acceptProposedAction();
                // Returning true keeps the editor from handling the drag itself.
                return true;
            }
        } else if (e->type() == QEvent::Drop) {
            auto *drop = static_cast<QDropEvent *>(e);
            if (drop->mimeData()->hasUrls()) {
                QStringList paths;
                // toLocalFile gives an empty string for a URL that is not a local file, and that
                // string is passed on as it is.
                for (const QUrl &url : drop->mimeData()->urls())
                    paths << url.toLocalFile();
                drop->acceptProposedAction();
                dropFiles(paths);
                return true;
            }
        }
    }
    return QMainWindow::eventFilter(watched, e);
}

void TProfilEditor::showTerminalWindow()
{
    // An already visible terminal keeps its place and is only raised.
    if (Terminal->isVisible()) {
        Terminal->show();
        Terminal->raise();
        return;
    }
    // A hidden terminal is floated at 250 by 300 and placed by NewWindowPlace each time it is
    // opened, so its earlier position is not kept.
    Terminal->setFloating(true);
    const QSize size(250, 300);
    Terminal->setGeometry(QRect(NewWindowPlace(this, size, true), size));
    Terminal->show();
    Terminal->raise();
}
