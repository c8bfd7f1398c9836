#pragma once
// The debugger's tool bar panel: the run buttons, the window buttons with
// their drop-down menus, the run indicator, and every debugger action with
// its caption, short-cut, enabled state and hint. A disabled run action
// tells in its tool tip why it is disabled.
#include "debugger/debuggerevents.h"

#include <QHash>
#include <QWidget>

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

    // The action of that name (actStart, actVariables, ...).
    [[nodiscard]] QAction *action(const QString &name) const { return FActions.value(name); }
    [[nodiscard]] QAction *action(TDebugAction action) const;
    [[nodiscard]] QList<QAction *> actions() const { return FActions.values(); }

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
    QAction *addAction(const char *name, const QString &caption, const QKeySequence &shortcut = QKeySequence());
    void addDropDown(QAction *action, QMenu *menu);
    [[nodiscard]] QString disabledReason(const QString &name) const;

    TDebugController &FController;
    QHash<QString, QAction *> FActions;
    QHash<QString, QString> FHints;
    QToolButton *FVariablesButton = nullptr;
    QToolButton *FBusDataButton = nullptr;
};
