/*
 * Turns one static table of command rows into QActions for either the main window or the debugger,
 * so both share ids, captions, short-cuts and starting states. The constructor walks the table
 * once and keeps only its owner's rows. It files each new action three ways: in table order, by
 * id, and with its row's flags. Lookups by id, by flag and the hint lookup then only read those
 * containers. The actions themselves belong to the QObject parent given to the constructor, not to
 * the registry.
 */
#include "app/common/actionregistry.h"

#include "app/common/constants.h"

#include <QAction>

namespace {

using namespace ActionId;
using Owner = TActionOwner;
constexpr Owner Main = Owner::MainWindow;
constexpr Owner Debug = Owner::Debugger;

// One command. Its id becomes the object name and the lookup key, owner picks which registry
// creates it, and flags are TActionFlag bits combined with |.
struct TActionRow {
    const char *id;
    Owner owner;
    const char *category; // the main window's command category; nullptr for the debugger's
    const char *caption;
    QKeyCombination shortcut; // Qt::Key_unknown: none
    unsigned flags;
    const char *hint; // a tool tip of its own
};

// A default QKeyCombination has key Qt::Key_unknown, which the constructor reads as no short-cut,
// so rows with None get no QKeySequence.
constexpr QKeyCombination None;
// Ctrl(Qt::Key_N) yields Qt::CTRL | Qt::Key_N; CtrlAlt also adds Qt::ALT, as for Save as.
constexpr QKeyCombination Ctrl(Qt::Key key) { return Qt::CTRL | key; }
constexpr QKeyCombination CtrlAlt(Qt::Key key) { return Qt::CTRL | Qt::ALT | key; }

// Every command of the program. The debugger's run commands stay hidden and
// disabled until a run makes them available.
const TActionRow Actions[] = {
    {actFileNew, Main, "File", "&New", Ctrl(Qt::Key_N), 0, nullptr},
    {actNewFromTemplate, Main, "File", "New from &template", CtrlAlt(Qt::Key_N), 0, nullptr},
    {actFileNewFormExample, Main, "File", "New from example", None, 0, nullptr},
    {actFileOpen, Main, "File", "&Open...", Ctrl(Qt::Key_O), 0, nullptr},
    {actFileSave, Main, "File", "&Save", Ctrl(Qt::Key_S), 0, nullptr},
    {actFileSaveAs, Main, "File", "Save &as", CtrlAlt(Qt::Key_S), 0, nullptr},
    {actfileSaveCompiled, Main, "File", "save compiled file", None, 0, nullptr},
    {actPrint, Main, "File", "Print preview", Ctrl(Qt::Key_P), 0, nullptr},
    {actPrinterOptions, Main, "File", "Printer &Options", CtrlAlt(Qt::Key_P), 0, nullptr},
    {actFileExit, Main, "File", "E&xit", Ctrl(Qt::Key_E), 0, nullptr},
    // The editor's own keys undo and redo while it has the focus; the entries show them.
    {actUndo, Main, "Edit", "&Undo", Ctrl(Qt::Key_Z), afDisabled, nullptr},
    {actRedo, Main, "Edit", "&Redo", Ctrl(Qt::Key_Y), afDisabled, nullptr},
    {actCut, Main, "Edit", "Cut", Ctrl(Qt::Key_X), 0, nullptr},
    {actCopy, Main, "Edit", "Copy", Ctrl(Qt::Key_C), 0, nullptr},
    {actPaste, Main, "Edit", "Paste", Ctrl(Qt::Key_V), 0, nullptr},
    {actDelete, Main, "Edit", "Delete", Ctrl(Qt::Key_Delete), 0, nullptr},
    {actMarkAll, Main, "Edit", "Select all", Ctrl(Qt::Key_A), 0, nullptr},
    {actGotoLine, Main, "Edit", "Goto line...", Ctrl(Qt::Key_L), 0, nullptr},
    {actSearch, Main, "Edit", "&Find...", Ctrl(Qt::Key_F), 0, nullptr},
    {actSearchNext, Main, "Edit", "Find &next", Qt::Key_F3, afDisabled, nullptr},
    {actSearchPrev, Main, "Edit", "Find &previous", Qt::SHIFT | Qt::Key_F3, afDisabled, nullptr},
    {actSearchReplace, Main, "Edit", "&Replace...", Ctrl(Qt::Key_R), 0, nullptr},
    {actCompile, Main, "Debug", "Compile", Qt::Key_F9, afAppWide, nullptr},
    // The messages marked in the script; F8 is Resume only while a run is stopped, when no mark is shown.
    {actNextMessage, Main, "Debug", "Next message", Qt::Key_F8, 0, nullptr},
    {actPreviousMessage, Main, "Debug", "Previous message", Qt::SHIFT | Qt::Key_F8, 0, nullptr},
    {actStartDebugging, Main, "Debug", "&Debug", Ctrl(Qt::Key_F9), afAppWide, nullptr},
    {actToggleBreak, Main, "Debug", "Toggle breakpoint ", Qt::Key_F5, afAppWide, nullptr},
    {actSetProgramCounter, Main, "Debug", "Set Program Counter", Qt::Key_F4, afAppWide, nullptr},
    {actCompiledCode, Main, "Debug", "Show Lines Code", Ctrl(Qt::Key_B), afAppWide, nullptr},
    {actSettings, Main, "Options", "&Settings", None, 0, nullptr},
    {actTerminal, Main, "Options", "&Terminal Window", None, 0, nullptr},
    {actErrorList, Main, "View", "Error List", None, afCheckable, nullptr},
    {actScriptCommands, Main, "View", "&Script Commands", None, afCheckable, nullptr},
    {actViewToolbar, Main, "View", "Toolbar", None, afCheckable | afChecked, nullptr},
    {actViewCompiledSource, Main, "View", "View precompiled source", None, afCheckable | afDisabled, nullptr},
    {actionCheckControlVisibility, Main, "", "&View", None, 0, nullptr},
    // Available while a debugging run shows its panels.
    {actDockDebugPanels, Main, "View", "&Dock debug panels", None, afDisabled,
     "Docks the debugger's panels around the editor: lists at the right, tables at the bottom"},
    {actContextSensitiveHelp, Main, "Help", "help for command", Ctrl(Qt::Key_F1), 0, nullptr},
    {actHelp, Main, "Help", "&Help", Qt::Key_F1, 0, nullptr},
    {actGettingStarted, Main, "Help", "getting started ...", None, 0, nullptr},

    // The run commands; the Run/Debug menu lists them in this order.
    {actStart, Debug, nullptr, "Restart", Qt::Key_F9,
     afHidden | afDisabled | afAppWide | afRunMenu | afNeedsStoppedDevice, nullptr},
    {actStop, Debug, nullptr, "Suspend", Qt::Key_F2, afHidden | afDisabled | afAppWide | afRunMenu | afNeedsActiveRun,
     nullptr},
    {actSingleStep, Debug, nullptr, "Single Step", Qt::Key_F7,
     afHidden | afDisabled | afAppWide | afRunMenu | afNeedsStoppedDevice, nullptr},
    {actContinue, Debug, nullptr, "Resume", Qt::Key_F8,
     afHidden | afDisabled | afAppWide | afRunMenu | afNeedsStoppedDevice, nullptr},
    {actReset, Debug, nullptr, "Reset", Qt::Key_F6,
     afHidden | afDisabled | afAppWide | afRunMenu | afNeedsStoppedDevice, nullptr},
    {actStopDebugging, Debug, nullptr, "Stop debug ", Qt::Key_F10, afDisabled | afAppWide | afRunMenu | afNeedsActiveRun,
     nullptr},
    // Ctrl+P belongs to Print preview while no run is active, so it stays with the main window.
    {actProgramScript, Debug, nullptr, "Program Script", Ctrl(Qt::Key_P),
     afHidden | afDisabled | afRunMenu | afNeedsStoppedDevice, nullptr},
    {actAddSelectedVariable, Debug, nullptr, "Watch variable", Qt::Key_F11, afRunMenu | afNeedsActiveRun, nullptr},
    // The window buttons and the commands of their menus.
    {actVariables, Debug, nullptr, "Variables", None, 0, nullptr},
    {actBreakpoints, Debug, nullptr, "Breakpoints", None, 0, nullptr},
    {actBusData, Debug, nullptr, "Busdata", None, 0, nullptr},
    {actShowLabels, Debug, nullptr, "Label", None, 0, nullptr},
    {actShowDeviceInfo, Debug, nullptr, "Device", None, 0, nullptr},
    {actReadDeviceInfo, Debug, nullptr, "Read again ", None, 0, "Refresh"},
    {actRefreshDeviceInfo, Debug, nullptr, "Read again ", None, 0, "Refesh device info"},
    {actBinaryUpload, Debug, nullptr, "", None, 0, nullptr},
    {actShowCode, Debug, nullptr, "Show code ", None, 0, nullptr},
    {actShowLabelCode, Debug, nullptr, "Show code ", None, 0, nullptr},
    {actOnlineVariable, Debug, nullptr, "", None, 0, nullptr},
    {actSaveTrace, Debug, nullptr, "Save debug trace ...", None, afRunMenu, nullptr},
};

} // namespace

// Rows of the other owner are skipped, so each registry holds only its part. For example, the
// Debugger registry gets actStart through actSaveTrace and none of the File commands.
TActionRegistry::TActionRegistry(TActionOwner owner, QObject *parent)
{
    for (const TActionRow &row : Actions) {
        if (row.owner != owner)
            continue;
        // parent becomes each action's QObject parent, so the actions live as long as it does; the
        // registry only holds plain pointers to them.
        auto *act = new QAction(QString::fromLatin1(row.caption), parent);
        act->setObjectName(QString::fromLatin1(row.id));
        // Debugger rows give nullptr and get no "category" property at all. An empty category, as
        // in the row of actionCheckControlVisibility, still sets the property to an empty string.
        if (row.category)
            act->setProperty("category", QString::fromLatin1(row.category));
        if (row.shortcut.key() != Qt::Key_unknown)
            act->setShortcut(QKeySequence(row.shortcut));
        // A row's own hint sets the tool tip and is remembered in FHints, so hint() can tell it
        // apart from a tool tip Qt derives from the caption. Rows without a hint get no FHints
        // entry.
        if (row.hint) {
            act->setToolTip(QString::fromLatin1(row.hint));
            FHints.insert(act, act->toolTip());
        }
        act->setCheckable(row.flags & afCheckable);
        act->setChecked(row.flags & afChecked);
        // afDisabled and afHidden are inverted into setEnabled and setVisible, so the run rows
        // marked afHidden | afDisabled start invisible and inactive.
        act->setEnabled(!(row.flags & afDisabled));
        act->setVisible(!(row.flags & afHidden));
        // afAppWide makes the short-cut fire from any window of the application; without it Qt's
        // default window context applies.
        if (row.flags & afAppWide)
            act->setShortcutContext(Qt::ApplicationShortcut);
        // Appending in the loop keeps FActions in table order, which actions() and actionsWith()
        // hand on. A duplicate id would replace the earlier FById entry while both actions stay in
        // FActions.
        FActions.append(act);
        FById.insert(act->objectName(), act);
        FFlags.insert(act, row.flags);
    }
}

// Builds the key from the view's data and size, so the id need not end in a zero byte.
// QHash::value returns nullptr for an unknown id or for one that belongs to the other owner.
QAction *TActionRegistry::action(std::string_view id) const
{
    return FById.value(QString::fromLatin1(id.data(), static_cast<qsizetype>(id.size())));
}

// A linear pass over FActions, so the result follows table order. For example,
// actionsWith(afRunMenu) in the Debugger registry gives Restart, Suspend, Single Step, Resume,
// Reset, Stop debug, Program Script, Watch variable and Save debug trace, in that order.
QList<QAction *> TActionRegistry::actionsWith(TActionFlag flag) const
{
    QList<QAction *> found;
    for (QAction *act : FActions)
        if (has(act, flag))
            found.append(act);
    return found;
}

bool TActionRegistry::has(const QAction *act, TActionFlag flag) const
{
    // Tests one bit of the stored row flags. An action this registry did not create reads as 0
    // from FFlags and so has no flag.
    return FFlags.value(act) & flag;
}
