#pragma once
// The settings store and dialog: every setting is a control on a registered
// page, named like the control; values live in QSettings under one group per page.
#include <QDialog>
#include <QList>
#include <QString>

#include <memory>

class LanguageSelect;
class QPushButton;
class QSettings;
class QTabWidget;

class TOptions : public QDialog {
    Q_OBJECT
public:
    explicit TOptions(QWidget *parent = nullptr);
    ~TOptions() override;

    void setFieldBusName(const QString &name) { FFieldBusName = name; }
    [[nodiscard]] QString FieldBusName() const { return FFieldBusName; }
    void setLanguage(LanguageSelect *lang) { language = lang; }

    // The program's settings key (organisation and application as main() set
    // them); other windows keep their own values there.
    [[nodiscard]] std::unique_ptr<QSettings> Reg() const;

    void Read();
    void Store();
    bool execute();
    int ShowModal();
    void RegisterSheet(QWidget *page);
    void UnRegisterSheet(QWidget *page);
    [[nodiscard]] QList<QWidget *> pages() const { return FPages; }

    [[nodiscard]] QString GetProp(const QString &name) const;
    void SetProp(const QString &name, const QString &value);
    [[nodiscard]] bool GetBoolProp(const QString &name) const;
    void SetBoolProp(const QString &name, bool value);
    [[nodiscard]] int GetIntProp(const QString &name) const;
    void SetIntProp(const QString &name, int value);
    void addExcludeControl(QWidget *control);
    [[nodiscard]] bool isExcludeControl(QWidget *control) const;

    QTabWidget *OptionPages = nullptr;
    QPushButton *OKBtn = nullptr;
    QPushButton *CancelBtn = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void accept() override;

private:
    [[nodiscard]] QString tr_(const char *key) const;
    // The control a setting name denotes; throws when no page has it.
    [[nodiscard]] QWidget *findControl(const QString &name) const;
    [[nodiscard]] QList<QWidget *> handledControls(QWidget *page) const;
    void readControl(QSettings &reg, QWidget *control);
    void writeControl(QSettings &reg, QWidget *control);

    QString FFieldBusName;
    LanguageSelect *language = nullptr;
    QList<QWidget *> excludeControls;
    QList<QWidget *> FPages;
};
