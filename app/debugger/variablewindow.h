#pragma once
// The variables window: the watched variables with their values, the watch
// list kept in the settings between runs, the memory view of one variable
// and the variable editor.
#include <QFont>
#include <QWidget>

#include <memory>

class QAction;
class QMenu;
class QSettings;
class QTreeWidget;
class TDbgVarEditor;
class TDbgVariable;
class TDebugController;
class Tdebugplus;

class TVariableWindow : public QWidget {
    Q_OBJECT
public:
    TVariableWindow(TDebugController &controller, TDbgVarEditor &editor, Tdebugplus &memoryView,
                    QWidget *parent = nullptr);

    // The stored watch list ("Count", "V%d" = "name,style") of the group VariableWindow.
    void ReadSettings(QSettings &registry);
    void StoreSettings(QSettings &registry) const;
    // Empties the watch list and writes "Count" = 0 if that value exists.
    void ClearStoredVariableSettings(QSettings &registry);

    // Rebuilds the list from the watch list.
    void Refresh();
    void Delete();
    void DeleteAll();
    // The device runs: grey text and the commands off.
    void SetEnabled(bool on);

    // Menu commands.
    void Edit();
    void Add();
    void MemoryView();
    void ShowAll();
    void DeleteAllAsk();
    void RefreshCommand();

    // The watched variable of the selected row, none without a selection.
    [[nodiscard]] std::shared_ptr<TDbgVariable> selected() const;

    QTreeWidget *ListView1 = nullptr;
    QMenu *VariablePopup = nullptr;
    QAction *EditItem = nullptr;
    QAction *AddItem = nullptr;
    QAction *MemoryViewItem = nullptr;
    QAction *DeleteItem = nullptr;
    QAction *ShowAllItem = nullptr;
    QAction *DeleteAllItem = nullptr;
    QAction *RefreshItem = nullptr;
    QAction *ClearDeviceItem = nullptr;
    // The editor font of the settings ("FontName", "FontSize") for the memory view.
    QFont memoryViewFont;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void postMemoryRefresh();

    TDebugController &FController;
    TDbgVarEditor &FEditor;
    Tdebugplus &FMemoryView;
};
