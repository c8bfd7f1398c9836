#pragma once
// The layout of the main window's tool panels and of the window itself, kept
// in the settings: which panels each dock area holds, one 40-byte record per
// panel in "DockInfo", and the window's bounds, state and monitor.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QRect>
#include <QSet>
#include <QSize>

#include <cstdint>
#include <memory>
#include <optional>

class QAction;
class QDockWidget;
class QMainWindow;
class QSettings;
class QToolBar;
class ISettingsSource;

// One panel's stored layout; integers are 32-bit signed little-endian.
struct TDockRecord {
    std::int32_t top = 0;          // offset 0: of the panel, or of its floating window
    std::int32_t left = 0;         // offset 4
    std::int32_t height = 0;       // offset 8
    std::int32_t width = 0;        // offset 12
    bool visible = false;          // offset 16, again at 37
    bool floating = false;         // offset 17
    std::int32_t lrDockWidth = 0;  // offset 20: width when docked at the left
    std::int32_t tbDockHeight = 0; // offset 24: height when docked at the bottom
    std::int32_t undockWidth = 0;  // offset 28: the panel's own width
    std::int32_t undockHeight = 0; // offset 32: the panel's own height
    std::uint8_t orientation = 0;  // offset 36: 0 none, 1 horizontal, 2 vertical

    static constexpr int Size = 40;
    [[nodiscard]] QByteArray encode() const;
    // A value of another length is no record.
    [[nodiscard]] static std::optional<TDockRecord> decode(const QByteArray &bytes);
};

class TDockLayout : public QObject {
    Q_OBJECT
public:
    // settings opens the program's settings key (the settings store's Reg()).
    TDockLayout(QMainWindow *window, const ISettingsSource &settings, QObject *parent = nullptr);

    // The stored panels, in storing order; the command tree panel is the one named "CmdTreePanel".
    void setDockingClients(const QList<QDockWidget *> &clients);
    // The name a panel is stored under: its property "dockClientName" when set
    // (a dock around a named panel), else the dock's object name.
    [[nodiscard]] static QString clientName(const QDockWidget *panel);
    [[nodiscard]] const QList<QDockWidget *> &DockingClients() const { return FClients; }
    // The docking sites in list order: LeftDockArea, BottomDockArea, and
    // RightDockArea, where Dock debug panels puts the narrow lists.
    static constexpr Qt::DockWidgetArea DockingSites[3] = {Qt::LeftDockWidgetArea, Qt::BottomDockWidgetArea,
                                                           Qt::RightDockWidgetArea};
    [[nodiscard]] static QString siteName(Qt::DockWidgetArea site);

    // Panels and actions of the View menu.
    void setViewControls(QDockWidget *terminal, QDockWidget *errors, QToolBar *toolBar, QAction *actTerminal,
                         QAction *actScriptCommands, QAction *actErrorList, QAction *actViewToolbar);

    // First activation: every site's stored panels, then those docked nowhere.
    void readLayout();
    // Debugging stops (all records) or the main window closes (the command tree's record only).
    void writeLayout(bool allClients);
    // Debugging starts: every panel but the command tree whose record says visible is shown.
    void showStoredPanels();
    // View > Dock debug panels: every panel but the command tree docks around
    // the editor, the lists of breakpoints, labels and device information at
    // the right, the watch list, bus data and errors at the bottom. Hidden
    // panels stay hidden and appear there when shown.
    void dockDebugPanels();

    // Where a floating panel without a stored place appears the first time it
    // is shown: slot 0, 1, ... down the main window's right edge below its
    // tool bars, then in the next column to the left, so that no two cover
    // each other. frame is the window's frame, top the global y of its editor.
    [[nodiscard]] static QRect cascadeSlot(int slot, const QRect &frame, int top, QSize size);
    // The size of a floating panel that has no stored place.
    static constexpr QSize DefaultFloatSize{300, 200};

    void ReadDockSiteInfo(Qt::DockWidgetArea site);
    void ReadUndockedInfo();
    // site Qt::NoDockWidgetArea for none; true when a stored record was found.
    bool ReadDockClient(Qt::DockWidgetArea site, QDockWidget *panel);
    void WriteDockSiteInfo(Qt::DockWidgetArea site);
    void WriteDockClient(QDockWidget *panel);
    // The panels docked in the site (visible or not), top to bottom or left to right.
    [[nodiscard]] QList<QDockWidget *> dockedIn(Qt::DockWidgetArea site) const;

    // Sizing rules when a docked panel is shown or hidden.
    void ControlVisibilityChanged(Qt::DockWidgetArea area, QDockWidget *panel, bool visible);
    void CheckControlVisibility();

    // View commands.
    void actScriptCommandsExecute(bool checked);
    void actErrorListExecute();
    void actTerminalExecute();
    void actViewToolbarExecute();

    // The main window's bounds ("WindowPosSize", normal state only), "WindowState", "DefaultMonitor".
    void saveWindowProps();
    void restoreWindowProps();
    // The 16-byte bounds value: left, top, right, bottom.
    [[nodiscard]] static QByteArray encodeBounds(const QRect &bounds);
    [[nodiscard]] static std::optional<QRect> decodeBounds(const QByteArray &bytes);

    // The panel's sizes kept between docking states.
    struct TDockSizes {
        int lrDockWidth = 0;
        int tbDockHeight = 0;
        int undockWidth = 0;
        int undockHeight = 0;
        std::uint8_t orientation = 0;
    };
    [[nodiscard]] TDockSizes sizesOf(QDockWidget *panel) const { return FSizes.value(panel); }

signals:
    // The window's bounds could not be stored: the text for the user.
    void storeFailed(const QString &message);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The terminal has been shown before (its floating default applies once).
    bool FTerminalShown = false;
    // The panel takes the next free slot of the cascade.
    void placeCascaded(QDockWidget *panel);
    void dockInto(Qt::DockWidgetArea site, QDockWidget *panel, std::uint8_t orientation);
    void rememberSizes(QDockWidget *panel);
    [[nodiscard]] int visibleDockedCount(Qt::DockWidgetArea area) const;
    [[nodiscard]] QDockWidget *commandTree() const;

    QMainWindow *FWindow;
    bool FReading = false; // placing panels from the records: their moves are not the user's
    const ISettingsSource &FSettings;
    QList<QDockWidget *> FClients;
    QHash<QDockWidget *, TDockSizes> FSizes;
    // Floating panels without a stored place that were not shown yet, and the next cascade slot.
    QSet<QDockWidget *> FUnplaced;
    int FNextSlot = 0;
    QDockWidget *FTerminal = nullptr;
    QDockWidget *FErrors = nullptr;
    QToolBar *FToolBar = nullptr;
    QAction *FActTerminal = nullptr;
    QAction *FActScriptCommands = nullptr;
    QAction *FActErrorList = nullptr;
    QAction *FActViewToolbar = nullptr;
};
