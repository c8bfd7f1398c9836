#pragma once
// The settings page "Serial Options": the choice of the one serial port, which
// the settings dialog stores as SerialOptions/PortNumber. Showing the page
// lists the ports there are now.
#include <QStringList>
#include <QWidget>

class QComboBox;

class TSerialOptions : public QWidget {
    Q_OBJECT
public:
    explicit TSerialOptions(QWidget *parent = nullptr);

    // Rebuilds the port list: "offline", "simulator", then the ports found;
    // the text stays as it was.
    void SerialOptionsShow();
    // The ports to choose from: "offline", "simulator", then the ports of this
    // computer in ascending order (COM2 before COM10).
    [[nodiscard]] static QStringList availablePorts();

    // "offline", "simulator", a port name ("COM7", "ttyUSB0") or a device path.
    QComboBox *PortNumber = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
};
