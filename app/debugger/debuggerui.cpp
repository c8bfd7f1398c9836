/*
 * Builds the debugger's windows and wires them to the debug controller. The constructor creates
 * the tool bar panel and the modal and dockable windows under the main window, or under a private
 * owner widget when there is none. It wraps the six panels in hidden dock widgets, then connects
 * the tool actions to the debugger and the controller's signals to the windows. Settings and the
 * caret word come through a host interface, which falls back to a stand-alone host when none is
 * set. runStarting and runEnding read and store the window settings and show or hide the tool bar
 * and panels around each run.
 */
#include "app/debugger/debuggerui.h"

#include "app/common/constants.h"
#include "app/common/uiprompts.h"
#include "app/debugger/breakpointswindow.h"
#include "app/debugger/dbgvareditor.h"
#include "app/debugger/debugcontroller.h"
#include "app/debugger/debugerrorwindow.h"
#include "app/debugger/debuggertools.h"
#include "app/debugger/debugplus.h"
#include "app/debugger/debugview.h"
#include "app/debugger/deviceinfoswindow.h"
#include "app/debugger/fieldbusdatawindow.h"
#include "app/debugger/gwstopwindow.h"
#include "app/debugger/labelswindow.h"
#include "app/debugger/progress.h"
#include "app/debugger/restartwarning.h"
#include "app/debugger/variablewindow.h"
#include "language/language.h"

#include <QAction>
#include <QDockWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QToolBar>
#include <QToolButton>

namespace {

// Without an IDE around the windows: of the settings only "Toolbars" is on,
// the store is the application's, there is no word at the caret.
class TStandAloneHost final : public IDebuggerHost {
public:
    // Only "Toolbars" answers true, so a stand-alone run start shows the tool bar while extended
    // hints, captions and the list-style indicator stay off.
    bool boolSetting(const QString &name) const override { return name == QLatin1String(SettingsKey::Toolbars); }
    // A default-constructed QSettings uses the application's organisation and name; each call
    // makes a new store, freed by the caller's unique_ptr.
    std::unique_ptr<QSettings> registry() const override { return std::make_unique<QSettings>(); }
    QString wordAtCaret() const override { return {}; }
};

} // namespace

TDebuggerUi::TDebuggerUi(TDebugController &controller, QMainWindow *mainWindow, QObject *parent)
    : QObject(parent), FController(controller), FDefaultHost(std::make_unique<TStandAloneHost>()),
      FHost(FDefaultHost.get()), FMainWindow(mainWindow)
{
    // Without a main window, a parentless widget owns the windows; the destructor deletes it, and
    // its children go with it.
    if (!FMainWindow)
        FOwner = new QWidget;
    QWidget *owner = FMainWindow ? static_cast<QWidget *>(FMainWindow) : FOwner;
    controller.setMainWindow(owner);

    // The tool panel sits in a fixed tool bar that stays hidden until runStarting shows it, and
    // adds it to the main window when the Toolbars setting is on.
    Tools = new TDebuggerTools(controller, owner);
    ToolBarHost = new QToolBar(QStringLiteral("Debugger"), owner);
    ToolBarHost->setObjectName(QStringLiteral("DebugToolBarHost"));
    ToolBarHost->setMovable(false);
    ToolBarHost->addWidget(Tools);
    ToolBarHost->hide();
    StopWindow = new TGWStopWindow(owner);
    // The panels made without a parent are reparented when makeDock puts them into their docks
    // with setWidget.
    ErrorWindow = new TDebugErrorWindow(FController.language().ErrorList());
    Progress = new TProgress(owner);
    RestartWarning = new TRestartWarning(owner);
    Breakpoints = new TBreakpointsWindow;
    // The lists use popup menus held by the tool panel, so the panel must exist before them.
    Breakpoints->setPopup(Tools->BreakPopup);
    LabelsWindow = new TLabelsWindow;
    LabelsWindow->setPopup(Tools->LabelPopup);
    DeviceInfos = new TdeviceInfosWindow;
    DeviceInfos->setPopup(Tools->DevicePopup);
    // The refresh button runs the registry's Refresh device info action, so it shares that
    // action's enabled state and the handler set in connectActions.
    DeviceInfos->RefreshButton->setDefaultAction(Tools->action(ActionId::actRefreshDeviceInfo));
    MemoryView = new Tdebugplus(owner);
    VarEditor = new TDbgVarEditor(controller, owner);
    // The variable window takes the editor and memory view built just before it, so they must be
    // created first.
    Variables = new TVariableWindow(controller, *VarEditor, *MemoryView);
    FieldbusData = new TFieldbusDataWindow(controller.debugger().link());
    // The window buttons' drop-downs are the windows' own popup menus, so they can be set only
    // after the windows exist.
    Tools->setVariablesMenu(Variables->VariablePopup);
    Tools->setBusDataMenu(FieldbusData->PopupMenu1);

    VariableDock = makeDock(Variables, QStringLiteral("Watch variables"), Qt::BottomDockWidgetArea);
    BusDataDock = makeDock(FieldbusData, QStringLiteral("Fieldbus Data"), Qt::BottomDockWidgetArea);
    ErrorsDock = makeDock(ErrorWindow, QStringLiteral("Errors"), Qt::BottomDockWidgetArea);
    BreakpointsDock = makeDock(Breakpoints, QStringLiteral("Breakpoints"), Qt::LeftDockWidgetArea);
    LabelsDock = makeDock(LabelsWindow, QStringLiteral("Labels"), Qt::LeftDockWidgetArea);
    DeviceDock = makeDock(DeviceInfos, QStringLiteral("Device infos"), Qt::LeftDockWidgetArea);

    // Without a main window the actions stay reachable only through Tools and its buttons.
    if (FMainWindow) {
        // The debugger's actions work by their short-cuts and appear in the Run/Debug menu.
        FMainWindow->addActions(Tools->actions());
        // The error list button is set only when the main window holds an action with that object
        // name; otherwise it stays unset.
        if (auto *errorList = FMainWindow->findChild<QAction *>(QLatin1String(ActionId::actErrorList)))
            Tools->setErrorListAction(errorList);
        // The run commands follow a separator at the end of the Run/Debug menu, found by its
        // object name.
        if (auto *run = FMainWindow->findChild<QMenu *>(QLatin1String(MenuId::RunDebugMenu))) {
            run->addSeparator();
            run->addActions(Tools->runMenuActions());
        }
    }
    // The wiring comes last, because it refers to every action, window and dock created above.
    connectActions();
    connectController();
}

TDebuggerUi::~TDebuggerUi()
{
    // With a main window FOwner is null and the delete does nothing; without one it destroys every
    // window and dock parented to it.
    delete FOwner;
}

QDockWidget *TDebuggerUi::makeDock(QWidget *content, const QString &title, Qt::DockWidgetArea area)
{
    // The dock's parent is the same owner the windows have, so the stand-alone owner also deletes
    // the docks.
    auto *dock = new QDockWidget(title, FMainWindow ? static_cast<QWidget *>(FMainWindow) : FOwner);
    // The dock is named after its content, for example content "Errors" gives "ErrorsDock".
    dock->setObjectName(content->objectName() + QStringLiteral("Dock"));
    // The layout stores the panel under its own name (VariableList, BusData, Errors, ...).
    dock->setProperty("dockClientName", content->objectName());
    dock->setWidget(content);
    if (FMainWindow)
        FMainWindow->addDockWidget(area, dock);
    // Every panel starts hidden, even once added to the main window; the actions and controller
    // signals show it.
    dock->hide();
    return dock;
}

QList<QDockWidget *> TDebuggerUi::docks() const
{
    // runEnding hides exactly these six docks.
    return {VariableDock, BusDataDock, ErrorsDock, BreakpointsDock, LabelsDock, DeviceDock};
}

bool TDebuggerUi::setting(const QString &name) const
{
    return FHost->boolSetting(name);
}

void TDebuggerUi::setHost(const IDebuggerHost *host)
{
    // A null host restores the stand-alone one, so FHost is never null and setting() can always
    // call it. The host passed in is not owned here.
    FHost = host ? host : FDefaultHost.get();
}

void TDebuggerUi::setPrompts(IDebugPrompts *prompts)
{
    // Both windows get the same prompts object.
    RestartWarning->setPrompts(prompts);
    VarEditor->setPrompts(prompts);
}

void TDebuggerUi::toggleErrorPanel()
{
    ErrorsDock->setVisible(!ErrorsDock->isVisible());
}

void TDebuggerUi::connectActions()
{
    TDebugger &debugger = FController.debugger();
    // Connects the action with that id to a handler; this is the context object, so the connection
    // ends when this object is destroyed.
    const auto on = [this](const char *id, auto handler) {
        connect(Tools->action(id), &QAction::triggered, this, handler);
    };
    on(ActionId::actStart, [&debugger] { debugger.actStartExecute(); });
    on(ActionId::actStop, [&debugger] { debugger.actStopExecute(); });
    on(ActionId::actSingleStep, [&debugger] { debugger.actSingleStepExecute(); });
    on(ActionId::actContinue, [&debugger] { debugger.actContinueExecute(); });
    on(ActionId::actReset, [&debugger] { debugger.actResetExecute(); });
    // Storing the script for good is asked first, whichever way the command came
    // (menu, tool bar or Ctrl+P, which users know as Print).
    on(ActionId::actProgramScript, [this, &debugger] {
        // The question defaults to No, so only an explicit Yes stores the script on the device.
        const auto answer = TUiPrompts::question(FMainWindow, QMessageBox::Question, QStringLiteral("Program Script"),
                                                 QStringLiteral("Store the script permanently on the device?"),
                                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        if (answer == QMessageBox::Yes)
            debugger.actProgramScriptExecute();
    });
    on(ActionId::actStopDebugging, [this] { FController.stopDebugging(); });
    on(ActionId::actBinaryUpload, [&debugger] { debugger.actBinaryUploadExecute(); });
    on(ActionId::actAddSelectedVariable, [this, &debugger] {
        // An empty word, as always from the stand-alone host, sends nothing to the debugger.
        const QString word = FHost->wordAtCaret();
        if (!word.isEmpty())
            debugger.actAddSelectedVariableExecute(word.toStdString());
    });
    // Each panel command shows its dock when hidden and hides it when shown.
    const auto toggle = [](QDockWidget *dock) { dock->setVisible(!dock->isVisible()); };
    on(ActionId::actVariables, [this, toggle] { toggle(VariableDock); });
    on(ActionId::actBreakpoints, [this, toggle] { toggle(BreakpointsDock); });
    on(ActionId::actBusData, [this, toggle] { toggle(BusDataDock); });
    on(ActionId::actShowLabels, [this, toggle] { toggle(LabelsDock); });
    on(ActionId::actShowDeviceInfo, [this] { showDeviceInfo(); });
    // Read and Refresh share this handler: only a read that reports success refills the lines and
    // toggles the panel through showDeviceInfo.
    const auto readAgain = [this, &debugger] {
        if (debugger.actReadDeviceInfoExecute())
            showDeviceInfo();
    };
    on(ActionId::actReadDeviceInfo, readAgain);
    on(ActionId::actRefreshDeviceInfo, readAgain);
    on(ActionId::actShowCode, [this, &debugger] {
        // The selected row is 0-based while break addresses are asked 1-based, so row 0 reads
        // address 1; no selection or a free slot shows no line.
        const int row = Breakpoints->selectedRow();
        const std::uint32_t address = debugger.GetBreakAddress(row + 1);
        if (row >= 0 && address != TDebugger::FreeBreakpoint)
            emit showLine(FController.Address2Line(address));
    });
    // The breakpoint window's own showCode request triggers the Show code action, so both paths
    // run the handler above.
    connect(Breakpoints, &TBreakpointsWindow::showCode, Tools->action(ActionId::actShowCode), &QAction::trigger);
    on(ActionId::actShowLabelCode, [this] {
        const std::int64_t value = LabelsWindow->selectedValue();
        // A negative value shows no line.
        if (value >= 0)
            emit showLine(FController.Address2Line(value));
    });
    on(ActionId::actOnlineVariable, [this] {
        // The editor-side steps need setView; without a view they do nothing.
        if (FView)
            FView->doubleClick();
    });
    on(ActionId::actSaveTrace, [this] { saveTrace(); });
    // showLine goes out to listeners and also scrolls the view here when one is set.
    connect(this, &TDebuggerUi::showLine, this, [this](int line) {
        if (FView)
            FView->MakeLineVisible(line);
    });
}

void TDebuggerUi::connectController()
{
    TDebugController &c = FController;
    connect(&c, &TDebugController::stopWindowShown, this, [this](const QString &caption, const QString &text, bool front) {
        // The stop window's parent is the main window, null when standing alone; front also raises
        // it above other windows.
        StopWindow->execute(FMainWindow, caption, text);
        if (front)
            StopWindow->raise();
    });
    connect(&c, &TDebugController::errorCodeReported, ErrorWindow, &TDebugErrorWindow::setErrorCode);
    // The error window's request to be seen shows the Errors dock and raises it over docks tabbed
    // with it.
    connect(ErrorWindow, &TDebugErrorWindow::showPanel, this, [this] {
        ErrorsDock->show();
        ErrorsDock->raise();
    });
    connect(ErrorWindow, &TDebugErrorWindow::statusPanel4, this, &TDebuggerUi::statusPanel4);
    connect(&c, &TDebugController::errorPanelToggled, this, &TDebuggerUi::toggleErrorPanel);
    connect(&c, &TDebugController::progressShown, Progress, &TProgress::showProgress);
    connect(&c, &TDebugController::progressLabelChanged, Progress, &TProgress::setLabel);
    connect(&c, &TDebugController::progressPositionChanged, Progress, &TProgress::setPosition);
    connect(&c, &TDebugController::progressHidden, Progress, &TProgress::hideProgress);
    connect(&c, &TDebugController::breakpointRowsChanged, Breakpoints, &TBreakpointsWindow::setRows);
    connect(&c, &TDebugController::breakpointsEnabledChanged, Breakpoints, &TBreakpointsWindow::SetEnabled);
    connect(&c, &TDebugController::busDataChanged, FieldbusData, &TFieldbusDataWindow::RefreshDisplay);
    connect(&c, &TDebugController::labelsRefilled, this, [this] { LabelsWindow->fill(FController.debugger()); });
    connect(&c, &TDebugController::variablesPanelWanted, VariableDock, &QWidget::show);
    connect(&c, &TDebugController::runStarting, this, &TDebuggerUi::runStarting);
    connect(&c, &TDebugController::runEnding, this, &TDebuggerUi::runEnding);
    connect(&c, &TDebugController::runIndicatorChanged, this,
            [this](bool visible) { Tools->ShowRunIndicator(visible, setting(QLatin1String(SettingsKey::ToolbarList))); });
    // On each state change Watch variable is enabled only while the controller is active, and the
    // tool tips are rebuilt.
    connect(&c, &TDebugController::stateChanged, this, [this] {
        Tools->action(ActionId::actAddSelectedVariable)->setEnabled(FController.active());
        Tools->updateToolTips();
    });
    // The restart warning window answers the controller's restart question.
    c.setRestartQuestion(RestartWarning);
    // Before the first state change Watch variable starts disabled and the tips match the initial
    // state.
    Tools->action(ActionId::actAddSelectedVariable)->setEnabled(false);
    Tools->updateToolTips();
}

// Fills the device information from the device table and shows or hides it.
void TDebuggerUi::showDeviceInfo()
{
    // The lines are read anew on each call, then the panel's visibility is flipped.
    DeviceInfos->setLines(FController.debugger().DeviceInfoLines());
    DeviceDock->setVisible(!DeviceDock->isVisible());
}

void TDebuggerUi::runStarting()
{
    // Without a settings store the windows keep their current settings but are still refreshed.
    if (const auto settings = FHost->registry()) {
        Variables->ReadSettings(*settings);
        FieldbusData->ReadSettings(*settings);
    }
    Variables->Refresh();
    FieldbusData->RefreshDisplay();
    // The start of the run read the device's information block.
    DeviceInfos->setLines(FController.debugger().DeviceInfoLines());
    if (setting(QLatin1String(SettingsKey::Toolbars))) {
        if (FMainWindow) {
            // The break puts the debugger's tool bar on a row of its own in the top area.
            FMainWindow->addToolBarBreak(Qt::TopToolBarArea);
            FMainWindow->addToolBar(Qt::TopToolBarArea, ToolBarHost);
        }
        ToolBarHost->show();
    }
    // The hints are applied after the tool bar is shown, from the host's current settings.
    Tools->applyHints(setting(QLatin1String(SettingsKey::ToolBarExtendedHints)),
                      setting(QLatin1String(SettingsKey::ToolBarText)));
}

// The windows keep their settings; the debugger's panels and the editor go.
void TDebuggerUi::runEnding()
{
    // Settings are stored before the panels are hidden, with the same store runStarting read from.
    if (const auto settings = FHost->registry()) {
        Variables->StoreSettings(*settings);
        FieldbusData->StoreSettings(*settings);
    }
    for (QDockWidget *dock : docks())
        dock->hide();
    if (VarEditor->isVisible())
        VarEditor->reject();
    ToolBarHost->hide();
    // The progress window is closed too, since the run ending leaves nothing to report.
    Progress->hideProgress();
}

void TDebuggerUi::saveTrace()
{
    TFileDialog dialog{QStringLiteral("SaveTrace"), QStringLiteral("Save debug trace"),
                       QStringLiteral("Text file (*.txt)|*.txt|All files|*.*"), QStringLiteral("txt"),
                       QStringLiteral("debugtrace.txt"), QString(), true};
    // A cancelled dialog returns without writing anything.
    if (!TUiPrompts::execute(FMainWindow, dialog))
        return;
    QString error;
    // On failure the controller fills the error text, which is shown with the file name.
    if (!FController.saveTrace(dialog.fileName, &error))
        TUiPrompts::message(FMainWindow, QMessageBox::Critical, QStringLiteral("Veltrix"),
                            QStringLiteral("The debug trace could not be written to %1: %2").arg(dialog.fileName, error));
}
