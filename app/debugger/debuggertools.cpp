#include "debuggertools.h"

#include "debugcontroller.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The run buttons' captions and what extended hints add to them.
struct THintRow {
    const char *caption;
    const char *suffix;
};
const THintRow ExtendedHints[] = {
    {"Resume", " - execution at current line"},
    {"Restart", " - execution at start of script"},
    {"Reset", " - the device"},
    {"Single Step", " - execute a single instruction"},
    {"Suspend", " - the execution"},
};

// The core's action numbers and the names of their QActions.
const char *const DebugActionNames[] = {"actStart", "actStop", "actSingleStep", "actContinue", "actReset",
                                        "actProgramScript", "actStopDebugging"};

// Actions that need a stopped device in an active run.
bool NeedsStoppedDevice(const QString &name)
{
    return name == QLatin1String("actStart") || name == QLatin1String("actSingleStep") ||
           name == QLatin1String("actContinue") || name == QLatin1String("actReset") ||
           name == QLatin1String("actProgramScript");
}

} // namespace

TDebuggerTools::TDebuggerTools(TDebugController &controller, QWidget *parent)
    : QWidget(parent), FController(controller)
{
    setObjectName(QStringLiteral("PanelDebugToolBars"));

    // Run actions.
    addAction("actStart", QStringLiteral("Restart"), QKeySequence(Qt::Key_F9));
    addAction("actStop", QStringLiteral("Suspend"), QKeySequence(Qt::Key_F2));
    addAction("actSingleStep", QStringLiteral("Single Step"), QKeySequence(Qt::Key_F7));
    addAction("actContinue", QStringLiteral("Resume"), QKeySequence(Qt::Key_F8));
    addAction("actReset", QStringLiteral("Reset"), QKeySequence(Qt::Key_F6));
    addAction("actStopDebugging", QStringLiteral("Stop debug "), QKeySequence(Qt::Key_F10));
    addAction("actProgramScript", QStringLiteral("Program Script"), QKeySequence(Qt::CTRL | Qt::Key_P));
    addAction("actAddSelectedVariable", QStringLiteral("Watch variable"), QKeySequence(Qt::Key_F11));
    // Window actions.
    addAction("actVariables", QStringLiteral("Variables"));
    addAction("actBreakpoints", QStringLiteral("Breakpoints"));
    addAction("actBusData", QStringLiteral("Busdata"));
    addAction("actShowLabels", QStringLiteral("Label"));
    addAction("actShowDeviceInfo", QStringLiteral("Device"));
    addAction("actReadDeviceInfo", QStringLiteral("Read again "))->setToolTip(QStringLiteral("Refresh"));
    addAction("actRefreshDeviceInfo", QStringLiteral("Read again "))->setToolTip(QStringLiteral("Refesh device info"));
    FHints.insert(QStringLiteral("actReadDeviceInfo"), QStringLiteral("Refresh"));
    FHints.insert(QStringLiteral("actRefreshDeviceInfo"), QStringLiteral("Refesh device info"));
    addAction("actBinaryUpload", QString());
    addAction("actShowCode", QStringLiteral("Show code "));
    addAction("actShowLabelCode", QStringLiteral("Show code "));
    addAction("actOnlineVariable", QString());
    addAction("actSaveTrace", QStringLiteral("Save debug trace ..."));

    for (const char *name : {"actStart", "actStop", "actSingleStep", "actContinue", "actReset", "actProgramScript"}) {
        action(QString::fromLatin1(name))->setVisible(false);
        action(QString::fromLatin1(name))->setEnabled(false);
    }
    action(QStringLiteral("actStopDebugging"))->setEnabled(false);

    BreakPopup = new QMenu(this);
    BreakPopup->setObjectName(QStringLiteral("BreakPopup"));
    BreakPopup->addAction(action(QStringLiteral("actShowCode")));
    LabelPopup = new QMenu(this);
    LabelPopup->setObjectName(QStringLiteral("LabelPopup"));
    LabelPopup->addAction(action(QStringLiteral("actShowLabelCode")));
    DevicePopup = new QMenu(this);
    DevicePopup->setObjectName(QStringLiteral("DevicePopup"));
    DevicePopup->addAction(action(QStringLiteral("actReadDeviceInfo")));

    DebuggerTools = new QToolBar(this);
    DebuggerTools->setObjectName(QStringLiteral("DebuggerTools"));
    DebuggerTools->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    for (const char *name : {"actContinue", "actStop", "actSingleStep", "actStart", "actReset"}) {
        DebuggerTools->addAction(action(QString::fromLatin1(name)));
        if (QWidget *button = DebuggerTools->widgetForAction(action(QString::fromLatin1(name))))
            button->setMinimumSize(61, 36);
    }

    WindowTools = new QToolBar(this);
    WindowTools->setObjectName(QStringLiteral("WindowTools"));
    WindowTools->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    FVariablesButton = nullptr;
    addDropDown(action(QStringLiteral("actVariables")), nullptr);
    FVariablesButton = qobject_cast<QToolButton *>(WindowTools->widgetForAction(action(QStringLiteral("actVariables"))));
    addDropDown(action(QStringLiteral("actBreakpoints")), BreakPopup);
    addDropDown(action(QStringLiteral("actBusData")), nullptr);
    FBusDataButton = qobject_cast<QToolButton *>(WindowTools->widgetForAction(action(QStringLiteral("actBusData"))));
    addDropDown(action(QStringLiteral("actShowDeviceInfo")), DevicePopup);
    DeviceButton = qobject_cast<QToolButton *>(WindowTools->widgetForAction(action(QStringLiteral("actShowDeviceInfo"))));
    addDropDown(action(QStringLiteral("actShowLabels")), LabelPopup);

    // The run indicator: "running" above a moving bar.
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Label1 = new QLabel(QStringLiteral("running"), Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    ProgressBar1 = new QProgressBar(Panel1);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 0);
    ProgressBar1->setTextVisible(false);
    auto *indicator = new QVBoxLayout(Panel1);
    indicator->setContentsMargins(2, 2, 2, 2);
    indicator->addWidget(Label1);
    indicator->addWidget(ProgressBar1);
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

    connect(&controller, &TDebugController::actionEnabledChanged, this, [this](TDebugAction a, bool enabled) {
        action(a)->setEnabled(enabled);
        updateToolTips();
    });
    connect(&controller, &TDebugController::actionVisibleChanged, this,
            [this](TDebugAction a, bool visible) { action(a)->setVisible(visible); });
    connect(&controller, &TDebugController::runIndicatorChanged, this, [this](bool visible) { ShowRunIndicator(visible); });
    connect(&controller, &TDebugController::stateChanged, this, &TDebuggerTools::updateToolTips);
    applyHints(false, false);
}

QAction *TDebuggerTools::addAction(const char *name, const QString &caption, const QKeySequence &shortcut)
{
    auto *act = new QAction(caption, this);
    act->setObjectName(QString::fromLatin1(name));
    if (!shortcut.isEmpty())
        act->setShortcut(shortcut);
    FActions.insert(act->objectName(), act);
    return act;
}

QAction *TDebuggerTools::action(TDebugAction a) const
{
    return action(QString::fromLatin1(DebugActionNames[static_cast<int>(a)]));
}

void TDebuggerTools::addDropDown(QAction *act, QMenu *menu)
{
    WindowTools->addAction(act);
    if (auto *button = qobject_cast<QToolButton *>(WindowTools->widgetForAction(act))) {
        button->setMinimumSize(69, 29);
        if (menu) {
            button->setMenu(menu);
            button->setPopupMode(QToolButton::MenuButtonPopup);
        }
    }
}

void TDebuggerTools::setVariablesMenu(QMenu *menu)
{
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
    WindowTools->insertAction(action(QStringLiteral("actShowDeviceInfo")), act);
    if (QWidget *button = WindowTools->widgetForAction(act))
        button->setMinimumSize(69, 29);
}

void TDebuggerTools::applyHints(bool extendedHints, bool toolBarText)
{
    for (QAction *act : DebuggerTools->actions()) {
        QString hint = act->text();
        bool shown = !toolBarText;
        if (extendedHints) {
            shown = true;
            for (const THintRow &row : ExtendedHints)
                if (act->text().compare(QLatin1String(row.caption), Qt::CaseInsensitive) == 0)
                    hint = act->text() + QLatin1String(row.suffix);
        }
        FHints.insert(act->objectName(), shown ? hint : QString());
    }
    updateToolTips();
}

QString TDebuggerTools::disabledReason(const QString &name) const
{
    const TDebugger &debugger = FController.debugger();
    if (!FController.portOpen())
        return QStringLiteral("no port open");
    if (name == QLatin1String("actAddSelectedVariable") || name == QLatin1String("actStopDebugging") ||
        name == QLatin1String("actStop") || NeedsStoppedDevice(name)) {
        if (!debugger.active())
            return QStringLiteral("debugger not running");
    }
    if (name == QLatin1String("actStop"))
        return debugger.running() ? QString() : QStringLiteral("device not running");
    if (NeedsStoppedDevice(name) && (debugger.running() || debugger.resetRequest()))
        return QStringLiteral("device running");
    return QString();
}

// An enabled action shows its hint; a disabled one its caption and why.
void TDebuggerTools::updateToolTips()
{
    for (QAction *act : std::as_const(FActions)) {
        const QString name = act->objectName();
        const QString hint = FHints.contains(name) ? FHints.value(name) : act->text();
        if (act->isEnabled()) {
            act->setToolTip(hint);
            continue;
        }
        const QString reason = disabledReason(name);
        act->setToolTip(reason.isEmpty() ? hint : act->text().trimmed() + QStringLiteral(" (") + reason + QLatin1Char(')'));
    }
}

void TDebuggerTools::ShowRunIndicator(bool visible, bool toolBarList)
{
    if (visible)
        Timer1->start();
    else
        Timer1->stop();
    if (toolBarList) {
        Panel1->setFixedSize(250, 25);
        static_cast<QVBoxLayout *>(Panel1->layout())->setDirection(QBoxLayout::LeftToRight);
    } else {
        Panel1->setMinimumHeight(36);
        static_cast<QVBoxLayout *>(Panel1->layout())->setDirection(QBoxLayout::TopToBottom);
    }
    Panel1->setVisible(visible);
}
