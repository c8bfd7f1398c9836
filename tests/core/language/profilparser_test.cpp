// Profile parser: element and attribute names, numbers, elements, warnings and structural errors.
#include "language/profilparser.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "foundation/conversions.h"
#include "language/language.h"
#include "language/rule.h"

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

// Fixture with one TLanguage per test. The parse helper feeds text through the primary scanner to
// the profile parser, and each test reads the results back from the language's lists.
class ProfilParserTest : public testing::Test {
protected:
    // Parses a profile text held by the primary scanner.
    void parse(const std::string &text)
    {
        language.PrimaryScanner().SetFileName(""); // messages name the "Editor"
        language.PrimaryScanner().SetText(text);
        // The parser reads whatever text the primary scanner holds, so the file name and text must
        // be set before this call.
        language.ProfilParser().parse();
    }

    // Returns the what() text of any std::exception the parse throws, or the sentinel "no error"
    // when it completes, so a test can accept any error with EXPECT_NE against the sentinel.
    std::string parseError(const std::string &text)
    {
        try {
            parse(text);
        } catch (const std::exception &error) {
            return error.what();
        }
        return "no error";
    }

    // Memo1 is the parser's message log. It holds warnings about unknown names first, then summary
    // lines such as "Items: 3 " and "Time : ...".
    const std::vector<std::string> &log() { return language.ProfilParser().Memo1(); }

    // Gtest builds a new fixture for each test, so every test starts from an empty language unless
    // it calls ClearLanguage itself.
    TLanguage language;
};

// Every element, attribute, control and action name of the profile files, written
// in lower case, is read as what it names: none is reported as unknown.
TEST_F(ProfilParserTest, EveryNameIsKnownInAnyLetterCase)
{
    // The command has a DEFAULT child and a closing tag, and the device holds one nested
    // parameter. The three buttons cover the ok, cancel and help actions, and b3's url later
    // replaces the dialog's help.
    parse("<profile>"
          "<command name=\"Pause\" group=\"Flow\" shortdescription=\"waits\" shortsyntaxhint=\"Delay(ms)\" "
          "help=\"delay.html\" dialog=\"DelayDlg\" syntax=\"'Delay' ms:NUMBER\" code=\"02 ms:WORD\" scriptrev=\"2\">"
          "<default ms=\"100\"/></command>"
          "<parameter name=\"Baud\" help=\"baud.html\" type=\"byte\" value=\"16\" syntax=\"'Baudrate'\" "
          "scriptrev=\"3\" command=\"Set\" valuetype=\"word\"/>"
          "<value name=\"fast\" help=\"fast.html\" type=\"long\" value=\"9600\" syntax=\"'B9600'\" scriptrev=\"4\" "
          "parameter=\"Baudrate\"/>"
          "<listvalue code=\"3\" value=\"Run\" parameter=\"mode\"/>"
          "<error code=\"7\" text=\"Long text\" short=\"Short\"/>"
          "<device id=\"4\" name=\"Full\"><parameter name=\"Mode\" type=\"list\" eeromposition=\"5\"/></device>"
          "<dialog name=\"DelayDlg\" caption=\"Delay\" left=\"1\" top=\"2\" width=\"3\" height=\"4\" help=\"d.html\" "
          "variable=\"hint\">"
          "<edit name=\"e\" left=\"5\" top=\"6\" width=\"7\" height=\"8\" variable=\"ms\"/>"
          "<label name=\"l\" caption=\"Label\"/>"
          "<combobox name=\"c\" text=\"Baudrate\" variable=\"p\"/>"
          "<button name=\"b1\" caption=\"_OK\" action=\"ok\"/>"
          "<button name=\"b2\" action=\"cancel\"/>"
          "<button name=\"b3\" action=\"help\" url=\"u.html\"/>"
          "</dialog></profile>");
    // A line containing "Unknown" would mean a lower-case name was not recognized, and streaming
    // the line shows which one.
    for (const std::string &line : log())
        EXPECT_THAT(line, testing::Not(HasSubstr("Unknown"))) << line;

    // Only command, parameter and value elements become script items. List values, errors, devices
    // and dialogs go to their own lists, which gives a count of 3.
    ASSERT_EQ(language.ScriptItems().Count(), 3);
    const TBaseScriptItem &command = *language.ScriptItems().GetItems(0);
    EXPECT_EQ(command.sName, "Pause");
    EXPECT_EQ(command.sCommandGroup, "Flow");
    EXPECT_EQ(command.sShortDescription, "waits");
    EXPECT_EQ(command.sShortSyntaxHint, "Delay(ms)");
    EXPECT_EQ(command.sUrlHelp, "delay.html");
    EXPECT_EQ(command.sDialogName, "DelayDlg");
    EXPECT_TRUE(command.hasCode());
    EXPECT_EQ(command.ScriptRevision, 2);
    // Each DEFAULT attribute becomes one "name=value" string.
    EXPECT_THAT(command.DefaultValues, ElementsAre("ms=100"));
    // dynamic_cast yields null unless PARAMETER produced a TParameterItem, and the ASSERT stops
    // the test before that null is dereferenced.
    auto *parameter = dynamic_cast<TParameterItem *>(language.ScriptItems().GetItems(1));
    ASSERT_NE(parameter, nullptr);
    // The type is kept as the StringHash of its upper-cased text, so "byte" matches "BYTE".
    EXPECT_EQ(parameter->iTypeHashCode, StringHash("BYTE"));
    EXPECT_EQ(parameter->Value, 16);
    EXPECT_EQ(parameter->Command, "Set");
    EXPECT_EQ(parameter->iValueType, 2u);
    EXPECT_EQ(parameter->ScriptRevision, 3);
    auto *value = dynamic_cast<TValueItem *>(language.ScriptItems().GetItems(2));
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->Parameter, "Baudrate");
    EXPECT_EQ(value->Value, 9600);

    ASSERT_EQ(language.DeviceManager().listValues().size(), 1u);
    EXPECT_EQ(language.DeviceManager().listValues()[0].Text, "Run");
    // The parameter name is kept as a hash of its upper-cased text, "mode" giving
    // StringHash("MODE").
    EXPECT_EQ(language.DeviceManager().listValues()[0].iParamHash, StringHash("MODE"));
    EXPECT_EQ(language.ErrorList().GetError(7).Text, "Long text");
    EXPECT_EQ(language.ErrorList().GetError(7).Short, "Short");
    // A zeroed info block of DeviceInfoBlockSize bytes with byte 1 set to 4, the parsed device's
    // id, so SetData finds that device in the manager.
    std::vector<std::uint8_t> block(DeviceInfoBlockSize, 0);
    block[1] = 4;
    TConnectedDevice connected;
    connected.SetData(language.DeviceManager(), block);
    ASSERT_NE(connected.Device(), nullptr);
    ASSERT_EQ(connected.Device()->Parameters.size(), 1u);
    // The eeromposition attribute ends up in iPosition.
    EXPECT_EQ(connected.Device()->Parameters[0].iPosition, 5);

    ASSERT_EQ(language.DialogList().count(), 1u);
    // The dialog was declared "DelayDlg", so this lookup by "delaydlg" shows that dialog names
    // match ignoring case.
    const TDialog &dialog = *language.DialogList().GetDialog("delaydlg");
    EXPECT_EQ(dialog.Caption, "Delay");
    EXPECT_EQ(dialog.Height, 4);
    EXPECT_EQ(dialog.Hint, "hint");
    // The dialog's help attribute is "d.html", but button b3's url "u.html" replaced it.
    EXPECT_EQ(dialog.HelpFileURL, "u.html");
    // Controls are kept in the order they were written, and a button without a caption, such as
    // b2, is still added.
    ASSERT_EQ(dialog.Controls.size(), 6u);
    EXPECT_EQ(dialog.Controls[0].Kind, TControlKind::ckEdit);
    EXPECT_EQ(dialog.Controls[0].Height, 8);
    EXPECT_EQ(dialog.Controls[0].Variable, "ms");
    EXPECT_EQ(dialog.Controls[1].Kind, TControlKind::ckLabel);
    EXPECT_EQ(dialog.Controls[1].Caption, "Label");
    EXPECT_EQ(dialog.Controls[2].Kind, TControlKind::ckComboBox);
    EXPECT_EQ(dialog.Controls[2].Text, "Baudrate");
    EXPECT_EQ(dialog.Controls[3].Kind, TControlKind::ckButton);
    EXPECT_EQ(dialog.Controls[3].Action, TButtonAction::baOk);
    EXPECT_EQ(dialog.Controls[4].Action, TButtonAction::baCancel);
    EXPECT_EQ(dialog.Controls[5].Action, TButtonAction::baHelp);
}

// One ProfilNumber input text and the int32 it must yield.
struct NumberCase {
    const char *text;
    std::int32_t value;
};

// The cases cover the 0x, 0X and $ hex forms, the 0b and 0B binary forms, a sign and plain
// decimal. "0xFFFFFFFF" gives -1 because its 32-bit pattern is read as signed, and "4294967296"
// (2^32) gives 0, so results keep the low 32 bits instead of throwing.
const NumberCase NumberCases[] = {
    {"0x1F", 31}, {"0X1f", 31}, {"0b101", 5}, {"0B11", 3}, {"$1F", 31}, {"-3", -3}, {"42", 42},
    {"0xFFFFFFFF", -1}, {"4294967296", 0},
};

class ProfilNumberTest : public testing::TestWithParam<NumberCase> {};

TEST_P(ProfilNumberTest, Converts) { EXPECT_EQ(ProfilNumber(GetParam().text), GetParam().value); }

INSTANTIATE_TEST_SUITE_P(Texts, ProfilNumberTest, testing::ValuesIn(NumberCases));

TEST(ProfilNumber, RejectsTextThatIsNoNumber)
{
    // Empty text, a bare sign or prefix, bad digits after a prefix, and trailing letters after
    // digits must each throw std::runtime_error.
    for (const char *text : {"abc", "", "-", "0x", "0xZZ", "$", "$G1", "12a"})
        EXPECT_THROW((void)ProfilNumber(text), std::runtime_error) << text;
}

TEST_F(ProfilParserTest, CommandNamesIgnoreCaseAndRegisterTheirKeyword)
{
    // Element and attribute names are matched ignoring case (COMMAND, Command, command). The XML
    // declaration and an unknown attribute on the root are passed over.
    parse("<?xml version=\"1.0\"?><Profile a=\"1\">"
          "<COMMAND NAME=\"Jump\" SYNTAX=\"'Goto' dest:ADDRESS\" CODE=\"50 dest:ADDRESS\"/>"
          "<Command NAME=\"Pause\" GROUP=\"Flow\" SYNTAX=\"'Delay' ms:NUMBER\" CODE=\"02 ms:WORD\" SCRIPTREV=\"0x1F\"/>"
          "<command NAME=\"Stop\" SYNTAX=\"'Stop'\" CODE=\"03\"/>"
          "</profile>");
    ASSERT_EQ(language.ScriptItems().Count(), 3);
    const TBaseScriptItem &pause = *language.ScriptItems().GetItems(1);
    EXPECT_EQ(pause.sName, "Pause");
    EXPECT_EQ(pause.sCommandGroup, "Flow");
    // SCRIPTREV is read like any profile number, so "0x1F" gives 31.
    EXPECT_EQ(pause.ScriptRevision, 31);
    EXPECT_TRUE(pause.hasCode());
    // The keyword is the first quoted word of the syntax text.
    EXPECT_EQ(pause.Keyword(), "Delay");
    // Keywords, syntax texts and code texts are collected in element order, one entry per command,
    // so index i of each list belongs to the same command.
    EXPECT_THAT(language.KeywordList().words(), ElementsAre("Goto", "Delay", "Stop"));
    EXPECT_THAT(language.CommandSyntaxTexts(), ElementsAre("'Goto' dest:ADDRESS", "'Delay' ms:NUMBER", "'Stop'"));
    EXPECT_THAT(language.CommandCodeTexts(), ElementsAre("50 dest:ADDRESS", "02 ms:WORD", "03"));
    // Without warnings, the log holds only the item count line, a timing line and a trailing " "
    // line.
    EXPECT_THAT(log(), ElementsAre("Items: 3 ", testing::StartsWith("Time : "), " "));
}

TEST_F(ProfilParserTest, DefaultChildGivesDefaultValuesInAttributeOrder)
{
    // The second command has a child other than DEFAULT and a bare "</>" closing tag. Both are
    // accepted, and that command gets no default values.
    parse("<p><COMMAND SYNTAX=\"'Delay' ms:NUMBER\"><DEFAULT ms=\"100\" unit=\"x\"/></COMMAND>"
          "<COMMAND SYNTAX=\"'Nop'\"><OTHER a=\"1\"/></></p>");
    ASSERT_EQ(language.ScriptItems().Count(), 2);
    // There is one "name=value" string per DEFAULT attribute, kept in the order written.
    EXPECT_THAT(language.ScriptItems().GetItems(0)->DefaultValues, ElementsAre("ms=100", "unit=x"));
    EXPECT_TRUE(language.ScriptItems().GetItems(1)->DefaultValues.empty());
}

TEST_F(ProfilParserTest, CommandWithClosingTagNeedsExactlyOneChild)
{
    // In "<p><COMMAND NAME="a"></COMMAND>", the characters "<" and "/" of the closing tag sit at
    // columns 22 and 23. The parser wants a child token after ">" and meets that slash instead.
    EXPECT_EQ(parseError("<p><COMMAND NAME=\"a\"></COMMAND></p>"),
              "File Editor: ttToken expected, ttSlash found in Line 1 col 23");
    // After its single child, a command must close, so a second DEFAULT is met where the slash was
    // expected.
    EXPECT_THAT(parseError("<p><COMMAND NAME=\"a\"><DEFAULT x=\"1\"/><DEFAULT y=\"2\"/></COMMAND></p>"),
                HasSubstr("ttSlash expected, ttToken found"));
    // Neither failing command was stored, even though the fixture kept the same language across
    // both parses.
    EXPECT_EQ(language.ScriptItems().Count(), 0);
}

TEST_F(ProfilParserTest, ParametersValuesAndValueTypes)
{
    // VALUE "0x10" is read as hex, giving 16, and the upper-case TYPE "LONG" is accepted like a
    // lower-case one.
    parse("<p><PARAMETER NAME=\"Baud\" SYNTAX=\"'Baudrate'\" COMMAND=\"Set\" VALUE=\"0x10\" TYPE=\"byte\" "
          "VALUETYPE=\"word\" HELP=\"h.html\"/>"
          "<PARAMETER NAME=\"Odd\" VALUETYPE=\"dword\"/>"
          "<VALUE NAME=\"fast\" SYNTAX=\"'B9600'\" PARAMETER=\"Baudrate\" VALUE=\"9600\" TYPE=\"LONG\"/></p>");
    ASSERT_EQ(language.ScriptItems().Count(), 3);
    auto *baud = dynamic_cast<TParameterItem *>(language.ScriptItems().GetItems(0));
    ASSERT_NE(baud, nullptr);
    EXPECT_EQ(baud->iValueType, 2u);
    EXPECT_EQ(baud->Value, 16);
    EXPECT_EQ(baud->Command, "Set");
    EXPECT_EQ(baud->iTypeHashCode, 772u);
    // VALUETYPE "dword" gives 0 without a warning, while "word" gives 2.
    EXPECT_EQ(language.ScriptItems().GetItems(1)->iValueType, 0u);
    auto *fast = dynamic_cast<TValueItem *>(language.ScriptItems().GetItems(2));
    ASSERT_NE(fast, nullptr);
    EXPECT_EQ(fast->Parameter, "Baudrate");
    EXPECT_EQ(fast->Value, 9600);
    // a value's keyword is highlighted, a parameter's is not
    EXPECT_THAT(language.KeywordList().words(), ElementsAre("B9600"));
    // Three lines is the bare summary of count, time and blank line.
    EXPECT_EQ(log().size(), 3u); // no warning for VALUETYPE dword
}

// An element carrying an unknown COLOR attribute, and the exact warning that must be the first log
// line.
struct WarningCase {
    const char *element;
    const char *warning;
};

// The wording differs by element. Commands, parameters, values, list values and dialogs have texts
// of their own, some naming the element's NAME. Errors, devices, and parameters or controls nested
// inside a device or dialog all share "Unknown item".
const WarningCase WarningCases[] = {
    {"<COMMAND NAME=\"c\" COLOR=\"red\"/>", "Unknown Command value COLOR = red"},
    {"<PARAMETER NAME=\"p\" COLOR=\"red\"/>", "Unknown Parameter item COLOR = red"},
    {"<VALUE NAME=\"v\" COLOR=\"red\"/>", "Unknown item for value v: COLOR = red"},
    {"<LISTVALUE CODE=\"1\" COLOR=\"red\"/>", "Unknown ListValueItem COLOR = red"},
    {"<ERROR CODE=\"1\" COLOR=\"red\"/>", "Unknown item COLOR = red"},
    {"<DEVICE ID=\"1\" COLOR=\"red\"></DEVICE>", "Unknown item COLOR = red"},
    {"<DEVICE ID=\"1\"><PARAMETER COLOR=\"red\"/></DEVICE>", "Unknown item COLOR = red"},
    {"<DIALOG NAME=\"d\" COLOR=\"red\"></DIALOG>", "Unknown item for Dialog d: COLOR = red"},
    {"<DIALOG NAME=\"d\"><EDIT COLOR=\"red\"/></DIALOG>", "Unknown item COLOR = red"},
};

class ProfilWarningTest : public ProfilParserTest, public testing::WithParamInterface<WarningCase> {};

TEST_P(ProfilWarningTest, UnknownAttributeIsLoggedAndSkipped)
{
    // The trailing ERROR element shows whether parsing went on after the warning.
    parse(std::string("<p>") + GetParam().element + "<ERROR CODE=\"7\"/></p>");
    ASSERT_FALSE(log().empty());
    EXPECT_EQ(log().front(), GetParam().warning);
    EXPECT_EQ(language.ErrorList().GetError(7).number, 7); // parsing went on
}

INSTANTIATE_TEST_SUITE_P(Elements, ProfilWarningTest, testing::ValuesIn(WarningCases));

TEST_F(ProfilParserTest, ErrorsAndListValues)
{
    // CODE 0x102 is read as hex, and GROUP becomes the error's short text. The line break in TEXT
    // is dropped, leaving the space that follows it.
    parse("<p><ERROR CODE=\"0x102\" GROUP=\"Overflow\" TEXT=\"The value\r\n overflowed\"/>"
          "<LISTVALUE PARAMETER=\"mode\" CODE=\"3\" VALUE=\"Run\"/></p>");
    const TError &error = language.ErrorList().GetError(0x102);
    EXPECT_EQ(error.Short, "Overflow");
    EXPECT_EQ(error.Text, "The value overflowed");
    // count() is 1 although no DEVICE element is given, so it does not count DEVICE elements
    // alone.
    EXPECT_EQ(language.DeviceManager().count(), 1);
}

TEST_F(ProfilParserTest, DevicesWithAndWithoutParameters)
{
    // One device has an empty body and the other holds two parameters. EEROMPOSITION "$0A" is read
    // as hex, giving 10.
    parse("<p><DEVICE ID=\"3\" NAME=\"Empty\"></DEVICE>"
          "<DEVICE ID=\"4\" NAME=\"Full\"><PARAMETER NAME=\"Mode\" TYPE=\"list\" EEROMPOSITION=\"5\"/>"
          "<PARAMETER NAME=\"Ip\" TYPE=\"IPADDRESS\" EEROMPOSITION=\"$0A\"/></DEVICE></p>");
    EXPECT_EQ(language.DeviceManager().count(), 2);
    // No warnings here: the log holds only its three summary lines.
    EXPECT_EQ(log().size(), 3u);
    ASSERT_NE(language.DeviceManager().findById(4), nullptr);
    const TDevice &full = *language.DeviceManager().findById(4);
    EXPECT_EQ(full.sName, "Full");
    ASSERT_EQ(full.Parameters.size(), 2u);
    EXPECT_EQ(full.Parameters[0].iNameHash, StringHash("MODE"));
    EXPECT_EQ(full.Parameters[0].iTypeHash, 807u);
    EXPECT_EQ(full.Parameters[1].iPosition, 10);
}

TEST_F(ProfilParserTest, OtherElementInDeviceIsReportedAndSkipped)
{
    // GROUP, with its own nested PARAMETER, and the empty NOTE are unknown inside a device. Each
    // is logged and skipped whole, so only x and y are added and the inner parameter is not.
    parse("<p><DEVICE ID=\"1\" NAME=\"A\"><PARAMETER NAME=\"x\" TYPE=\"BYTE\" EEROMPOSITION=\"2\"/>"
          "<GROUP NAME=\"g\"><PARAMETER NAME=\"inner\"/></GROUP><NOTE/>"
          "<PARAMETER NAME=\"y\" TYPE=\"BYTE\" EEROMPOSITION=\"3\"/></DEVICE>"
          "<ERROR CODE=\"9\"/></p>");
    EXPECT_EQ(language.DeviceManager().count(), 1);
    // The ERROR after the device was read, so the parser resumed after the skipped elements.
    EXPECT_EQ(language.ErrorList().GetError(9).number, 9);
    ASSERT_GE(log().size(), 2u);
    EXPECT_EQ(log()[0], "Unknown item \"GROUP\" in device \"A\", File Editor line 1");
    EXPECT_EQ(log()[1], "Unknown item \"NOTE\" in device \"A\", File Editor line 1");
    ASSERT_NE(language.DeviceManager().findById(1), nullptr);
    EXPECT_EQ(language.DeviceManager().findById(1)->Parameters.size(), 2u);
}

TEST_F(ProfilParserTest, OtherElementInDeviceAtTheEndOfTheTextDoesNotStall)
{
    // When skipping an unknown element inside a device runs into the end of the text, the parse
    // throws an end-of-file error instead of looping.
    EXPECT_THAT(parseError("<p><DEVICE ID=\"1\"><GROUP a=\"1\">"), HasSubstr("ttLess expected, ttEndOfFile found"));
    EXPECT_THAT(parseError("<p><DEVICE ID=\"1\"><GROUP a=\"1\""), HasSubstr("ttEndOfFile found"));
}

TEST_F(ProfilParserTest, StructuralErrors)
{
    // A root closed by a different name ("</q>") throws.
    EXPECT_EQ(parseError("<p><COMMAND SYNTAX=\"'Nop'\"/></q>"), "Root item \"p\" not closed, File Editor line 1");
    EXPECT_EQ(language.ScriptItems().Count(), 1); // complete before the error: stays
    // An unknown top-level element is logged and then throws. Column 5 is its name THING, which
    // follows "<p><".
    EXPECT_EQ(parseError("<p><THING a=\"1\"/></p>"), "File Editor: ttLess expected, ttToken found in Line 1 col 5");
    EXPECT_EQ(log().front(), "Unknown item \"THING\", File Editor line 1");
    // Attribute values must be double-quoted strings.
    EXPECT_THAT(parseError("<p><COMMAND NAME=x/></p>"), HasSubstr("ttDoubleQuoteString expected, ttToken found"));
    // A CODE that is not a number aborts the whole parse instead of being logged as a warning.
    EXPECT_EQ(parseError("<p><ERROR CODE=\"abc\"/></p>"), "'abc' is not a valid integer value");
    // An unsupported control inside a dialog throws, unlike an unknown element inside a device,
    // which is skipped.
    EXPECT_EQ(parseError("<p><DIALOG NAME=\"d\"><MEMO/></DIALOG></p>"), "Not supported dialog control type");
    // A DEVICE cannot be self-closing; it needs an opening and a closing tag.
    EXPECT_THAT(parseError("<p><DEVICE ID=\"1\"/></p>"), HasSubstr("ttGreater expected, ttSlash found"));
}

TEST_F(ProfilParserTest, TextEndingBeforeTheRootClosesIsAccepted)
{
    // Text ending before "</p>" is accepted, and the error is still stored. "Items: 0 " shows that
    // errors are not counted as items.
    parse("<p><ERROR CODE=\"1\"/>");
    EXPECT_EQ(language.ErrorList().count(), 1);
    EXPECT_EQ(log().front(), "Items: 0 ");
    // Anything after the root has closed, even a stray "<", is not parsed and does not throw.
    parse("<p></P> everything after the root is ignored <");
}

TEST_F(ProfilParserTest, HighlighterKeywordsOfIfAndSwitch)
{
    // The three keywords bring 2 + 16 extra words, among them "then" and case words up to "case16"
    // but not "case17".
    parse("<p><COMMAND SYNTAX=\"'IF'\"/><COMMAND SYNTAX=\"'xif'\"/><COMMAND SYNTAX=\"'switchOn'\"/></p>");
    EXPECT_FALSE(language.KeywordList().contains("case17"));
    EXPECT_TRUE(language.KeywordList().contains("case16"));
    EXPECT_TRUE(language.KeywordList().contains("then"));
    EXPECT_EQ(language.KeywordList().count(), 3u + 2u + 16u);

    // Empties the lists so that the second parse starts from no keywords.
    language.ClearLanguage();
    // With 'IF' and 'Switch' spelled this way, no extra words are added.
    parse("<p><COMMAND SYNTAX=\"'IF'\"/><COMMAND SYNTAX=\"'Switch'\"/></p>"); // exact case only
    EXPECT_THAT(language.KeywordList().words(), ElementsAre("IF", "Switch"));
}

TEST_F(ProfilParserTest, DialogControlsAndTheirVariables)
{
    // LABEL keeps only its CAPTION, EDIT drops its CAPTION, and COMBOBOX keeps its TEXT. The
    // dialog's own VARIABLE goes to Hint.
    parse("<p><DIALOG NAME=\"SetDlg\" CAPTION=\"Set\" LEFT=\"10\" TOP=\"20\" WIDTH=\"300\" HEIGHT=\"200\" "
          "HELP=\"set.html\" VARIABLE=\"hint\">"
          "<LABEL NAME=\"l1\" CAPTION=\"Parameter\" TEXT=\"ignored\"/>"
          "<COMBOBOX NAME=\"c1\" VARIABLE=\"p\" TEXT=\"Baudrate\" LEFT=\"5\"/>"
          "<EDIT NAME=\"e1\" VARIABLE=\"v\" CAPTION=\"ignored\"/>"
          "<BUTTON NAME=\"ok\" CAPTION=\"_OK\" ACTION=\"ok\"/>"
          "<BUTTON NAME=\"help\" CAPTION=\"He_l_p\" ACTION=\"Help\" URL=\"other.html\"/>"
          "</DIALOG>"
          "<DIALOG NAME=\"Second\"><BUTTON NAME=\"c\" ACTION=\"CANCEL\"/></DIALOG></p>");
    ASSERT_EQ(language.DialogList().count(), 2u);
    const TDialog &dialog = *language.DialogList().GetDialog("setdlg");
    EXPECT_EQ(dialog.Caption, "Set");
    EXPECT_EQ(dialog.Width, 300);
    EXPECT_EQ(dialog.Hint, "hint");
    EXPECT_EQ(dialog.HelpFileURL, "other.html"); // a control's URL replaces the dialog's HELP
    ASSERT_EQ(dialog.Controls.size(), 5u);
    EXPECT_EQ(dialog.Controls[0].Caption, "Parameter");
    EXPECT_EQ(dialog.Controls[0].Text, "");
    EXPECT_EQ(dialog.Controls[1].Text, "Baudrate");
    EXPECT_EQ(dialog.Controls[2].Caption, "");
    // The first "_" of a caption becomes "&", and in "He_l_p" only that first one is replaced.
    EXPECT_EQ(dialog.Controls[3].Caption, "&OK");
    EXPECT_TRUE(dialog.Controls[3].Default);
    EXPECT_EQ(dialog.Controls[3].Action, TButtonAction::baOk);
    EXPECT_EQ(dialog.Controls[4].Caption, "He&l_p");
    EXPECT_EQ(dialog.Controls[4].Action, TButtonAction::baHelp);
    EXPECT_EQ(language.DialogList().GetDialog("Second")->Controls[0].Action, TButtonAction::baCancel);
    // Only controls with a VARIABLE get a relation, given as variable name and control index: 1
    // for the combobox and 2 for the edit.
    ASSERT_EQ(dialog.ControlVariableRelation.size(), 2u);
    EXPECT_EQ(dialog.ControlVariableRelation[0], std::make_pair(std::string("p"), std::size_t{1}));
    EXPECT_EQ(dialog.ControlVariableRelation[1], std::make_pair(std::string("v"), std::size_t{2}));
    // The count line reports the two dialogs.
    EXPECT_EQ(log().front(), "Items: 2 ");
}

TEST_F(ProfilParserTest, DialogAndControlNamesMustBeUniqueIdentifiers)
{
    // Dialog names clash ignoring case, so "ONE" is refused after "One". Names must be
    // identifiers, so "1st" and "a b" fail, and control names must differ within a dialog ignoring
    // case.
    parse("<p><DIALOG NAME=\"One\"></DIALOG></p>");
    EXPECT_NE(parseError("<p><DIALOG NAME=\"ONE\"></DIALOG></p>"), "no error");
    EXPECT_NE(parseError("<p><DIALOG NAME=\"1st\"></DIALOG></p>"), "no error");
    EXPECT_NE(parseError("<p><DIALOG NAME=\"Two\"><EDIT NAME=\"a\"/><LABEL NAME=\"A\"/></DIALOG></p>"),
              "no error");
    EXPECT_NE(parseError("<p><DIALOG NAME=\"Three\"><EDIT NAME=\"a b\"/></DIALOG></p>"), "no error");
    // None of the refused dialogs was kept.
    EXPECT_EQ(language.DialogList().count(), 1u);
}

} // namespace
