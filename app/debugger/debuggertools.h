#pragma once
// The debugger's tool bar panel: the run buttons, the window buttons with
// their drop-down menus, the run indicator, and every debugger action with
// its caption, short-cut, enabled state and hint. A disabled run action
// tells in its tool tip why it is disabled.
#include "app/common/actionregistry.h"
#include "app/debugger/debugtoolstate.h"

#include <QHash>
#include <QWidget>

#include <string_view>

class QAction;
class QLabel;
class QMenu;
class QProgressBar;
class QTimer;
class QToolBar;
class QToolButton;
class TDebugController;

class TDebuggerTools : public QWidget {
    Q_OBJECT
public:
    explicit TDebuggerTools(TDebugController &controller, QWidget *parent = nullptr);

    // The action with that id (ActionId::actStart, ActionId::actVariables, ...).
    [[nodiscard]] QAction *action(std::string_view id) const { return FActions.action(id); }
    [[nodiscard]] QAction *action(TDebugAction action) const;
    // Every debugger action, in the order of the action table.
    [[nodiscard]] const QList<QAction *> &actions() const { return FActions.actions(); }
    // The run commands listed in the Run/Debug menu, in the order of the action table.
    [[nodiscard]] QList<QAction *> runMenuActions() const { return FActions.actionsWith(afRunMenu); }

    // The drop-down menus of the window buttons (set by their windows' owners).
    void setVariablesMenu(QMenu *menu);
    void setBusDataMenu(QMenu *menu);
    // The main window's error list command, shown on its own button.
    void setErrorListAction(QAction *action);

    // Hints of the run buttons: caption, or caption and its explanation with
    // extended hints; tool tips only when the captions are not shown or
    // extended hints are on.
    void applyHints(bool extendedHints, bool toolBarText);
    // Tool tips from the debugger's state: why a disabled action is disabled.
    void updateToolTips();
    // The run indicator; with a list-style tool bar it lies beside the bar.
    void ShowRunIndicator(bool visible, bool toolBarList = false);

    QToolBar *DebuggerTools = nullptr;
    QToolBar *WindowTools = nullptr;
    QWidget *Panel1 = nullptr;
    QLabel *Label1 = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QTimer *Timer1 = nullptr;
    QMenu *BreakPopup = nullptr;
    QMenu *LabelPopup = nullptr;
    QMenu *DevicePopup = nullptr;
    QToolButton *DeviceButton = nullptr;

private:
    void addDropDown(QAction *action, QMenu *menu);
    [[nodiscard]] QString disabledReason(const QAction *action) const;

    TDebugController &FController;
    TActionRegistry FActions;
    QHash<QString, QString> FHints;
    QToolButton *FVariablesButton = nullptr;
    QToolButton *FBusDataButton = nullptr;
};
