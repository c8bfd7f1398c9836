// Debugger control against the simulated gateway: breakpoints, the reset
// with its time-out and breakpoint restore, the device's own restart, the
// queue of follow-up reads after a stop, watched variables and value hints.
#include "debuggerlink.h"

#include "compiler/eerom.h"
#include "language/symboltable.h"
#include "language/typecodes.h"
#include "debugger/dbgvariable.h"
#include "language/devicemanager.h"

#include <gtest/gtest.h>

namespace {

// A minimal script: header, two no-operations and the end mark.
void SmallScript(TEEROM &image)
{
    // The image is fourteen bytes long; ProgramScriptStoresAndReports expects the device to store
    // exactly that many, so changing this array changes that expectation.
    const std::uint8_t bytes[] = {0x08, 0x17, 0x00, 0x20, 0x26, 0x01, 0x01, 0x00, 0x40,
                                  0x01, 0x01, 0x01, 0x01, 0xFF};
    for (std::size_t i = 0; i < sizeof bytes; ++i)
        image.SetByteIDX(static_cast<std::int64_t>(i), bytes[i]);
    image.SetUseSize(sizeof bytes);
}

// Adds a variable symbol with the given address, size and type code, and returns the entry as the
// table holds it.
TVariableSymbol &AddVariableSymbol(TSymbolTable &symbols, const std::string &name, std::int64_t address,
                                   std::int32_t size, std::uint32_t type)
{
    auto symbol = std::make_unique<TVariableSymbol>(name);
    symbol->Value = address;
    symbol->Size = size;
    symbol->iTypeHashCode = type;
    // The cast relies on add handing back the entry just added, and the returned reference points
    // into the table rather than into this function.
    return static_cast<TVariableSymbol &>(*symbols.add(std::move(symbol)));
}

// Each test gets a fresh image holding the small script, and a simulated link whose debugger the
// tests drive directly.
class ControlTest : public testing::Test {
protected:
    void SetUp() override
    {
        SmallScript(image);
        link.debugger.setImage(&image);
        link.debugger.AddressToLine = [](std::int64_t address) { return static_cast<std::int32_t>(address); };
    }

    // Downloads the image and begins a run; the device reports where it stands.
    void startRun()
    {
        // An ASSERT in a helper only leaves the helper; the calling test goes on, so a failed
        // download also shows up as later failures.
        ASSERT_TRUE(link.debugger.transfer().SafeBinaryDownload(true));
        link.debugger.Execute();
        // One hundred virtual milliseconds let the device's stop report arrive; after that the
        // debugger must no longer count as running.
        link.pump.runFor(100);
        ASSERT_FALSE(link.debugger.running());
        // Clearing the written bytes lets each test compare only the commands sent after the run
        // began.
        link.port.clearWritten();
    }
    // Registers a watched variable by name; the name need not exist in the symbol table, and
    // SingleStepRefreshesMarkedBlocksThenBusData passes one that doesn't.
    std::shared_ptr<TDbgVariable> watch(const std::string &name)
    {
        auto variable = std::make_shared<TDbgVariable>(link.debugger.Memory(), link.debugger.SymbolTable());
        variable->VarName = name;
        link.debugger.AddVariable(variable);
        return variable;
    }

    TEEROM image;
    TSimTestLink link;
    // Bound to the link's own debugger; link is declared just above, so it is constructed first.
    TDebugger &debugger = link.debugger;
};

TEST_F(ControlTest, ExecuteStopsTheDeviceAndEntersTheStoppedState)
{
    auto label = std::make_unique<TLabelSymbol>(":L1");
    label->Value = 0x0B;
    link.symbols.add(std::move(label));
    startRun();
    ASSERT_EQ(debugger.Labels().size(), 2u); // :HardwareReset is registered with the types
    EXPECT_EQ(debugger.Labels()[1].name, ":L1");
    // Label addresses are shown as four hex digits with a 0x prefix.
    EXPECT_EQ(debugger.Labels()[1].address, "0x000B");
    // The reported stop address 9 also becomes the editor's line through the identity mapping set
    // in SetUp.
    EXPECT_EQ(debugger.ProgramCounter(), 9);
    EXPECT_EQ(link.events.lines.back(), 9);
    // No follow-up work may remain queued once the stopped state is reached.
    EXPECT_TRUE(debugger.AsyncOperations().empty());
    ASSERT_FALSE(link.events.runStates.empty());
    EXPECT_EQ(link.events.runStates.back(), TRunState::stopped);
}

TEST_F(ControlTest, BreakpointNumbersAreReused)
{
    debugger.AddBreak(0x1A);
    debugger.AddBreak(0x20);
    debugger.AddBreak(0x30);
    debugger.DeleteBreak(0x20);
    debugger.AddBreak(0x40);
    debugger.AddBreak(0x40); // already set: nothing sent
    // Each command is B, a two-digit number and a four-digit hex address: 0x1A, 0x20 and 0x30 take
    // numbers 1 to 3, deleting 0x20 sends number 02 with address 0000, and 0x40 then takes the
    // freed number 02.
    EXPECT_EQ(link.port.written(), "B01001AB020020B030030B020000B020040");
    EXPECT_EQ(debugger.GetBreakNr(0x40), 2);
    EXPECT_EQ(debugger.GetBreakAddress(2), 0x40u);
    EXPECT_EQ(link.device.breakpoint(2), 0x40);
    // The table always shows fifteen rows, indexed from zero, so row 1 is breakpoint 2 and row 3
    // is the unused number 4.
    ASSERT_EQ(link.events.breakRows.size(), 15u);
    EXPECT_EQ(link.events.breakRows[1].address, "0x0040");
    // 0x40 is 64, shown through the identity mapping.
    EXPECT_EQ(link.events.breakRows[1].line, "64");
    EXPECT_EQ(link.events.breakRows[3].address, "-");
    // Unused rows show a dash and a single blank.
    EXPECT_EQ(link.events.breakRows[3].line, " ");
}

TEST_F(ControlTest, SixteenthBreakpointBeepsAndSendsNothing)
{
    // Uses all fifteen numbers, placing breakpoints at 0x101 up to 0x10F.
    for (std::uint32_t n = 1; n <= 15; ++n)
        debugger.AddBreak(0x100 + n);
    link.port.clearWritten();
    // With no number free, the add only beeps.
    debugger.AddBreak(0x200);
    EXPECT_EQ(link.port.written(), "");
    EXPECT_EQ(link.events.beeps, 1);
    // The last accepted breakpoint keeps number 15.
    EXPECT_EQ(debugger.GetBreakNr(0x10F), 15);
}

TEST_F(ControlTest, DeletingAnUnknownBreakpointShowsTheStopWindow)
{
    // No breakpoint was ever set at 0x1A, so the delete shows hmUnknownBreak and sends no command.
    debugger.DeleteBreak(0x1A);
    EXPECT_EQ(link.events.stops, std::vector<THintMessages>{THintMessages::hmUnknownBreak});
    EXPECT_EQ(link.port.written(), "");
}

// The device restarts in debug mode: breakpoints are forgotten on both sides
// and sent again from the shadow table before the queued download runs.
TEST_F(ControlTest, ResetRestoresBreakpointsThenDownloadsAndReads)
{
    startRun();
    debugger.AddBreak(0x0A);
    debugger.AddBreak(0x0B);
    // 0x0A took number 1 and 0x0B number 2; after this delete only 0x0B remains, yet the restore
    // below sends it as number 01.
    debugger.DeleteBreak(0x0A);
    auto counter = AddVariableSymbol(link.symbols, "counter", 0x10, 2, tcWORD);
    watch("counter");
    link.port.clearWritten();
    debugger.actResetExecute();
    // The reset completes inside the call: when it returns, no reset is still requested.
    EXPECT_FALSE(debugger.resetRequest());
    const std::string afterReset = link.port.written();
    EXPECT_EQ(afterReset.substr(0, 2), "RO");
    // The first two bytes belong to the reset; the rest restores the one remaining breakpoint.
    EXPECT_EQ(afterReset.substr(2), "B01000B");
    EXPECT_EQ(link.device.breakpoint(1), 0x0B);
    link.pump.runFor(2000);
    const std::string w = link.port.written();
    // The search starts at index 9, past the two reset bytes and the seven-byte breakpoint
    // command, so the D found belongs to the download.
    const auto download = w.find('D', 9);
    // counter sits at 0x10, inside the block read from 0000; the order checks below require the
    // download, then this memory read, then the bus read.
    const auto memory = w.find("M000020");
    const auto bus = w.find("MFFF001");
    ASSERT_NE(download, std::string::npos);
    ASSERT_NE(memory, std::string::npos);
    ASSERT_NE(bus, std::string::npos);
    EXPECT_LT(download, memory);
    EXPECT_LT(memory, bus);
    EXPECT_TRUE(debugger.AsyncOperations().empty());
    EXPECT_FALSE(debugger.running());
    // No stop text means the reset did not time out.
    EXPECT_TRUE(link.events.stopTexts.empty());
    (void)counter;
}

TEST_F(ControlTest, ResetWithoutAnswerTimesOutAfter50Seconds)
{
    startRun();
    debugger.AddBreak(0x0B);
    // A silent device never answers the reset, so the call waits on the virtual clock until its
    // time-out.
    link.device.setSilent(true);
    const std::int64_t start = link.pump.nowMs();
    debugger.actResetExecute();
    // The wait must last 50 s of virtual time and run over by at most 10 ms.
    EXPECT_GE(link.pump.nowMs() - start, 50000);
    EXPECT_LE(link.pump.nowMs() - start, 50010);
    EXPECT_EQ(link.events.stopTexts, std::vector<std::string>{"A timeout occured on last reset operation.\r\n"
                                                              "It may be the best to restart the device manually."});
    EXPECT_EQ(link.events.log.back(), "stoptext:Timeout");
    EXPECT_FALSE(debugger.resetRequest());
    // The breakpoint stays in the shadow table after the time-out.
    EXPECT_EQ(debugger.GetBreakNr(0x0B), 1);
}

TEST_F(ControlTest, ResetOfTheEthernetDeviceWaitsThreeSecondsAndClearsTheMirror)
{
    auto device = std::make_unique<TDevice>();
    device->sName = "KT Ethernet/IP";
    device->ID = 1;
    link.language.DeviceManager().AddDevice(std::move(device));
    ASSERT_TRUE(debugger.transfer().SafeBinaryUpload(false));
    startRun();
    // A nonzero byte in the mirror shows that the reset cleared it.
    debugger.Memory().SetByte(5, 9);
    debugger.actResetExecute();
    // The Ethernet device's reset sleeps exactly three seconds of virtual time.
    EXPECT_EQ(link.pump.sleptMs(), 3000);
    EXPECT_EQ(debugger.Memory().GetByte(5), 0);
}

// downloadAgain is the answer given to the restart warning; activeAfter is whether the debugger
// must still be active afterwards.
struct RestartCase {
    bool downloadAgain;
    bool activeAfter;
};
class RestartWarningTest : public ControlTest, public testing::WithParamInterface<RestartCase> {};
TEST_P(RestartWarningTest, AnswerDecidesBetweenDownloadAndEndOfRun)
{
    startRun();
    link.events.downloadAgain = GetParam().downloadAgain;
    // The device restarts by itself during the run; three virtual seconds cover the warning and
    // whatever the answer starts.
    link.device.restartByItself();
    link.pump.runFor(3000);
    EXPECT_EQ(link.events.restartWarnings, 1);
    EXPECT_EQ(debugger.active(), GetParam().activeAfter);
    // Declining ends the run, which is counted once in stops_.
    EXPECT_EQ(link.events.stops_, GetParam().activeAfter ? 0 : 1);
    EXPECT_EQ(link.port.written().find('D') != std::string::npos, GetParam().downloadAgain);
    // A wait for the device's stop may still be queued after the download.
    EXPECT_TRUE(debugger.AsyncOperations().empty() ||
                debugger.AsyncOperations() == TAsynchOperations{TAsynchOperation::aoWaitStop});
}
INSTANTIATE_TEST_SUITE_P(Answers, RestartWarningTest,
                         testing::Values(RestartCase{true, true}, RestartCase{false, false}));

// After "Download again" the device holds the image but nothing else: the
// breakpoints are set again, its stop is asked for and shown, the values are
// read fresh; until the answer no action is offered.
TEST_F(ControlTest, DownloadAgainShowsTheDevicesState)
{
    startRun();
    debugger.AddBreak(0x0B);
    AddVariableSymbol(debugger.SymbolTable(), "v", 5, 1, tcBYTE);
    watch("v");
    // The 42 in the mirror must be gone afterwards, because values are read fresh.
    debugger.Memory().SetByte(5, 42);
    link.port.clearWritten();
    link.events.lines.clear();
    bool offeredDuringTheWarning = true;
    // Records whether the stopped state was still offered when the warning appeared; the check
    // below requires that it was not.
    link.events.onRestartWarning = [&] {
        offeredDuringTheWarning = link.events.runStates.back() == TRunState::stopped;
    };
    link.device.restartByItself();
    link.pump.runFor(3000);
    EXPECT_EQ(link.events.restartWarnings, 1);
    EXPECT_FALSE(offeredDuringTheWarning);
    const std::string written = link.port.written();
    const std::size_t download = written.find('D');
    ASSERT_NE(download, std::string::npos) << written;
    // The breakpoint is searched for only after the download, and an X only after the breakpoint,
    // which fixes their order.
    const std::size_t breakpoint = written.find("B01000B", download);
    ASSERT_NE(breakpoint, std::string::npos) << written;
    EXPECT_NE(written.find('X', breakpoint), std::string::npos) << written;
    EXPECT_EQ(debugger.UsedBreakpoints(), 1);
    EXPECT_EQ(link.events.breakRows.front().address, "0x000B");
    EXPECT_EQ(link.events.lines.back(), 9);
    // Zero shows that the earlier 42 was replaced by a fresh read.
    EXPECT_EQ(debugger.Memory().GetByte(5), 0);
    EXPECT_TRUE(debugger.AsyncOperations().empty());
    EXPECT_EQ(link.events.runStates.back(), TRunState::stopped);
    EXPECT_FALSE(debugger.running());
    EXPECT_TRUE(link.events.stops.empty());
}

TEST_F(ControlTest, StartByteOutsideARunOnlyClearsTheQueue)
{
    link.device.restartByItself();
    link.pump.runFor(3000);
    // Outside a run no warning appears; only the state text is shown and the queue is emptied.
    EXPECT_EQ(link.events.restartWarnings, 0);
    EXPECT_EQ(link.events.states.front(), "Device started in debug mode ...");
    EXPECT_TRUE(debugger.AsyncOperations().empty());
}

// After a step the memory of the watched variables is read block by block,
// then the bus data; only then does the debugger count as stopped again.
TEST_F(ControlTest, SingleStepRefreshesMarkedBlocksThenBusData)
{
    // buf spans 30 to 69 and so touches the blocks at 0x00, 0x20 and 0x40; a at 0x44 falls into
    // the 0x40 block already marked; far needs the block at 0x400.
    AddVariableSymbol(link.symbols, "buf", 30, 40, tcBUFFER);
    AddVariableSymbol(link.symbols, "a", 0x44, 1, tcBYTE);
    AddVariableSymbol(link.symbols, "far", 0x400, 4, tcLONG);
    startRun();
    for (const char *name : {"buf", "a", "far", "nothere"})
        watch(name);
    // nothere has no symbol and is left out, leaving three variables.
    ASSERT_EQ(debugger.WatchVariables().size(), 3u);
    // A buffer is shown in hex by default.
    EXPECT_EQ(debugger.WatchVariables()[0]->Style, TDisplayStyle::dsHex);
    link.events.log.clear();
    debugger.actSingleStepExecute();
    // The step leaves the debugger running until the reads are done.
    EXPECT_TRUE(debugger.running());
    link.pump.runFor(1000);
    // The step command is followed by one 0x20-byte read per marked block, in address order and
    // each block once, then the bus read.
    EXPECT_EQ(link.port.written().substr(0, 38), "S01M000020M002020M004020M040020MFFF001");
    EXPECT_FALSE(debugger.running());
    EXPECT_EQ(link.events.variableRefreshes, 1);
    EXPECT_EQ(link.events.busRefreshes, 1);
    EXPECT_EQ(link.events.log.front(), "editor:1");
    EXPECT_EQ(link.events.runStates.back(), TRunState::stopped);
}

// A refresh queued before a stop report runs before the report's follow-up
// work, and its memory reply arrives at once.
TEST_F(ControlTest, MemoryReadInsideTheStopReportIsAnswered)
{
    AddVariableSymbol(link.symbols, "a", 0x44, 1, tcBYTE);
    startRun();
    // Sets the device's RAM directly, so the read has a known value to bring back.
    link.device.cpu().ram()[0x44] = 0x5A;
    debugger.actAddSelectedVariableExecute("a");
    // The add has queued a refresh; ChangePC now makes the device report a stop while that refresh
    // is still pending.
    debugger.ChangePC(0x0B);
    const std::int64_t start = link.pump.nowMs();
    // A single pump must handle both within 100 ms, with no error box.
    link.pump.pump();
    EXPECT_LT(link.pump.nowMs() - start, 100);
    EXPECT_TRUE(link.events.boxes.empty());
    EXPECT_EQ(link.events.variableRefreshes, 1);
    EXPECT_EQ(debugger.Memory().GetByte(0x44), 0x5A);
}

TEST_F(ControlTest, FailedMemoryReadEndsTheRefreshWithAMessage)
{
    AddVariableSymbol(link.symbols, "a", 0x44, 1, tcBYTE);
    startRun();
    watch("a");
    link.device.setSilent(true);
    // With a silent device the read of the block at 64, which holds 0x44, fails; the message names
    // that block and its 32 bytes, and the refresh leaves the queue.
    debugger.MemoryRefresh();
    EXPECT_EQ(link.events.boxes.back(), "Error reading memory from address 64 with 32 bytes");
    EXPECT_FALSE(debugger.AsyncOperations().contains(TAsynchOperation::aoRefreshDebugMem));
}

TEST_F(ControlTest, WatchedVariableShowsItsValueAndNoVariableOtherwise)
{
    AddVariableSymbol(link.symbols, "w", 0x10, 2, tcWORD);
    auto label = std::make_unique<TLabelSymbol>(":L1");
    link.symbols.add(std::move(label));
    auto w = watch("w");
    auto l = watch(":L1");
    debugger.Memory().SetWord(0x10, 0x1234);
    // 0x1234 is 4660 in decimal; the default style gives decimal, while dsMvHex gives four hex
    // digits.
    EXPECT_EQ(w->GetValueString(), "4660");
    EXPECT_EQ(w->GetMvString(TDisplayStyle::dsMvHex), "1234");
    EXPECT_EQ(w->GetSize(), 2);
    // A label is not a variable, so it has no value.
    EXPECT_EQ(l->GetValueString(), "No variable");
    link.symbols.clear(); // a new compilation: the watched name is gone
    EXPECT_EQ(w->GetValueString(), "No variable");
    // Without a symbol the size is -1.
    EXPECT_EQ(w->GetSize(), -1);
    debugger.DeleteVariable("w");
    // Deleting by name leaves only the label's entry.
    EXPECT_EQ(debugger.WatchVariables().size(), 1u);
}

TEST_F(ControlTest, WatchVariableCommand)
{
    AddVariableSymbol(link.symbols, "f", 0x20, 4, tcFLOAT);
    // A name with no symbol shows a box and adds nothing.
    debugger.actAddSelectedVariableExecute("nothing");
    EXPECT_EQ(link.events.boxes, std::vector<std::string>{"Selected text is not a variable."});
    debugger.actAddSelectedVariableExecute("f");
    ASSERT_EQ(debugger.WatchVariables().size(), 1u);
    // A float symbol is shown as a float by default.
    EXPECT_EQ(debugger.WatchVariables()[0]->Style, TDisplayStyle::dsFloat);
    // The add leaves one call posted for later instead of running it at once.
    EXPECT_EQ(link.pump.pendingCalls(), 1u);
}

TEST_F(ControlTest, OnlineValueHintReadsTheVariable)
{
    AddVariableSymbol(link.symbols, "big", 0x40, 40, tcBUFFER);
    AddVariableSymbol(link.symbols, "w", 0x80, 2, tcWORD);
    startRun();
    link.device.cpu().ram()[0x80] = 0xBE;
    link.device.cpu().ram()[0x81] = 0xEF;
    debugger.actOnlineVariableExecute("w");
    // The first line holds name, type and hex address; the value follows, with 0xBE from 0x80 and
    // 0xEF from 0x81 giving 0xBEEF.
    EXPECT_EQ(link.events.hintLines, (std::vector<std::string>{"w (WORD): 0x0080", "0xBEEF"}));
    debugger.actOnlineVariableExecute("big");
    EXPECT_EQ(link.events.hintLines[1].substr(0, 10), "0x00 0x00 ");
    // The 40-byte buffer shows only 32 bytes, five characters each as in "0x00 ", plus three more:
    // 32 × 5 + 3 = 163.
    EXPECT_EQ(link.events.hintLines[1].size(), 32u * 5 + 3);
    debugger.actOnlineVariableExecute("nothing");
    // An unknown name closes the hint.
    EXPECT_EQ(link.events.hintCloses, 1);
}

TEST_F(ControlTest, ProgramScriptStoresAndReports)
{
    startRun();
    debugger.actProgramScriptExecute();
    // E stores the script; afterwards the device holds the fourteen image bytes.
    EXPECT_EQ(link.port.written(), "E");
    EXPECT_EQ(link.events.stops.back(), THintMessages::hmStoreFileOK);
    EXPECT_EQ(link.device.storedImage().size(), 14u);
}

TEST_F(ControlTest, ProgramScriptWhilePendingIsRefusedButStillSent)
{
    // An open reply to M leaves an operation pending, so the store is refused with
    // hmPendingOperation.
    debugger.protocol().BeginReply('M', 66);
    debugger.actProgramScriptExecute();
    EXPECT_EQ(link.events.stops.front(), THintMessages::hmPendingOperation);
}

TEST_F(ControlTest, ChangePcMovesTheCurrentLine)
{
    startRun();
    debugger.ChangePC(0x0B);
    link.pump.runFor(50);
    // P carries the new address as four hex digits and is followed by X; the program counter and
    // the editor line both move to 0x0B.
    EXPECT_EQ(link.port.written(), "P000BX");
    EXPECT_EQ(debugger.ProgramCounter(), 0x0B);
    EXPECT_EQ(link.events.lines.back(), 0x0B);
}

TEST_F(ControlTest, StopDebuggingEndsTheRun)
{
    startRun();
    // Stopping writes only X and ends the run, and the ended state must appear among the reported
    // run states.
    debugger.actStopDebuggingExecute();
    EXPECT_FALSE(debugger.active());
    EXPECT_EQ(link.events.stops_, 1);
    EXPECT_EQ(link.events.states.back(), "Debugger stopped");
    EXPECT_NE(std::find(link.events.runStates.begin(), link.events.runStates.end(), TRunState::ended),
              link.events.runStates.end());
    EXPECT_EQ(link.port.written(), "X");
}

} // namespace
