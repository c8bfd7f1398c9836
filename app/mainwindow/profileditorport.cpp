// The main tool bar's port picker: it shows the port in use, and choosing a
// port there does what confirming the Serial Options page with it does.
#include "profileditor.h"

#include "common/constants.h"
#include "portpicker.h"
#include "settings/com.h"
#include "settings/options.h"
#include "settings/serialoptions.h"

#include <QComboBox>
#include <QLabel>
#include <QToolBar>

// The picker stands after the tool bar's buttons.
void TProfilEditor::createPortPicker()
{
    ToolBar1->addSeparator();
    auto *label = new QLabel(QStringLiteral(" Port "), ToolBar1);
    ToolBar1->addWidget(label);
    PortPicker = new TPortPicker(&TSerialOptions::availablePorts, ToolBar1);
    label->setBuddy(PortPicker);
    ToolBar1->addWidget(PortPicker);
    showPickedPort();
    connect(PortPicker, &TPortPicker::portChosen, this, &TProfilEditor::choosePort);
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
