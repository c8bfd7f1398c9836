// The owner of the one serial port.
#include "app/settings/com.h"

#include "app/common/uiprompts.h"
#include "link/qteventpump.h"
#include "link/qtserialport.h"
#include "link/simulatorport.h"

#include <QWidget>

#include <optional>

namespace {
const char *const NoPortInformation = "No port information found in registry.";
const char *const PortOptionsError = "Error setting Port Options";
} // namespace

TCOM::TCOM(QObject *parent) : QObject(parent), FPump(std::make_unique<TQtEventPump>())
{
    setObjectName(QStringLiteral("COM"));
    auto serial = std::make_unique<TQtSerialPort>();
    FPump->attach(*serial);
    // A port that went away has closed itself by the time this queued call runs.
    connect(serial.get(), &TQtSerialPort::portLost, this,
            [this] { QMetaObject::invokeMethod(this, &TCOM::portChanged, Qt::QueuedConnection); });
    // A line error of the serial port is shown; the link stays open.
    connect(serial.get(), &TQtSerialPort::lineError, this, &TCOM::COMTriggerLineError);
    FSerial = std::move(serial);
    FSimulator = std::make_unique<TSimulatorPort>(*FPump);
    FPort = FSerial.get();
}

TCOM::~TCOM()
{
    closePort();
}

void TCOM::setPort(std::unique_ptr<ISerialPort> port)
{
    const bool inUse = FPort == FSerial.get();
    if (FSerial && FSerial->isOpen())
        FSerial->close();
    FSerial = std::move(port);
    if (inUse)
        FPort = FSerial.get();
}

bool TCOM::isOpen() const
{
    return FPort && FPort->isOpen();
}

QString TCOM::portName() const
{
    return isOpen() ? FOpenName : QString();
}

IEventPump &TCOM::pump() const
{
    return *FPump;
}

void TCOM::closePort()
{
    if (FPort && FPort->isOpen())
        FPort->close();
    FComNumber = 0;
    FOpenName.clear();
}

void TCOM::close()
{
    closePort();
    emit portChanged();
}

// The text "offline" leaves the port closed; "COM" + number is port n (the
// characters 4 and 5 of the text); "simulator" the simulated gateway; any
// other text a port name or a device path.
void TCOM::openPort(const QString &portText)
{
    closePort();
    if (portText == QLatin1String("offline"))
        return;
    if (portText.isEmpty())
        throw std::runtime_error(NoPortInformation);
    if (portText.startsWith(QLatin1String("COM"))) {
        bool ok = false;
        const QString digits = portText.mid(3, 2);
        FComNumber = digits.toInt(&ok);
        if (digits.isEmpty())
            throw std::runtime_error(NoPortInformation);
        if (!ok)
            throw std::runtime_error(PortOptionsError);
    }
    FPort = portText == QLatin1String("simulator") ? static_cast<ISerialPort *>(FSimulator.get()) : FSerial.get();
    TPortSettings settings;
    settings.portName = portText.toStdString();
    settings.baudRate = DeviceBaudRate;
    FPort->open(settings);
    FOpenName = portText;
}

// A port held by another program gets its own message; every other failure
// is "Error setting Port Options", with the reason as its detail.
void TCOM::ApplySettings(const QString &portText)
{
    std::optional<ECOMSettings> failure;
    try {
        openPort(portText);
    } catch (const EPortOpen &e) {
        if (e.kind == TPortFailure::busy)
            failure.emplace(
                QStringLiteral("Port %1 is still in use by another application!").arg(portText).toStdString(), e.what());
        else
            failure.emplace(PortOptionsError, e.what());
    } catch (const std::exception &e) {
        const std::string why = e.what();
        failure.emplace(PortOptionsError, why == PortOptionsError ? std::string() : why);
    }
    if (failure)
        FComNumber = 0;
    emit portChanged();
    if (failure)
        throw *failure;
}

void TCOM::COMTriggerLineError()
{
    TUiPrompts::of(this).message(qobject_cast<QWidget *>(parent()),
                                 {QMessageBox::Warning, QStringLiteral("Veltrix"), QStringLiteral("Line Error")});
}

QString TCOM::statusText() const
{
    if (!isOpen())
        return QStringLiteral("offline");
    if (FComNumber > 0)
        return QStringLiteral(" COM %1").arg(FComNumber);
    return FOpenName;
}
