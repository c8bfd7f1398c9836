// Parameter dialogs: the list, filling controls from the symbol table, writing back on OK, combo boxes.
#include "language/dialoglist.h"

#include <functional>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "language/language.h"

using testing::ElementsAre;

namespace {

// A window that records what it was shown and lets the test act as the user.
class FakeView : public IDialogView {
public:
    TModalResult showModal(TDialog &dialog) override
    {
        ++shown;
        shownControls = dialog.Controls;
        if (user)
            user(dialog);
        return result;
    }
    void showHelp(const std::string &topic) override { helpTopic = topic; }

    int shown = 0;
    std::vector<TDialogControl> shownControls;
    std::function<void(TDialog &)> user;
    TModalResult result = mrOk;
    std::string helpTopic;
};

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
    void SetUp() override
    {
        language.PrimaryScanner().SetText(Profile);
        language.ProfilParser().parse();
        language.DialogList().setView(&view);
        dialog = language.DialogList().GetDialog("SetDlg");
    }
    TSymbol &bind(const std::string &name, const std::string &text)
    {
        TSymbol *symbol = language.SymbolTable().lookup(name, true);
        if (!symbol)
            symbol = language.SymbolTable().add(std::make_unique<TIntVarSymbol>(name));
        symbol->ReferenceValue = text;
        return *symbol;
    }
    // p bound to a parameter of Set, v to one of its values, as compiling "Set Baudrate B9600" leaves them.
    void bindSetCommand()
    {
        TSymbol &p = bind("p", "Baudrate");
        p.isParameter = true;
        p.cmdToParam = "Set";
        TSymbol &v = bind("v", "B9600");
        v.isValue = true;
        v.ParamName = "Baudrate";
    }

    FakeView view;
    TLanguage language;
    TDialog *dialog = nullptr;
};

TEST_F(DialogTest, ListFindsDialogsIgnoringCase)
{
    EXPECT_EQ(language.DialogList().count(), 1u);
    EXPECT_EQ(language.DialogList().GetDialog("setdlg"), dialog);
    try {
        (void)language.DialogList().GetDialog("Nope");
        FAIL();
    } catch (const std::runtime_error &error) {
        EXPECT_STREQ(error.what(), "Dialog \"Nope\" is not in list of available dialogs.");
    }
}

TEST_F(DialogTest, EditShowsTheSymbolAndOkWritesBack)
{
    bind("Baud", "9600");
    view.user = [](TDialog &d) { d.Controls[3].Text = "19200"; };
    view.result = mrCancel;
    EXPECT_EQ(dialog->execute(language), mrCancel);
    EXPECT_EQ(view.shownControls[3].Text, "9600");
    EXPECT_EQ(language.SymbolTable().lookup("baud", true)->ReferenceValue, "9600");
    view.result = mrOk;
    EXPECT_EQ(dialog->execute(language), mrOk);
    EXPECT_EQ(language.SymbolTable().lookup("baud", true)->ReferenceValue, "19200");
}

TEST_F(DialogTest, MissingSymbolsAreCreated)
{
    dialog->Controls[3].Text = "stale";
    dialog->execute(language);
    TSymbol *baud = language.SymbolTable().lookup("Baud", true);
    ASSERT_NE(baud, nullptr);
    EXPECT_STREQ(baud->ClassName(), "TLabelSymbol");
    EXPECT_EQ(baud->ReferenceValue, "");
    EXPECT_EQ(view.shownControls[3].Text, "");
    TSymbol *p = language.SymbolTable().lookup("p", true);
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(p->ClassName(), "TIntVarSymbol");
    EXPECT_TRUE(p->isType);
    EXPECT_TRUE(view.shownControls[0].Items.empty());
    // the type box lists the registered types
    EXPECT_THAT(view.shownControls[4].Items, ElementsAre("BYTE", "LONG", "WORD", "BUFFER", "FLOAT"));
    EXPECT_EQ(view.shownControls[4].Text, "BYTE");
}

TEST_F(DialogTest, ComboBoxesListParametersAndValuesSorted)
{
    bindSetCommand();
    dialog->execute(language);
    EXPECT_THAT(view.shownControls[0].Items, ElementsAre("Baudrate", "Parity"));
    EXPECT_EQ(view.shownControls[0].ItemIndex, 0);
    EXPECT_THAT(view.shownControls[1].Items, ElementsAre("B1200", "B9600"));
    EXPECT_EQ(view.shownControls[1].ItemIndex, 1);
    EXPECT_EQ(view.shownControls[1].Text, "B9600");
}

TEST_F(DialogTest, ChoosingAnotherParameterRefillsTheValueBox)
{
    bindSetCommand();
    view.user = [](TDialog &d) {
        d.Controls[0].Text = "parity";
        d.ComboboxChange(0);
    };
    EXPECT_EQ(dialog->execute(language), mrOk);
    EXPECT_THAT(dialog->Controls[1].Items, ElementsAre("Even", "None"));
    EXPECT_EQ(dialog->Controls[1].ItemIndex, 0);
    EXPECT_EQ(language.SymbolTable().lookup("p", true)->ReferenceValue, "parity");
    EXPECT_EQ(language.SymbolTable().lookup("v", true)->ReferenceValue, "Even");
}

// Values that are all numbers (baud rates) are listed by value, not as texts.
TEST_F(DialogTest, NumericValuesAreSortedByValue)
{
    bindSetCommand();
    view.user = [](TDialog &d) {
        d.Controls[0].Text = "Other";
        d.ComboboxChange(0);
    };
    EXPECT_EQ(dialog->execute(language), mrOk);
    EXPECT_THAT(dialog->Controls[1].Items, ElementsAre("1200", "9600", "19200", "115200"));
    EXPECT_EQ(dialog->Controls[1].Text, "1200");
}

TEST_F(DialogTest, HelpButtonShowsTheDialogsTopic)
{
    dialog->Helpclick();
    EXPECT_EQ(view.helpTopic, "dlg.html");
}

class RecordingErrors : public IDialogErrors {
public:
    void showError(const std::string &caption, const std::string &message) override
    {
        shown.push_back(caption + ": " + message);
    }
    std::vector<std::string> shown;
};

TEST_F(DialogTest, ExecuteDialogOfAnItem)
{
    RecordingErrors errors;
    language.DialogList().setErrorSink(&errors);
    TBaseScriptItem &set = *language.ScriptItems().FindItem("Set");
    EXPECT_TRUE(set.executeDialog(language));
    EXPECT_EQ(dialog->HelpFileURL, "set.html");
    view.result = mrCancel;
    EXPECT_FALSE(set.executeDialog(language));
    EXPECT_EQ(view.shown, 2);

    TCommandItem plain;
    EXPECT_FALSE(plain.executeDialog(language));
    plain.sDialogName = "Missing";
    EXPECT_FALSE(plain.executeDialog(language));
    EXPECT_EQ(view.shown, 2);
    EXPECT_THAT(errors.shown, ElementsAre("Error: Dialog \"Missing\" is not in list of available dialogs."));
}

} // namespace
