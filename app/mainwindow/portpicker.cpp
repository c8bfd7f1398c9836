// The port picker of the main tool bar.
#include "app/mainwindow/portpicker.h"

#include <QSignalBlocker>

TPortPicker::TPortPicker(const IPortList &ports, QWidget *parent) : QComboBox(parent), FPorts(ports)
{
    setObjectName(QStringLiteral("PortPicker"));
    setEditable(false);
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    setMinimumContentsLength(10);
    setToolTip(QStringLiteral("The gateway's port: offline, the built-in simulator or a serial port of this computer"));
    refill(FPorts.pickablePorts(), QStringLiteral("offline"));
    connect(this, &QComboBox::activated, this, [this](int index) { emit portChosen(itemText(index)); });
}

void TPortPicker::refill(const QStringList &ports, const QString &current)
{
    const QSignalBlocker quiet(this);
    clear();
    addItems(ports);
    if (!current.isEmpty() && findText(current) < 0)
        addItem(current);
    setCurrentIndex(findText(current));
}

void TPortPicker::setCurrentPort(const QString &port)
{
    QStringList ports;
    for (int i = 0; i < count(); ++i)
        ports << itemText(i);
    refill(ports, port);
}

// Ports come and go (a USB adapter plugged in): the list is made anew each time it opens.
void TPortPicker::showPopup()
{
    refill(FPorts.pickablePorts(), currentText());
    QComboBox::showPopup();
}
