// The dock layout in the settings: record bytes, first start, write and read
// back, the View menu's marks and the window's bounds.
#include <QAction>
#include <QDockWidget>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include "app/common/settingssource.h"
#include "app/common/windowfit.h"
#include "app/mainwindow/docklayout.h"

namespace {

// The order matters: tests index panels by position, 0 being the command tree, 1 watch variables,
// 2 breakpoints, 4 Labels, 5 bus data and 6 the error list.
const QStringList PanelNames = {"CmdTreePanel", "VariableList", "BreakpointsPanel", "deviceInfosPanel",
                                "Labels", "BusData", "Errors"};

// The settings in an ini file of the test's own.
struct TIniSettings : ISettingsSource {
    // Each openSettings call returns a new QSettings in INI format on the test's own file.
    explicit TIniSettings(QString file) : file(std::move(file)) {}
    std::unique_ptr<QSettings> openSettings() const override
    {
        return std::make_unique<QSettings>(file, QSettings::IniFormat);
    }
    QString file;
};

// A main window with the seven stored panels, the terminal and the tool bar.
struct TWindow {
    TIniSettings settings;
    QMainWindow window;
    QList<QDockWidget *> panels;
    QDockWidget *terminal = nullptr;
    QToolBar *toolBar = nullptr;
    QAction actTerminal, actScriptCommands, actErrorList, actViewToolbar;
    std::unique_ptr<TDockLayout> layout;

    // The window starts at 50, 60 in 700 by 500, so a test that finds those bounds unchanged knows
    // nothing was restored.
    explicit TWindow(const QString &iniFile) : settings(iniFile)
    {
        window.setCentralWidget(new QPlainTextEdit);
        window.setGeometry(50, 60, 700, 500);
        for (const QString &name : PanelNames) {
            auto *panel = new QDockWidget(name, &window);
            panel->setObjectName(name);
            if (name == QStringLiteral("VariableList")) { // a dock around a named panel stores under the panel's name
                panel->setObjectName(QStringLiteral("VariableListDock"));
                panel->setProperty("dockClientName", name);
            }
            panel->setWidget(new QWidget);
            panels.append(panel);
        }
        // The terminal starts hidden and is not passed to setDockingClients; it reaches the layout
        // only through setViewControls.
        terminal = new QDockWidget(QStringLiteral("Terminal"), &window);
        terminal->setObjectName(QStringLiteral("TerminalPanel"));
        terminal->hide();
        toolBar = window.addToolBar(QStringLiteral("ToolBar1"));
        // Checkable actions let the tests read each View menu mark after the layout changes it.
        for (QAction *action : {&actTerminal, &actScriptCommands, &actErrorList, &actViewToolbar})
            action->setCheckable(true);
        // The layout is built last, once every panel and action exists, and panels[6] serves as
        // the error list.
        layout = std::make_unique<TDockLayout>(&window, settings);
        layout->setDockingClients(panels);
        layout->setViewControls(terminal, panels[6], toolBar, &actTerminal, &actScriptCommands, &actErrorList,
                                &actViewToolbar);
    }
};

} // namespace

class DockLayoutTest : public QObject {
    Q_OBJECT
private slots:
    // Each test gets its own numbered ini file in the temporary directory, so nothing stored by
    // one test is read by the next.
    void init() { FIni = FDir.filePath(QStringLiteral("reg%1.ini").arg(++FCount)); }
    void recordBytes();
    void firstStartDefaults();
    void recordsAreReadBackByteForByte();
    void closingWritesTheCommandTreeOnly();
    void viewMenuMarksAndTerminalDefault();
    void windowBounds();
    void debuggingShowsStoredVisiblePanels();
    void cascadeSlots_data();
    void cascadeSlots();
    void panelsWithoutAPlaceDoNotPileUp();
    void dockDebugPanelsIsStoredAsUsual();

private:
    QTemporaryDir FDir;
    QString FIni;
    int FCount = 0;
};

void DockLayoutTest::recordBytes()
{
    TDockRecord record;
    record.top = 1;
    record.left = -2;
    record.height = 0x01020304;
    record.width = 300;
    record.visible = true;
    record.floating = true;
    record.lrDockWidth = 120;
    record.tbDockHeight = 0x10000;
    record.undockWidth = 5;
    record.undockHeight = 6;
    record.orientation = 2;
    const QByteArray expected = QByteArray::fromHex("01000000" "feffffff" "04030201" "2c010000" "0101" "0000"
                                                    "78000000" "00000100" "05000000" "06000000" "02" "01" "0000");
    // Encoding gives exactly the 40 bytes above, and decoding them and encoding again gives the
    // same bytes.
    QCOMPARE(record.encode(), expected);
    const std::optional<TDockRecord> back = TDockRecord::decode(expected);
    QVERIFY(back);
    QCOMPARE(back->encode(), expected);
    // A buffer one byte short of a full record is refused.
    QVERIFY(!TDockRecord::decode(expected.left(39)));
    QCOMPARE(TDockLayout::encodeBounds(QRect(10, 20, 300, 200)),
             QByteArray::fromHex("0a000000" "14000000" "36010000" "dc000000"));
    // Bounds with a negative left survive encoding and decoding.
    QCOMPARE(*TDockLayout::decodeBounds(TDockLayout::encodeBounds(QRect(-5, 7, 30, 40))), QRect(-5, 7, 30, 40));
}

// An empty store: the command tree docks at the left and shows, every other
// panel floats hidden at the window's left + 100, top + 120 in 300 by 200.
void DockLayoutTest::firstStartDefaults()
{
    TWindow w(FIni);
    w.layout->restoreWindowProps();
    w.layout->readLayout();
    // With nothing stored, restoreWindowProps leaves the window at its starting bounds.
    QCOMPARE(w.window.geometry(), QRect(50, 60, 700, 500));
    QDockWidget *tree = w.panels[0];
    QVERIFY(!tree->isHidden());
    QVERIFY(!tree->isFloating());
    QCOMPARE(w.window.dockWidgetArea(tree), Qt::LeftDockWidgetArea);
    QCOMPARE(w.layout->sizesOf(tree).orientation, std::uint8_t(1));
    for (int i = 1; i < w.panels.size(); ++i) {
        QDockWidget *panel = w.panels[i];
        QVERIFY2(panel->isHidden(), qPrintable(panel->objectName()));
        QVERIFY(panel->isFloating());
        QCOMPARE(QRect(panel->pos(), panel->size()), QRect(w.window.x() + 100, w.window.y() + 120, 300, 200));
        // Each panel placed by default gets the tag property 1.
        QCOMPARE(panel->property("tag").toInt(), 1);
    }
    // The View marks follow the panels: the shown tree checks Script commands, and the hidden
    // error list leaves its mark clear.
    QVERIFY(w.actScriptCommands.isChecked());
    QVERIFY(!w.actErrorList.isChecked());
}

void DockLayoutTest::recordsAreReadBackByteForByte()
{
    {
        TWindow w(FIni);
        w.layout->readLayout();
        for (QDockWidget *panel : {w.panels[6], w.panels[5]}) { // the error list and bus data at the bottom
            w.window.addDockWidget(Qt::BottomDockWidgetArea, panel);
            panel->setFloating(false);
        }
        w.panels[6]->show();
        w.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        w.panels[1]->show(); // watch variables float elsewhere
        w.panels[1]->move(210, 220);
        w.panels[1]->resize(330, 240);
        // The short wait lets the event loop apply the move, resize and docking before the layout
        // reads them.
        QTest::qWait(20);
        // writeLayout(true) stores every panel, as the 40-byte record under each name below shows.
        w.layout->writeLayout(true);
    }
    QSettings stored(FIni, QSettings::IniFormat);
    stored.beginGroup(QStringLiteral("DockInfo"));
    // Each dock area is stored as the names of its clients, each ending in CR LF.
    QCOMPARE(stored.value(QStringLiteral("LeftDockArea")).toString(), QStringLiteral("CmdTreePanel\r\n"));
    const QString bottom = stored.value(QStringLiteral("BottomDockArea")).toString();
    QVERIFY(bottom.contains(QStringLiteral("Errors\r\n")) && bottom.contains(QStringLiteral("BusData\r\n")));
    QHash<QString, QByteArray> first;
    for (const QString &name : PanelNames) {
        first[name] = stored.value(name).toByteArray();
        QCOMPARE(first[name].size(), 40);
    }
    // Single bytes are pinned for the docked, shown error list and for the floating watch
    // variables; the rewrite loop below checks the same offsets.
    QCOMPARE(first["Errors"][17], char(0));
    QCOMPARE(first["Errors"][16], char(1));
    QCOMPARE(first["Errors"][37], char(1));
    QCOMPARE(first["VariableList"][17], char(1));
    // The floating record keeps the left of 210 from the move and the height of 240 from the
    // resize.
    QCOMPARE(TDockRecord::decode(first["VariableList"])->left, 210);
    QCOMPARE(TDockRecord::decode(first["VariableList"])->undockHeight, 240);
    stored.endGroup();

    // A second start reads the same layout; once debugging shows the stored
    // panels again, writing gives the same bytes.
    TWindow again(FIni);
    again.layout->readLayout();
    QCOMPARE(again.window.dockWidgetArea(again.panels[6]), Qt::BottomDockWidgetArea);
    // Panels other than the tree stay hidden after readLayout even when stored as shown, until
    // showStoredPanels shows them.
    QVERIFY(again.panels[6]->isHidden()); // debugging panels wait for a debugging run
    QVERIFY(again.panels[1]->isFloating());
    QCOMPARE(QRect(again.panels[1]->pos(), again.panels[1]->size()), QRect(210, 220, 330, 240));
    again.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&again.window));
    again.layout->showStoredPanels();
    QTest::qWait(20);
    again.layout->writeLayout(true);
    QSettings rewritten(FIni, QSettings::IniFormat);
    rewritten.beginGroup(QStringLiteral("DockInfo"));
    // floating panels keep every byte; docked ones their flags (their sizes are the layout's)
    for (const QString &name : PanelNames) {
        const QByteArray bytes = rewritten.value(name).toByteArray();
        // A non-zero byte 17 marks the records written for floating panels, and only those must
        // match in full.
        if (first[name][17] != 0)
            QCOMPARE(bytes.toHex(), first[name].toHex());
        for (int offset : {16, 17, 36, 37})
            QCOMPARE(bytes[offset], first[name][offset]);
    }
}

void DockLayoutTest::closingWritesTheCommandTreeOnly()
{
    TWindow w(FIni);
    w.layout->readLayout();
    w.layout->writeLayout(false);
    QSettings stored(FIni, QSettings::IniFormat);
    stored.beginGroup(QStringLiteral("DockInfo"));
    // Writing with false stores the command tree's record and the area lists, and no other panel.
    QCOMPARE(stored.childKeys(), (QStringList{"BottomDockArea", "CmdTreePanel", "LeftDockArea"}));
    // Nothing is docked at the bottom on a first start, so that list is empty.
    QCOMPARE(stored.value(QStringLiteral("BottomDockArea")).toString(), QString());
}

void DockLayoutTest::viewMenuMarksAndTerminalDefault()
{
    TWindow w(FIni);
    w.layout->readLayout();
    // With false, the Script commands action hides the tree and clears its mark.
    w.layout->actScriptCommandsExecute(false);
    QVERIFY(w.panels[0]->isHidden());
    QVERIFY(!w.actScriptCommands.isChecked());
    // The error list starts hidden, so one call checks its mark; the tool bar starts shown, so its
    // call clears its mark.
    w.layout->actErrorListExecute();
    QVERIFY(w.actErrorList.isChecked());
    w.layout->actViewToolbarExecute();
    QVERIFY(!w.actViewToolbar.isChecked());
    // the terminal floats at the main window the first time only, 300 by 200
    w.layout->actTerminalExecute();
    QVERIFY(w.terminal->isFloating());
    QCOMPARE(w.terminal->pos(), NewWindowPlace(&w.window, QSize(300, 200), true));
    QCOMPARE(w.terminal->size(), QSize(300, 200));
    QVERIFY(w.actTerminal.isChecked());
    w.terminal->move(40, 40);
    // A second call hides the terminal and clears the mark; the third shows it again at the point
    // it was moved to, not at the first-time place.
    w.layout->actTerminalExecute();
    QVERIFY(!w.actTerminal.isChecked());
    w.layout->actTerminalExecute();
    QCOMPARE(w.terminal->pos(), QPoint(40, 40));
}

// Normal bounds are stored and restored; bounds off the desktop are not applied;
// a maximized window keeps the last normal bounds.
void DockLayoutTest::windowBounds()
{
    {
        TWindow w(FIni);
        w.window.setGeometry(30, 40, 500, 400);
        w.layout->saveWindowProps();
    }
    QSettings stored(FIni, QSettings::IniFormat);
    QCOMPARE(stored.value(QStringLiteral("WindowPosSize")).toByteArray(), TDockLayout::encodeBounds(QRect(30, 40, 500, 400)));
    // A normal window stores a single zero state byte and monitor 0.
    QCOMPARE(stored.value(QStringLiteral("WindowState")).toByteArray(), QByteArray(1, '\0'));
    QCOMPARE(stored.value(QStringLiteral("DefaultMonitor")).toInt(), 0);
    {
        TWindow w(FIni);
        w.layout->restoreWindowProps();
        QCOMPARE(w.window.geometry(), QRect(30, 40, 500, 400));
        w.window.setWindowState(Qt::WindowMaximized);
        w.layout->saveWindowProps();
    }
    QSettings afterMax(FIni, QSettings::IniFormat);
    // After maximizing, the stored bounds stay the last normal ones while the state byte becomes
    // 2.
    QCOMPARE(afterMax.value(QStringLiteral("WindowPosSize")).toByteArray(), TDockLayout::encodeBounds(QRect(30, 40, 500, 400)));
    QCOMPARE(afterMax.value(QStringLiteral("WindowState")).toByteArray(), QByteArray(1, '\2'));
    afterMax.setValue(QStringLiteral("DefaultMonitor"), 7); // a monitor that is gone
    afterMax.sync();
    {
        TWindow w(FIni);
        w.layout->restoreWindowProps();
        // A monitor number that no longer exists still lets the maximized state be restored.
        QVERIFY(w.window.windowState() & Qt::WindowMaximized);
    }
    QSettings off(FIni, QSettings::IniFormat);
    off.setValue(QStringLiteral("WindowState"), QByteArray(1, '\0'));
    off.setValue(QStringLiteral("WindowPosSize"), TDockLayout::encodeBounds(QRect(-20000, -20000, 300, 200)));
    off.sync();
    {
        TWindow w(FIni);
        w.layout->restoreWindowProps();
        // Bounds far off the desktop are ignored, and the window keeps its starting bounds.
        QCOMPARE(w.window.geometry(), QRect(50, 60, 700, 500));
    }
    off.setValue(QStringLiteral("WindowPosSize"), QStringLiteral("30 40 500 400")); // text, not binary
    off.sync();
    TWindow w(FIni);
    w.layout->restoreWindowProps();
    // A value stored as text rather than as the encoded bytes is ignored in the same way.
    QCOMPARE(w.window.geometry(), QRect(50, 60, 700, 500));
}

void DockLayoutTest::debuggingShowsStoredVisiblePanels()
{
    {
        TWindow w(FIni);
        w.layout->readLayout();
        // Labels is shown when the layout is written and bus data is not, so their stored records
        // differ in the visible flag.
        w.panels[4]->show();
        w.layout->writeLayout(true);
    }
    TWindow w(FIni);
    w.layout->readLayout();
    // Reading keeps Labels hidden; only showStoredPanels shows it, and bus data, stored hidden,
    // stays hidden.
    QVERIFY(w.panels[4]->isHidden());
    w.layout->showStoredPanels();
    QVERIFY(!w.panels[4]->isHidden());
    QVERIFY(w.panels[5]->isHidden());
}

void DockLayoutTest::cascadeSlots_data()
{
    // Each row gives the window frame and the top below which panels may be placed.
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<int>("top");
    QTest::newRow("designed window") << QRect(300, 150, 1000, 700) << 330;
    // At 420 high with a top of 200, the rows name only one row of panels.
    QTest::newRow("low window: one row") << QRect(0, 0, 800, 420) << 200;
    QTest::newRow("large window") << QRect(-1200, 0, 1200, 1000) << 90;
}

// Six panels: each lies below the tool bars, inside the window's width and
// along its right edge, and no two overlap.
void DockLayoutTest::cascadeSlots()
{
    QFETCH(QRect, frame);
    QFETCH(int, top);
    QList<QRect> places;
    for (int slot = 0; slot < 6; ++slot) {
        // Each of the six slots must keep the float size, start at or below top, end inside the
        // frame's right edge and overlap no earlier slot.
        const QRect place = TDockLayout::cascadeSlot(slot, frame, top, TDockLayout::DefaultFloatSize);
        QCOMPARE(place.size(), TDockLayout::DefaultFloatSize);
        QVERIFY(place.top() >= top);
        QVERIFY(place.right() <= frame.right());
        for (const QRect &other : std::as_const(places))
            QVERIFY2(!place.intersects(other), qPrintable(QStringLiteral("slot %1").arg(slot)));
        places << place;
    }
    // Slot 0 sits flush with the frame's right edge.
    QCOMPARE(places[0].right(), frame.right());
    // The first column fills from the top down as far as the window reaches.
    QVERIFY(places[0].top() == top);
    // When slot 1 shares slot 0's column it must still end inside the frame; if not, it has
    // started a new column.
    if (places[1].left() == places[0].left())
        QVERIFY(places[1].bottom() <= frame.bottom());
}

// The first debugging run: panels that have no stored place open one below
// the other down the window's right edge, not at one point over the tool bars.
void DockLayoutTest::panelsWithoutAPlaceDoNotPileUp()
{
    TWindow w(FIni);
    w.window.setGeometry(100, 80, 1000, 700);
    w.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    // readLayout runs on an empty store after the window is shown, so no panel has a stored place.
    w.layout->readLayout();
    // The editor's top in screen coordinates lies below the tool bars, and panels must open at or
    // below it.
    const int editorTop = w.window.centralWidget()->mapToGlobal(QPoint(0, 0)).y();
    QList<QRect> shown;
    for (int i = 1; i < w.panels.size(); ++i) {
        // Panels are shown one at a time, so each new one must avoid all those already open.
        w.panels[i]->show();
        const QRect place(w.panels[i]->pos(), w.panels[i]->size());
        QVERIFY(place.top() >= editorTop);
        QVERIFY(place.right() <= w.window.frameGeometry().right());
        for (const QRect &other : std::as_const(shown))
            QVERIFY2(!place.intersects(other), qPrintable(w.panels[i]->objectName()));
        shown << place;
    }
    // Once placed, a panel stays where the user puts it.
    w.panels[2]->hide();
    w.panels[2]->move(20, 30);
    w.panels[2]->show();
    QCOMPARE(w.panels[2]->pos(), QPoint(20, 30));
}

// View > Dock debug panels: the lists at the right, the tables at the bottom,
// shown or not; the next start docks them there again.
void DockLayoutTest::dockDebugPanelsIsStoredAsUsual()
{
    const QStringList right{"BreakpointsPanel", "Labels", "deviceInfosPanel"}; // as sort() orders them
    {
        TWindow w(FIni);
        w.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        w.layout->readLayout();
        w.panels[1]->show(); // watch variables
        w.panels[2]->show(); // breakpoints
        // dockDebugPanels docks the panels but keeps each one's visibility, and only watch
        // variables and breakpoints were shown.
        w.layout->dockDebugPanels();
        for (int i = 1; i < w.panels.size(); ++i) {
            QDockWidget *panel = w.panels[i];
            QVERIFY(!panel->isFloating());
            const bool atRight = right.contains(TDockLayout::clientName(panel));
            QCOMPARE(w.window.dockWidgetArea(panel), atRight ? Qt::RightDockWidgetArea : Qt::BottomDockWidgetArea);
            QCOMPARE(panel->isHidden(), i != 1 && i != 2);
        }
        // The command tree keeps its place at the left.
        QCOMPARE(w.window.dockWidgetArea(w.panels[0]), Qt::LeftDockWidgetArea);
        QTest::qWait(20);
        w.layout->writeLayout(true);
    }
    QSettings stored(FIni, QSettings::IniFormat);
    stored.beginGroup(QStringLiteral("DockInfo"));
    // The right area list is sorted before the compare because its stored order is whatever order
    // the layout wrote.
    QStringList atRight = stored.value(QStringLiteral("RightDockArea")).toString().split(QStringLiteral("\r\n"),
                                                                                           Qt::SkipEmptyParts);
    atRight.sort();
    QCOMPARE(atRight, right);
    // Three CR LF entries at the bottom: watch variables, bus data and the error list.
    QCOMPARE(stored.value(QStringLiteral("BottomDockArea")).toString().count(QStringLiteral("\r\n")), 3);
    stored.endGroup();

    TWindow again(FIni);
    again.layout->readLayout();
    // The next start docks every debug panel in the same area again, with none floating.
    for (int i = 1; i < again.panels.size(); ++i) {
        QDockWidget *panel = again.panels[i];
        QVERIFY2(!panel->isFloating(), qPrintable(panel->objectName()));
        const bool atRight = right.contains(TDockLayout::clientName(panel));
        QCOMPARE(again.window.dockWidgetArea(panel), atRight ? Qt::RightDockWidgetArea : Qt::BottomDockWidgetArea);
    }
    // The panels stored as shown, watch variables and breakpoints, reappear, while device infos
    // stays hidden.
    again.layout->showStoredPanels();
    QVERIFY(!again.panels[1]->isHidden());
    QVERIFY(!again.panels[2]->isHidden());
    QVERIFY(again.panels[3]->isHidden());
}

QTEST_MAIN(DockLayoutTest)
#include "docklayout_test.moc"
