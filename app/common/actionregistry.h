#pragma once
// The commands of the main window and of the debugger as QActions: made from
// one table (id, caption, short-cut, initial state) and looked up by id.
#include <QHash>
#include <QList>
#include <QString>

#include <string_view>

class QAction;
class QObject;

// Who creates an action: the main window, or the debugger's tool bar panel
// (which also stands alone, as in tests).
enum class TActionOwner { MainWindow, Debugger };

// What a table row says about its action beyond caption and short-cut.
enum TActionFlag : unsigned {
    afCheckable = 1,
    afChecked = 2,
    afDisabled = 4,
    afHidden = 8,
    afAppWide = 16,            // the short-cut works from every window of the program
    afRunMenu = 32,            // listed in the Run/Debug menu after Debug
    afNeedsActiveRun = 64,     // disabled while no debugging run is active
    afNeedsStoppedDevice = 128 // disabled unless an active run's device is stopped
};

class TActionRegistry {
public:
    // Creates the owner's actions, children of parent, in table order.
    TActionRegistry(TActionOwner owner, QObject *parent);

    // The action with that id (ActionId::...); nullptr when the owner has none.
    [[nodiscard]] QAction *action(std::string_view id) const;
    // Every action of the owner, in table order.
    [[nodiscard]] const QList<QAction *> &actions() const { return FActions; }
    // The owner's actions whose row has the flag, in table order.
    [[nodiscard]] QList<QAction *> actionsWith(TActionFlag flag) const;
    [[nodiscard]] bool has(const QAction *action, TActionFlag flag) const;
    // The tool tip the table gives the action; empty when it has none of its own.
    [[nodiscard]] QString hint(const QAction *action) const { return FHints.value(action); }

private:
    QList<QAction *> FActions;
    QHash<QString, QAction *> FById;
    QHash<const QAction *, unsigned> FFlags;
    QHash<const QAction *, QString> FHints;
};
