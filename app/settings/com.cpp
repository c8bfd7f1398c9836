#include "com.h"

#include "common/uiprompts.h"
#include "debugger/qtserialport.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QSerialPortInfo>

#include <algorithm>

TCOM::TCOM(QWidget *parent) : QWidget(parent), FPort(std::make_unique<TQtSerialPort>())
{
    setObjectName(QStringLiteral("COM"));
    SerialOptions = new QWidget(this);
    SerialOptions->setObjectName(QStringLiteral("SerialOptions"));
    SerialOptions->setWindowTitle(QStringLiteral("Serial Options"));
    PortNumber = new QComboBox(SerialOptions);
    PortNumber->setObjectName(QStringLiteral("PortNumber"));
    PortNumber->setEditable(true);
    PortNumber->setMinimumWidth(220);
    PortNumber->setToolTip(QStringLiteral("offline, simulator, a port of this computer, or the path of a serial device"));
    auto *grid = new QGridLayout(SerialOptions);
    grid->addWidget(new QLabel(QStringLiteral("Port "), SerialOptions), 0, 0);
    grid->addWidget(PortNumber, 0, 1);
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(2, 1);
    SerialOptions->installEventFilter(this);
}

TCOM::~TCOM() = default;

void TCOM::setPort(std::unique_ptr<ISerialPort> port)
{
    if (FPort && FPort->isOpen())
        FPort->close();
    FPort = std::move(port);
}

bool TCOM::isOpen() const
{
    return FPort && FPort->isOpen();
}

bool TCOM::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == SerialOptions && event->type() == QEvent::Show)
        SerialOptionsShow();
    return QWidget::eventFilter(watched, event);
}

void TCOM::SerialOptionsShow()
{
    const QString text = PortNumber->currentText();
    PortNumber->clear();
    PortNumber->addItem(QStringLiteral("offline"));
    PortNumber->addItem(QStringLiteral("simulator"));
    QStringList names;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
        names << info.portName();
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        // COM2 before COM10: shorter names of the same stem first.
        return a.size() != b.size() && a.left(3) == b.left(3) ? a.size() < b.size() : a < b;
    });
    PortNumber->addItems(names);
    PortNumber->setCurrentText(text);
}

// The text "offline" leaves the port closed; "COM" + number is port n (the
// characters 4 and 5 of the text); "simulator" the simulated gateway; any
// other text a port name or a device path.
void TCOM::ApplySettings()
{
    const QString text = PortNumber->currentText();
    try {
        if (FPort && FPort->isOpen())
            FPort->close();
        FComNumber = 0;
        FOpenName.clear();
        if (text == QLatin1String("offline"))
            return;
        if (text.isEmpty())
            throw std::runtime_error("No port information found in registry.");
        if (text.startsWith(QLatin1String("COM"))) {
            bool ok = false;
            const QString digits = text.mid(3, 2);
            FComNumber = digits.toInt(&ok);
            if (digits.isEmpty())
                throw std::runtime_error("No port information found in registry.");
            if (!ok)
                throw std::runtime_error("Error setting Port Options");
        }
        if (text == QLatin1String("simulator")) {
            if (!simulatorFactory)
                throw std::runtime_error("The simulated gateway is not available in this build.");
            if (!FRealPort)
                FRealPort = std::move(FPort);
            FPort = simulatorFactory();
        } else if (FRealPort) {
            FPort = std::move(FRealPort);
        }
        TPortSettings settings;
        settings.portName = text.toStdString();
        settings.baudRate = DeviceBaudRate;
        FPort->open(settings);
        FOpenName = text;
    } catch (const EPortOpen &e) {
        FComNumber = 0;
        if (e.kind == TPortFailure::busy)
            throw ECOMSettings(
                QStringLiteral("Port %1 is still in use by another application!").arg(text).toStdString(), e.what());
        throw ECOMSettings("Error setting Port Options", e.what());
    } catch (const std::exception &e) {
        FComNumber = 0;
        const std::string why = e.what();
        throw ECOMSettings("Error setting Port Options", why == "Error setting Port Options" ? std::string() : why);
    }
}

void TCOM::COMTriggerLineError()
{
    TUiPrompts::message(this, QMessageBox::Warning, QStringLiteral("Veltrix"), QStringLiteral("Line Error"));
}

QString TCOM::statusText() const
{
    if (!isOpen())
        return QStringLiteral("offline");
    if (FComNumber > 0)
        return QStringLiteral(" COM %1").arg(FComNumber);
    return FOpenName;
}
