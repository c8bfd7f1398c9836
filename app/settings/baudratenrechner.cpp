/*
 * Runs a dialog that shows which baud rate a device really produces for a desired rate, and how
 * far off it is in percent. The user picks one of three quartzes, each with its fixed base clock.
 * Calculate, run by the default button, divides the base clock by the desired rate, rounds the
 * result to a whole divisor and divides again. Each time the dialog is shown, the results are
 * cleared and the first quartz is selected.
 */
#include "app/settings/baudratenrechner.h"

#include "app/common/uiprompts.h"
#include "app/common/windowfit.h"
#include "foundation/conversions.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

#include <cfenv>
#include <cmath>
#include <cstdint>

namespace {
// The device's baud clock: the quartz frequency divided by 32.
struct TQuartz {
    const char *caption;
    std::uint32_t baseClock;
};
// The table's order matches the combo box items, so an item's index selects its base clock.
const TQuartz Quartzes[] = {
    {"40 MHz", 1250000},
    {"24 MHz", 750000},
    {"20 MHz", 625000},
};
} // namespace

TBaudratenrechner::TBaudratenrechner(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Baudratenrechner"));
    setWindowTitle(QStringLiteral("Baudrate calculator"));
    EditDesiredBaudrate = new QLineEdit(QStringLiteral("57600"), this);
    ComboBoxQuartz = new QComboBox(this);
    for (const TQuartz &q : Quartzes)
        ComboBoxQuartz->addItem(QString::fromLatin1(q.caption));
    EditBaudrate = new QLineEdit(this);
    EditBaudrate->setReadOnly(true);
    EditError = new QLineEdit(this);
    EditError->setReadOnly(true);
    auto *calculate = new QPushButton(QStringLiteral("Calculate"), this);
    calculate->setDefault(true);
    auto *close = new QPushButton(QStringLiteral("Close"), this);
    connect(calculate, &QPushButton::clicked, this, &TBaudratenrechner::Calculate);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Desired baudrate"), EditDesiredBaudrate);
    form->addRow(QStringLiteral("Devices quartz"), ComboBoxQuartz);
    form->addRow(QStringLiteral("Baudrate"), EditBaudrate);
    form->addRow(QStringLiteral("Error"), EditError);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(calculate);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    FitWidthToTitle(this);
}

// The desired rate keeps its last text across showings; only the results and the quartz choice are
// reset.
void TBaudratenrechner::showEvent(QShowEvent *event)
{
    EditBaudrate->clear();
    EditError->clear();
    ComboBoxQuartz->setCurrentIndex(0);
    QDialog::showEvent(event);
}

// divisor = base clock / desired rate, rounded to the nearest integer with
// halves going to the even neighbour; real rate = base clock / divisor.
void TBaudratenrechner::Calculate()
{
    // A rate of 0 stops here, because it would otherwise be a division by zero.
    const auto desired = static_cast<std::uint32_t>(DecStrToInt64(EditDesiredBaudrate->text().toStdString()));
    if (desired == 0)
        return;
    const int index = ComboBoxQuartz->currentIndex();
    // If no item is selected, the index is -1 and the first quartz is used.
    const std::uint32_t clock = index >= 0 && index < static_cast<int>(std::size(Quartzes))
                                    ? Quartzes[index].baseClock
                                    : Quartzes[0].baseClock;
    // nearbyint follows the current floating-point rounding mode, so the mode is set to nearest
    // here and the caller's mode is restored afterwards. Example: 1250000 / 57600 = 21.70, which
    // rounds to a divisor of 22.
    const int oldMode = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double divisor = std::nearbyint(static_cast<double>(clock) / desired);
    std::fesetround(oldMode);
    // The divisor is 0 when the clock divided by the rate is at most 0.5 (a tie rounds to the even
    // value 0), that is, when the rate is at least twice the clock. For 40 MHz that limit is
    // 2500000.
    if (divisor == 0) {
        TUiPrompts::message(this, QMessageBox::Warning, windowTitle(),
                            QStringLiteral("The desired baudrate %1 is too high for the quartz %2: the divisor "
                                           "rounds to 0. Choose a rate below %3.")
                                .arg(desired)
                                .arg(ComboBoxQuartz->currentText())
                                .arg(2 * static_cast<std::uint64_t>(clock)));
        return;
    }
    const double real = clock / divisor;
    // Continuing the example: 1250000 / 22 = 56818.18 baud, and |56818.18 - 57600| / 57600 * 100 =
    // 1.36 percent. Both are written right-aligned in eight characters with two decimals.
    const double error = std::fabs(real - desired) / desired * 100.0;
    EditBaudrate->setText(QString::fromStdString(Format("%8.2f", real)));
    EditError->setText(QString::fromStdString(Format("%8.2f", error)));
}
