// The settings page "Serial Options".
#include "app/settings/serialoptions.h"

#include "app/common/constants.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QSerialPortInfo>

#include <algorithm>

TSerialOptions::TSerialOptions(QWidget *parent) : QWidget(parent)
{
    // This object name is the group that holds the port setting.
    setObjectName(QLatin1String(SettingsKey::SerialOptions));
    setWindowTitle(QStringLiteral("Serial Options"));
    PortNumber = new QComboBox(this);
    PortNumber->setObjectName(QLatin1String(SettingsKey::PortNumber));
    // Being editable, the box accepts a device path that is not in the list.
    PortNumber->setEditable(true);
    PortNumber->setMinimumWidth(220);
    PortNumber->setToolTip(QStringLiteral("offline, simulator, a port of this computer, or the path of a serial device"));
    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Port "), this), 0, 0);
    grid->addWidget(PortNumber, 0, 1);
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(2, 1);
}

void TSerialOptions::showEvent(QShowEvent *event)
{
    // The list is rebuilt on every show, so ports added since the last show appear.
    SerialOptionsShow();
    QWidget::showEvent(event);
}

QStringList TSerialOptions::availablePorts()
{
    QStringList names;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
        names << info.portName();
    // COM2 against COM10: the lengths differ and both start with "COM", so the shorter sorts
    // first. Names of equal length, or with different first three letters, compare as plain
    // strings.
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        // COM2 before COM10: shorter names of the same stem first.
        return a.size() != b.size() && a.left(3) == b.left(3) ? a.size() < b.size() : a < b;
    });
    return QStringList{QStringLiteral("offline"), QStringLiteral("simulator")} + names;
}

void TSerialOptions::SerialOptionsShow()
{
    // clear() empties the text, so it is kept here and set again afterwards, even when the list no
    // longer contains it.
    const QString text = PortNumber->currentText();
    PortNumber->clear();
    PortNumber->addItems(availablePorts());
    PortNumber->setCurrentText(text);
}
