#pragma once
// The owner of the one serial port: the page "Serial Options" with the port
// choice, and ApplySettings, which opens the chosen port with the fixed line settings.
#include <QWidget>

#include <functional>
#include <memory>
#include <stdexcept>

class ISerialPort;
class QComboBox;

// ApplySettings failed: the message is the system's text, detail says why when known.
class ECOMSettings : public std::runtime_error {
public:
    ECOMSettings(const std::string &message, const std::string &detail = {})
        : std::runtime_error(message), detail(detail) {}
    std::string detail;
};

class TCOM : public QWidget {
    Q_OBJECT
public:
    explicit TCOM(QWidget *parent = nullptr);
    ~TCOM() override;

    // Closes the port, then opens the chosen one; throws ECOMSettings.
    void ApplySettings();
    // Rebuilds the port list: "offline", "simulator", then the ports found.
    void SerialOptionsShow();
    // Shows the "Line Error" box (a line error reported by the port).
    void COMTriggerLineError();

    // The port in use; replaced by tests.
    [[nodiscard]] ISerialPort &COM() const { return *FPort; }
    void setPort(std::unique_ptr<ISerialPort> port);
    [[nodiscard]] bool isOpen() const;
    // The number of a "COMn" port, 0 otherwise.
    [[nodiscard]] int ComNumber() const { return FComNumber; }
    // The text of status panel 3: " COM %d", the port's name, or "offline".
    [[nodiscard]] QString statusText() const;

    // Makes the port of the built-in simulated gateway; without it "simulator" cannot be opened.
    std::function<std::unique_ptr<ISerialPort>()> simulatorFactory;

    QWidget *SerialOptions = nullptr;
    QComboBox *PortNumber = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::unique_ptr<ISerialPort> FPort;
    std::unique_ptr<ISerialPort> FRealPort; // the QSerialPort link, kept while the simulator is in use
    int FComNumber = 0;
    QString FOpenName;
};
