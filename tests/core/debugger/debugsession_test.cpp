// Scripted debugging sessions against the simulated gateway: what each command
// prints, what it sends, and how the session ends when the device or the link
// fails.
#include "debugger/debugsession.h"

#include "compiler/eerom.h"
#include "debugger/debugger.h"
#include "foundation/conversions.h"
#include "language/symboltable.h"
#include "pipeline/languagecontext.h"
#include "sim/simdevice.h"
#include "sim/simport.h"
#include "../shippedprofiles.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Every kind of variable, a loop, a division by zero, a stop command and an
// endless loop behind it.
constexpr const char *FixtureScript = "Var Small : byte;\r\n"                      //  1
                                      "Var Middle : word;\r\n"                     //  2
                                      "Var Large : long;\r\n"                      //  3
                                      "Var Text : BUFFER[4];\r\n"                  //  4
                                      "Var Zero : word;\r\n"                       //  5
                                      "\r\n"                                       //  6
                                      "MoveByte(Small, 5);\r\n"                    //  7
                                      "MoveWord(Middle, 300);\r\n"                 //  8
                                      "MoveLong(Large, 70000);\r\n"                //  9
                                      ":Again\r\n"                                 // 10
                                      "XCALCULATE(Small, 1, add, Small);\r\n"      // 11
                                      "XIF Small < 8 THEN :Again;\r\n"             // 12
                                      "MoveWord(Zero, 0);\r\n"                     // 13
                                      "XCALCULATE(Middle, Zero, div, Middle);\r\n" // 14
                                      "Stop;\r\n"                                  // 15
                                      ":Forever\r\n"                               // 16
                                      "Goto :Forever;\r\n";                        // 17

// The fixture compiled with the shipped profiles and downloaded into the
// simulated gateway; the session has started (the device is stopped).
class DebugSessionTest : public testing::Test {
protected:
    // The steps run in order: the image goes to the compiler before compiling, the port is opened
    // and attached before the debugger uses it, and the information block is uploaded and the
    // image downloaded before start. Each ASSERT ends SetUp at the first failure, and gtest then
    // skips the test body.
    void SetUp() override
    {
        ASSERT_TRUE(LoadShippedProfiles(context));
        context.Compiler().setImage(&image);
        // A fixed date keeps whatever the compiler takes from the date the same in every run.
        context.Compiler().compileDate = TCodeDate{2026, 1, 1};
        outcome = CompileScript(context, script(), "fixture.oss");
        // The session below is built from the compiler's code and outcome.SourceMap, so the
        // compile must have produced code first.
        ASSERT_TRUE(outcome.fCodeActual);

        port.open({"simulator"});
        pump.attach(port);
        // With the code and its source map, the session reports a stop as a script line with its
        // address, as in "stopped at 11 (0x002C)"; an address that no line owns is shown alone, as
        // "stopped at 0x0009".
        session = std::make_unique<TDebugSession>(context.Language(), context.SymbolTable(), *context.Compiler().iCode,
                                                  *outcome.SourceMap);
        // Every printed line and every error line is collected in out and err, and the tests
        // compare them whole and in order.
        session->onOutput = [this](const std::string &line) { out.push_back(line); };
        session->onError = [this](const std::string &line) { err.push_back(line); };
        // The 2000 ms bound applies to each wait for the device; ResetWaitsNoLongerThanTheTimeout
        // checks that a reset keeps to it.
        session->setTimeoutMs(2000);
        // The debugger takes the session by reference, so the session must already exist.
        debugger = std::make_unique<TDebugger>(context.Language(), context.SymbolTable(), context.ConnectedDevice(),
                                               port, pump, *session);
        debugger->Initialize();
        debugger->setImage(&image);
        session->attach(*debugger, pump);
        // The information block is read before the image is sent, with errors not shown; start
        // follows only when both transfers succeed.
        ASSERT_TRUE(debugger->transfer().SafeBinaryUpload(false));
        ASSERT_TRUE(debugger->transfer().SafeBinaryDownload(false));
        ASSERT_TRUE(session->start());
        // gtest evaluates the streamed err.front() only when the assertion fails, so it never
        // reads an empty vector.
        ASSERT_TRUE(err.empty()) << err.front();
    }

    // HighMemorySessionTest overrides this to compile a different script through the same setup.
    [[nodiscard]] virtual std::string script() const { return FixtureScript; }

    // Executes the lines until the session ends; whether it was still going.
    bool run(const std::vector<std::string> &lines)
    {
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (!session->executeLine(lines[i], static_cast<int>(i) + 1))
                return false;
        return true;
    }

    // The name must be declared in the script, because the symbol table entry found is
    // dereferenced directly; its Value is the variable's address in device memory.
    std::int64_t addressOf(const std::string &name)
    {
        return context.SymbolTable().lookup(name, true)->Value;
    }

    TLanguageContext context;
    TEEROM image;
    TCompileOutcome outcome;
    // device and pump are declared before port because port is built from both, and members are
    // constructed in declaration order.
    TSimDevice device;
    TSimPump pump;
    TSimPort port{device, pump};
    // session is declared before debugger, so it is destroyed after the debugger that holds a
    // reference to it.
    std::unique_ptr<TDebugSession> session;
    std::unique_ptr<TDebugger> debugger;
    std::vector<std::string> out, err;
};

// One scripted session: the commands, then every line expected on out and on err, each list in
// order.
struct SessionCase {
    const char *name;
    std::vector<std::string> commands;
    std::vector<std::string> out;
    std::vector<std::string> err;
};

const SessionCase SessionCases[] = {
    {"BreakpointsOnLabelsAndLines",
     {"break :Again", "break 14", "break 6", "break 11", "run", "expect stopped at :Again", "expect stopped at 14",
      "delete :Again", "run", "expect stopped at 14", "expect stopped at fixture.oss:14", "step"},
     {"breakpoint 1 at 11 (0x002C)", "breakpoint 2 at 14 (0x0044)", "no code at 6", "breakpoint 1 at 11 (0x002C)",
      "stopped at 11 (0x002C)", "ok 1 - stopped at :Again", "not ok 2 - stopped at 14 (got 11)",
      "deleted breakpoint 1", "stopped at 14 (0x0044)", "ok 3 - stopped at 14", "ok 4 - stopped at fixture.oss:14",
      "error 0x01: Division by zero"},
     {}},
    {"StepsAndReadsEveryKindOfVariable",
     {"expect stopped at 11", "step", "step", "step", "step", "step", "print Small", "print Middle", "print Large",
      "print Text", "step", "print Small hex", "print Large hex", "print Large float", "print Text dez",
      "print Text ascii", "print small"},
     {"not ok 1 - stopped at 11 (got 0x0009)", "stopped at 0x0011", "stopped at 7 (0x0019)", "stopped at 8 (0x001E)",
      "stopped at 9 (0x0024)", "stopped at 11 (0x002C)", "Small = 05", "Middle = 0300", "Large = 00070000",
      "Text = 0x00 0x00 0x00 0x00 ", "stopped at 12 (0x0035)", "Small = 0x06", "Large = 0x00011170",
      "Large =       0.0000", "Text = 0 0 0 0 ", "Text = <00><00><00><00>", "small = 06"},
     {}},
    {"SetsWhatTheVariableEditorTakes",
     {"break 13", "run", "set Small 0x10", "set Middle 258", "set Large -2", "set Text 0x41 0x42",
      "print Text ascii", "set Small 300", "set Middle 0x1x", "set Text 0x41 42", "expect Middle == 258",
      "expect Large == -2", "expect Text == 0x41 0x42 0x00 0x00", "expect Small == 17", "expect Small == 0x2C"},
     // 300 is cut to a byte; the buffer keeps the value read before its error and is written.
     {"breakpoint 1 at 13 (0x003E)", "stopped at 13 (0x003E)", "Small = 16", "Middle = 0258", "Large = -00000002",
      "Text = 0x41 0x42 0x00 0x00 ", "Text = AB<00><00>", "Small = 44", "Text = 0x41 0x42 0x00 0x00 ",
      "ok 1 - Middle == 258", "ok 2 - Large == -2", "ok 3 - Text == 0x41 0x42 0x00 0x00",
      "not ok 4 - Small == 17 (got 44)", "ok 5 - Small == 0x2C"},
     {"set: 300 does not fit a BYTE; stored 44",
      "Error occured converting data string into variable\nPlease check the value '0x1x' is not a valid integer "
      "value",
      "Input line has an error, check for not allowed empty lines"}},
    {"ProgramCounterTimeoutAndSuspend",
     {"pc :Forever", "run", "print Small", "break 11", "pc 7", "step", "suspend", "expect stopped at :Forever", "pc 15",
      "step", "expect stopped at 15"},
     {"pc at 17 (0x004F)", "timeout", "stopped at 17 (0x004F)", "ok 1 - stopped at :Forever", "pc at 15 (0x004D)",
      "stopped at 0xFFFF", "not ok 2 - stopped at 15 (got 0xFFFF)"},
     {"The device is running; suspend it first.", "Can not toggle break while device is running!",
      "Can not change PC while device is running!", "The device is running; suspend it first."}},
    {"ResetDownloadsAgainAndKeepsTheBreakpoints",
     {"break :Again", "run", "step", "print Small", "reset", "run", "print Small"},
     {"breakpoint 1 at 11 (0x002C)", "stopped at 11 (0x002C)", "stopped at 12 (0x0035)", "Small = 06", "reset",
      "stopped at 0x0000", "stopped at 11 (0x002C)", "Small = 05"},
     {}},
    {"BusDataInEachStyle",
     {"bus", "bus hex", "bus ascii"},
     {"In\t8\t1 2 3 4 5 6 7 8 ", "In\t8\t0x01 0x02 0x03 0x04 0x05 0x06 0x07 0x08 ",
      "In\t8\t<01><02><03><04><05><06><07><08>"},
     {}},
    {"MistakesAreToldAndTheSessionGoesOn",
     {"frobnicate", "print Nothing", "pc 6", "break :Nowhere", "delete 11", "delete all", "expect Nothing == 1",
      "expect stopped at 11", "print Small float", "break other.inc:3", "quit", "print Small"},
     {"deleted all breakpoints", "not ok 1 - Nothing == 1 (got No variable)", "not ok 2 - stopped at 11 (got 0x0009)"},
     {"commands:1: unknown command \"frobnicate\"", "Selected text is not a variable.",
      "Line has no code. Can not set Line as current line.", "unknown label :Nowhere", "No breakpoint at 11",
      "Small has no float form", "other.inc is no file of the script"}},
};

class DebugSessionCaseTest : public DebugSessionTest, public testing::WithParamInterface<SessionCase> {};

// The commands run until one of them ends the session. out and err must then match exactly, so an
// extra line fails the case just as a missing one does.
TEST_P(DebugSessionCaseTest, PrintsWhatEachCommandDid)
{
    run(GetParam().commands);
    EXPECT_EQ(out, GetParam().out);
    EXPECT_EQ(err, GetParam().err);
}

// The case name becomes the test name, so gtest requires it to be unique and made only of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Sessions, DebugSessionCaseTest, testing::ValuesIn(SessionCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(DebugSessionTest, CountsTheExpects)
{
    run({"expect Small == 0", "expect Small == 1", "expect stopped at 1"});
    EXPECT_EQ(session->passedCount(), 1);
    EXPECT_EQ(session->failedCount(), 2);
    ASSERT_EQ(session->expectResults().size(), 3u);
    // An expect's got is the value as print shows it: two digits for a byte.
    EXPECT_EQ(session->expectResults()[1].got, "00");
    EXPECT_FALSE(session->faulted());
    // Failed expects are counted, but they are not problems and do not fault the session.
    EXPECT_TRUE(session->problems().empty());
}

// Every command that was refused, when read or when executed, is kept with its
// place (the session fails by them); the session goes on after each.
TEST_F(DebugSessionTest, KeepsEveryRefusedCommand)
{
    // The source name prefixes each place, giving "t.vdbg:N", where N is the 1-based index that
    // run passes.
    session->commandSource = "t.vdbg";
    EXPECT_TRUE(run({"expct Small == 1", "break 9999", "print Nope", "expect Small = 1", "print Small", "break 11",
                     "run", "step", "print Small float", "pc :Nowhere", "delete 14", "set Small 0x1x", "set Small 7",
                     "pc :Forever", "run", "print Small", "# fine", ""}));
    std::vector<std::string> places, messages;
    for (const TCommandProblem &problem : session->problems()) {
        places.push_back(problem.place);
        messages.push_back(problem.message);
    }
    EXPECT_EQ(places, (std::vector<std::string>{"t.vdbg:1", "t.vdbg:2", "t.vdbg:3", "t.vdbg:4", "t.vdbg:9",
                                                "t.vdbg:10", "t.vdbg:11", "t.vdbg:12", "t.vdbg:16"}));
    EXPECT_EQ(messages, (std::vector<std::string>{
                            "unknown command \"expct\"", "no code at 9999", "Selected text is not a variable.",
                            "usage: expect NAME == VALUE | expect stopped at LINE|:NAME", "Small has no float form",
                            "unknown label :Nowhere", "No breakpoint at 14",
                            "Error occured converting data string into variable\nPlease check the value '0x1x' is "
                            "not a valid integer value",
                            "The device is running; suspend it first."}));
    // Malformed expects are refused before they are counted, so none is recorded.
    EXPECT_EQ(session->expectResults().size(), 0u);
    EXPECT_FALSE(session->faulted());
}

// Commands from an input: any line end; an input of comments alone is refused
// as a whole, an empty one is not; a line beyond the bound ends the reading.
struct InputCase {
    const char *name;
    std::string text;
    std::vector<std::string> out;
    std::vector<std::string> err;
};

const InputCase InputCases[] = {
    {"CarriageReturnsAlone", "# the loop\rbreak :Again\rrun\rexpect Small == 5\r",
     {"breakpoint 1 at 11 (0x002C)", "stopped at 11 (0x002C)", "ok 1 - Small == 5"}, {}},
    {"Empty", "", {}, {}},
    {"CommentsAlone", "# break 11\r# run\r\r", {}, {"in: no command in 3 lines"}},
    {"OneBlankLine", "\n", {}, {"in: no command in 1 line"}},
    {"LineTooLong", "print Small\n" + std::string(MaxCommandLineLength + 1, ' ') + "\nprint Small\n",
     {"Small = 00"}, {"in:2: the line is longer than 1048576 bytes; the commands are not read further"}},
    {"QuitBeforeTheEnd", "print Small\nquit\n# nothing\n", {"Small = 00"}, {}},
};

class DebugSessionInputTest : public DebugSessionTest, public testing::WithParamInterface<InputCase> {};

TEST_P(DebugSessionInputTest, ReadsTheCommandsOfTheInput)
{
    session->commandSource = "in";
    // SetUp may already have printed lines, so out is emptied and only the input's output is
    // compared.
    out.clear();
    const std::string &text = GetParam().text;
    std::size_t pos = 0;
    // The reader pulls one character per call and gets -1 once the text is used up. The cast to
    // unsigned char keeps bytes above 0x7F from turning negative and being read as the end.
    TCommandLineReader reader([&] { return pos < text.size() ? static_cast<unsigned char>(text[pos++]) : -1; });
    session->executeCommands(reader);
    EXPECT_EQ(out, GetParam().out);
    EXPECT_EQ(err, GetParam().err);
    // Every err line must also be kept as a problem, so a refusal of the input as a whole counts
    // against the session as well.
    EXPECT_EQ(session->problems().size(), GetParam().err.size());
}

INSTANTIATE_TEST_SUITE_P(Inputs, DebugSessionInputTest, testing::ValuesIn(InputCases),
                         [](const auto &info) { return std::string(info.param.name); });

// A reset waits for the device as long as a stop is waited for, not the
// IDE's 50 s.
TEST_F(DebugSessionTest, ResetWaitsNoLongerThanTheTimeout)
{
    // A silent device never answers, so the reset can end only by the session's 2000 ms timeout;
    // up to 100 ms of simulated time beyond it is allowed.
    device.setSilent(true);
    const std::int64_t start = pump.nowMs();
    // The failed reset ends the session, so run returns false.
    EXPECT_FALSE(run({"reset"}));
    EXPECT_GE(pump.nowMs() - start, 2000);
    EXPECT_LE(pump.nowMs() - start, 2100);
    EXPECT_EQ(err, std::vector<std::string>{
                       "A timeout occured on last reset operation.\nIt may be the best to restart the device manually."});
}

// The wire: a breakpoint, a write of the whole variable, the end of the run.
TEST_F(DebugSessionTest, SendsTheDebuggersCommands)
{
    // Only what the three commands and finish write is kept.
    port.clearWritten();
    run({"break :Again", "set Middle 258", "quit"});
    // finish is called after quit; the last byte written must then be 'X', and the debugger is
    // left inactive.
    session->finish();
    const std::string written = port.written();
    EXPECT_NE(written.find("B01002C"), std::string::npos) << written;
    // The address of Middle is taken from the symbol table and formatted as four upper-case hex
    // digits, so the check holds wherever the compiler places Middle.
    EXPECT_NE(written.find(Format("W%4.4X020102", static_cast<unsigned>(addressOf("Middle")))), std::string::npos)
        << written;
    EXPECT_EQ(written.back(), 'X');
    EXPECT_FALSE(debugger->active());
}

// A variable above the addresses the refresh after a stop reads (0 to 0x1FFF)
// is read for itself, before it is shown and before it is written back whole.
class HighMemorySessionTest : public DebugSessionTest {
protected:
    [[nodiscard]] std::string script() const override
    {
        std::string text;
        for (int i = 0; i < 33; ++i)
            text += Format("Var Pad%d : BUFFER[250];\r\n", i);
        return text + "Var High : word;\r\nVar Pair : BUFFER[2];\r\nMoveWord(High, 1234);\r\n"
                      "MoveByte(Pair[1], 7);\r\nStop;\r\n";
    }
};

TEST_F(HighMemorySessionTest, ReadsWhatTheRefreshLeavesOut)
{
    ASSERT_GE(addressOf("High"), 0x2000);
    // The first step runs MoveWord, so High is 1234. "set Pair 0x01" gives only the first byte,
    // and the second byte keeps the 7 that MoveByte wrote, because the buffer was read before
    // being written back whole.
    run({"step", "step", "print High", "set Pair 0x01", "set High 4321"});
    EXPECT_EQ(out, (std::vector<std::string>{"stopped at 37 (0x000F)", "stopped at 38 (0x0014)", "High = 1234",
                                             "Pair = 0x01 0x07 ", "High = 4321"}));
    // This checks the simulated device's RAM itself, not what the session shows.
    EXPECT_EQ(device.cpu().ram()[addressOf("Pair") + 1], 7);
    EXPECT_TRUE(err.empty());
}

// A fault of the device or the link ends the session with the debugger's message.
struct FaultCase {
    const char *name;
    // inject receives both the device and the port, so a case can break either the gateway or the
    // link.
    std::function<void(TSimDevice &, TSimPort &)> inject;
    std::vector<std::string> commands;
    std::string message;
};

// In each case the first command meets the fault. The second must neither run nor add a message,
// since exactly one error line is expected. restartByItself(true) restarts in configuration mode.
// The download statuses are set after SetUp's download, so only the download made by the reset
// meets them.
const FaultCase FaultCases[] = {
    {"NoAnswerToARead", [](TSimDevice &device, TSimPort &) { device.setSilent(true); }, {"print Small", "print Small"},
     "Error reading memory from address 0 with 32 bytes"},
    {"NoAnswerToABusRead", [](TSimDevice &device, TSimPort &) { device.setSilent(true); }, {"bus", "bus"},
     "An error occured while the program try to read the devices memory.If you get this message often you should "
     "check your developing environment."},
    {"NoAnswerToAReset", [](TSimDevice &device, TSimPort &) { device.setSilent(true); }, {"reset", "step"},
     "A timeout occured on last reset operation.\nIt may be the best to restart the device manually."},
    // A single step, a suspend and a moved program counter end in a stop whatever the program does.
    {"NoAnswerToAStep", [](TSimDevice &device, TSimPort &) { device.setSilent(true); }, {"step", "step"},
     "A timeout occured on the last operation.\nThe device may be in running state or not in Debug mode."},
    {"NoAnswerToASuspend", [](TSimDevice &device, TSimPort &) { device.setSilent(true); }, {"suspend", "step"},
     "A timeout occured on the last operation.\nThe device may be in running state or not in Debug mode."},
    {"NoAnswerToAProgramCounter", [](TSimDevice &device, TSimPort &) { device.setSilent(true); }, {"pc 11", "step"},
     "A timeout occured on the last operation.\nThe device may be in running state or not in Debug mode."},
    {"RestartByItself", [](TSimDevice &device, TSimPort &) { device.restartByItself(); }, {"pc :Forever", "run", "step"},
     "The debugger detected a restart from the gateway."},
    // The start byte comes while a read waits for its answer.
    {"RestartDuringARead", [](TSimDevice &device, TSimPort &) { device.restartByItself(); }, {"print Small", "step"},
     "The debugger detected a restart from the gateway."},
    {"RestartDuringABusRead", [](TSimDevice &device, TSimPort &) { device.restartByItself(); }, {"bus", "step"},
     "The debugger detected a restart from the gateway."},
    {"StartInConfigurationMode", [](TSimDevice &device, TSimPort &) { device.restartByItself(true); },
     {"pc :Forever", "run", "step"},
     "The device is connected to the right interface but it has been started in configuration mode.Please take the "
     "device out of configuration mode (see device manual)."},
    {"LengthErrorOnTheDownloadAfterAReset", [](TSimDevice &device, TSimPort &) { device.setDownloadStatus('L'); },
     {"reset", "step"},
     "The script length exceeds the capacity of the device. Reduce your script code to get it stored in the device."},
    {"OverrunOnTheDownloadAfterAReset", [](TSimDevice &device, TSimPort &) { device.setDownloadStatus('R'); },
     {"reset", "step"},
     "The device was overrun by the last download. Try again. If it fails again please restart the device and try "
     "again. On any other following errors please contact Orvanto support."},
    {"PortPulled", [](TSimDevice &, TSimPort &port) { port.setBroken(true); }, {"print Small", "step"},
     "Connection broken!\nPlease check the connection and restart the Veltrix."},
    {"PortPulledWhileRunning", [](TSimDevice &, TSimPort &port) { port.setBroken(true); }, {"pc :Forever", "run"},
     "Connection broken!\nPlease check the connection and restart the Veltrix."},
};

class DebugSessionFaultTest : public DebugSessionTest, public testing::WithParamInterface<FaultCase> {};

TEST_P(DebugSessionFaultTest, EndsTheSessionWithTheMessage)
{
    // The fault is injected after SetUp, so the session has started normally before it.
    GetParam().inject(device, port);
    EXPECT_FALSE(run(GetParam().commands));
    EXPECT_TRUE(session->faulted());
    ASSERT_FALSE(err.empty());
    EXPECT_EQ(err.front(), GetParam().message);
    EXPECT_EQ(err.size(), 1u) << err.back();
    // A faulted session refuses every later line, whatever its number.
    EXPECT_FALSE(session->executeLine("step", 99));
}

INSTANTIATE_TEST_SUITE_P(Faults, DebugSessionFaultTest, testing::ValuesIn(FaultCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
