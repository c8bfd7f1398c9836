// The main tool bar's port picker: it shows the port in use, and choosing a
// port there does what confirming the Serial Options page with it does.
#include "app/mainwindow/profileditor.h"

#include "app/common/constants.h"
#include "app/mainwindow/portpicker.h"
#include "app/settings/com.h"
#include "app/settings/options.h"
#include "app/settings/serialoptions.h"
#include "link/qtserialport.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QToolBar>

// The picker stands after the tool bar's buttons.
void TProfilEditor::createPortPicker()
{
    MainToolBar->addSeparator();
    auto *label = new QLabel(QStringLiteral(" Port "), MainToolBar);
    MainToolBar->addWidget(label);
    PortPicker = new TPortPicker(*this, MainToolBar);
    label->setBuddy(PortPicker);
    MainToolBar->addWidget(PortPicker);
    showPickedPort();
    connect(PortPicker, &TPortPicker::portChosen, this, &TProfilEditor::choosePort);
}

// The ports found now, and the last port that was open when it is there
// (again): a device path such as a pseudo-terminal is not among the ports
// found, and one that went away comes back under its name.
QStringList TProfilEditor::pickablePorts() const
{
    QStringList ports = TSerialOptions::availablePorts();
    if (!FLastPort.isEmpty() && !ports.contains(FLastPort) &&
        QFileInfo::exists(TQtSerialPort::systemLocation(FLastPort)))
        ports << FLastPort;
    return ports;
}

// The page's port while it is open; "offline" once it is closed or gone.
void TProfilEditor::showPickedPort()
{
    if (PortPicker)
        PortPicker->setCurrentPort(COM->isOpen() ? SerialOptions->PortNumber->currentText() : QStringLiteral("offline"));
}

// The page takes the port and the settings are stored, as the dialog's OK
// stores them; then the port is applied as after that OK.
void TProfilEditor::choosePort(const QString &port)
{
    if (FDebuggerActive)
        return;
    try {
        Options->SetProp(QLatin1String(SettingsKey::PortNumber), port);
    } catch (const std::exception &) {
        // Before the start-up sequence registered the page there is nothing to store.
    }
    applyPort(port);
    showPickedPort();
}
