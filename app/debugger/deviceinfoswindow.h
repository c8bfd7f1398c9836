#pragma once
// The device information panel: the lines of the selected device and a
// button that reads the information block again.
#include <QWidget>

#include <string>
#include <vector>

class QMenu;
class QPlainTextEdit;
class QToolButton;

class TdeviceInfosWindow : public QWidget {
    Q_OBJECT
public:
    explicit TdeviceInfosWindow(QWidget *parent = nullptr);

    void setLines(const std::vector<std::string> &lines);
    void setPopup(QMenu *popup);

    QPlainTextEdit *DevInfo = nullptr;
    // Bound to the debugger's actRefreshDeviceInfo by the owner.
    QToolButton *RefreshButton = nullptr;

private:
    QMenu *FPopup = nullptr;
};
