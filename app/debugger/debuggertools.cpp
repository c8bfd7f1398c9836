/*
 * Builds the debugger's tool bars from the debugger action set: a run-button bar, a run indicator,
 * and a window bar whose buttons can carry drop-down menus. The controller's signals drive it.
 * Enabled and visible changes are applied to the actions, runIndicatorChanged shows or hides the
 * indicator, and each enabled change or stateChanged rebuilds every tooltip. Tooltips come from
 * FHints, which is seeded from the action set and then overridden for the run buttons by
 * applyHints. A disabled action gets a reason worked out from the port and the debugger's state.
 */
#include "app/debugger/debuggertools.h"

#include "app/common/constants.h"
#include "app/debugger/debugcontroller.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TDebuggerTools::TDebuggerTools(TDebugController &controller, QWidget *parent)
    : QWidget(parent), FController(controller), FActions(TActionOwner::Debugger, this)
{
    setObjectName(QStringLiteral("PanelDebugToolBars"));
    // Only actions with a non-empty hint are seeded; the others fall back to their caption in
    // updateToolTips.
    for (QAction *act : FActions.actions())
        if (!FActions.hint(act).isEmpty())
            FHints.insert(act->objectName(), FActions.hint(act));

    BreakPopup = new QMenu(this);
    BreakPopup->setObjectName(QStringLiteral("BreakPopup"));
    BreakPopup->addAction(action(ActionId::actShowCode));
    LabelPopup = new QMenu(this);
    LabelPopup->setObjectName(QStringLiteral("LabelPopup"));
    LabelPopup->addAction(action(ActionId::actShowLabelCode));
    DevicePopup = new QMenu(this);
    DevicePopup->setObjectName(QStringLiteral("DevicePopup"));
    DevicePopup->addAction(action(ActionId::actReadDeviceInfo));

    DebuggerTools = new QToolBar(this);
    DebuggerTools->setObjectName(QStringLiteral("DebuggerTools"));
    DebuggerTools->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    for (const char *id : ActionId::RunButtons) {
        DebuggerTools->addAction(action(id));
        if (QWidget *button = DebuggerTools->widgetForAction(action(id)))
            button->setMinimumSize(61, 36);
    }

    WindowTools = new QToolBar(this);
    WindowTools->setObjectName(QStringLiteral("WindowTools"));
    WindowTools->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // Variables and Busdata get no menu here; their buttons are kept so that setVariablesMenu and
    // setBusDataMenu can attach one later.
    FVariablesButton = nullptr;
    addDropDown(action(ActionId::actVariables), nullptr);
    FVariablesButton = qobject_cast<QToolButton *>(WindowTools->widgetForAction(action(ActionId::actVariables)));
    addDropDown(action(ActionId::actBreakpoints), BreakPopup);
    addDropDown(action(ActionId::actBusData), nullptr);
    FBusDataButton = qobject_cast<QToolButton *>(WindowTools->widgetForAction(action(ActionId::actBusData)));
    addDropDown(action(ActionId::actShowDeviceInfo), DevicePopup);
    DeviceButton = qobject_cast<QToolButton *>(WindowTools->widgetForAction(action(ActionId::actShowDeviceInfo)));
    addDropDown(action(ActionId::actShowLabels), LabelPopup);

    // The run indicator: "running" above a moving bar.
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Label1 = new QLabel(QStringLiteral("running"), Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    ProgressBar1 = new QProgressBar(Panel1);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    // A 0..0 range makes QProgressBar show a busy animation instead of a percentage.
    ProgressBar1->setRange(0, 0);
    ProgressBar1->setTextVisible(false);
    auto *indicator = new QVBoxLayout(Panel1);
    indicator->setContentsMargins(2, 2, 2, 2);
    indicator->addWidget(Label1);
    indicator->addWidget(ProgressBar1);
    // Stays hidden until runIndicatorChanged(true) arrives.
    Panel1->hide();
    Timer1 = new QTimer(this);
    Timer1->setInterval(50);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(DebuggerTools);
    layout->addSpacing(20);
    layout->addWidget(Panel1);
    layout->addWidget(WindowTools);
    layout->addStretch(1);

    // Whether an action is enabled decides between its hint and a reason, so the tooltips are
    // rebuilt on every change.
    connect(&controller, &TDebugController::actionEnabledChanged, this, [this](TDebugAction a, bool enabled) {
        action(a)->setEnabled(enabled);
        updateToolTips();
    });
    connect(&controller, &TDebugController::actionVisibleChanged, this,
            [this](TDebugAction a, bool visible) { action(a)->setVisible(visible); });
    connect(&controller, &TDebugController::runIndicatorChanged, this, [this](bool visible) { ShowRunIndicator(visible); });
    // Disabled reasons depend on the port and the run state, which stateChanged reports.
    connect(&controller, &TDebugController::stateChanged, this, &TDebuggerTools::updateToolTips);
    // Replaces the seeded hints of the run buttons with their captions.
    applyHints(false, false);
}

QAction *TDebuggerTools::action(TDebugAction a) const
{
    // The enum value indexes DebugActions, so the enum and that array must list the actions in the
    // same order.
    return action(ActionId::DebugActions[static_cast<int>(a)]);
}

void TDebuggerTools::addDropDown(QAction *act, QMenu *menu)
{
    WindowTools->addAction(act);
    if (auto *button = qobject_cast<QToolButton *>(WindowTools->widgetForAction(act))) {
        button->setMinimumSize(69, 29);
        // With MenuButtonPopup the button still triggers the action, and its arrow opens the menu.
        if (menu) {
            button->setMenu(menu);
            button->setPopupMode(QToolButton::MenuButtonPopup);
        }
    }
}

void TDebuggerTools::setVariablesMenu(QMenu *menu)
{
    // Does nothing if the Variables button was not created as a QToolButton.
    if (FVariablesButton) {
        FVariablesButton->setMenu(menu);
        FVariablesButton->setPopupMode(QToolButton::MenuButtonPopup);
    }
}

void TDebuggerTools::setBusDataMenu(QMenu *menu)
{
    if (FBusDataButton) {
        FBusDataButton->setMenu(menu);
        FBusDataButton->setPopupMode(QToolButton::MenuButtonPopup);
    }
}

// The error list button sits between Busdata and Device.
void TDebuggerTools::setErrorListAction(QAction *act)
{
    if (!act)
        return;
    WindowTools->insertAction(action(ActionId::actShowDeviceInfo), act);
    if (QWidget *button = WindowTools->widgetForAction(act))
        button->setMinimumSize(69, 29);
}

void TDebuggerTools::applyHints(bool extendedHints, bool toolBarText)
{
    // Only run buttons are affected. Extended hints take priority over toolBarText; otherwise the
    // hint is the caption, or empty when toolBarText is set. Example: (false, true) stores empty
    // hints, so enabled run buttons show no tooltip.
    for (QAction *act : DebuggerTools->actions()) {
        QString hint = act->text();
        bool shown = !toolBarText;
        if (extendedHints) {
            shown = true;
            hint = TDebugToolState::extendedHint(act->text());
        }
        FHints.insert(act->objectName(), shown ? hint : QString());
    }
    updateToolTips();
}

QString TDebuggerTools::disabledReason(const QAction *act) const
{
    // Checks run in order and the first match wins: no port; then an action that needs a run or a
    // stopped device while no debugger is active; then Stop's own rule; then a running or
    // reset-requested device. Example: with the port open, a run active and the device running, an
    // action needing a stopped device gets "device running".
    const TDebugger &debugger = FController.debugger();
    if (!FController.portOpen())
        return QStringLiteral("no port open");
    const bool needsStopped = FActions.has(act, afNeedsStoppedDevice);
    if ((needsStopped || FActions.has(act, afNeedsActiveRun)) && !debugger.active())
        return QStringLiteral("debugger not running");
    // Stop gets a reason only while the device is not running; an empty reason means no rule
    // applies.
    if (act == action(ActionId::actStop))
        return debugger.running() ? QString() : QStringLiteral("device not running");
    if (needsStopped && (debugger.running() || debugger.resetRequest()))
        return QStringLiteral("device running");
    return QString();
}

// An enabled action shows its hint; a disabled one its caption and why.
void TDebuggerTools::updateToolTips()
{
    for (QAction *act : FActions.actions()) {
        const QString name = act->objectName();
        const QString hint = FHints.contains(name) ? FHints.value(name) : act->text();
        if (act->isEnabled()) {
            act->setToolTip(hint);
            continue;
        }
        const QString reason = disabledReason(act);
        // Example: a disabled action captioned " Go " with the reason "no port open" gets "Go (no
        // port open)"; with an empty reason the hint is used instead.
        act->setToolTip(reason.isEmpty() ? hint : act->text().trimmed() + QStringLiteral(" (") + reason + QLatin1Char(')'));
    }
}

void TDebuggerTools::ShowRunIndicator(bool visible, bool toolBarList)
{
    // The timer runs only while the indicator is visible.
    if (visible)
        Timer1->start();
    else
        Timer1->stop();
    // List mode puts the label beside the bar in a fixed 250x25 panel; otherwise the label sits
    // above the bar, with a height of at least 36.
    if (toolBarList) {
        Panel1->setFixedSize(250, 25);
        static_cast<QVBoxLayout *>(Panel1->layout())->setDirection(QBoxLayout::LeftToRight);
    } else {
        Panel1->setMinimumHeight(36);
        static_cast<QVBoxLayout *>(Panel1->layout())->setDirection(QBoxLayout::TopToBottom);
    }
    Panel1->setVisible(visible);
}
