/*
 * Shows the debugger's watch variables as rows of name, value, type, address and size, with a
 * context menu to edit, add, open the memory view, delete, show all project variables, delete all
 * or refresh. The rows are rebuilt from the watch list whenever the controller reports changed
 * variables, and a row's position is its index in that list, so selected depends on the two
 * staying in step. Memory reads are not done inline; refresh requests are posted through the
 * controller's event pump. Watched names and display styles are kept in the settings by
 * StoreSettings and ReadSettings.
 */
#include "app/debugger/variablewindow.h"

#include "app/common/constants.h"
#include "app/common/cp1252.h"
#include "app/common/uiprompts.h"
#include "app/common/windowfit.h"
#include "app/debugger/dbgvareditor.h"
#include "app/debugger/debugcontroller.h"
#include "app/debugger/debugplus.h"
#include "debugger/dbgvariable.h"
#include "debugger/eventpump.h"
#include "foundation/conversions.h"
#include "language/symboltable.h"

#include <QAction>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QSettings>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// A value longer than LongValue characters is cut to CutValue characters and followed by a hint.
// For example, a 300-character value shows its first 210 characters and then the hint.
constexpr int LongValue = 250;
constexpr int CutValue = 210;

} // namespace

TVariableWindow::TVariableWindow(TDebugController &controller, TDbgVarEditor &editor, Tdebugplus &memoryView,
                                 QWidget *parent)
    : QWidget(parent), FController(controller), FEditor(editor), FMemoryView(memoryView)
{
    setObjectName(QLatin1String(SettingsKey::VariableList));
    setWindowTitle(QStringLiteral("Watch variables"));
    memoryViewFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setRootIsDecorated(false);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setHeaderLabels({QStringLiteral("Variable"), QStringLiteral("Value"), QStringLiteral("Type"),
                                QStringLiteral("Address"), QStringLiteral("Size")});
    ListView1->setColumnWidth(0, 120);
    ListView1->setColumnWidth(1, 200);
    ListView1->setColumnWidth(3, 90);
    FitColumnsToContents(ListView1);
    // The filter catches Space and Delete on the list; see eventFilter.
    ListView1->installEventFilter(this);

    VariablePopup = new QMenu(this);
    VariablePopup->setObjectName(QStringLiteral("VariablePopup"));
    EditItem = VariablePopup->addAction(QStringLiteral("Edit"));
    AddItem = VariablePopup->addAction(QStringLiteral("Add"));
    MemoryViewItem = VariablePopup->addAction(QStringLiteral("Memory View <SPACE>"));
    DeleteItem = VariablePopup->addAction(QStringLiteral("Delete"));
    VariablePopup->addSeparator();
    ShowAllItem = VariablePopup->addAction(QStringLiteral("Show all"));
    DeleteAllItem = VariablePopup->addAction(QStringLiteral("Delete all"));
    RefreshItem = VariablePopup->addAction(QStringLiteral("Refresh"));
    ClearDeviceItem = VariablePopup->addAction(QStringLiteral("Clear device"));
    ClearDeviceItem->setVisible(false);
    connect(EditItem, &QAction::triggered, this, &TVariableWindow::Edit);
    connect(AddItem, &QAction::triggered, this, &TVariableWindow::Add);
    connect(MemoryViewItem, &QAction::triggered, this, &TVariableWindow::MemoryView);
    connect(DeleteItem, &QAction::triggered, this, &TVariableWindow::Delete);
    connect(ShowAllItem, &QAction::triggered, this, &TVariableWindow::ShowAll);
    connect(DeleteAllItem, &QAction::triggered, this, &TVariableWindow::DeleteAllAsk);
    connect(RefreshItem, &QAction::triggered, this, &TVariableWindow::RefreshCommand);
    ListView1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ListView1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { VariablePopup->popup(ListView1->viewport()->mapToGlobal(pos)); });
    // A double-click edits only while the Edit action is enabled.
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (EditItem->isEnabled())
            Edit();
    });

    // The controller drives the window: changed variables rebuild the rows, and the enabled signal
    // greys the list and switches the menu actions.
    connect(&controller, &TDebugController::variablesChanged, this, &TVariableWindow::Refresh);
    connect(&controller, &TDebugController::variablesEnabledChanged, this, &TVariableWindow::SetEnabled);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ListView1);
}

void TVariableWindow::postMemoryRefresh()
{
    // The queued call holds a guarded pointer, so if the controller is gone by the time the pump
    // runs the call, the refresh is skipped.
    const QPointer<TDebugController> controller(&FController);
    FController.pump().post([controller] {
        if (controller)
            controller->debugger().MemoryRefresh();
    });
}

void TVariableWindow::ReadSettings(QSettings &registry)
{
    // Loading replaces the whole watch list. Each entry is a "name,style" string written by
    // StoreSettings and read for the indices 0 to count-1; empty entries are skipped.
    DeleteAll();
    registry.beginGroup(SettingsKey::VariableWindow);
    const int count = registry.value(SettingsKey::VariableCount, 0).toInt();
    for (int i = 0; i < count; ++i) {
        const std::string s = UnicodeToCp1252(registry.value(QString::fromLatin1(SettingsKey::VariableEntry).arg(i)).toString());
        if (s.empty())
            continue;
        auto variable = std::make_shared<TDbgVariable>(FController.debugger().Memory(),
                                                            FController.debugger().SymbolTable());
        variable->VarName = GetField(s, ',', 1);
        // atoi gives 0 for a missing or non-numeric style field, and whatever number is stored
        // becomes the style.
        variable->Style = static_cast<TDisplayStyle>(std::atoi(GetField(s, ',', 2).c_str()));
        FController.debugger().AddVariable(variable);
    }
    registry.endGroup();
}

void TVariableWindow::StoreSettings(QSettings &registry) const
{
    registry.beginGroup(SettingsKey::VariableWindow);
    const auto &watched = FController.debugger().WatchVariables();
    // The count is written first and then one entry per variable in list order, so ReadSettings
    // restores the same order. Two watched variables, for example, write count 2 and entries 0 and
    // 1.
    registry.setValue(SettingsKey::VariableCount, static_cast<int>(watched.size()));
    for (std::size_t i = 0; i < watched.size(); ++i)
        registry.setValue(QString::fromLatin1(SettingsKey::VariableEntry).arg(i),
                          Cp1252ToUnicode(Format("%s,%d", watched[i]->VarName.c_str(), static_cast<int>(watched[i]->Style))));
    registry.endGroup();
}

void TVariableWindow::ClearStoredVariableSettings(QSettings &registry)
{
    DeleteAll();
    registry.beginGroup(SettingsKey::VariableWindow);
    // Only an existing count is reset to 0. Older entries stay in the settings, but ReadSettings
    // reads no entry at or past the count.
    if (registry.contains(SettingsKey::VariableCount))
        registry.setValue(SettingsKey::VariableCount, 0);
    registry.endGroup();
}

// One row per watched variable; a very long value is cut with a pointer to
// the memory view.
void TVariableWindow::Refresh()
{
    // Row i is built from watch variable i; selected relies on this order.
    ListView1->clear();
    for (const auto &variable : FController.debugger().WatchVariables()) {
        QString value = Cp1252ToUnicode(variable->GetValueString());
        if (value.size() > LongValue)
            value = value.left(CutValue) + QStringLiteral("... Select and press space to show more");
        const TSymbol *symbol = variable->Symbol();
        auto *row = new QTreeWidgetItem(ListView1);
        row->setText(0, Cp1252ToUnicode(variable->VarName));
        row->setText(1, value);
        // Without a symbol, the type and address cells stay empty.
        row->setText(2, symbol ? Cp1252ToUnicode(symbol->GetTypeString()) : QString());
        // Only the low 16 bits are shown, as four hex digits: a symbol value of 0x12345 shows as
        // 0x2345.
        row->setText(3, symbol ? QString::fromStdString(Format("0x%4.4X", static_cast<unsigned>(symbol->Value & 0xFFFF)))
                               : QString());
        row->setText(4, QString::number(variable->GetSize()));
    }
    FitColumnsToContents(ListView1);
    // Every rebuild re-enables the list and its actions.
    SetEnabled(true);
}

std::shared_ptr<TDbgVariable> TVariableWindow::selected() const
{
    QTreeWidgetItem *item = ListView1->currentItem();
    if (!item)
        return nullptr;
    // No current item, or an index outside the watch list, gives null, and the callers then do
    // nothing.
    const int index = ListView1->indexOfTopLevelItem(item);
    const auto &watched = FController.debugger().WatchVariables();
    return index >= 0 && index < static_cast<int>(watched.size()) ? watched[static_cast<std::size_t>(index)] : nullptr;
}

void TVariableWindow::Delete()
{
    if (const auto variable = selected())
        FController.debugger().DeleteVariable(variable->VarName);
    // The rows are rebuilt even when nothing was selected.
    Refresh();
}

void TVariableWindow::DeleteAll()
{
    TDebugger &debugger = FController.debugger();
    // The front entry is deleted until the list is empty. The loop stops early if a deletion
    // leaves the size unchanged, so a name that DeleteVariable does not remove cannot make it
    // spin.
    while (!debugger.WatchVariables().empty()) {
        const std::size_t before = debugger.WatchVariables().size();
        debugger.DeleteVariable(debugger.WatchVariables().front()->VarName);
        if (debugger.WatchVariables().size() == before)
            break;
    }
    Refresh();
}

void TVariableWindow::SetEnabled(bool on)
{
    QPalette palette = ListView1->palette();
    // Disabled rows are drawn grey; enabled rows use the palette's window-text colour.
    palette.setColor(QPalette::Text, on ? palette.color(QPalette::WindowText) : QColor(Qt::gray));
    ListView1->setPalette(palette);
    // Clear device is not in this list, so its state is left as it is.
    for (QAction *item : {EditItem, AddItem, MemoryViewItem, ShowAllItem, RefreshItem, DeleteItem, DeleteAllItem})
        item->setEnabled(on);
    update();
}

void TVariableWindow::Edit()
{
    if (const auto variable = selected())
        FEditor.execute(variable, true);
}

void TVariableWindow::Add()
{
    // Only an accepted dialog adds the editor's item.
    if (FEditor.execute(nullptr, false))
        FController.debugger().AddVariable(FEditor.Item());
    // A memory refresh is posted whether or not the add was accepted.
    postMemoryRefresh();
}

// Eight bytes to a line: offset, hexadecimal pairs, text.
void TVariableWindow::MemoryView()
{
    const auto variable = selected();
    if (!variable)
        return;
    // The hex and text renderings both come from the variable and are shown in the fixed-pitch
    // font chosen at construction.
    FMemoryView.showVariable(Cp1252ToUnicode(variable->VarName),
                             Cp1252ToUnicode(variable->GetMvString(TDisplayStyle::dsMvHex)),
                             Cp1252ToUnicode(variable->GetMvString(TDisplayStyle::dsMvAsc)), memoryViewFont);
}

void TVariableWindow::ShowAll()
{
    const auto answer = TUiPrompts::question(
        this, QMessageBox::Question, QStringLiteral("Veltrix"),
        QStringLiteral("This will clear the actual list and\n\r add all available project variables.\n\r\n\rContinue?"),
        QMessageBox::Yes | QMessageBox::No);
    if (answer == QMessageBox::Yes) {
        DeleteAll();
        for (const std::string &name : FController.debugger().SymbolTable().Variables()) {
            auto variable = std::make_shared<TDbgVariable>(FController.debugger().Memory(),
                                                            FController.debugger().SymbolTable());
            variable->VarName = name;
            FController.debugger().AddVariable(variable);
        }
        // The mirror holds only what was watched before; a stopped device is read again.
        if (FController.active() && !FController.running())
            postMemoryRefresh();
    }
    // The rows are rebuilt even when the answer is No.
    Refresh();
}

void TVariableWindow::DeleteAllAsk()
{
    const auto answer = TUiPrompts::question(this, QMessageBox::Question, QStringLiteral("Veltrix"),
                                             QStringLiteral("This will delete all watch Variables.\n\rContinue?"),
                                             QMessageBox::Yes | QMessageBox::No);
    if (answer == QMessageBox::Yes)
        DeleteAll();
}

void TVariableWindow::RefreshCommand()
{
    postMemoryRefresh();
}

// Space shows the memory view, a released Delete removes the row.
bool TVariableWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Handled keys return true, so the list never sees them. Space acts on key press and Delete on
    // key release; each works only while its menu action is enabled, and Delete also needs a
    // current item.
    if (watched == ListView1) {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space &&
            MemoryViewItem->isEnabled()) {
            MemoryView();
            return true;
        }
        if (event->type() == QEvent::KeyRelease && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete &&
            DeleteItem->isEnabled() && ListView1->currentItem()) {
            Delete();
            return true;
        }
    }
    // All other events, and events for any other object, go to the base filter.
    return QWidget::eventFilter(watched, event);
}
