// Storing and restoring the dock layout and the main window's bounds.
#include "app/mainwindow/docklayout.h"

#include "app/common/constants.h"
#include "app/common/settingssource.h"
#include "app/common/windowfit.h"

#include <QAction>
#include <QDockWidget>
#include <QEvent>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QSettings>
#include <QToolBar>
#include <QScopeGuard>
#include <QtEndian>

#include <algorithm>

namespace {

// Writes a 32-bit little-endian value at the offset. The caller keeps offset + 4 within the array,
// which Size and the 16-byte bounds guarantee here.
void putInt(QByteArray &bytes, int offset, std::int32_t value)
{
    qToLittleEndian<std::int32_t>(value, bytes.data() + offset);
}

std::int32_t getInt(const QByteArray &bytes, int offset)
{
    return qFromLittleEndian<std::int32_t>(bytes.constData() + offset);
}

// Docking orientation 1 (horizontal) stacks panels one above the other, 2 (vertical) side by side.
Qt::Orientation splitOf(Qt::DockWidgetArea site, std::uint8_t orientation)
{
    // Any other value, such as 0 for a panel without a stored orientation, falls back to side by
    // side at the bottom and stacked elsewhere.
    if (orientation == 1)
        return Qt::Vertical;
    if (orientation == 2)
        return Qt::Horizontal;
    return site == Qt::BottomDockWidgetArea ? Qt::Horizontal : Qt::Vertical;
}

// A floating panel's window goes to the rectangle's corner (frame included) with the rectangle's size.
void place(QWidget *panel, const QRect &rect)
{
    panel->move(rect.topLeft());
    panel->resize(rect.size());
}

} // namespace

// Bytes 18, 19, 38 and 39 are unused and written as 0.
QByteArray TDockRecord::encode() const
{
    // The array starts zeroed, so the unused bytes need no writes. Visibility goes to byte 37 as
    // well as byte 16, because showStoredPanels reads byte 37 directly.
    QByteArray bytes(Size, '\0');
    putInt(bytes, 0, top);
    putInt(bytes, 4, left);
    putInt(bytes, 8, height);
    putInt(bytes, 12, width);
    bytes[16] = visible ? 1 : 0;
    bytes[17] = floating ? 1 : 0;
    putInt(bytes, 20, lrDockWidth);
    putInt(bytes, 24, tbDockHeight);
    putInt(bytes, 28, undockWidth);
    putInt(bytes, 32, undockHeight);
    bytes[36] = static_cast<char>(orientation);
    bytes[37] = visible ? 1 : 0;
    return bytes;
}

std::optional<TDockRecord> TDockRecord::decode(const QByteArray &bytes)
{
    // A missing setting converts to an empty array and fails here like any wrong length, which
    // makes the caller use its defaults. Only byte 16 is read back for visible.
    if (bytes.size() != Size)
        return std::nullopt;
    TDockRecord record;
    record.top = getInt(bytes, 0);
    record.left = getInt(bytes, 4);
    record.height = getInt(bytes, 8);
    record.width = getInt(bytes, 12);
    record.visible = bytes[16] != 0;
    record.floating = bytes[17] != 0;
    record.lrDockWidth = getInt(bytes, 20);
    record.tbDockHeight = getInt(bytes, 24);
    record.undockWidth = getInt(bytes, 28);
    record.undockHeight = getInt(bytes, 32);
    record.orientation = static_cast<std::uint8_t>(bytes[36]);
    return record;
}

TDockLayout::TDockLayout(QMainWindow *window, const ISettingsSource &settings, QObject *parent)
    : QObject(parent), FWindow(window), FSettings(settings)
{
}

// Only these three areas have keys. Any other area, including the top, gives an empty name.
QString TDockLayout::siteName(Qt::DockWidgetArea site)
{
    switch (site) {
    case Qt::LeftDockWidgetArea: return QLatin1String(SettingsKey::LeftDockArea);
    case Qt::BottomDockWidgetArea: return QLatin1String(SettingsKey::BottomDockArea);
    case Qt::RightDockWidgetArea: return QLatin1String(SettingsKey::RightDockArea);
    default: return {};
    }
}

// Every stored panel reports its visibility changes while docked.
void TDockLayout::setDockingClients(const QList<QDockWidget *> &clients)
{
    FClients = clients;
    for (QDockWidget *panel : clients) {
        panel->installEventFilter(this);
        connect(panel, &QDockWidget::visibilityChanged, this, [this, panel](bool visible) {
            // Panels hide while the main window is being destroyed: nothing to record then.
            if (!qobject_cast<QMainWindow *>(FWindow))
                return;
            // Only a docked panel triggers the first-show sizing. Floating panels just refresh the
            // view actions.
            if (!panel->isFloating() && FWindow->dockWidgetArea(panel) != Qt::NoDockWidgetArea)
                ControlVisibilityChanged(FWindow->dockWidgetArea(panel), panel, visible);
            CheckControlVisibility();
        });
        connect(panel, &QDockWidget::dockLocationChanged, this, [this, panel] {
            // Moves made by ReadDockClient set FReading, so the sizes just loaded are not
            // overwritten by the panel's transient geometry.
            if (!FReading && qobject_cast<QMainWindow *>(FWindow))
                rememberSizes(panel);
        });
        connect(panel, &QDockWidget::topLevelChanged, this, [this, panel](bool floating) {
            if (FReading)
                return;
            rememberSizes(panel);
            // Docked by the user: the panel has its place.
            if (!floating)
                FUnplaced.remove(panel);
        });
    }
}

void TDockLayout::setViewControls(QDockWidget *terminal, QDockWidget *errors, QToolBar *toolBar, QAction *actTerminal,
                                  QAction *actScriptCommands, QAction *actErrorList, QAction *actViewToolbar)
{
    FTerminal = terminal;
    FErrors = errors;
    FToolBar = toolBar;
    FActTerminal = actTerminal;
    FActScriptCommands = actScriptCommands;
    FActErrorList = actErrorList;
    FActViewToolbar = actViewToolbar;
    if (FTerminal)
        connect(FTerminal, &QDockWidget::visibilityChanged, this, [this] { CheckControlVisibility(); });
}

QString TDockLayout::clientName(const QDockWidget *panel)
{
    // A "dockClientName" property overrides the object name as the key of the panel's record and
    // its entry in the site lists.
    const QVariant name = panel->property("dockClientName");
    return name.isValid() ? name.toString() : panel->objectName();
}

QDockWidget *TDockLayout::commandTree() const
{
    // A linear search by name. It returns nullptr when no client carries the command tree's name,
    // and every caller checks for that or compares against it.
    for (QDockWidget *panel : FClients)
        if (clientName(panel) == QLatin1String(SettingsKey::CmdTreePanel))
            return panel;
    return nullptr;
}

void TDockLayout::readLayout()
{
    // Sites are read first, each in its stored order, so panels are added to their areas in the
    // saved sequence. Panels listed in no site are handled afterwards.
    for (Qt::DockWidgetArea site : DockingSites)
        ReadDockSiteInfo(site);
    ReadUndockedInfo();
}

void TDockLayout::writeLayout(bool allClients)
{
    for (Qt::DockWidgetArea site : DockingSites)
        WriteDockSiteInfo(site);
    // With allClients false only the site lists and the command tree's record are written, and the
    // other panels keep their stored records.
    if (allClients) {
        for (QDockWidget *panel : std::as_const(FClients))
            WriteDockClient(panel);
    } else if (QDockWidget *tree = commandTree()) {
        WriteDockClient(tree);
    }
}

void TDockLayout::showStoredPanels()
{
    auto reg = FSettings.openSettings();
    reg->beginGroup(SettingsKey::DockInfo);
    for (QDockWidget *panel : std::as_const(FClients)) {
        // The tree's visibility is already set by ReadDockClient, which keeps every other panel
        // hidden. This loop shows only those whose record has byte 37 set.
        if (panel == commandTree())
            continue;
        const QByteArray bytes = reg->value(clientName(panel)).toByteArray();
        // The raw bytes are checked instead of decoded, so a record of any other length leaves the
        // panel hidden.
        if (bytes.size() == TDockRecord::Size && bytes[37] != 0)
            panel->show();
    }
}

void TDockLayout::ReadDockSiteInfo(Qt::DockWidgetArea site)
{
    auto reg = FSettings.openSettings();
    reg->beginGroup(SettingsKey::DockInfo);
    const QString stored = reg->value(siteName(site)).toString();
    reg->endGroup();
    // The names are separated by CR LF, and empty parts are skipped. A stored name with no
    // matching client is ignored, and the break stops at the first client with that name.
    for (const QString &name : stored.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        for (QDockWidget *panel : std::as_const(FClients))
            if (clientName(panel) == name) {
                ReadDockClient(site, panel);
                break;
            }
}

void TDockLayout::ReadUndockedInfo()
{
    auto reg = FSettings.openSettings();
    reg->beginGroup(SettingsKey::DockInfo);
    QStringList names;
    for (Qt::DockWidgetArea site : DockingSites)
        names += reg->value(siteName(site)).toString().split(QStringLiteral("\r\n"));
    reg->endGroup();
    // Every client missing from all three lists is read with no site, which floats it at its
    // stored or default place.
    for (QDockWidget *panel : std::as_const(FClients))
        if (!names.contains(clientName(panel)))
            ReadDockClient(Qt::NoDockWidgetArea, panel);
}

// Docking into no site floats the panel where it is.
void TDockLayout::dockInto(Qt::DockWidgetArea site, QDockWidget *panel, std::uint8_t orientation)
{
    // A panel not yet in the window must be added before it can float or move. The left area
    // serves as a placeholder when it is to float.
    if (FWindow->dockWidgetArea(panel) == Qt::NoDockWidgetArea && !panel->isFloating())
        FWindow->addDockWidget(site == Qt::NoDockWidgetArea ? Qt::LeftDockWidgetArea : site, panel);
    // The orientation is kept even for a floating panel, so its record can carry it.
    FSizes[panel].orientation = orientation;
    if (site == Qt::NoDockWidgetArea) {
        panel->setFloating(true);
        return;
    }
    panel->setFloating(false);
    // Adding an already-added panel again moves it into the site, stacked or side by side as
    // splitOf decides.
    FWindow->addDockWidget(site, panel, splitOf(site, orientation));
    const TDockSizes sizes = FSizes.value(panel);
    // Only a positive stored size is applied. A zero keeps the size Qt gives, and the right site
    // gets no stored size here.
    if (site == Qt::LeftDockWidgetArea && sizes.lrDockWidth > 0)
        FWindow->resizeDocks({panel}, {sizes.lrDockWidth}, Qt::Horizontal);
    else if (site == Qt::BottomDockWidgetArea && sizes.tbDockHeight > 0)
        FWindow->resizeDocks({panel}, {sizes.tbDockHeight}, Qt::Vertical);
}

// A panel without a record: the command tree docks at the left and shows; any
// other floats hidden at the window's left + 100, top + 120 in 300 by 200.
bool TDockLayout::ReadDockClient(Qt::DockWidgetArea site, QDockWidget *panel)
{
    // FReading mutes the dock signal handlers during these programmatic moves. The scope guard
    // resets it on every return path.
    FReading = true;
    const auto reading = qScopeGuard([this] { FReading = false; });
    panel->setProperty("tag", 1);
    auto reg = FSettings.openSettings();
    reg->beginGroup(SettingsKey::DockInfo);
    const QVariant value = reg->value(clientName(panel));
    reg->endGroup();
    const std::optional<TDockRecord> record =
        value.typeId() == QMetaType::QByteArray ? TDockRecord::decode(value.toByteArray()) : std::nullopt;
    const bool isTree = panel == commandTree();
    if (!record) {
        if (isTree) {
            dockInto(Qt::LeftDockWidgetArea, panel, 1);
            panel->show();
        } else {
            FSizes[panel].orientation = 0;
            if (FWindow->dockWidgetArea(panel) == Qt::NoDockWidgetArea && !panel->isFloating())
                FWindow->addDockWidget(Qt::LeftDockWidgetArea, panel);
            panel->setFloating(true);
            place(panel, QRect(FWindow->x() + 100, FWindow->y() + 120, DefaultFloatSize.width(),
                               DefaultFloatSize.height()));
            if (site != Qt::NoDockWidgetArea)
                dockInto(site, panel, 0);
            else
                FUnplaced.insert(panel);
            panel->hide();
        }
        CheckControlVisibility();
        return false;
    }
    FUnplaced.remove(panel);
    // This size applies to a docked panel. A floating one is sized again by place from the
    // undocked size.
    panel->resize(record->width, record->height);
    TDockSizes &sizes = FSizes[panel];
    sizes.lrDockWidth = record->lrDockWidth;
    sizes.tbDockHeight = record->tbDockHeight;
    sizes.undockHeight = record->undockHeight;
    sizes.undockWidth = record->undockWidth;
    sizes.orientation = record->orientation;
    if (record->floating) {
        if (FWindow->dockWidgetArea(panel) == Qt::NoDockWidgetArea && !panel->isFloating())
            FWindow->addDockWidget(Qt::LeftDockWidgetArea, panel);
        panel->setFloating(true);
        place(panel, QRect(record->left, record->top, record->undockWidth, record->undockHeight));
    } else {
        dockInto(site, panel, record->orientation);
        // A non-floating record in no site list is floated by dockInto, so it gets its stored
        // place and undocked size.
        if (site == Qt::NoDockWidgetArea)
            place(panel, QRect(record->left, record->top, record->undockWidth, record->undockHeight));
    }
    // Only the tree's stored visibility takes effect here. Other panels stay hidden until
    // showStoredPanels.
    panel->setVisible(isTree && record->visible);
    CheckControlVisibility();
    return true;
}

QList<QDockWidget *> TDockLayout::dockedIn(Qt::DockWidgetArea site) const
{
    QList<QDockWidget *> docked;
    for (QDockWidget *panel : FClients)
        if (!panel->isFloating() && FWindow->dockWidgetArea(panel) == site)
            docked.append(panel);
    // The bottom area is ordered left to right, the others top to bottom, and ties keep the order
    // of the clients. The written list thus follows the on-screen order that ReadDockSiteInfo
    // replays.
    std::stable_sort(docked.begin(), docked.end(), [site](const QDockWidget *a, const QDockWidget *b) {
        return site == Qt::BottomDockWidgetArea ? a->x() < b->x() : a->y() < b->y();
    });
    return docked;
}

// The right site is kept only while panels are docked there.
void TDockLayout::WriteDockSiteInfo(Qt::DockWidgetArea site)
{
    QString names;
    for (const QDockWidget *panel : dockedIn(site))
        names += clientName(panel) + QStringLiteral("\r\n");
    auto reg = FSettings.openSettings();
    reg->beginGroup(SettingsKey::DockInfo);
    // The left and bottom lists are written even when empty, replacing any older list.
    if (site == Qt::RightDockWidgetArea && names.isEmpty())
        reg->remove(siteName(site));
    else
        reg->setValue(siteName(site), names);
}

void TDockLayout::rememberSizes(QDockWidget *panel)
{
    TDockSizes &sizes = FSizes[panel];
    // A floating panel updates only its undocked size. A docked one updates its width and
    // orientation 1 (left or right) or its height and orientation 2 (top or bottom), and any other
    // area changes nothing.
    if (panel->isFloating()) {
        sizes.undockWidth = panel->width();
        sizes.undockHeight = panel->height();
        return;
    }
    switch (FWindow->dockWidgetArea(panel)) {
    case Qt::LeftDockWidgetArea:
    case Qt::RightDockWidgetArea:
        sizes.lrDockWidth = panel->width();
        sizes.orientation = 1;
        break;
    case Qt::TopDockWidgetArea:
    case Qt::BottomDockWidgetArea:
        sizes.tbDockHeight = panel->height();
        sizes.orientation = 2;
        break;
    default:
        break;
    }
}

// A floating panel's geometry is that of its floating window.
void TDockLayout::WriteDockClient(QDockWidget *panel)
{
    // Sizes are refreshed only from a visible panel. A hidden one keeps the sizes remembered
    // earlier.
    if (!panel->isHidden())
        rememberSizes(panel);
    const TDockSizes sizes = FSizes.value(panel);
    const QRect bounds(panel->pos(), panel->size());
    TDockRecord record;
    record.top = bounds.top();
    record.left = bounds.left();
    record.height = bounds.height();
    record.width = bounds.width();
    record.visible = !panel->isHidden();
    record.floating = panel->isFloating();
    record.lrDockWidth = sizes.lrDockWidth;
    record.tbDockHeight = sizes.tbDockHeight;
    // The undocked size is always the panel's current size, not the value in FSizes.
    record.undockWidth = panel->width();
    record.undockHeight = panel->height();
    // A floating panel is always written with orientation 0.
    record.orientation = panel->isFloating() ? 0 : sizes.orientation;
    auto reg = FSettings.openSettings();
    reg->beginGroup(SettingsKey::DockInfo);
    reg->setValue(clientName(panel), record.encode());
}

int TDockLayout::visibleDockedCount(Qt::DockWidgetArea area) const
{
    int count = 0;
    for (const QDockWidget *panel : dockedIn(area))
        if (!panel->isHidden())
            ++count;
    return count;
}

// The first panel shown in an area gets a usable size: at least 120 pixels
// wide at the left; at the bottom at most half the editor's height.
void TDockLayout::ControlVisibilityChanged(Qt::DockWidgetArea area, QDockWidget *panel, bool visible)
{
    // This acts only when the panel became visible and is now the only visible one in its area.
    if (!visible || visibleDockedCount(area) != 1)
        return;
    if (area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea) {
        if (panel->width() < 30)
            FWindow->resizeDocks({panel}, {120}, Qt::Horizontal);
    } else if (area == Qt::BottomDockWidgetArea) {
        // For example, with an editor 600 high, h is 300. A panel 10 high whose stored undocked
        // height is 150 gets 150. Stored 400 gives 300, and stored 0 gives 300.
        if (panel->height() == 0)
            FWindow->resizeDocks({panel}, {120}, Qt::Vertical);
        const int editorHeight = FWindow->centralWidget() ? FWindow->centralWidget()->height() : FWindow->height();
        int h = editorHeight / 2;
        const int undockHeight = FSizes.value(panel).undockHeight;
        if (panel->height() < 20 || undockHeight > h) {
            if (undockHeight > 0)
                h = std::min(h, undockHeight);
            FWindow->resizeDocks({panel}, {h}, Qt::Vertical);
        }
    }
}

QRect TDockLayout::cascadeSlot(int slot, const QRect &frame, int top, QSize size)
{
    constexpr int Gap = 4;
    // Rows is how many slots of the given height, with 4-pixel gaps, fit from top to the frame's
    // bottom, and never fewer than 1. Slots fill a column downward, then move one column left.
    // Example: frame right 1199, bottom 799, top 100, size 300 by 200 give rows = 704 / 204 = 3.
    // Slot 4 is then column 1, row 1, at left 1200 − 600 − 4 = 596, y 304.
    const int rows = std::max(1, (frame.bottom() + 1 - top + Gap) / (size.height() + Gap));
    const int column = slot / rows, row = slot % rows;
    const int left = frame.right() + 1 - (column + 1) * size.width() - column * Gap;
    return {QPoint(left, top + row * (size.height() + Gap)), size};
}

void TDockLayout::placeCascaded(QDockWidget *panel)
{
    const QWidget *editor = FWindow->centralWidget();
    // Slots begin at the editor's top in screen coordinates, or at the window's top without a
    // central widget. FNextSlot only grows, so each placement takes the next slot.
    const int top = editor ? editor->mapToGlobal(QPoint(0, 0)).y() : FWindow->geometry().top();
    place(panel, cascadeSlot(FNextSlot++, FWindow->frameGeometry(), top, DefaultFloatSize));
}

// A panel without a stored place takes its slot of the cascade as it is shown
// the first time (before it appears, so it does not jump).
bool TDockLayout::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show) {
        // The filter is installed only on the clients in setDockingClients, so the watched object
        // is a dock panel.
        auto *panel = static_cast<QDockWidget *>(watched);
        // remove succeeds only once per panel, so the cascade applies to its first Show alone.
        if (FUnplaced.remove(panel) && panel->isFloating())
            placeCascaded(panel);
    }
    return QObject::eventFilter(watched, event);
}

namespace {
// The sizes Dock debug panels gives the right column and the bottom row.
constexpr int RightDockWidth = 230;
constexpr int BottomDockHeight = 180;
} // namespace

void TDockLayout::dockDebugPanels()
{
    // These three names go to the right column. Every other client except the command tree goes to
    // the bottom row.
    const QStringList right{QLatin1String(SettingsKey::BreakpointsPanel), QLatin1String(SettingsKey::Labels),
                            QLatin1String(SettingsKey::deviceInfosPanel)};
    QList<QDockWidget *> atRight, atBottom;
    for (QDockWidget *panel : std::as_const(FClients)) {
        if (panel == commandTree())
            continue;
        const bool isRight = right.contains(clientName(panel));
        FUnplaced.remove(panel);
        panel->setFloating(false);
        // Narrow lists one above the other, wide tables side by side.
        FWindow->addDockWidget(isRight ? Qt::RightDockWidgetArea : Qt::BottomDockWidgetArea, panel,
                               isRight ? Qt::Vertical : Qt::Horizontal);
        (isRight ? atRight : atBottom).append(panel);
        // The sizes and orientation the records keep, for the panels not shown too.
        TDockSizes &sizes = FSizes[panel];
        sizes.orientation = isRight ? 1 : 2;
        (isRight ? sizes.lrDockWidth : sizes.tbDockHeight) = isRight ? RightDockWidth : BottomDockHeight;
    }
    // Each panel in a row gets the same size, one list entry per panel.
    FWindow->resizeDocks(atRight, QList<int>(atRight.size(), RightDockWidth), Qt::Horizontal);
    FWindow->resizeDocks(atBottom, QList<int>(atBottom.size(), BottomDockHeight), Qt::Vertical);
    CheckControlVisibility();
}

void TDockLayout::CheckControlVisibility()
{
    const auto mark = [](QAction *action, const QWidget *widget) {
        if (action && widget)
            action->setChecked(!widget->isHidden());
    };
    mark(FActTerminal, FTerminal);
    mark(FActScriptCommands, commandTree());
    mark(FActErrorList, FErrors);
    mark(FActViewToolbar, FToolBar);
}

void TDockLayout::actScriptCommandsExecute(bool checked)
{
    if (QDockWidget *tree = commandTree())
        tree->setVisible(checked);
    CheckControlVisibility();
}

void TDockLayout::actErrorListExecute()
{
    // Toggles the error list, then brings the action's check mark into line.
    if (FErrors)
        FErrors->setVisible(FErrors->isHidden());
    CheckControlVisibility();
}

// The terminal floats beside the main window, 300 by 200, the first time it is shown.
void TDockLayout::actTerminalExecute()
{
    if (!FTerminal)
        return;
    // A visible terminal hides and a previously shown one reappears where it was. Only the first
    // showing floats and places it.
    if (!FTerminal->isHidden()) {
        FTerminal->hide();
    } else if (FTerminalShown) {
        FTerminal->show();
    } else {
        if (FWindow->dockWidgetArea(FTerminal) == Qt::NoDockWidgetArea && !FTerminal->isFloating())
            FWindow->addDockWidget(Qt::BottomDockWidgetArea, FTerminal);
        FTerminal->setFloating(true);
        const QSize size(300, 200);
        place(FTerminal, QRect(NewWindowPlace(FWindow, size, true), size));
        FTerminal->show();
        FTerminalShown = true;
    }
    CheckControlVisibility();
}

void TDockLayout::actViewToolbarExecute()
{
    if (FToolBar)
        FToolBar->setVisible(FToolBar->isHidden());
    CheckControlVisibility();
}

QByteArray TDockLayout::encodeBounds(const QRect &bounds)
{
    // The bounds are stored as left, top, right and bottom, where right and bottom are exclusive.
    // For example QRect(10, 20, 300, 200) gives 10, 20, 310, 220, and decodeBounds turns 310 − 10
    // back into width 300.
    QByteArray bytes(16, '\0');
    putInt(bytes, 0, bounds.left());
    putInt(bytes, 4, bounds.top());
    putInt(bytes, 8, bounds.left() + bounds.width());
    putInt(bytes, 12, bounds.top() + bounds.height());
    return bytes;
}

std::optional<QRect> TDockLayout::decodeBounds(const QByteArray &bytes)
{
    if (bytes.size() != 16)
        return std::nullopt;
    const int left = getInt(bytes, 0), top = getInt(bytes, 4);
    return QRect(left, top, getInt(bytes, 8) - left, getInt(bytes, 12) - top);
}

void TDockLayout::saveWindowProps()
{
    auto reg = FSettings.openSettings();
    if (!reg)
        return;
    const Qt::WindowStates state = FWindow->windowState();
    // Minimized gives 1 even when also maximized, maximized or full screen gives 2, and anything
    // else gives 0.
    const char stateByte = state & Qt::WindowMinimized ? 1 : (state & (Qt::WindowMaximized | Qt::WindowFullScreen) ? 2 : 0);
    // Bounds are written only in the normal state, so a maximized or minimized window keeps the
    // last normal bounds.
    if (stateByte == 0)
        reg->setValue(SettingsKey::WindowPosSize, encodeBounds(FWindow->geometry()));
    reg->setValue(SettingsKey::WindowState, QByteArray(1, stateByte));
    const QList<QScreen *> screens = QGuiApplication::screens();
    QScreen *nearest = QGuiApplication::screenAt(FWindow->geometry().center());
    if (!nearest)
        nearest = FWindow->screen();
    // The index is that of the screen under the window's centre, or the window's own screen. A
    // screen not in the list yields −1, which is stored as 0.
    reg->setValue(SettingsKey::DefaultMonitor, std::max<qsizetype>(0, screens.indexOf(nearest)));
    reg->sync();
    // After sync any settings error, whatever its kind, is reported through storeFailed.
    if (reg->status() != QSettings::NoError)
        emit storeFailed(QStringLiteral("Can not store window position and size in registry!"));
}

// A maximized window maximizes on its stored monitor (monitor 0 when that one is
// gone); normal bounds apply only when they touch the desktop.
void TDockLayout::restoreWindowProps()
{
    auto reg = FSettings.openSettings();
    const QVariant stored = reg->value(SettingsKey::WindowPosSize);
    // Without valid stored bounds nothing is restored, even when a state and monitor are stored.
    if (!stored.isValid() || stored.typeId() != QMetaType::QByteArray)
        return;
    const std::optional<QRect> bounds = decodeBounds(stored.toByteArray());
    if (!bounds)
        return;
    const QByteArray stateBytes = reg->value(SettingsKey::WindowState).toByteArray();
    // An empty state byte means normal, as saveWindowProps writes 0 for it.
    const int state = stateBytes.isEmpty() ? 0 : stateBytes[0];
    int monitor = reg->value(SettingsKey::DefaultMonitor, 0).toInt();
    const QList<QScreen *> screens = QGuiApplication::screens();
    // The window first moves to the monitor's available top-left, so it maximizes on that screen.
    if (state == 2) {
        if (monitor < 0 || monitor >= screens.size())
            monitor = 0;
        if (!screens.isEmpty())
            FWindow->move(screens[monitor]->availableGeometry().topLeft());
        FWindow->setWindowState(Qt::WindowMaximized);
    } else if (state == 1) {
        FWindow->setWindowState(Qt::WindowMinimized);
    } else {
        FWindow->setWindowState(Qt::WindowNoState);
        QRect desktop;
        for (const QScreen *screen : screens)
            desktop = desktop.united(screen->geometry());
        // The desktop is the union of all screen geometries. Bounds entirely outside it are
        // ignored, and the window keeps its current geometry.
        if (bounds->intersects(desktop))
            FWindow->setGeometry(*bounds);
    }
}
