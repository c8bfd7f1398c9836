#pragma once
// The debugger's windows in the main window: creates the tool bar panel, the
// stop, error, progress and restart windows, the dockable lists and the
// variable windows, and connects them to the debug controller.
#include <QObject>
#include <QString>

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

// What the debugger's windows read from the IDE around them.
class IDebuggerHost {
public:
    virtual ~IDebuggerHost() = default;
    // A boolean setting by name ("Toolbars", "ToolBarExtendedHints",
    // "ToolBarText", "ToolBarList").
    [[nodiscard]] virtual bool boolSetting(const QString &name) const = 0;
    // The settings store of the watch list and the fieldbus style.
    [[nodiscard]] virtual std::unique_ptr<QSettings> registry() const = 0;
    // The word at the editor's caret (Watch variable), empty when the editor has no focus.
    [[nodiscard]] virtual QString wordAtCaret() const = 0;
};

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

    // The IDE around the windows (none: of the settings only "Toolbars" is
    // on, the store is the application's, there is no word at the caret).
    void setHost(const IDebuggerHost *host);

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
    std::unique_ptr<IDebuggerHost> FDefaultHost;
    const IDebuggerHost *FHost = nullptr;
    QMainWindow *FMainWindow;
    TDebugView *FView = nullptr;
    QWidget *FOwner = nullptr;
};
