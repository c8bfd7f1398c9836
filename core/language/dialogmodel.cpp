// The parameter dialog model: controls tied to element symbols of a symbol table.
#include "language/dialogmodel.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "foundation/conversions.h"
#include "language/language.h"
#include "language/rule.h"
#include "language/scriptitemlist.h"
#include "language/symboltable.h"

namespace {

// The keywords of the listed items, sorted alphabetically ignoring case; when
// every keyword is a decimal number (baud rates), sorted by value instead.
std::vector<std::string> sortedKeywords(const TScriptItemList &items)
{
    std::vector<std::string> keywords;
    // Items without a syntax chain add no keyword.
    for (int i = 0; i < items.Count(); ++i)
        if (items.GetItems(i)->SyntaxRule)
            keywords.push_back(items.GetItems(i)->SyntaxRule->FValue);
    // The list is numeric only when every keyword parses; an empty list is sorted as text.
    const bool numbers = !keywords.empty() && std::all_of(keywords.begin(), keywords.end(), [](const std::string &k) {
        return DecStrToInt64(k) != InvalidNumber;
    });
    // By value, "9600", "1200", "19200" become 1200, 9600, 19200, where text order would put 19200
    // before 9600. stable_sort keeps list order for keywords that compare equal, such as ones that
    // differ only in case.
    if (numbers)
        std::stable_sort(keywords.begin(), keywords.end(), [](const std::string &a, const std::string &b) {
            return DecStrToInt64(a) < DecStrToInt64(b);
        });
    else
        std::stable_sort(keywords.begin(), keywords.end(),
                         [](const std::string &a, const std::string &b) { return UpperCase(a) < UpperCase(b); });
    return keywords;
}

// Selects the entry equal to the text (ignoring case); the text stays when there is none.
void selectEntry(TDialogControl &box, const std::string &text)
{
    // Cleared first, so with no match nothing is selected while the box's text stays as it was.
    box.ItemIndex = -1;
    for (std::size_t i = 0; i < box.Items.size(); ++i)
        if (SameText(box.Items[i], text)) {
            box.ItemIndex = static_cast<int>(i);
            box.Text = box.Items[i];
            return;
        }
}

} // namespace

std::size_t TDialog::addControl(TDialogControl control)
{
    Controls.push_back(std::move(control));
    const std::size_t index = Controls.size() - 1;
    // Only controls bound to a variable join the relation, which execute, ComboboxChange and
    // CheckValues walk. The index is the control's position in Controls.
    if (!Controls[index].Variable.empty())
        ControlVariableRelation.emplace_back(Controls[index].Variable, index);
    return index;
}

int TDialog::controlIndex(const std::string &name) const
{
    // Linear and case-insensitive; -1 when no control has that name.
    for (std::size_t i = 0; i < Controls.size(); ++i)
        if (SameText(Controls[i].Name, name))
            return static_cast<int>(i);
    return -1;
}

// The run works on its own copy of the controls, so filling and editing them leaves the loaded
// dialog unchanged.
TDialogRun::TDialogRun(const TDialog &dialog, const TLanguage &language, TSymbolTable &symbols)
    : Controls(dialog.Controls), HelpFileURL(dialog.HelpFileURL), FDialog(dialog), FLanguage(language),
      FSymbols(symbols)
{
}

// Lists what a combo box offers for its variable: the type names for TYP, the
// values of the bound parameter, or the parameters of the bound command.
void TDialogRun::fillComboBox(TDialogControl &box, const std::string &variable)
{
    const TSymbol *symbol = FSymbols.lookup(variable, true);
    if (!symbol)
        return;
    const TLanguage &language = FLanguage;
    // Type symbols get a list only for the variable TYP, with its first type preselected; other
    // type symbols keep an empty list.
    if (symbol->isType) {
        if (SameText(variable, "TYP")) {
            box.Items = FSymbols.TypeIdentifier();
            if (!box.Items.empty()) {
                box.ItemIndex = 0;
                box.Text = box.Items[0];
            }
        }
        return;
    }
    std::unique_ptr<TScriptItemList> items;
    // For a value or non-parameter symbol, the list holds the values of the parameter its text
    // names.
    if (symbol->isValue || !symbol->isParameter) {
        items = language.ScriptItems().SubsetByClassname("TValueItem");
        if (!items)
            return;
        items->ValuesToParam(symbol->ReferenceValue);
        // When no value belongs to a parameter of that text, the list falls back to the values of
        // the symbol's own parameter name.
        if (items->Count() == 0) {
            items = language.ScriptItems().SubsetByClassname("TValueItem");
            items->ValuesToParam(symbol->ParamName);
        }
    } else {
        // A parameter symbol lists the parameters that belong to its command.
        items = language.ScriptItems().SubsetByClassname("TParameterItem");
        if (!items)
            return;
        items->ParamsToCommand(symbol->cmdToParam);
    }
    // The current text is selected when the sorted list holds it.
    box.Items = sortedKeywords(*items);
    selectEntry(box, symbol->ReferenceValue);
}

// Shows the symbols' texts, runs the window and stores the texts back on OK.
TModalResult TDialogRun::execute(IDialogView *view)
{
    TSymbolTable &symbols = FSymbols;
    for (const auto &[variable, index] : FDialog.ControlVariableRelation) {
        TDialogControl &control = Controls[index];
        TSymbol *symbol = symbols.lookup(variable, true);
        // A missing symbol is created here so that the write-back after OK finds one. Edits get a
        // label symbol; combo boxes get an integer symbol marked as a type, which fillComboBox
        // then handles as a type.
        if (control.Kind == TControlKind::ckEdit) {
            if (symbol) {
                control.Text = symbol->ReferenceValue;
            } else {
                symbols.add(std::make_unique<TLabelSymbol>(variable));
                control.Text.clear();
            }
        } else if (control.Kind == TControlKind::ckComboBox) {
            if (symbol) {
                control.Text = symbol->ReferenceValue;
            } else {
                control.Text.clear();
                auto created = std::make_unique<TIntVarSymbol>(variable);
                created->isType = true;
                symbols.add(std::move(created));
            }
            // The copied items are dropped so each box shows only what fillComboBox finds now.
            control.Items.clear();
            control.ItemIndex = -1;
            fillComboBox(control, variable);
        }
    }
    // Without a view the run cancels, but the symbols created above stay in the table.
    if (!view)
        return mrCancel;
    // The view calls ComboboxChange and Helpclick while the dialog is shown.
    struct TShown {
        TDialogRun &run;
        ~TShown() { run.FView = nullptr; }
    } shown{*this};
    FView = view;
    const TModalResult result = view->showModal(*this);
    // Only OK stores texts, and only for edits and combo boxes; cancel leaves every symbol as it
    // was.
    if (result == mrOk)
        for (const auto &[variable, index] : FDialog.ControlVariableRelation) {
            const TDialogControl &control = Controls[index];
            if (control.Kind != TControlKind::ckEdit && control.Kind != TControlKind::ckComboBox)
                continue;
            if (TSymbol *symbol = symbols.lookup(variable, true))
                symbol->ReferenceValue = control.Text;
        }
    return result;
}

// A new parameter chosen in one combo box offers its values in the dialog's other combo boxes.
void TDialogRun::ComboboxChange(std::size_t controlIndex)
{
    if (!FView || controlIndex >= Controls.size())
        return;
    const TLanguage &language = FLanguage;
    const std::string chosen = Controls[controlIndex].Text;
    std::string variable;
    // The first variable bound to the changed control is taken; a control without one changes
    // nothing.
    for (const auto &[name, index] : FDialog.ControlVariableRelation)
        if (index == controlIndex) {
            variable = name;
            break;
        }
    const TSymbol *symbol = variable.empty() ? nullptr : FSymbols.lookup(variable, true);
    // Only a change of a parameter box refills the others.
    if (!symbol || !symbol->isParameter)
        return;
    const std::string parameter = language.ScriptItems().ParamNameByText(chosen);
    for (const auto &[name, index] : FDialog.ControlVariableRelation) {
        TDialogControl &other = Controls[index];
        if (SameText(name, variable) || other.Kind != TControlKind::ckComboBox)
            continue;
        std::unique_ptr<TScriptItemList> values = language.ScriptItems().SubsetByClassname("TValueItem");
        if (!values)
            continue;
        values->ValuesToParam(parameter);
        // A box for which the chosen parameter has no values keeps its list and selection.
        if (values->Count() == 0)
            continue;
        other.Items = sortedKeywords(*values);
        // A refilled box selects its first value.
        other.ItemIndex = other.Items.empty() ? -1 : 0;
        if (!other.Items.empty())
            other.Text = other.Items[0];
    }
}

void TDialogRun::Helpclick()
{
    if (FView)
        FView->showHelp(HelpFileURL);
}

int TDialogRun::CheckValues(std::string &message) const
{
    message.clear();
    for (const auto &[name, index] : FDialog.ControlVariableRelation) {
        const TDialogControl &control = Controls[index];
        if (control.Kind != TControlKind::ckEdit && control.Kind != TControlKind::ckComboBox)
            continue;
        const std::string &variable = name;
        const auto range = std::find_if(Ranges.begin(), Ranges.end(),
                                        [&](const TValueRange &r) { return SameText(r.Variable, variable); });
        if (range == Ranges.end())
            continue;
        const std::string text(Trimmed(control.Text));
        // Only text that starts like a number (a digit, "$", or "-" followed by a digit) is
        // checked; other text, such as a name, passes unchecked.
        const bool digitFirst = !text.empty() && (std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '$' ||
                                                  (text[0] == '-' && text.size() > 1 &&
                                                   std::isdigit(static_cast<unsigned char>(text[1]))));
        if (!digitFirst)
            continue;
        const std::int64_t value = NumberToInt64(text);
        if (value >= range->Min && value <= range->Max)
            continue;
        // With range 1..255 and text "300", this gives "Number in range 1 .. 255 expected", and
        // the control's index is returned. -1 means every checked value is in range.
        message = Format("Number in range %lld .. %lld expected", static_cast<long long>(range->Min),
                         static_cast<long long>(range->Max));
        return static_cast<int>(index);
    }
    return -1;
}
