/*
 * A dialog that reads a debug variable's value through TDbgVariable and shows it in the style
 * picked with the radio buttons. On OK it parses the typed text back into the debug memory and
 * writes the variable to the device. execute sets the item: either the one given, or a new one for
 * the first variable of the symbol table in sorted order. After that, showValue, the style buttons
 * and the combo box keep the fields in step with the item. ButtonOkClick goes through applyValue,
 * whose result decides whether the dialog closes accepted, stays open or closes rejected.
 */
#include "app/debugger/dbgvareditor.h"

#include "debugger/dbgvarinput.h"

#include "app/common/cp1252.h"
#include "app/common/uiprompts.h"
#include "app/debugger/debugcontroller.h"
#include "app/debugger/debugprompts.h"
#include "debugger/dbgvariable.h"
#include "foundation/conversions.h"
#include "language/symboltable.h"
#include "language/typecodes.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>


namespace {

// Added to the form's first height whenever a buffer is shown in the multi-line editor.
constexpr int BufferExtraHeight = 300;

bool IsNumberType(std::uint32_t type)
{
    // Only these three types get the Dec and Hex key filtering in keyAccepted.
    return type == tcLONG || type == tcWORD || type == tcBYTE;
}

void Message(QWidget *parent, const QString &text)
{
    TUiPrompts::message(parent, QMessageBox::Warning, QStringLiteral("Veltrix"), text);
}

} // namespace

TDbgVarEditor::TDbgVarEditor(TDebugController &controller, QWidget *parent) : QDialog(parent), FController(controller)
{
    setObjectName(QStringLiteral("DbgVarEditor"));
    setWindowTitle(QStringLiteral("Debug variables"));
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    rbHex = new QRadioButton(QStringLiteral("Hex"), this);
    rbHex->setChecked(true);
    rbDez = new QRadioButton(QStringLiteral("Dec"), this);
    rbAscii = new QRadioButton(QStringLiteral("Ascii"), this);
    rbFloat = new QRadioButton(QStringLiteral("Float"), this);
    ButtonOk = new QPushButton(QStringLiteral("OK"), this);
    ButtonOk->setDefault(true);
    ButtonCancel = new QPushButton(QStringLiteral("Cancel"), this);
    ButtonReloadMem = new QPushButton(QStringLiteral("Reload"), this);
    ButtonReloadMem->setToolTip(QStringLiteral("Reload variable value from memory"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->installEventFilter(this);
    SynEdit1 = new QPlainTextEdit(this);
    SynEdit1->setObjectName(QStringLiteral("SynEdit1"));
    QFont courier(QStringLiteral("Courier New"));
    courier.setStyleHint(QFont::TypeWriter);
    SynEdit1->setFont(courier);
    SynEdit1->setLineWrapMode(QPlainTextEdit::NoWrap);
    SynEdit1->hide();

    auto *styles = new QHBoxLayout;
    for (QRadioButton *button : {rbHex, rbDez, rbAscii, rbFloat}) {
        styles->addWidget(button);
        connect(button, &QRadioButton::clicked, this, &TDbgVarEditor::styleClicked);
    }
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(ButtonReloadMem);
    buttons->addStretch(1);
    buttons->addWidget(ButtonOk);
    buttons->addWidget(ButtonCancel);
    auto *layout = new QGridLayout(this);
    layout->addWidget(ComboBox1, 0, 0);
    layout->addLayout(styles, 1, 0);
    layout->addWidget(Edit1, 2, 0);
    layout->addWidget(SynEdit1, 3, 0);
    layout->addLayout(buttons, 4, 0);
    layout->setRowStretch(3, 1);

    connect(ButtonOk, &QPushButton::clicked, this, &TDbgVarEditor::ButtonOkClick);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ButtonReloadMem, &QPushButton::clicked, this, &TDbgVarEditor::showValue);
    connect(ComboBox1, &QComboBox::textActivated, this, &TDbgVarEditor::nameChosen);
    connect(&controller, &TDebugController::variableEditorRunningChanged, this, &TDbgVarEditor::setDeviceRunning);
    resize(360, 160);
    // The first height is kept as the base that showValue resizes from, so switching between
    // buffers and other variables does not grow the form each time.
    editVarWindowHeight = height();
}

TDbgVarEditor::~TDbgVarEditor() = default;

std::uint32_t TDbgVarEditor::typeCode() const
{
    // Without an item, or when its symbol is not a variable symbol, the code is 0.
    const auto *symbol = fItem ? dynamic_cast<const TVariableSymbol *>(fItem->Symbol()) : nullptr;
    return symbol ? symbol->iTypeHashCode : 0;
}

void TDbgVarEditor::setDeviceRunning(bool running)
{
    // Connected to the controller's variableEditorRunningChanged. OK stays off while the device
    // runs because applyValue writes to the device.
    ButtonOk->setEnabled(!running);
}

// The buffer's value text in lines: 10 numbers (Dec) or 5 (Hex) to a line,
// the blank that completes the count dropped; 32 characters (Ascii).
QStringList TDbgVarEditor::BufferLines(const QString &value, int style)
{
    QStringList lines;
    const auto byBlanks = [&](int count) {
        QString line;
        int blanks = 0;
        for (const QChar c : value) {
            // A blank that reaches the count ends the line and is not kept. For example, with
            // count 5, "a b c d e f" gives "a b c d e" and "f".
            if (c == QLatin1Char(' ') && ++blanks == count) {
                lines << line;
                line.clear();
                blanks = 0;
                continue;
            }
            line += c;
        }
        if (!line.isEmpty())
            lines << line;
    };
    switch (static_cast<TDisplayStyle>(style)) {
    case TDisplayStyle::dsDez: byBlanks(10); break;
    case TDisplayStyle::dsHex: byBlanks(5); break;
    case TDisplayStyle::dsAscii:
        // Ascii is cut every 32 characters without regard to blanks, so the last line may be
        // shorter.
        for (int i = 0; i < value.size(); i += 32)
            lines << value.mid(i, 32);
        break;
    // Float and any other style give no lines, so the buffer editor stays empty.
    default: break;
    }
    return lines;
}

// The item's value: numbers and floats in the one-line field, buffers in
// the multi-line editor (the form is higher then).
void TDbgVarEditor::showValue()
{
    if (!fItem)
        return;
    // The text follows the item's current style, so a style change or the Reload button shows the
    // value anew through this method.
    const QString value = Cp1252ToUnicode(fItem->GetValueString());
    FBufferShown = typeCode() == tcBUFFER;
    if (FBufferShown) {
        Edit1->hide();
        const QStringList lines = BufferLines(value, static_cast<int>(fItem->Style));
        SynEdit1->setPlainText(lines.join(QLatin1Char('\n')));
        // The text as shown is kept so that changed() can tell whether the user edited it.
        synEditOld = lines;
        SynEdit1->show();
        resize(width(), editVarWindowHeight + BufferExtraHeight);
    } else {
        SynEdit1->hide();
        Edit1->setText(value);
        editOld = value;
        Edit1->show();
        resize(width(), editVarWindowHeight);
    }
}

void TDbgVarEditor::checkStyleButton()
{
    // Without an item, Hex is checked, as in the constructor.
    switch (fItem ? fItem->Style : TDisplayStyle::dsHex) {
    case TDisplayStyle::dsDez: rbDez->setChecked(true); break;
    case TDisplayStyle::dsAscii: rbAscii->setChecked(true); break;
    case TDisplayStyle::dsFloat: rbFloat->setChecked(true); break;
    default: rbHex->setChecked(true); break;
    }
}

bool TDbgVarEditor::execute(std::shared_ptr<TDbgVariable> item, bool edit)
{
    // The list is refilled on every call. With a given item it holds only that name and is
    // disabled, so the watched variable cannot be switched.
    ComboBox1->clear();
    if (item) {
        fItem = std::move(item);
        ComboBox1->addItem(Cp1252ToUnicode(fItem->VarName));
        ComboBox1->setEnabled(false);
    } else {
        // The new item is built on the debugger's memory and symbol table and starts on the first
        // name in sorted order. With no variables, its name is left as constructed.
        fItem = std::make_shared<TDbgVariable>(FController.debugger().Memory(),
                                                            FController.debugger().SymbolTable());
        std::vector<std::string> names = FController.debugger().SymbolTable().Variables();
        std::sort(names.begin(), names.end());
        for (const std::string &name : names)
            ComboBox1->addItem(Cp1252ToUnicode(name));
        ComboBox1->setEnabled(true);
        if (!names.empty()) {
            ComboBox1->setCurrentIndex(0);
            fItem->VarName = names.front();
        }
    }
    showValue();
    // Dec and Ascii are turned off for floats, and Float is turned on only for them; Hex stays
    // available for every type.
    const bool isFloat = typeCode() == tcFLOAT;
    rbFloat->setEnabled(isFloat);
    rbAscii->setEnabled(!isFloat);
    rbDez->setEnabled(!isFloat);
    setValueReadOnly(false);
    checkStyleButton();
    ButtonOk->setEnabled(!FController.running());

    // In edit mode the form is shown modeless and the call returns false at once. OK later closes
    // it through ButtonOkClick.
    if (edit) {
        FModal = false;
        setModal(false);
        show();
        raise();
        return false;
    }
    FModal = true;
    // FModal is true only while the modal answer is awaited.
    const int result = FPrompts ? FPrompts->variableEditor(*this) : exec();
    FModal = false;
    if (result != QDialog::Accepted)
        return false;
    fItem->VarName = UnicodeToCp1252(ComboBox1->currentText());
    // The checked button becomes the item's style; if none is checked, Dec is used.
    fItem->Style = rbHex->isChecked()     ? TDisplayStyle::dsHex
                   : rbDez->isChecked()   ? TDisplayStyle::dsDez
                   : rbAscii->isChecked() ? TDisplayStyle::dsAscii
                   : rbFloat->isChecked() ? TDisplayStyle::dsFloat
                                          : TDisplayStyle::dsDez;
    return true;
}

void TDbgVarEditor::nameChosen(const QString &name)
{
    if (!fItem)
        return;
    fItem->VarName = UnicodeToCp1252(name);
    showValue();
    rbFloat->setEnabled(typeCode() == tcLONG);
    checkStyleButton();
    // Ascii views are read-only, so choosing a name while Ascii is checked keeps the fields
    // locked.
    setValueReadOnly(rbAscii->isChecked());
}

void TDbgVarEditor::styleClicked()
{
    if (!fItem)
        return;
    // The clicked button is already checked when the signal fires, so this chain finds it;
    // anything else falls to Float.
    fItem->Style = rbHex->isChecked()     ? TDisplayStyle::dsHex
                   : rbDez->isChecked()   ? TDisplayStyle::dsDez
                   : rbAscii->isChecked() ? TDisplayStyle::dsAscii
                                          : TDisplayStyle::dsFloat;
    showValue();
    // Ascii is never editable, and a float shown in Hex is read-only as well.
    setValueReadOnly(rbAscii->isChecked() || (typeCode() == tcFLOAT && rbHex->isChecked()));
}

// The hint is shown only while it is true: an editable field has none.
void TDbgVarEditor::setValueReadOnly(bool readOnly)
{
    Edit1->setReadOnly(readOnly);
    SynEdit1->setReadOnly(readOnly);
    Edit1->setToolTip(readOnly ? QStringLiteral("Not editable in this view") : QString());
    SynEdit1->setToolTip(readOnly ? QStringLiteral("Not editable in this view.") : QString());
}

bool TDbgVarEditor::changed() const
{
    // Only the field that showValue last filled is compared, against its text as shown then.
    if (FBufferShown)
        return SynEdit1->toPlainText() != synEditOld.join(QLatin1Char('\n'));
    return Edit1->text() != editOld;
}

// Keys of the one-line field: digits and the editing keys for numbers, hex
// digits and x in Hex, the decimal dot for floats; anything for the rest.
bool TDbgVarEditor::keyAccepted(QChar c) const
{
    const ushort u = c.unicode();
    // Backspace, Tab, Enter, Escape and Delete pass every filter below.
    const bool editing = u == 8 || u == 9 || u == 13 || u == 27 || u == 0x7F;
    const bool digit = u >= '0' && u <= '9';
    const std::uint32_t type = typeCode();
    if (IsNumberType(type)) {
        if (rbDez->isChecked())
            return editing || digit;
        if (rbHex->isChecked())
            return editing || digit || (u >= 'A' && u <= 'F') || (u >= 'a' && u <= 'f') || u == 'x';
        // Other styles of number types take any key; their text is judged by StoreVariableText on
        // OK.
        return true;
    }
    if (type == tcFLOAT)
        return editing || digit || u == '.';
    return true;
}

bool TDbgVarEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Edit1 && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Keys with empty text, such as arrows, are never filtered. Returning true swallows the
        // key before the field sees it.
        if (key->text().size() == 1 && !keyAccepted(key->text().at(0)))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TDbgVarEditor::ButtonOkClick()
{
    // stayOpen keeps the dialog up so that the user can correct a refused value.
    switch (applyValue()) {
    case TOkResult::ok: done(QDialog::Accepted); break;
    case TOkResult::stayOpen: break;
    case TOkResult::abort: done(QDialog::Rejected); break;
    }
}

// The value typed is checked, stored into the debug memory by the variable's
// type and style, and the whole variable is written to the device.
TDbgVarEditor::TOkResult TDbgVarEditor::applyValue()
{
    // An unchanged value, a missing item or a symbol that is not a variable closes with OK without
    // writing anything.
    if (!changed() || !fItem)
        return TOkResult::ok;
    auto *symbol = dynamic_cast<TVariableSymbol *>(fItem->Symbol());
    if (!symbol)
        return TOkResult::ok;
    TDebugger &debugger = FController.debugger();
    QString text = Edit1->text();
    if (symbol->iTypeHashCode == tcBUFFER) {
        // A buffer's lines are one input, each line trimmed.
        QStringList lines = SynEdit1->toPlainText().split(QLatin1Char('\n'));
        for (QString &line : lines)
            line = line.trimmed();
        // Joining with blanks rebuilds the single line that BufferLines split at blanks, so the
        // buffer's values keep their order.
        text = lines.join(QLatin1Char(' '));
    }
    const TVariableInput input = StoreVariableText(debugger.Memory(), *symbol, fItem->Style, UnicodeToCp1252(text));
    // The message is shown before the outcome is acted on, whatever that outcome is.
    if (!input.message.empty())
        Message(this, Cp1252ToUnicode(input.message));
    switch (input.outcome) {
    case TVariableInputOutcome::Refused: return TOkResult::stayOpen;
    case TVariableInputOutcome::Failed: return TOkResult::abort;
    // A partial store is still written to the device, but the dialog then closes rejected.
    case TVariableInputOutcome::StoredInPart: debugger.WriteSingleVariable(*symbol); return TOkResult::abort;
    case TVariableInputOutcome::Stored: break;
    }
    debugger.WriteSingleVariable(*symbol);
    return TOkResult::ok;
}
