/*
 * Shows the bus input of an IDebugLink as a single "In" row with its length and data, formatted in
 * the display style chosen from a context menu. Choosing a style checks its menu item, stores the
 * style and calls RefreshDisplay, which reads the current length and data string from the link.
 * ReadSettings and StoreSettings keep the style as an integer in the settings, and resizeEvent
 * keeps the data column filling the remaining width.
 */
#include "app/debugger/fieldbusdatawindow.h"

#include "app/common/constants.h"
#include "app/common/cp1252.h"
#include "app/common/windowfit.h"
#include "debugger/debuglink.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QSettings>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
}

// The window keeps a reference to busData, so the link must outlive it.
TFieldbusDataWindow::TFieldbusDataWindow(const IDebugLink &busData, QWidget *parent)
    : QWidget(parent), FBusData(busData)
{
    setObjectName(QLatin1String(SettingsKey::BusData));
    setWindowTitle(QStringLiteral("Fieldbus Data"));
    BusDataList = new QTreeWidget(this);
    BusDataList->setObjectName(QStringLiteral("BusDataList"));
    BusDataList->setRootIsDecorated(false);
    BusDataList->setHeaderLabels({QStringLiteral("Buffer"), QStringLiteral("Length"), QStringLiteral("Data")});
    BusDataList->header()->setSectionsClickable(false);
    BusDataList->setSelectionBehavior(QAbstractItemView::SelectRows);
    BusDataList->setColumnWidth(0, 45);
    BusDataList->setColumnWidth(1, 35);
    BusDataList->setColumnWidth(2, 200);
    QFont small = BusDataList->font();
    // The font is one point smaller than the list's, but never below 6.
    small.setPointSize(qMax(6, small.pointSize() - 1));
    BusDataList->setFont(small);
    QPalette palette = BusDataList->palette();
    palette.setColor(QPalette::Text, Qt::darkGray);
    BusDataList->setPalette(palette);
    // The one row shows "-" until the first RefreshDisplay; RefreshDisplay updates this row and
    // never adds another.
    new QTreeWidgetItem(BusDataList, {QStringLiteral("In"), QStringLiteral("-"), QStringLiteral("-")});
    FitColumnsToContents(BusDataList);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Hexadezimal = PopupMenu1->addAction(QStringLiteral("Hexadezimal"));
    Dezimal = PopupMenu1->addAction(QStringLiteral("Dezimal"));
    Ascii = PopupMenu1->addAction(QStringLiteral("ASCII"));
    ReadFromGateway = PopupMenu1->addAction(QStringLiteral("Read from Gateway "));
    WriteToGateway = PopupMenu1->addAction(QStringLiteral("Write to Gateway "));
    // Writing to the gateway is disabled; only reading is wired up, to RefreshDisplay.
    WriteToGateway->setEnabled(false);
    for (QAction *item : {Hexadezimal, Dezimal, Ascii})
        item->setCheckable(true);
    Hexadezimal->setChecked(true);
    connect(Hexadezimal, &QAction::triggered, this, [this] { choose(Hexadezimal, TDisplayStyle::dsHex); });
    connect(Dezimal, &QAction::triggered, this, [this] { choose(Dezimal, TDisplayStyle::dsDez); });
    connect(Ascii, &QAction::triggered, this, [this] { choose(Ascii, TDisplayStyle::dsAscii); });
    connect(ReadFromGateway, &QAction::triggered, this, &TFieldbusDataWindow::RefreshDisplay);
    BusDataList->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(BusDataList, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PopupMenu1->popup(BusDataList->viewport()->mapToGlobal(pos)); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(BusDataList);
}

// Unchecks the other two style items, so the three act as a single choice.
void TFieldbusDataWindow::checkOnly(QAction *item)
{
    for (QAction *each : {Hexadezimal, Dezimal, Ascii})
        each->setChecked(each == item);
}

void TFieldbusDataWindow::choose(QAction *item, TDisplayStyle style)
{
    checkOnly(item);
    fDisplay = style;
    RefreshDisplay();
}

void TFieldbusDataWindow::RefreshDisplay()
{
    // Without the "In" row, nothing is updated.
    QTreeWidgetItem *row = BusDataList->topLevelItem(0);
    if (!row)
        return;
    row->setText(1, QString::number(FBusData.GetBusInLength()));
    row->setText(2, Cp1252ToUnicode(FBusData.GetBusInDataString(fDisplay)));
}

// A stored style outside the three menu styles checks "Hexadezimal" but is
// kept, so the data show " - undefined style - " until a style is chosen.
void TFieldbusDataWindow::ReadSettings(QSettings &registry)
{
    registry.beginGroup(SettingsKey::FieldbusDataWindow);
    fDisplay = registry.contains(SettingsKey::FieldbusStyle)
                   ? static_cast<TDisplayStyle>(registry.value(SettingsKey::FieldbusStyle).toInt())
                   : TDisplayStyle::dsDez;
    registry.endGroup();
    // Decimal and text check their own item; any other stored value checks "Hexadezimal".
    checkOnly(fDisplay == TDisplayStyle::dsDez     ? Dezimal
              : fDisplay == TDisplayStyle::dsAscii ? Ascii
                                                   : Hexadezimal);
}

void TFieldbusDataWindow::StoreSettings(QSettings &registry) const
{
    registry.beginGroup(SettingsKey::FieldbusDataWindow);
    registry.setValue(SettingsKey::FieldbusStyle, static_cast<int>(fDisplay));
    registry.endGroup();
}

// The data column takes what the other two leave.
void TFieldbusDataWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The width left after the first two columns, minus 1, goes to the data column; a zero or
    // negative result leaves it unchanged.
    const int width = BusDataList->viewport()->width() - BusDataList->columnWidth(0) - BusDataList->columnWidth(1) - 1;
    if (width > 0)
        BusDataList->setColumnWidth(2, width);
}
