#pragma once
// A parameter dialog described by a profile (its controls and the symbols they
// edit) and one run of it (TDialogRun), which shows the symbols' texts and
// writes them back on OK. The description stays as loaded; each run has its own
// copy of the controls. The window itself is an IDialogView the program supplies.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class TLanguage;
class TSymbolTable;

enum TModalResult { mrNone = 0, mrOk = 1, mrCancel = 2 };

enum class TControlKind { ckEdit, ckLabel, ckButton, ckComboBox };

// What a push button does when it is pressed.
enum class TButtonAction { baNone, baOk, baCancel, baHelp };

struct TDialogControl {
    TControlKind Kind = TControlKind::ckEdit;
    std::string Name;
    int Left = 0, Top = 0, Width = 0, Height = 0;
    std::string Caption;          // label and button text; '&' marks a button's accelerator
    std::string Text;             // edit box and combo box text
    std::string Variable;         // the symbol the control edits; empty if none
    TButtonAction Action = TButtonAction::baNone;
    bool Default = false;         // the OK button is the default button
    std::vector<std::string> Items; // combo box list
    int ItemIndex = -1;           // selected list entry, -1 for none
};

class TDialogRun;

// The numbers a variable of a dialog may be given (the command's syntax item
// NUMBER(min - max)).
struct TValueRange {
    std::string Variable;
    std::int64_t Min = 0;
    std::int64_t Max = 0;
};

// The window of a dialog. While showModal runs, the view keeps each control's
// Text in the run current and calls ComboboxChange after the user changed a
// combo box (then shows the run's lists and texts again). Escape without Alt
// and a Cancel button end it with mrCancel, an OK button with mrOk.
class IDialogView {
public:
    virtual ~IDialogView() = default;
    virtual TModalResult showModal(TDialogRun &run) = 0;
    // Shows a topic of the program's help.
    virtual void showHelp(const std::string &topic) = 0;
};

// A dialog as the profile describes it; read-only once loaded.
class TDialog {
public:
    std::string Name;
    std::string Caption = "Dialog";
    int Left = 0, Top = 0, Width = 0, Height = 0;
    std::string Hint;
    std::string HelpFileURL; // the profile's topic; a run shows its command's
    std::vector<TDialogControl> Controls;
    // (variable name, index into Controls), one per control with a variable, in control order.
    std::vector<std::pair<std::string, std::size_t>> ControlVariableRelation;

    // Appends a control and registers it under its variable; returns its index.
    std::size_t addControl(TDialogControl control);
    // The index of the control with that name (ignoring case), or -1.
    [[nodiscard]] int controlIndex(const std::string &name) const;
};

// One showing of a dialog for a command: a copy of the dialog's controls that
// takes this run's texts and lists, the command's help topic and number
// ranges, over the element symbols the run reads and writes.
class TDialogRun {
public:
    TDialogRun(const TDialog &dialog, const TLanguage &language, TSymbolTable &symbols);
    TDialogRun(const TDialogRun &) = delete;
    TDialogRun &operator=(const TDialogRun &) = delete;

    [[nodiscard]] const TDialog &Dialog() const { return FDialog; }
    // The controls as this run shows them.
    std::vector<TDialogControl> Controls;
    // The topic the help button shows: the dialog's, unless the command gives its own.
    std::string HelpFileURL;
    // The ranges of the command being edited.
    std::vector<TValueRange> Ranges;

    // Fills the controls from the symbols, shows the dialog in the view modally
    // and, on OK, stores the controls' texts into the symbols. Without a view
    // nothing is shown and the result is mrCancel.
    TModalResult execute(IDialogView *view);
    // The user picked or typed a text in the combo box at that index (while
    // execute runs; at other times nothing happens).
    void ComboboxChange(std::size_t controlIndex);
    // Shows the help topic (while execute runs).
    void Helpclick();
    // Before OK is accepted: the first control whose text is a number outside
    // its variable's range gives its index and the message; -1 and an empty
    // text when every value fits. Texts that are not numbers (names) are left
    // to the compiler.
    [[nodiscard]] int CheckValues(std::string &message) const;

private:
    void fillComboBox(TDialogControl &box, const std::string &variable);

    const TDialog &FDialog;
    const TLanguage &FLanguage;
    TSymbolTable &FSymbols;
    IDialogView *FView = nullptr; // the view of the running execute
};
