/*
 * Tests how each element type of a syntax rule binds a script's tokens through TRuleMatcher, in a
 * small language built by the fixture. Command items carry syntax rules, while parameter and value
 * items form a catalogue that links values to parameters and parameters to commands. compile()
 * walks a script the way pass 1 does: it finds the command item by the current token, resets that
 * rule's per-rule results in the compilation and matches, stopping at the first exception.
 * Matching writes one symbol per element name into the compilation's symbol table, counts variable
 * uses in its variable table, and sends notes to the recording sink.
 */
#include "compiler/compilation.h"
#include "compiler/rulematcher.h"
#include "language/language.h"
#include "language/rule.h"
#include "language/typecodes.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

// Keeps notes in arrival order and drops warnings, so tests can compare the exact note texts.
struct RecordingSink : ICompilerMessages {
    std::vector<std::string> notes;
    void Note(const std::string &text) override { notes.push_back(text); }
    void Warning(const std::string &) override {}
};

// A small language: declarations, pointer operands, numbers, strings, labels,
// and the command SET with the parameters MODE (values FAST, SLOW) and SPEED.
class ElementTest : public testing::Test {
protected:
    void SetUp() override
    {
        compilation.CompileState().FPass = 1;
        // Notes raised while matching, such as index hints on pointer operands, reach the sink
        // through this pointer.
        compilation.CompileState().Messages = &sink;
        command("'Var' name:VARIABLE ':' t:TYPE");
        command("'Cast' name:VARIABLE t:TYPE");
        command("'Inc' v:BPTR");
        command("'Move' d:XPTR:Src");
        command("'N' n:NUMBER(0 - 255)");
        command("'M' m:NUMBER");
        command("'Z' z:NUMBER(0 - 0)");
        command("'S' s:STRING(4)");
        command("'T' t:STRING");
        command("'Lbl' l:LABEL");
        command("'Goto' dest:ADDRESS");
        command("'SET' p:PARAMETER v:VALUE");
        command("'Bare' p:PARAMETER");
        command("'Pick' m:PARAMVALUE:Mode");
        // MODE's value type 2 and SPEED's tcLONG show up on the parameter symbol as iValueSize 2
        // and 4. "Set" and "SET" both serve the SET command, and values list their parameter as
        // "MODE" or "mode", so these names are matched without regard to case, while cmdToParam
        // keeps the catalogue spelling.
        parameter("MODE", "Set", 3, 2, tcWORD);
        parameter("SPEED", "SET", 4, tcLONG, tcLONG);
        value("FAST", "MODE", 1);
        value("SLOW", "mode", 2);
    }

    void command(const char *syntax)
    {
        auto item = std::make_unique<TCommandItem>();
        item->SetSyntaxString(syntax);
        language.ScriptItems().Add(std::move(item));
    }
    void parameter(const char *keyword, const char *cmd, int number, std::uint32_t valueType, std::uint32_t type)
    {
        auto item = std::make_unique<TParameterItem>();
        item->SetSyntaxString(std::string("'") + keyword + "'");
        item->Command = cmd;
        item->Value = number;
        item->iValueType = valueType;
        item->iTypeHashCode = type;
        language.ScriptItems().Add(std::move(item));
    }
    void value(const char *keyword, const char *param, int number)
    {
        auto item = std::make_unique<TValueItem>();
        item->SetSyntaxString(std::string("'") + keyword + "'");
        item->Parameter = param;
        item->Value = number;
        // Every value item is typed as a byte.
        item->iTypeHashCode = tcBYTE;
        language.ScriptItems().Add(std::move(item));
    }

    // Matches the script command by command as pass 1 does; the first error's
    // text, or empty when every line matched.
    std::string compile(std::string_view script)
    {
        compilation.PrimaryScanner().SetText(script);
        try {
            while (compilation.PrimaryScanner().Token().Typ != ttEndOfFile) {
                // The lookup ignores case, because "set mode fast" finds SET.
                TCommandItem *cmd = language.ScriptItems().FindItem(compilation.PrimaryScanner().Token().Value);
                // An unknown command is returned as text rather than thrown, so the loop cannot
                // spin on a token it never consumes.
                if (!cmd)
                    return "unknown command " + compilation.PrimaryScanner().Token().Value;
                // Results persist on the rule between lines, so the group count is reset before
                // each command.
                compilation.RuleResults(*cmd->SyntaxRule).optionalcount = 0;
                TRuleMatcher(compilation).Parse(*cmd->SyntaxRule);
            }
        } catch (const std::exception &e) {
            return e.what();
        }
        return {};
    }

    TSymbol &symbol(const char *name)
    {
        TSymbol *found = compilation.SymbolTable().lookup(name, true);
        if (!found)
            throw std::runtime_error(std::string("no symbol ") + name);
        return *found;
    }

    RecordingSink sink;
    TLanguage language;
    // Members are built in declaration order, so the language exists before the compilation takes
    // it.
    TCompilation compilation{language};
};

// Lines that fail, with the complete message.
struct ErrorCase { const char *script; const char *message; };
// Without a selected device, buffer sizes are checked against 65535; for example, -1 is refused
// with that bound in the message. The two lists of allowed values differ: SET MODE adds a line
// allowing other cardinal values, while the PARAMVALUE element of Pick does not.
const ErrorCase ErrorCases[] = {
    {"Var x : BUFFER", "Declaration of a buffer variable \"\" without a size is not allowed!\r\n"},
    {"Var x : integer", "Pass 1 - Line 1, column 16: \"INTEGER\" is not a registered type!\r\n"},
    {"Var x : byte\r\nVar x : word", "Variable \"x\" already declared\r\n"},
    {"Var b : BUFFER[-1]", "Size of buffer variable (b[-1]) out of possible range ( v2[65535]) !\r\n"},
    {"Var b : BUFFER[x]", "'x' is not a valid integer value"},
    {"Inc nothing", "Variable \"nothing\" used but not declared!\r\n"},
    {"Inc byte", "Pass 1 - Line 1, column 9: You can not use the type \"BYTE\" as a variable!\r\n"},
    {"Inc 5", "Line 1, column 6: Variable identifier expected!\r\n"},
    {"N 256", "Line 1, column 6: Value out of valid range\r\n"},
    {"N abc", "Pass 1 - Line 1, column 6: Number in range 0 .. 255 expected\r\n"},
    {"Z abc", "Pass 1 - Line 1, column 6: Number expected, but token \"abc\" found\r\n"},
    {"S \"ABCDE\"", "String \"\"ABCDE\"\" is too long (5 byte, max 4 byte)\r\n"},
    {"S 7", "Line 1, column 4: Value out of valid range\r\n"},
    {"S abc", "Wrong type for token \"abc\", token not defined or double quotes missing\r\n"},
    {"Lbl Loop\r\nLbl Loop", "Pass 1 - Line 2, column 9: Label \":Loop\" already declared!\r\n"},
    {"Goto Later", "Pass 1 - Line 1, column 11: Label expected, \"Later\" found\r\n"},
    {"SET COLOR 1", "Line 1, column 5: One of the following parameters is expected:\r\n  - MODE\r\n  - SPEED\r\n\r\n"},
    {"SET MODE xyz", "Line 1, column 10: One of the following values is expected:\r\n  - FAST\r\n  - SLOW\r\n"
                     "Any other cardinal value may be OK as well!\r\n"},
    {"SET MODE WORD(FAST", "File Editor: ttParenthesisClose expected, ttEndOfFile found in Line 1 col 19"},
    {"SET SPEED 0o17", "'0o17' is not a valid integer value"}, // octal reaches the decimal conversion
    {"Bare MODE", "Pass 1 - Line 1, column 10: No parameters for command \"Bare\" available!\r\n"},
    {"Pick fastest", "Line 1, column 6: One of the following values is expected:\r\n  - FAST\r\n  - SLOW\r\n\r\n"},
};
class ElementErrorTest : public ElementTest, public testing::WithParamInterface<ErrorCase> {};
TEST_P(ElementErrorTest, RaisesTheMessage)
{
    // The empty file name is what makes the unclosed-cast message say "File Editor".
    compilation.PrimaryScanner().SetFileName("");
    EXPECT_EQ(compile(GetParam().script), GetParam().message);
}
INSTANTIATE_TEST_SUITE_P(Lines, ElementErrorTest, testing::ValuesIn(ErrorCases));

TEST_F(ElementTest, VarDeclaresOnlyUnderItsKeyword)
{
    // Cast has the same element types as Var but declares nothing. Its name element still records
    // "y", while Var declares x and buf in order, with the hex size 0x10 giving 16.
    ASSERT_EQ(compile("Var x : byte Var buf : BUFFER[0x10] Cast y word"), "");
    auto *x = dynamic_cast<TVariableSymbol *>(&symbol("x"));
    auto *buf = dynamic_cast<TVariableSymbol *>(&symbol("buf"));
    ASSERT_TRUE(x && buf);
    EXPECT_EQ(x->iTypeHashCode, tcBYTE);
    EXPECT_EQ(buf->iTypeHashCode, tcBUFFER);
    EXPECT_EQ(buf->Size, 16);
    EXPECT_EQ(compilation.SymbolTable().lookup("y", true), nullptr);
    EXPECT_EQ(compilation.SymbolTable().Variables(), (std::vector<std::string>{"x", "buf"}));
    EXPECT_EQ(symbol("name").ReferenceValue, "y");
}

TEST_F(ElementTest, BufferSizeIsLimitedByTheSelectedDevice)
{
    TDevice device;
    // The device's MaxBufferSize replaces the default bound. Sizes 1 to 100 pass and both 0 and
    // 101 are refused; -1 lifts the device bound, so 5000 passes.
    device.MaxBufferSize = 100;
    TConnectedDevice connected;
    connected.SelectDevice(device);
    compilation.setConnectedDevice(&connected);
    EXPECT_EQ(compile("Var b : BUFFER[100]"), "");
    // Cleared so that b can be declared again; otherwise the second line would fail as a
    // duplicate.
    compilation.SymbolTable().clear();
    EXPECT_EQ(compile("Var b : BUFFER[101]"), "Size of buffer variable (b[101]) out of possible range ( v2[100]) !\r\n");
    EXPECT_EQ(compile("Var c : BUFFER[0]"), "Size of buffer variable (c[0]) out of possible range ( v2[100]) !\r\n");
    device.MaxBufferSize = -1;
    connected.SelectDevice(device);
    EXPECT_EQ(compile("Var d : BUFFER[5000]"), "");
}

TEST_F(ElementTest, PointerOperandsIndexAndCountUses)
{
    // Two notes are traced here: an index on the cardinal w is noted, and a buffer used without an
    // index is noted with a [0] hint. Only uses count in the variable table, not declarations, so
    // buf counts 2 and w counts 1. The written index, hex included, becomes the variable's Index,
    // and a missing index leaves 0.
    ASSERT_EQ(compile("Var buf : BUFFER[8] Var w : word Inc buf[3] Inc w[0x1] Inc buf"), "");
    EXPECT_EQ(sink.notes, (std::vector<std::string>{"Use index for cardinal variable \"w\"",
                                                    "No index given for buffer variable \"buf\". Use buf[0]."}));
    EXPECT_EQ(symbol("buf").Index, 0); // the last use had no index
    EXPECT_EQ(symbol("w").Index, 1);
    EXPECT_EQ(symbol("v").ihashDestType, tcBPTR);
    EXPECT_EQ(compilation.VarTable().getVarCount("buf"), 2);
    EXPECT_EQ(compilation.VarTable().getVarCount("w"), 1);

    ASSERT_EQ(compile("Inc buf[3]"), "");
    EXPECT_EQ(symbol("v").Index, 3);
    // The index lands both on the element symbol v and on the variable symbol itself.
    EXPECT_EQ(symbol("buf").Index, 3);

    ASSERT_EQ(compile("Move buf[2]"), "");
    // An XPTR element takes its dependency name from the notation, here "Src".
    EXPECT_EQ(symbol("d").ParamName, "Src");
    EXPECT_EQ(symbol("d").ihashDestType, tcXPTR);
}

TEST_F(ElementTest, UndeclaredVariablesPassDuringCommandInsertion)
{
    // With this flag cleared, an undeclared name is accepted and kept only as the element's
    // reference.
    compilation.CompileState().iVariablesMustExist = false;
    EXPECT_EQ(compile("Inc later"), "");
    EXPECT_EQ(symbol("v").ReferenceValue, "later");
}

struct NumberCase { const char *script; const char *symbolName; std::int64_t value; const char *reference; };
// A NUMBER element keeps the written text, such as "0b101", as its reference. A STRING element
// given a number stores it in decimal form, so 0x10 becomes "16", and a quoted string decodes #13
// while its value is 0. Casts are stripped from the reference. A PARAMVALUE takes a catalogue
// value as its number and upper-cased name, and also accepts a bare number that is not in the
// catalogue.
const NumberCase NumberCases[] = {
    {"M 0b101", "m", 5, "0b101"},
    {"M -7", "m", -7, "-7"},
    {"M 1.5", "m", 0x3FC00000, "1.5"}, // single-precision bit pattern
    {"N 255", "n", 255, "255"},
    {"S 3", "s", 3, "3"},
    {"T 0x10", "t", 16, "16"},
    {"T \"AB\"#13", "t", 0, "AB\r"},
    {"SET SPEED 0x10", "v", 16, "0x10"},
    {"SET SPEED WORD(LONG(5))", "v", 5, "5"},
    {"Pick slow", "m", 2, "SLOW"},
    {"Pick 9", "m", 9, "9"},
};
class NumberBindingTest : public ElementTest, public testing::WithParamInterface<NumberCase> {};
TEST_P(NumberBindingTest, BindsTheElementSymbol)
{
    const NumberCase &c = GetParam();
    ASSERT_EQ(compile(c.script), "") << c.script;
    EXPECT_EQ(symbol(c.symbolName).Value, c.value) << c.script;
    EXPECT_EQ(symbol(c.symbolName).ReferenceValue, c.reference) << c.script;
}
INSTANTIATE_TEST_SUITE_P(Lines, NumberBindingTest, testing::ValuesIn(NumberCases));

TEST_F(ElementTest, NumberWithoutRangeMayBeLeftOut)
{
    ASSERT_EQ(compile("M 7"), "");
    // NUMBER has no range here, so "M" may end without a number and "N 1" is then matched as the
    // next command. Leaving the number out does not overwrite m or the element's ResultValue from
    // the earlier line.
    ASSERT_EQ(compile("M N 1"), "");
    EXPECT_EQ(symbol("m").Value, 7);
    EXPECT_EQ(compilation.RuleResults(*language.ScriptItems().FindItem("M")->SyntaxRule->NextRule).ResultValue, "7");
}

// An element's symbol is found once; after the symbol table was cleared the
// element gets a symbol of the new table, not the one that went with the old.
TEST_F(ElementTest, ElementSymbolsFollowAClearedTable)
{
    ASSERT_EQ(compile("N 5"), "");
    EXPECT_EQ(symbol("n").Value, 5);
    compilation.SymbolTable().clear();
    ASSERT_EQ(compilation.SymbolTable().lookup("n"), nullptr);
    // The cleared table lacks n, so the element must create a new symbol; the next line then
    // updates that same new symbol.
    ASSERT_EQ(compile("N 6"), "");
    EXPECT_EQ(symbol("n").Value, 6);
    ASSERT_EQ(compile("N 7"), "");
    EXPECT_EQ(symbol("n").Value, 7);
}

TEST_F(ElementTest, StringsKeepWrittenAndDecodedText)
{
    ASSERT_EQ(compile("S \"AB\"#13"), "");
    // StringValue keeps the text as written, quotes and #13 included; ReferenceValue holds the
    // decoded bytes.
    EXPECT_EQ(symbol("s").StringValue, "\"AB\"#13");
    EXPECT_EQ(symbol("s").ReferenceValue, "AB\r");
}

TEST_F(ElementTest, LabelsAndReferences)
{
    // A forward reference is kept as written, with its colon, and the label definition stores the
    // name without it. The label symbol is found under ":later" as well, so lookup ignores case.
    ASSERT_EQ(compile("Goto :Later Lbl Later"), "");
    EXPECT_EQ(symbol("dest").ReferenceValue, ":Later");
    EXPECT_EQ(compilation.RuleResults(*language.ScriptItems().FindItem("Lbl")->SyntaxRule).LabelName, "Later");
    ASSERT_NE(dynamic_cast<TLabelSymbol *>(&symbol(":later")), nullptr);

    // Once the label has a value, a reference takes that value as a word.
    symbol(":Later").Value = 0x20;
    ASSERT_EQ(compile("Goto :later"), "");
    EXPECT_EQ(symbol("dest").Value, 0x20);
    EXPECT_EQ(symbol("dest").iTypeHashCode, tcWORD);

    compilation.CompileState().FPass = 2; // a second definition only fails in pass 1
    EXPECT_EQ(compile("Lbl Later"), "");
}

TEST_F(ElementTest, ParameterAndValueKeywords)
{
    // The parameter symbol takes the catalogue spelling, its number 3, its command and its type.
    // The value symbol takes value 1 and the name of its parameter, and the parameter's own symbol
    // records the chosen value.
    ASSERT_EQ(compile("set mode fast"), "");
    const TSymbol &p = symbol("p");
    EXPECT_EQ(p.ReferenceValue, "MODE");
    EXPECT_EQ(p.Value, 3);
    EXPECT_TRUE(p.isParameter);
    EXPECT_EQ(p.cmdToParam, "Set");
    EXPECT_EQ(p.iTypeHashCode, tcWORD);
    EXPECT_EQ(p.iValueSize, 2);
    EXPECT_EQ(compilation.RuleResults(*language.ScriptItems().FindItem("SET")->SyntaxRule).ParamName, "MODE");
    const TSymbol &v = symbol("v");
    EXPECT_EQ(v.ReferenceValue, "FAST");
    EXPECT_EQ(v.Value, 1);
    EXPECT_EQ(v.ParamName, "MODE");
    EXPECT_TRUE(v.isValue);
    EXPECT_EQ(symbol("MODE").ReferenceValue, "FAST"); // the parameter's own symbol follows the value

    ASSERT_EQ(compile("SET SPEED LONG(7)"), "");
    EXPECT_EQ(symbol("p").iValueSize, 4);
    EXPECT_EQ(symbol("v").ParamName, "SPEED");
    // The cast in LONG(7) becomes the value's destination type.
    EXPECT_EQ(symbol("v").ihashDestType, tcLONG);
}

// Casts nest and the outermost gives the destination type; a line with very
// many of them is matched without a stack level per cast.
TEST_F(ElementTest, NestedCastsTheOutermostWins)
{
    ASSERT_EQ(compile("SET SPEED BYTE(WORD(LONG(7)))"), "");
    EXPECT_EQ(symbol("v").ihashDestType, tcBYTE);
    EXPECT_EQ(symbol("v").Value, 7);

    constexpr std::size_t Casts = 200000;
    // The line holds WORD( followed by 199999 BYTE( casts around SLOW, and WORD is the type
    // expected. Dropping the last ')' makes the error column equal to the full line's length,
    // which is one past the end of the shortened text.
    std::string line = "SET MODE WORD(";
    for (std::size_t i = 1; i < Casts; ++i)
        line += "BYTE(";
    line += "SLOW" + std::string(Casts, ')');
    ASSERT_EQ(compile(line), "");
    EXPECT_EQ(symbol("v").ihashDestType, tcWORD);
    EXPECT_EQ(symbol("v").ReferenceValue, "SLOW");
    EXPECT_EQ(compile(line.substr(0, line.size() - 1)),
              "File Editor: ttParenthesisClose expected, ttEndOfFile found in Line 1 col " +
                  std::to_string(line.size()));
}

TEST_F(ElementTest, ParamValueElementIsAParameterSymbol)
{
    ASSERT_EQ(compile("Pick FAST"), "");
    const TSymbol &m = symbol("m");
    // A PARAMVALUE element yields a parameter symbol that is also a value. Its command comes from
    // the command keyword "Pick", and its parameter name comes from the notation, with the case
    // kept.
    EXPECT_NE(dynamic_cast<const TParameterSymbol *>(&m), nullptr);
    EXPECT_TRUE(m.isParameter && m.isValue);
    EXPECT_EQ(m.cmdToParam, "Pick");
    EXPECT_EQ(m.ParamName, "Mode");
}

TEST_F(ElementTest, ParamValueWithoutAnyValuesInTheCatalogue)
{
    // Only Pick is registered, so the catalogue holds no values for Mode and matching refuses the
    // line.
    language.ScriptItems().clear();
    command("'Pick' m:PARAMVALUE:Mode");
    EXPECT_EQ(compile("Pick FAST"), "Pass 1 - Line 1, column 10: No values for parameter \"Mode\" available !\r\n");
}

} // namespace
