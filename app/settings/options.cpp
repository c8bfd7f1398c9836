/*
 * Runs a settings dialog whose tab pages are lent by other windows through RegisterSheet. Read and
 * Store go through the pages in order of registration. For each named control of a handled kind
 * that sits directly on a page, they read or write a value in a settings group named after the
 * page, using the control's object name as the key. GetProp, SetProp and their typed forms find a
 * control by name on any page; SetProp also stores all pages at once. execute reads the settings
 * first and then runs the dialog, and OK stores them.
 */
#include "app/settings/options.h"

#include "app/common/languageselect.h"
#include "app/common/uiprompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <stdexcept>

namespace {
// The control kinds the store handles; everything else on a page is ignored.
bool IsHandled(QObject *o)
{
    return qobject_cast<QLineEdit *>(o) || qobject_cast<QComboBox *>(o) || qobject_cast<QCheckBox *>(o) ||
           qobject_cast<QRadioButton *>(o) || qobject_cast<QListWidget *>(o) || qobject_cast<QTableWidget *>(o);
}

// A stored boolean: an integer value, which the INI file of this platform
// gives back as its decimal text. Anything else is not a boolean.
bool ReadBoolValue(const QVariant &v, bool *ok)
{
    bool isInt = false;
    // The integer parse comes before the type checks but matters only in the last case. Examples:
    // "1" gives true, "0" gives false, "true" gives true, and "yes" gives false with ok cleared.
    const int n = v.toString().toInt(&isInt);
    if (v.typeId() == QMetaType::Bool) {
        *ok = true;
        return v.toBool();
    }
    if (!isInt && (v.toString() == QLatin1String("true") || v.toString() == QLatin1String("false"))) {
        *ok = true;
        return v.toString() == QLatin1String("true");
    }
    *ok = isInt;
    return n != 0;
}
} // namespace

TOptions::TOptions(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Options"));
    setWindowTitle(QStringLiteral("Settings"));
    resize(557, 436);
    setFont(QFont(QStringLiteral("Arial"), 9));
    OptionPages = new QTabWidget(this);
    OptionPages->setObjectName(QStringLiteral("OptionPages"));
    OptionPages->setUsesScrollButtons(false);
    OKBtn = new QPushButton(QStringLiteral("&OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    connect(OKBtn, &QPushButton::clicked, this, &TOptions::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &TOptions::reject);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    buttons->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(OptionPages, 1);
    layout->addLayout(buttons);
}

TOptions::~TOptions()
{
    // The pages belong to their windows; give them back before the tab widget goes.
    for (QWidget *page : std::as_const(FPages))
        page->setParent(nullptr);
}

QString TOptions::tr_(const char *key) const
{
    const QString k = QString::fromLatin1(key);
    // Without a language, the key itself is returned, so for example the caption reads
    // "optionsCaption".
    return language ? language->translate(k) : k;
}

// The program's own key unless another product name was set, whose key lies
// beside it under the same organisation.
std::unique_ptr<QSettings> TOptions::Reg() const
{
    // An empty product name also uses the program's own key, so Store can write there even though
    // Read refuses to run without a name.
    if (FFieldBusName.isEmpty() || FFieldBusName == QCoreApplication::applicationName())
        return std::make_unique<QSettings>();
    return std::make_unique<QSettings>(QCoreApplication::organizationName(), FFieldBusName);
}

void TOptions::RegisterSheet(QWidget *page)
{
    // The destroyed handler is connected only the first time, so registering a page again does not
    // add a second handler.
    if (!FPages.contains(page))
        // a page deleted by its owner leaves the list, so nothing touches it afterwards
        connect(page, &QObject::destroyed, this, [this, page] { FPages.removeAll(page); });
    // Registering a page again moves it to the end, which changes the order in which pages are
    // read, stored and searched.
    FPages.removeAll(page);
    FPages.append(page);
    OptionPages->addTab(page, page->windowTitle());
    page->setVisible(true);
    // The page that was registered last becomes the current tab.
    OptionPages->setCurrentWidget(page);
}

void TOptions::UnRegisterSheet(QWidget *page)
{
    FPages.removeAll(page);
    const int index = OptionPages->indexOf(page);
    if (index >= 0)
        OptionPages->removeTab(index);
    // Removing the parent hands the page back, so it is no longer deleted along with the tab
    // widget.
    page->setParent(nullptr);
    if (OptionPages->count() > 0)
        OptionPages->setCurrentIndex(0);
}

void TOptions::addExcludeControl(QWidget *control)
{
    // Excluded controls are skipped by Read and Store, but GetProp and SetProp can still reach
    // them.
    excludeControls.append(control);
}

bool TOptions::isExcludeControl(QWidget *control) const
{
    return excludeControls.contains(control);
}

// Controls placed directly on the page, in their order there.
QList<QWidget *> TOptions::handledControls(QWidget *page) const
{
    QList<QWidget *> controls;
    for (QObject *child : page->children()) {
        auto *w = qobject_cast<QWidget *>(child);
        // Only direct children count, so a control inside a nested container widget is never
        // found. An unnamed control is skipped because its name is its key.
        if (w && IsHandled(w) && !w->objectName().isEmpty())
            controls.append(w);
    }
    return controls;
}

QWidget *TOptions::findControl(const QString &name) const
{
    for (QWidget *page : FPages) {
        for (QWidget *control : handledControls(page)) {
            // The first match in page order wins, and case is ignored, so "editport" finds
            // "EditPort". If no page has a match, the error text is built from two translated keys
            // around the name.
            if (control->objectName().compare(name, Qt::CaseInsensitive) == 0)
                return control;
        }
    }
    throw std::runtime_error((tr_("exceptionSettingsStringProp") + QLatin1Char(' ') + name + QLatin1Char(' ') +
                              tr_("exceptionSettingsNotFound"))
                                 .toStdString());
}

QString TOptions::GetProp(const QString &name) const
{
    QWidget *control = findControl(name);
    if (auto *edit = qobject_cast<QLineEdit *>(control))
        return edit->text();
    if (auto *combo = qobject_cast<QComboBox *>(control))
        return combo->currentText();
    if (auto *box = qobject_cast<QCheckBox *>(control))
        return box->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    if (auto *radio = qobject_cast<QRadioButton *>(control))
        return radio->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    // List and table controls can be found by name but give an empty text here.
    return QString();
}

void TOptions::SetProp(const QString &name, const QString &value)
{
    QWidget *control = findControl(name);
    if (auto *edit = qobject_cast<QLineEdit *>(control))
        edit->setText(value);
    else if (auto *combo = qobject_cast<QComboBox *>(control))
        combo->setCurrentText(value);
    else if (auto *box = qobject_cast<QCheckBox *>(control))
        box->setChecked(value != QLatin1String("0"));
    else if (auto *radio = qobject_cast<QRadioButton *>(control))
        radio->setChecked(value != QLatin1String("0"));
    // Every page is stored, not just this control, and the dialog's result becomes Accepted.
    Store();
}

bool TOptions::GetBoolProp(const QString &name) const
{
    try {
        // A missing control reads as false. Any other text than "0", including the empty text of a
        // list or a table, reads as true.
        return GetProp(name) != QLatin1String("0");
    } catch (const std::exception &) {
        return false;
    }
}

void TOptions::SetBoolProp(const QString &name, bool value)
{
    SetProp(name, value ? QStringLiteral("1") : QStringLiteral("0"));
}

int TOptions::GetIntProp(const QString &name) const
{
    bool ok = false;
    int value = 0;
    try {
        // Surrounding spaces are trimmed, so " 42 " gives 42. An empty text, a text that is not a
        // number and a missing control all end in the same reading error.
        value = GetProp(name).trimmed().toInt(&ok);
    } catch (const std::exception &) {
        ok = false;
    }
    if (!ok)
        throw std::runtime_error((tr_("exceptionSettingsErrorReadingKey") + name).toStdString());
    return value;
}

void TOptions::SetIntProp(const QString &name, int value)
{
    try {
        SetProp(name, QString::number(value));
    } catch (const std::exception &) {
        // Only a missing control reaches this catch; it is reported as a writing error for the
        // name.
        throw std::runtime_error((tr_("exceptionSettingsErrorWritingKey") + name).toStdString());
    }
}

// One control from the page's group, by the kind table of the store.
void TOptions::readControl(QSettings &reg, QWidget *control)
{
    const QString name = control->objectName();
    if (auto *edit = qobject_cast<QLineEdit *>(control)) {
        edit->setText(reg.value(name).toString());
    } else if (auto *combo = qobject_cast<QComboBox *>(control)) {
        const QString text = reg.value(name).toString();
        // If several items carry the stored text, the last of them is selected.
        int last = -1;
        for (int i = 0; i < combo->count(); ++i) {
            if (combo->itemText(i) == text)
                last = i;
        }
        if (last >= 0)
            combo->setCurrentIndex(last);
        // An editable combo box shows the stored text even when no item matches it. A fixed one is
        // left with no selection.
        if (combo->isEditable())
            combo->setEditText(text);
        else if (last < 0)
            combo->setCurrentIndex(-1);
    } else if (auto *box = qobject_cast<QCheckBox *>(control)) {
        // A missing key leaves the box unchanged. A value that is not a boolean is replaced by 0
        // in the settings, and the box is cleared.
        if (!reg.contains(name))
            return;
        bool ok = false;
        const bool checked = ReadBoolValue(reg.value(name), &ok);
        if (!ok) {
            reg.setValue(name, 0);
            box->setChecked(false);
        } else {
            box->setChecked(checked);
        }
    } else if (auto *radio = qobject_cast<QRadioButton *>(control)) {
        bool ok = false;
        // && evaluates left to right, so ok has been set by the time it is tested. A missing or
        // unreadable value leaves the button unchecked.
        radio->setChecked(reg.contains(name) && ReadBoolValue(reg.value(name), &ok) && ok);
    } else if (auto *list = qobject_cast<QListWidget *>(control)) {
        list->clear();
        // The count is stored under the name and each item under name(i), for example "Paths(0)"
        // and "Paths(1)".
        const int count = reg.value(name, 0).toInt();
        for (int i = 0; i < count; ++i)
            list->addItem(reg.value(QStringLiteral("%1(%2)").arg(name).arg(i)).toString());
    } else if (auto *grid = qobject_cast<QTableWidget *>(control)) {
        int rows = reg.value(name + QStringLiteral("Rows"), 0).toInt();
        int cols = reg.value(name + QStringLiteral("Cols"), 0).toInt();
        // A missing or non-positive size gives a 2 by 2 grid.
        if (rows <= 0 || cols <= 0)
            rows = cols = 2;
        grid->setRowCount(rows);
        grid->setColumnCount(cols);
        // Row 0 is never read. A cell's key puts the column first, so "Grid[1:2]" is row 2, column
        // 1.
        for (int r = 1; r < rows; ++r) {
            for (int c = 0; c < cols; ++c) {
                const QString key = QStringLiteral("%1[%2:%3]").arg(name).arg(c).arg(r);
                grid->setItem(r, c, new QTableWidgetItem(reg.value(key).toString()));
            }
        }
    }
}

void TOptions::writeControl(QSettings &reg, QWidget *control)
{
    const QString name = control->objectName();
    if (auto *edit = qobject_cast<QLineEdit *>(control)) {
        reg.setValue(name, edit->text());
    } else if (auto *combo = qobject_cast<QComboBox *>(control)) {
        reg.setValue(name, combo->currentText());
    } else if (auto *box = qobject_cast<QCheckBox *>(control)) {
        reg.setValue(name, box->isChecked() ? 1 : 0);
    } else if (auto *radio = qobject_cast<QRadioButton *>(control)) {
        reg.setValue(name, radio->isChecked() ? 1 : 0);
    } else if (auto *list = qobject_cast<QListWidget *>(control)) {
        reg.setValue(name, list->count());
        for (int i = 0; i < list->count(); ++i)
            reg.setValue(QStringLiteral("%1(%2)").arg(name).arg(i), list->item(i)->text());
    } else if (auto *grid = qobject_cast<QTableWidget *>(control)) {
        reg.setValue(name + QStringLiteral("Rows"), grid->rowCount());
        reg.setValue(name + QStringLiteral("Cols"), grid->columnCount());
        // Row 0 is never written, to mirror readControl, and an empty cell is stored as an empty
        // text.
        for (int r = 1; r < grid->rowCount(); ++r) {
            for (int c = 0; c < grid->columnCount(); ++c) {
                const QTableWidgetItem *item = grid->item(r, c);
                reg.setValue(QStringLiteral("%1[%2:%3]").arg(name).arg(c).arg(r), item ? item->text() : QString());
            }
        }
    }
}

// Reads every registered page from its group; a page whose group cannot be
// opened is reported and read anyway.
void TOptions::Read()
{
    // Without a product name, Read throws before anything is read.
    if (FFieldBusName.isEmpty())
        throw std::runtime_error(tr_("exceptionOptionsNoFieldbusnameset").toStdString());
    auto reg = Reg();
    try {
        for (QWidget *page : std::as_const(FPages)) {
            // The status is checked before each page, so a failing store can show the warning once
            // for every page.
            if (reg->status() != QSettings::NoError)
                TUiPrompts::message(this, QMessageBox::Warning, windowTitle(), tr_("messageRegistryAccessError"));
            reg->beginGroup(page->objectName());
            for (QWidget *control : handledControls(page)) {
                if (!isExcludeControl(control))
                    readControl(*reg, control);
            }
            reg->endGroup();
        }
    } catch (const std::exception &) {
        // Any exception while reading ends the loop; the pages not yet read keep their current
        // values.
        TUiPrompts::message(this, QMessageBox::Warning, windowTitle(), tr_("messageRegistryContinueDefaults"));
    }
}

void TOptions::Store()
{
    auto reg = Reg();
    try {
        for (QWidget *page : std::as_const(FPages)) {
            reg->beginGroup(page->objectName());
            for (QWidget *control : handledControls(page)) {
                if (!isExcludeControl(control))
                    writeControl(*reg, control);
            }
            reg->endGroup();
        }
        // The status is checked only after sync, so a failure to write the file is also reported.
        reg->sync();
        if (reg->status() != QSettings::NoError)
            TUiPrompts::message(this, QMessageBox::Warning, windowTitle(), tr_("messageRegistryAccessError"));
    } catch (const std::exception &) {
        TUiPrompts::message(this, QMessageBox::Warning, windowTitle(), tr_("messageRegistryCannotNotStore"));
    }
    // The result is Accepted even after a failed store, and also when Store was called by SetProp.
    setResult(QDialog::Accepted);
}

bool TOptions::execute()
{
    // The controls show the stored values before the dialog opens. Read throws if no product name
    // was set, so the dialog is not shown.
    Read();
    return exec() == QDialog::Accepted;
}

int TOptions::ShowModal()
{
    execute();
    // The result is QDialog::Accepted or Rejected as an int; ShowModal throws like execute does.
    return result();
}

void TOptions::showEvent(QShowEvent *event)
{
    // The texts are translated each time the dialog is shown, so a language set after construction
    // takes effect.
    setWindowTitle(tr_("optionsCaption"));
    OKBtn->setText(tr_("buttonOK"));
    CancelBtn->setText(tr_("buttonCancel"));
    QDialog::showEvent(event);
}

void TOptions::accept()
{
    // OK stores before closing. Cancel stores nothing, but the edited values stay in the controls
    // until the next Read.
    Store();
    QDialog::accept();
}
