#pragma once
// The debugger's windows in the main window: creates the tool bar panel, the
// stop, error, progress and restart windows, the dockable lists and the
// variable windows, and connects them to the debug controller.
#include <QObject>

#include <functional>
#include <memory>

class IDebugPrompts;
class QAction;
class QDockWidget;
class QMainWindow;
class QSettings;
class QToolBar;
class TBreakpointsWindow;
class TDbgVarEditor;
class TDebugController;
class TDebugErrorWindow;
class TDebugView;
class TDebuggerTools;
class TFieldbusDataWindow;
class TGWStopWindow;
class TLabelsWindow;
class TProgress;
class TRestartWarning;
class TVariableWindow;
class TdeviceInfosWindow;
class Tdebugplus;

class TDebuggerUi : public QObject {
    Q_OBJECT
public:
    // The windows belong to the main window (none: they stand alone, as in tests).
    TDebuggerUi(TDebugController &controller, QMainWindow *mainWindow, QObject *parent = nullptr);
    ~TDebuggerUi() override;

    // The editor side, for Show code, the value hint and Watch variable.
    void setView(TDebugView *view) { FView = view; }
    // The dockable panels (Variables, Fieldbus data, Errors, Breakpoints, Labels, Device infos).
    [[nodiscard]] QList<QDockWidget *> docks() const;
    // Shows the Errors panel or hides it (the main window's Error list command).
    void toggleErrorPanel();
    // Who answers the restart warning and the variable editor's modal form
    // (none: the windows ask the user).
    void setPrompts(IDebugPrompts *prompts);

    // A boolean setting by name ("Toolbars", "ToolBarExtendedHints",
    // "ToolBarText", "ToolBarList"); by default only "Toolbars" is on.
    std::function<bool(const QString &name)> boolSetting;
    // The settings store of the watch list and the fieldbus style.
    std::function<std::unique_ptr<QSettings>()> registry;
    // The word at the editor's caret (Watch variable), empty when the editor has no focus.
    std::function<QString()> wordAtCaret;

    TDebuggerTools *Tools = nullptr;
    QToolBar *ToolBarHost = nullptr;
    TGWStopWindow *StopWindow = nullptr;
    TDebugErrorWindow *ErrorWindow = nullptr;
    TProgress *Progress = nullptr;
    TRestartWarning *RestartWarning = nullptr;
    TBreakpointsWindow *Breakpoints = nullptr;
    TLabelsWindow *LabelsWindow = nullptr;
    TdeviceInfosWindow *DeviceInfos = nullptr;
    Tdebugplus *MemoryView = nullptr;
    TDbgVarEditor *VarEditor = nullptr;
    TVariableWindow *Variables = nullptr;
    TFieldbusDataWindow *FieldbusData = nullptr;
    QDockWidget *VariableDock = nullptr;
    QDockWidget *BusDataDock = nullptr;
    QDockWidget *ErrorsDock = nullptr;
    QDockWidget *BreakpointsDock = nullptr;
    QDockWidget *LabelsDock = nullptr;
    QDockWidget *DeviceDock = nullptr;

signals:
    // Status panel 4 of the main window (return codes).
    void statusPanel4(const QString &text);
    // A line of the address map is to be shown in the editor.
    void showLine(int line);

private:
    QDockWidget *makeDock(QWidget *content, const QString &title, Qt::DockWidgetArea area);
    void connectActions();
    void connectController();
    void showDeviceInfo();
    void runStarting();
    void runEnding();
    void saveTrace();
    [[nodiscard]] bool setting(const QString &name) const;

    TDebugController &FController;
    QMainWindow *FMainWindow;
    TDebugView *FView = nullptr;
    QWidget *FOwner = nullptr;
};
