#pragma once
// The variable editor ("Debug variables"): picks a variable to watch, or
// shows one watched variable's value in a chosen style and writes a typed
// value into the device.
#include <QDialog>
#include <QStringList>

#include <memory>

class IDebugPrompts;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class TDbgVariable;
class TDebugController;
class TVariableSymbol;

class TDbgVarEditor : public QDialog {
    Q_OBJECT
public:
    explicit TDbgVarEditor(TDebugController &controller, QWidget *parent = nullptr);
    ~TDbgVarEditor() override;

    // With an item: shows it (edit: without waiting, result false). Without:
    // a new item from the variable list, modal; true when OK closed it.
    bool execute(std::shared_ptr<TDbgVariable> item, bool edit);
    [[nodiscard]] std::shared_ptr<TDbgVariable> Item() const { return fItem; }
    // Who answers the modal form instead of the user (none: the user).
    void setPrompts(IDebugPrompts *prompts) { FPrompts = prompts; }
    // The device runs: OK is disabled until it stops.
    void setDeviceRunning(bool running);
    // The value text differs from what was shown.
    [[nodiscard]] bool changed() const;
    // OK: checks and converts the value, writes it into the device.
    void ButtonOkClick();

    QComboBox *ComboBox1 = nullptr;
    QRadioButton *rbHex = nullptr;
    QRadioButton *rbDez = nullptr;
    QRadioButton *rbAscii = nullptr;
    QRadioButton *rbFloat = nullptr;
    QPushButton *ButtonOk = nullptr;
    QPushButton *ButtonCancel = nullptr;
    QPushButton *ButtonReloadMem = nullptr;
    QLineEdit *Edit1 = nullptr;
    QPlainTextEdit *SynEdit1 = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // What OK did: close with OK, stay open, or close with abort.
    enum class TOkResult { ok, stayOpen, abort };
    TOkResult applyValue();
    bool FBufferShown = false;
    void showValue();
    void checkStyleButton();
    // The value fields take input or not; a read-only field says so in its hint.
    void setValueReadOnly(bool readOnly);
    void styleClicked();
    void nameChosen(const QString &name);
    [[nodiscard]] std::uint32_t typeCode() const;
    [[nodiscard]] bool keyAccepted(QChar c) const;
    [[nodiscard]] static QStringList BufferLines(const QString &value, int style);

    TDebugController &FController;
    IDebugPrompts *FPrompts = nullptr;
    std::shared_ptr<TDbgVariable> fItem;
    bool FModal = false;
    int editVarWindowHeight = 0;
    QString editOld;
    QStringList synEditOld;
};
