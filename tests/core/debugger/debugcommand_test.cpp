// The command reader of scripted debugging sessions, the variable editor's
// input rules behind "set", and the XML escaping of the JUnit report.
#include "debugger/dbgvarinput.h"
#include "debugger/debugcommand.h"
#include "debugger/junitreport.h"
#include "language/symboltable.h"
#include "language/typecodes.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

using K = TDebugCommandKind;

// A line-number place keeps the argument as written, has no label, carries the file named before
// the colon (or none) and the number.
TDebugPlace Line(std::string text, int line, std::string file = {})
{
    return {std::move(text), {}, std::move(file), line};
}

TDebugPlace Label(std::string text)
{
    return {text, text, {}, 0};
}

struct CommandCase {
    std::string_view line;
    TDebugCommand command;
};

// Keywords and style names match in any case. Spaces, tabs and a trailing CR around the line are
// trimmed. "file:line" keeps the file. The value of set keeps its inner spacing but loses trailing
// blanks. The "==" of expect is found with or without spaces around it.
const CommandCase CommandCases[] = {
    {"break 12", {K::Break, Line("12", 12)}},
    {"  BREAK\t:Next  \r", {K::Break, Label(":Next")}},
    {"break limits.inc:3", {K::Break, Line("limits.inc:3", 3, "limits.inc")}},
    {"delete 7", {K::Delete, Line("7", 7)}},
    {"delete all", {K::DeleteAll}},
    {"run", {K::Run}},
    {"step", {K::Step}},
    {"suspend", {K::Suspend}},
    {"reset", {K::Reset}},
    {"pc :Done", {K::Pc, Label(":Done")}},
    {"print Count", {K::Print, {}, "Count"}},
    {"print Count Hex", {K::Print, {}, "Count", TDisplayStyle::dsHex}},
    {"print Ratio float", {K::Print, {}, "Ratio", TDisplayStyle::dsFloat}},
    {"print Text ascii", {K::Print, {}, "Text", TDisplayStyle::dsAscii}},
    {"print Count dez", {K::Print, {}, "Count", TDisplayStyle::dsDez}},
    {"set Count 0x1F", {K::Set, {}, "Count", std::nullopt, "0x1F"}},
    {"set Text 0x01  0x02 0x03 ", {K::Set, {}, "Text", std::nullopt, "0x01  0x02 0x03"}},
    {"bus", {K::Bus}},
    {"bus ascii", {K::Bus, {}, {}, TDisplayStyle::dsAscii}},
    {"expect Count == 5", {K::ExpectValue, {}, "Count", std::nullopt, "5"}},
    {"expect Count==5", {K::ExpectValue, {}, "Count", std::nullopt, "5"}},
    {"expect Text == 0x01 0x02", {K::ExpectValue, {}, "Text", std::nullopt, "0x01 0x02"}},
    {"expect stopped at 22", {K::ExpectStopped, Line("22", 22)}},
    {"expect stopped at :Done", {K::ExpectStopped, Label(":Done")}},
    {"quit", {K::Quit}},
};

class ReadDebugCommandTest : public testing::TestWithParam<CommandCase> {};

TEST_P(ReadDebugCommandTest, ReadsTheCommand)
{
    const auto command = ReadDebugCommand(GetParam().line);
    // Asserting has_value first stops the test before dereferencing when the line was read as no
    // command.
    ASSERT_TRUE(command.has_value());
    EXPECT_EQ(*command, GetParam().command);
}

INSTANTIATE_TEST_SUITE_P(Lines, ReadDebugCommandTest, testing::ValuesIn(CommandCases));

TEST(ReadDebugCommand, BlankLinesAndCommentsAreNoCommands)
{
    // An empty line, one of only blanks, or one whose first non-blank character is '#' yields no
    // command and does not throw.
    for (std::string_view line : {"", "   ", "\t\r", "# break 12", "   #run"})
        EXPECT_FALSE(ReadDebugCommand(line).has_value()) << line;
}

struct RefusedCase {
    std::string_view line;
    std::string_view message;
};

// A line number must be a positive whole number small enough to read, so 0, -3 and 99999999999 are
// refused. A label needs a name after the colon, and "file:line" needs a numeric line. Commands
// without arguments refuse extra words, and bus takes one style fewer than print, refusing float.
const RefusedCase RefusedCases[] = {
    {"frobnicate", "unknown command \"frobnicate\""},
    {"break", "usage: break LINE|:NAME"},
    {"break 1 2", "usage: break LINE|:NAME"},
    {"break 0", "\"0\" is no line number or label"},
    {"break -3", "\"-3\" is no line number or label"},
    {"break twelve", "\"twelve\" is no line number or label"},
    {"break :", "\":\" is no line number or label"},
    {"break file.inc:x", "\"file.inc:x\" is no line number or label"},
    {"break 99999999999", "\"99999999999\" is no line number or label"},
    {"run now", "usage: run"},
    {"print", "usage: print NAME [dez|hex|ascii|float]"},
    {"print Count octal", "unknown style \"octal\" (dez, hex, ascii or float)"},
    {"bus float", "unknown style \"float\" (dez, hex or ascii)"},
    {"set Count", "usage: set NAME VALUE"},
    {"expect Count", "usage: expect NAME == VALUE | expect stopped at LINE|:NAME"},
    {"expect Count ==", "usage: expect NAME == VALUE | expect stopped at LINE|:NAME"},
    {"expect == 5", "usage: expect NAME == VALUE | expect stopped at LINE|:NAME"},
    {"expect a b == 5", "usage: expect NAME == VALUE | expect stopped at LINE|:NAME"},
    {"expect stopped 12", "usage: expect NAME == VALUE | expect stopped at LINE|:NAME"},
    {"expect stopped at", "usage: expect NAME == VALUE | expect stopped at LINE|:NAME"},
};

class RefusedDebugCommandTest : public testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedDebugCommandTest, SaysWhy)
{
    // FAIL is reached only when no exception is thrown; an exception of another type escapes the
    // catch and fails the test as well.
    try {
        (void)ReadDebugCommand(GetParam().line);
        FAIL() << "read: " << GetParam().line;
    } catch (const EDebugCommand &problem) {
        EXPECT_EQ(problem.what(), GetParam().message);
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, RefusedDebugCommandTest, testing::ValuesIn(RefusedCases));

TEST(ExpectText, NamesTheExpectationAsWritten)
{
    // Runs of blanks around name, "==" and value shrink to single spaces, and the value stays as
    // typed (0x05, not 5).
    EXPECT_EQ(ExpectText(*ReadDebugCommand("expect  Count   ==  0x05 ")), "Count == 0x05");
    EXPECT_EQ(ExpectText(*ReadDebugCommand("expect stopped at :Done")), "stopped at :Done");
}

// --- lines of commands

struct LinesCase {
    // A string_view with an explicit length lets a case carry a NUL byte inside the text.
    std::string_view text;
    // A final line end adds no empty line, but two ends in a row give one. "\n\r" counts as two
    // ends, since only CR LF is read as a pair.
    std::vector<std::string> lines;
};

// LF, CR LF and a lone CR each end a line, as in scripts.
const LinesCase LinesCases[] = {
    {"", {}},
    {"run", {"run"}},
    {"run\n", {"run"}},
    {"break 3\nrun\nquit\n", {"break 3", "run", "quit"}},
    {"break 3\r\nrun\r\n", {"break 3", "run"}},
    {"# check\rbreak 3\rrun\r", {"# check", "break 3", "run"}},
    {"a\r\rb\n\nc", {"a", "", "b", "", "c"}},
    {"a\n\rb\r\n\r\nc\r", {"a", "", "b", "", "c"}},
    {"\r\n", {""}},
    {std::string_view("a\0b\n", 4), {std::string("a\0b", 3)}},
};

class CommandLineReaderTest : public testing::TestWithParam<LinesCase> {};

TEST_P(CommandLineReaderTest, SplitsAtEveryKindOfLineEnd)
{
    const std::string_view text = GetParam().text;
    std::size_t pos = 0;
    // The reader asks the function for one byte per call, and -1 means the input is over. The cast
    // to unsigned char keeps bytes 0x80..0xFF from turning negative and being taken for the end,
    // and lets the NUL through as data.
    TCommandLineReader reader([&] { return pos < text.size() ? static_cast<unsigned char>(text[pos++]) : -1; });
    std::vector<std::string> lines;
    for (std::string line; reader.next(line);)
        lines.push_back(line);
    EXPECT_EQ(lines, GetParam().lines);
    // lineNumber counts every line handed out, empty ones included.
    EXPECT_EQ(reader.lineNumber(), static_cast<int>(lines.size()));
    // empty() holds only for the empty text; "\r\n" yields one empty line and is not empty.
    EXPECT_EQ(reader.empty(), text.empty());
}

INSTANTIATE_TEST_SUITE_P(Texts, CommandLineReaderTest, testing::ValuesIn(LinesCases));

// A line ended by a CR is handed out before the next byte is asked for: typed
// commands are not held back.
TEST(CommandLineReader, HandsOutALineAtItsCarriageReturn)
{
    std::string typed = "step\r";
    std::size_t asked = 0;
    // The function captures typed by reference, so bytes appended after the first line are seen by
    // later calls.
    TCommandLineReader reader([&] { return asked < typed.size() ? static_cast<unsigned char>(typed[asked++]) : -1; });
    std::string line;
    ASSERT_TRUE(reader.next(line));
    EXPECT_EQ(line, "step");
    // All five bytes and no more were asked for, so the reader stopped at the CR without reading
    // ahead for an LF.
    EXPECT_EQ(asked, typed.size());
    typed += "\nrun\n";
    ASSERT_TRUE(reader.next(line));
    // The LF that arrives after the earlier CR is taken as the second half of CR LF, so the next
    // line is "run" rather than an empty one.
    EXPECT_EQ(line, "run");
    EXPECT_EQ(reader.lineNumber(), 2);
}

// A line beyond the bound is refused at its number, and nothing after it is read.
TEST(CommandLineReader, RefusesALineLongerThanTheBound)
{
    std::int64_t asked = 0;
    TCommandLineReader reader([&]() -> int {
        ++asked;
        // asked is already incremented, so asked - 1 indexes "run\n" from 0; past byte 4 the
        // source yields endless 'x'.
        return asked <= 4 ? "run\n"[asked - 1] : 'x';
    });
    std::string line;
    ASSERT_TRUE(reader.next(line));
    try {
        (void)reader.next(line);
        FAIL() << "a line of " << line.size() << " bytes was read";
    } catch (const EDebugCommand &problem) {
        EXPECT_STREQ(problem.what(), "the line is longer than 1048576 bytes; the commands are not read further");
    }
    EXPECT_EQ(reader.lineNumber(), 2);
    // Four bytes of "run\n" plus MaxCommandLineLength + 1 bytes of 'x': a single byte over the
    // bound is enough to refuse the line.
    EXPECT_EQ(asked, 4 + static_cast<std::int64_t>(MaxCommandLineLength) + 1);
    // After the refusal the reader hands out no more lines and asks for no more bytes.
    EXPECT_FALSE(reader.next(line));
    EXPECT_EQ(asked, 4 + static_cast<std::int64_t>(MaxCommandLineLength) + 1);

    // A line of exactly the bound is read.
    std::int64_t left = MaxCommandLineLength;
    // left-- > 0 yields exactly MaxCommandLineLength bytes and then -1, so the line ends at the
    // end of input with no line end.
    TCommandLineReader exact([&] { return left-- > 0 ? 'y' : -1; });
    ASSERT_TRUE(exact.next(line));
    EXPECT_EQ(line.size(), MaxCommandLineLength);
}

// --- the value of "set"

struct InputCase {
    std::uint32_t type;
    std::int32_t size;
    TDisplayStyle style;
    std::string_view text;
    // A case's bytes cover only the variable's size, e.g. "0102FFAA" after "1 2 255" in a 4-byte
    // buffer, where the last byte keeps its fill.
    std::string_view bytes;   // the variable's bytes afterwards, as hex pairs
    std::string_view message; // the refusal; empty when stored
    // cut is set, for example, when "300" goes into a byte: 300 & 0xFF = 0x2C. A buffer byte over
    // 0xFF is truncated without setting it (0x100 stores 00).
    bool cut = false;         // the number did not fit the variable
};

// Eight fill bytes of 0xAA as hex pairs; a prefix of it is compared with the bytes after the
// variable.
constexpr std::string_view Fresh = "AAAAAAAAAAAAAAAA";

// Conversion errors start with this text, so the cases list only the rest of the message.
constexpr std::string_view Conversion = "Error occured converting data string into variable\r\nPlease check the value ";
// Buffer separator errors carry this whole text with no Conversion prefix, and the values read
// before the error stay stored.
constexpr std::string_view LineError = "Input line has an error, check for not allowed empty lines";

// Numbers are cut to the variable's width without a range test, as the
// variable editor does (a debugging session warns of the cut: a decimal number
// fits when it is a signed or unsigned value of the width, a hexadecimal one
// when it is a bit pattern of the width); a buffer keeps the values read
// before an error.
const InputCase InputCases[] = {
    {tcBYTE, 1, TDisplayStyle::dsDez, "200", "C8", ""},
    {tcBYTE, 1, TDisplayStyle::dsDez, " 0x1f ", "1F", ""},
    {tcBYTE, 1, TDisplayStyle::dsDez, "-1", "FF", ""},
    {tcBYTE, 1, TDisplayStyle::dsDez, "300", "2C", "", true},
    {tcBYTE, 1, TDisplayStyle::dsDez, "255", "FF", ""},
    {tcBYTE, 1, TDisplayStyle::dsDez, "-128", "80", ""},
    {tcBYTE, 1, TDisplayStyle::dsDez, "-129", "7F", "", true},
    {tcBYTE, 1, TDisplayStyle::dsDez, "12a", "AA", "'12a' is not a valid integer value"},
    {tcBYTE, 1, TDisplayStyle::dsDez, "99999999999999999999", "AA", "'99999999999999999999' is not a valid integer value"},
    {tcBYTE, 1, TDisplayStyle::dsHex, "0x1A", "1A", ""},
    {tcBYTE, 1, TDisplayStyle::dsHex, "0x1FF", "FF", "", true},
    {tcBYTE, 1, TDisplayStyle::dsHex, "1A", "AA", "Wrong format, value must start with \"0x\""},
    {tcBYTE, 1, TDisplayStyle::dsHex, "0x1x", "AA", "Wrong format, too many \"x\" in value"},
    {tcBYTE, 1, TDisplayStyle::dsHex, "0x0x1", "AA", "Wrong format, too many \"x\" in value"},
    {tcWORD, 2, TDisplayStyle::dsDez, "258", "0102", ""},
    {tcWORD, 2, TDisplayStyle::dsHex, "0XBEEF", "BEEF", ""},
    {tcWORD, 2, TDisplayStyle::dsDez, "65537", "0001", "", true},
    {tcLONG, 4, TDisplayStyle::dsDez, "70000", "00011170", ""},
    {tcLONG, 4, TDisplayStyle::dsDez, "-2", "FFFFFFFE", ""},
    {tcLONG, 4, TDisplayStyle::dsHex, "0xFFFFFFFF", "FFFFFFFF", ""},
    {tcLONG, 4, TDisplayStyle::dsHex, "0x100000001", "00000001", "", true},
    {tcLONG, 4, TDisplayStyle::dsDez, "-2147483649", "7FFFFFFF", "", true},
    {tcFLOAT, 4, TDisplayStyle::dsFloat, "1.5", "3FC00000", ""},
    {tcFLOAT, 4, TDisplayStyle::dsFloat, "-2e1", "C1A00000", ""},
    {tcFLOAT, 4, TDisplayStyle::dsFloat, "1,5", "AAAAAAAA", "Please use the decimal dot \".\" for your input value"},
    {tcFLOAT, 4, TDisplayStyle::dsFloat, "1.5x", "3FC00000", ""},
    {tcBUFFER, 4, TDisplayStyle::dsHex, "0x01 0x02\t0xff", "0102FFAA", ""},
    {tcBUFFER, 4, TDisplayStyle::dsHex, "0x01 0x02 0x03 0x04 0x05", "01020304", ""},
    {tcBUFFER, 4, TDisplayStyle::dsDez, "1 2 255", "0102FFAA", ""},
    {tcBUFFER, 4, TDisplayStyle::dsDez, "1,2;3", "010203AA", ""},
    {tcBUFFER, 4, TDisplayStyle::dsDez, "1,,2", "01AAAAAA", LineError},
    {tcBUFFER, 4, TDisplayStyle::dsDez, "1  2", "01AAAAAA", LineError},
    {tcBUFFER, 4, TDisplayStyle::dsHex, "0x01 2", "01AAAAAA", LineError},
    {tcBUFFER, 4, TDisplayStyle::dsHex, "0x01 0x100", "0100AAAA", ""},
    {tcBUFFER, 4, TDisplayStyle::dsDez, "1 256", "0100AAAA", ""},
    {tcBUFFER, 4, TDisplayStyle::dsHex, "", "AAAAAAAA", ""},
    {tcBUFFER, 4, TDisplayStyle::dsAscii, "AB", "AAAAAAAA",
     "Saving a value using this format is not supported yet, use Hex or Dez instead."},
    {tcBUFFER, 4, TDisplayStyle::dsFloat, "1", "AAAAAAAA", "Float is not allowed for buffers"},
};

class StoreVariableTextTest : public testing::TestWithParam<InputCase> {};

TEST_P(StoreVariableTextTest, StoresOrRefusesWithTheMessage)
{
    const InputCase &c = GetParam();
    TDbgMemory memory;
    // Eight bytes of fill cover the largest variable (4 bytes) plus the bytes checked beyond it.
    constexpr std::int64_t At = 0x40;
    for (std::int64_t i = 0; i < 8; ++i)
        memory.SetByte(At + i, 0xAA);
    TVariableSymbol symbol("Value");
    // Value is used as the variable's address, Size as its byte count and iTypeHashCode as its
    // type code.
    symbol.Value = At;
    symbol.Size = c.size;
    symbol.iTypeHashCode = c.type;
    const TVariableInput input = StoreVariableText(memory, symbol, c.style, c.text);
    // A conversion error's text starts with the editor's common words.
    std::string message = input.message;
    // Any message carrying the conversion prefix must also come with the Failed outcome.
    if (message.starts_with(Conversion)) {
        EXPECT_EQ(input.outcome, TVariableInputOutcome::Failed);
        message.erase(0, Conversion.size());
    }
    EXPECT_EQ(message, c.message);
    // The outcome is Stored exactly when no message is expected; a cut number is still stored.
    EXPECT_EQ(input.outcome == TVariableInputOutcome::Stored, c.message.empty());
    EXPECT_EQ(input.cut, c.cut);
    // A dsMvHex buffer text of c.size bytes gives the variable's bytes as hex pairs without
    // separators.
    EXPECT_EQ(memory.Text(At, TMemSize::msBuffer, TDisplayStyle::dsMvHex, c.size), c.bytes);
    // Nothing beyond the variable is touched.
    EXPECT_EQ(memory.Text(At + c.size, TMemSize::msBuffer, TDisplayStyle::dsMvHex, 8 - c.size),
              Fresh.substr(0, 2 * (8 - c.size)));
}

INSTANTIATE_TEST_SUITE_P(Values, StoreVariableTextTest, testing::ValuesIn(InputCases));

// --- the JUnit report

TEST(JUnitReport, EscapesTextsAndCountsFailures)
{
    // The five XML special characters become entities. Bytes above 0x7F become numeric character
    // references, and a control byte becomes a backslash escape.
    EXPECT_EQ(XmlEscaped("a<b & \"c\" 'd'>"), "a&lt;b &amp; &quot;c&quot; &apos;d&apos;&gt;");
    EXPECT_EQ(XmlEscaped("\x80\xE4\x01"), "&#x20AC;&#xE4;\\x01");
    // Each result row holds a number, the expectation text, whether it passed and the value got. A
    // testcase is named "number - text", and a failing one carries "got value" as its message.
    const std::string xml = JUnitReport("a&b.oss", {{1, "X == 1", true, ""}, {2, "Y == <2>", false, "\"3\""}});
    // tests counts every row and failures the rows that did not pass.
    EXPECT_NE(xml.find("<testsuite name=\"a&amp;b.oss\" tests=\"2\" failures=\"1\""), std::string::npos) << xml;
    EXPECT_NE(xml.find("<testcase classname=\"a&amp;b.oss\" name=\"1 - X == 1\"/>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("name=\"2 - Y == &lt;2&gt;\">\n      <failure message=\"got &quot;3&quot;\">"), std::string::npos)
        << xml;
    // Without a session error text, no error element appears.
    EXPECT_EQ(xml.find("<error"), std::string::npos) << xml;
}

TEST(JUnitReport, ASessionThatFailedIsAnError)
{
    // A session error text adds a testcase named "session" with an error element. It raises tests
    // to 2 and errors to 1, and its line break stays inside the attribute.
    const std::string xml = JUnitReport("s.oss", {{1, "X == 1", true, ""}}, "Connection broken!\nPlease check");
    EXPECT_NE(xml.find("<testsuite name=\"s.oss\" tests=\"2\" failures=\"0\" errors=\"1\""), std::string::npos) << xml;
    EXPECT_NE(xml.find("<testcase classname=\"s.oss\" name=\"session\">\n      <error message=\"Connection "
                       "broken!\nPlease check\">"),
              std::string::npos)
        << xml;
}

// Each refused command is a failure of its own, named by its place.
TEST(JUnitReport, ARefusedCommandIsAFailureOfItsOwn)
{
    // Each refused command, given as place and message, adds one testcase and one failure: 1
    // result row plus 2 refusals gives 3 tests and 2 failures.
    const std::string xml = JUnitReport("s.oss", {{1, "X == 1", true, ""}}, {},
                                        {{"t.vdbg:2", "unknown command \"<x>\""}, {"t.vdbg", "no command in 3 lines"}});
    EXPECT_NE(xml.find("<testsuite name=\"s.oss\" tests=\"3\" failures=\"2\" errors=\"0\""), std::string::npos) << xml;
    EXPECT_NE(xml.find("<testcase classname=\"s.oss\" name=\"t.vdbg:2\">\n      <failure message=\"unknown command "
                       "&quot;&lt;x&gt;&quot;\">"),
              std::string::npos)
        << xml;
    EXPECT_NE(xml.find("name=\"t.vdbg\">\n      <failure message=\"no command in 3 lines\">"), std::string::npos) << xml;
}

} // namespace
