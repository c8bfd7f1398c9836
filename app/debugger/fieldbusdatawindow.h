#pragma once
// The fieldbus data window: the device's bus input as the debugger read it
// last, in hexadecimal, decimal or text, with the style kept in the settings.
#include "debugger/dbgmemory.h"

#include <QWidget>

class QAction;
class QMenu;
class QSettings;
class QTreeWidget;
class IDebugLink;

class TFieldbusDataWindow : public QWidget {
    Q_OBJECT
public:
    explicit TFieldbusDataWindow(const IDebugLink &busData, QWidget *parent = nullptr);

    // The row "In": length and data of the last bus read.
    void RefreshDisplay();
    // "Style" of the group FieldbusDataWindow; dsDez when absent.
    void ReadSettings(QSettings &registry);
    void StoreSettings(QSettings &registry) const;
    [[nodiscard]] TDisplayStyle display() const { return fDisplay; }

    QTreeWidget *BusDataList = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *Hexadezimal = nullptr;
    QAction *Dezimal = nullptr;
    QAction *Ascii = nullptr;
    QAction *ReadFromGateway = nullptr;
    QAction *WriteToGateway = nullptr;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void choose(QAction *item, TDisplayStyle style);
    void checkOnly(QAction *item);

    const IDebugLink &FBusData;
    TDisplayStyle fDisplay = TDisplayStyle::dsHex;
};
