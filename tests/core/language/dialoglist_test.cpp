// Parameter dialogs: the list, filling controls from the symbol table, writing back on OK, combo boxes.
#include "language/dialoglist.h"

#include <functional>
#include <utility>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "language/elementsymbols.h"
#include "language/language.h"

using testing::ElementsAre;

namespace {

// A window that records what it was shown and lets the test act as the user.
class FakeView : public IDialogView {
public:
    // Records the controls the run opens with, lets the test's user callback edit them or fire
    // events, then records them again before returning the preset result.
    TModalResult showModal(TDialogRun &run) override
    {
        ++shown;
        shownControls = run.Controls;
        if (user)
            user(run);
        closedControls = run.Controls;
        return result;
    }
    // Keeps the last topic, so tests can see which help address Helpclick used.
    void showHelp(const std::string &topic) override { helpTopic = topic; }

    int shown = 0;
    std::vector<TDialogControl> shownControls;  // as the window opened
    std::vector<TDialogControl> closedControls; // as the user left them
    std::function<void(TDialogRun &)> user;
    // Defaults to OK, so a run writes its controls back unless a test sets mrCancel.
    TModalResult result = mrOk;
    std::string helpTopic;
};

// Defines one command "Set" with two parameters and their values, plus a parameter "Other" that
// belongs to another command. In SetDlg the controls are indexed 0 cp, 1 cv, 2 label, 3 edit, 4 ct
// and 5 ok, and tests address them by these indexes. Other's value names differ from their syntax,
// and the value box lists the syntax texts.
const char *const Profile =
    "<p>"
    "<COMMAND NAME=\"Set\" SYNTAX=\"'Set' p:PARAMETER v:VALUE\" DIALOG=\"SetDlg\" HELP=\"set.html\"/>"
    "<PARAMETER NAME=\"Parity\" SYNTAX=\"'Parity'\" COMMAND=\"Set\"/>"
    "<PARAMETER NAME=\"Baudrate\" SYNTAX=\"'Baudrate'\" COMMAND=\"Set\"/>"
    "<PARAMETER NAME=\"Other\" SYNTAX=\"'Other'\" COMMAND=\"Get\"/>"
    "<VALUE NAME=\"Even\" SYNTAX=\"'Even'\" PARAMETER=\"Parity\"/>"
    "<VALUE NAME=\"None\" SYNTAX=\"'None'\" PARAMETER=\"Parity\"/>"
    "<VALUE NAME=\"B9600\" SYNTAX=\"'B9600'\" PARAMETER=\"Baudrate\"/>"
    "<VALUE NAME=\"B1200\" SYNTAX=\"'B1200'\" PARAMETER=\"Baudrate\"/>"
    "<VALUE NAME=\"Fast\" SYNTAX=\"'115200'\" PARAMETER=\"Other\"/>"
    "<VALUE NAME=\"Slow\" SYNTAX=\"'1200'\" PARAMETER=\"Other\"/>"
    "<VALUE NAME=\"Mid\" SYNTAX=\"'19200'\" PARAMETER=\"Other\"/>"
    "<VALUE NAME=\"Usual\" SYNTAX=\"'9600'\" PARAMETER=\"Other\"/>"
    "<DIALOG NAME=\"SetDlg\" HELP=\"dlg.html\">"
    "<COMBOBOX NAME=\"cp\" VARIABLE=\"p\"/><COMBOBOX NAME=\"cv\" VARIABLE=\"v\"/>"
    "<LABEL NAME=\"l\" CAPTION=\"Baud\" VARIABLE=\"Baud\"/><EDIT NAME=\"e\" VARIABLE=\"Baud\"/>"
    "<COMBOBOX NAME=\"ct\" VARIABLE=\"typ\"/>"
    "<BUTTON NAME=\"ok\" ACTION=\"OK\"/></DIALOG>"
    "</p>";

class DialogTest : public testing::Test {
protected:
    // Parses the profile before looking up the dialog; GetDialog throws unless parsing registered
    // SetDlg.
    void SetUp() override
    {
        language.PrimaryScanner().SetText(Profile);
        language.ProfilParser().parse();
        dialog = language.DialogList().GetDialog("SetDlg");
    }
    // Runs the dialog in the view over the symbols.
    TModalResult execute(TSymbolTable &over)
    {
        // Each run is built fresh over the loaded dialog, so every execution starts from the
        // profile's controls.
        TDialogRun run(*dialog, language, over);
        return run.execute(&view);
    }
    TModalResult execute() { return execute(symbols); }
    TSymbol &bind(const std::string &name, const std::string &text)
    {
        // Reuses a symbol an earlier run may have created and only adds an integer variable when
        // none exists, so repeated binds change one symbol.
        TSymbol *symbol = symbols.lookup(name, true);
        if (!symbol)
            symbol = symbols.add(std::make_unique<TIntVarSymbol>(name));
        symbol->ReferenceValue = text;
        return *symbol;
    }
    // p bound to a parameter of Set, v to one of its values, as compiling "Set Baudrate B9600" leaves them.
    void bindSetCommand()
    {
        // isParameter with cmdToParam tells the run which command's parameters fill box 0; isValue
        // with ParamName ties v to Baudrate's values.
        TSymbol &p = bind("p", "Baudrate");
        p.isParameter = true;
        p.cmdToParam = "Set";
        TSymbol &v = bind("v", "B9600");
        v.isValue = true;
        v.ParamName = "Baudrate";
    }

    FakeView view;
    TLanguage language;
    TSymbolTable symbols;
    const TDialog *dialog = nullptr;
};

TEST_F(DialogTest, ListFindsDialogsIgnoringCase)
{
    EXPECT_EQ(language.DialogList().count(), 1u);
    EXPECT_EQ(language.DialogList().GetDialog("setdlg"), dialog);
    try {
        (void)language.DialogList().GetDialog("Nope");
        // Reached only if the unknown name did not throw.
        FAIL();
    } catch (const std::runtime_error &error) {
        EXPECT_STREQ(error.what(), "Dialog \"Nope\" is not in list of available dialogs.");
    }
}

TEST_F(DialogTest, EditShowsTheSymbolAndOkWritesBack)
{
    bind("Baud", "9600");
    view.user = [](TDialogRun &run) { run.Controls[3].Text = "19200"; };
    // Cancel must leave the symbol at its old text; only the following OK run writes 19200 back.
    view.result = mrCancel;
    EXPECT_EQ(execute(), mrCancel);
    EXPECT_EQ(view.shownControls[3].Text, "9600");
    EXPECT_EQ(symbols.lookup("baud", true)->ReferenceValue, "9600");
    view.result = mrOk;
    EXPECT_EQ(execute(), mrOk);
    EXPECT_EQ(symbols.lookup("baud", true)->ReferenceValue, "19200");
}

TEST_F(DialogTest, MissingSymbolsAreCreated)
{
    execute();
    TSymbol *baud = symbols.lookup("Baud", true);
    ASSERT_NE(baud, nullptr);
    // Baud is first met on a label, so the run creates it as a label symbol with an empty value. p
    // comes from a combo box and becomes an integer variable marked as a type.
    EXPECT_STREQ(baud->ClassName(), "TLabelSymbol");
    EXPECT_EQ(baud->ReferenceValue, "");
    EXPECT_EQ(view.shownControls[3].Text, "");
    TSymbol *p = symbols.lookup("p", true);
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(p->ClassName(), "TIntVarSymbol");
    EXPECT_TRUE(p->isType);
    // With no command bound to p, the parameter box has nothing to list.
    EXPECT_TRUE(view.shownControls[0].Items.empty());
    // the type box lists the registered types
    EXPECT_THAT(view.shownControls[4].Items, ElementsAre("BYTE", "LONG", "WORD", "BUFFER", "FLOAT"));
    // With no bound text, the type box shows its first entry.
    EXPECT_EQ(view.shownControls[4].Text, "BYTE");
}

// What the user typed in one run stays in it: the loaded dialog is not
// changed, and another run over other symbols starts from the profile's controls.
TEST_F(DialogTest, ARunLeavesTheLoadedDialogAsItWas)
{
    const std::vector<TDialogControl> loaded = dialog->Controls;
    bindSetCommand();
    view.user = [](TDialogRun &run) {
        run.Controls[3].Text = "stale";
        run.Controls[0].Text = "Parity";
        // Refills the value box from the text just typed into the parameter box, as the closed
        // controls show.
        run.ComboboxChange(0);
        run.Helpclick();
    };
    EXPECT_EQ(execute(), mrOk);
    EXPECT_THAT(view.closedControls[1].Items, ElementsAre("Even", "None"));
    EXPECT_EQ(view.helpTopic, "dlg.html");
    for (std::size_t i = 0; i < loaded.size(); ++i) {
        EXPECT_EQ(dialog->Controls[i].Text, loaded[i].Text) << i;
        EXPECT_EQ(dialog->Controls[i].Items, loaded[i].Items) << i;
        EXPECT_EQ(dialog->Controls[i].ItemIndex, loaded[i].ItemIndex) << i;
    }
    EXPECT_EQ(dialog->HelpFileURL, "dlg.html");

    TSymbolTable other;
    view.user = nullptr;
    // A fresh table: Baud is created empty there, while the first table keeps the "stale" text its
    // OK run wrote.
    execute(other);
    EXPECT_EQ(view.shownControls[3].Text, "");
    EXPECT_TRUE(view.shownControls[1].Items.empty());
    EXPECT_EQ(other.lookup("Baud", true)->ReferenceValue, "");
    EXPECT_EQ(symbols.lookup("Baud", true)->ReferenceValue, "stale");
}

TEST_F(DialogTest, ComboBoxesListParametersAndValuesSorted)
{
    bindSetCommand();
    execute();
    EXPECT_THAT(view.shownControls[0].Items, ElementsAre("Baudrate", "Parity"));
    EXPECT_EQ(view.shownControls[0].ItemIndex, 0);
    EXPECT_THAT(view.shownControls[1].Items, ElementsAre("B1200", "B9600"));
    // ItemIndex follows the bound text: Baudrate is first in the sorted list and B9600 second.
    EXPECT_EQ(view.shownControls[1].ItemIndex, 1);
    EXPECT_EQ(view.shownControls[1].Text, "B9600");
}

TEST_F(DialogTest, ChoosingAnotherParameterRefillsTheValueBox)
{
    bindSetCommand();
    view.user = [](TDialogRun &run) {
        // Lower-case text still finds Parity. The symbol keeps the text as typed, and the value
        // box selects its first entry, which OK writes into v.
        run.Controls[0].Text = "parity";
        run.ComboboxChange(0);
    };
    EXPECT_EQ(execute(), mrOk);
    EXPECT_THAT(view.closedControls[1].Items, ElementsAre("Even", "None"));
    EXPECT_EQ(view.closedControls[1].ItemIndex, 0);
    EXPECT_EQ(symbols.lookup("p", true)->ReferenceValue, "parity");
    EXPECT_EQ(symbols.lookup("v", true)->ReferenceValue, "Even");
}

// Values that are all numbers (baud rates) are listed by value, not as texts.
TEST_F(DialogTest, NumericValuesAreSortedByValue)
{
    bindSetCommand();
    view.user = [](TDialogRun &run) {
        run.Controls[0].Text = "Other";
        run.ComboboxChange(0);
    };
    EXPECT_EQ(execute(), mrOk);
    // Compared as texts, the order would be 115200, 1200, 19200, 9600.
    EXPECT_THAT(view.closedControls[1].Items, ElementsAre("1200", "9600", "19200", "115200"));
    EXPECT_EQ(view.closedControls[1].Text, "1200");
}

class RecordingErrors : public IDialogErrors {
public:
    void showError(const std::string &caption, const std::string &message) override
    {
        // Joins caption and message, so a test can match the whole error that was shown.
        shown.push_back(caption + ": " + message);
    }
    std::vector<std::string> shown;
};

// The item's dialog runs with the command's help topic over the element
// symbols given; failures go to the host's stop window.
TEST_F(DialogTest, ExecuteDialogOfAnItem)
{
    RecordingErrors errors;
    const TDialogHost host{&view, &errors};
    TElementSymbols elements(symbols, language.ErrorPlace());
    // as_const selects the const ScriptItems overload.
    const TBaseScriptItem &set = *std::as_const(language).ScriptItems().FindItem("Set");
    view.user = [](TDialogRun &run) { run.Helpclick(); };
    EXPECT_TRUE(set.executeDialog(language, elements, host));
    // The run uses the command's help topic, while the loaded dialog keeps its own.
    EXPECT_EQ(view.helpTopic, "set.html");
    EXPECT_EQ(dialog->HelpFileURL, "dlg.html");
    EXPECT_NE(symbols.lookup("Baud", true), nullptr);
    view.result = mrCancel;
    EXPECT_FALSE(set.executeDialog(language, elements, host));
    EXPECT_EQ(view.shown, 2);
    // A host without a view returns false without showing anything, as the count of 2 below
    // confirms.
    EXPECT_FALSE(set.executeDialog(language, elements, TDialogHost{nullptr, &errors}));

    TCommandItem plain;
    // An item without a dialog name fails silently; only the unknown name "Missing" reaches the
    // error window.
    EXPECT_FALSE(plain.executeDialog(language, elements, host));
    plain.sDialogName = "Missing";
    EXPECT_FALSE(plain.executeDialog(language, elements, host));
    EXPECT_EQ(view.shown, 2);
    EXPECT_THAT(errors.shown, ElementsAre("Error: Dialog \"Missing\" is not in list of available dialogs."));
}

} // namespace
