#pragma once
// The tool bar's port picker: "offline", "simulator" and the ports found when
// the list opens, showing the port in use; choosing one asks the main window
// to use it.
#include <QComboBox>
#include <QStringList>

// Where the picker's choices come from; asked again each time the list opens.
class IPortList {
public:
    virtual ~IPortList() = default;
    [[nodiscard]] virtual QStringList pickablePorts() const = 0;
};

class TPortPicker : public QComboBox {
    Q_OBJECT
public:
    // ports lists the choices; it is asked again each time the list opens.
    explicit TPortPicker(const IPortList &ports, QWidget *parent = nullptr);

    // Shows the port in use (one that is not among the choices, a typed device
    // path, is added to them); nothing is chosen by this.
    void setCurrentPort(const QString &port);
    // The list of choices as it is now, then open.
    void showPopup() override;

signals:
    // The user chose a port from the list.
    void portChosen(const QString &port);

private:
    void refill(const QStringList &ports, const QString &current);

    const IPortList &FPorts;
};
