// The debug protocol: command trace, status characters, stop reports cut at
// every byte position, counted memory and bus replies, memory writes.
#include "debuggerlink.h"

#include "language/symboltable.h"
#include "foundation/conversions.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Gives count bytes as uppercase hex pairs starting at first and wrapping past 0xFF; for example
// (3, 0xFE) gives "FEFF00".
std::string HexPairs(int count, int first)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += Format("%2.2X", (first + i) & 0xFF);
    return text;
}

class ProtocolTest : public testing::Test {
protected:
    void SetUp() override
    {
        link.debugger.AddressToLine = [](std::int64_t address) { return static_cast<std::int32_t>(address * 10); };
    }
    // Each call is one receive event; deliver drops an empty text without an event.
    void receive(std::string_view bytes) { link.port.deliver(bytes); }
    TScriptedLink link;
    TDebugger &debugger = link.debugger;
    TEventRecorder &events = link.events;
};

// Cutting the report (with the CR LF the device sends after it) into two
// receive events at every position, or into single bytes, changes nothing.
TEST_F(ProtocolTest, StopReportAssembledAcrossReceiveEventsAtEveryPosition)
{
    const std::string report = "I0B001A00000000\r\n";
    // cut runs to report.size() inclusive, so an empty first or second part is covered too.
    for (std::size_t cut = 0; cut <= report.size(); ++cut) {
        SCOPED_TRACE(cut);
        TScriptedLink split;
        split.debugger.AddressToLine = [](std::int64_t address) { return static_cast<std::int32_t>(address * 10); };
        split.port.deliver(report.substr(0, cut));
        split.port.deliver(report.substr(cut));
        EXPECT_EQ(split.debugger.ProgramCounter(), 0x1A);
        EXPECT_EQ(split.debugger.ErrorLineNum(), 0);
        EXPECT_EQ(split.events.lines, std::vector<int>{0x1A * 10});
        EXPECT_EQ(split.events.errorCodes, std::vector<std::uint8_t>{0});
        // Exactly one stop line per split shows that the report was not taken twice when it
        // arrived in two parts.
        EXPECT_EQ(std::count(split.events.terminal.begin(), split.events.terminal.end(), "Device stopped at 0x001A"), 1);
        // None of the report's bytes, CR LF included, leak out as terminal text.
        EXPECT_EQ(split.events.terminalChars, "");
        // After the report and its line end, the protocol is outside any message again.
        EXPECT_TRUE(ReadsStatusChars(split));
    }
    for (char c : report)
        receive(std::string(1, c));
    EXPECT_EQ(debugger.ProgramCounter(), 0x1A);
    // Two more terminal lines follow the stop line, so it sits third from last.
    EXPECT_EQ(events.terminal[events.terminal.size() - 3], "Device stopped at 0x001A");
    EXPECT_EQ(events.terminalChars, "");
}

TEST_F(ProtocolTest, StopReportWithErrorCodeSetsErrorAddressAndTogglesTheErrorPanelTwice)
{
    // A nonzero error code toggles the error panel once during the receive event; the second
    // toggle is posted and runs in the next pump.
    receive("I010020120034zz");
    EXPECT_EQ(events.errorCodes, std::vector<std::uint8_t>{0x12});
    EXPECT_EQ(events.errorToggles, 1);
    link.pump.pump();
    EXPECT_EQ(events.errorToggles, 2);
    EXPECT_EQ(debugger.ErrorLineNum(), 0x34 * 10);
}

TEST_F(ProtocolTest, StopCommandReportKeepsProgramCounterAndShowsStopWindow)
{
    receive("I000040000000000");
    // With FFFF where the first report had 0040, the second report keeps the program counter at
    // 0x40 and shows the gwStop window.
    receive("I00FFFF00000000");
    EXPECT_EQ(debugger.ProgramCounter(), 0x40);
    EXPECT_EQ(events.stops, std::vector<THintMessages>{THintMessages::gwStop});
    EXPECT_EQ(events.terminal.back(), "Device stopped at 0x0040");
}

TEST_F(ProtocolTest, ConfigurationModeReportEndsAfterTheBreakNumber)
{
    // The program counter stays 0 and no line is shown, although 001A follows the CC.
    receive("ICC001A00000000");
    EXPECT_EQ(debugger.ProgramCounter(), 0);
    EXPECT_EQ(events.stops, std::vector<THintMessages>{THintMessages::hmDeviceInCfgMode});
    EXPECT_EQ(events.states, std::vector<std::string>{"Device started in config mode! "});
    EXPECT_TRUE(events.lines.empty());
}

TEST_F(ProtocolTest, NonHexFieldEndsInterpretationSilentlyButStillEndsTheReport)
{
    // Non-hex fields show nothing, yet the report is still consumed, so the "O" that follows is
    // read as a status character.
    receive("I01XY1A00000000");
    EXPECT_TRUE(events.lines.empty());
    receive("O");
    EXPECT_EQ(debugger.protocol().OperationState(), TOperationState::oOK);
}

struct StatusCase {
    char status;
    TOperationState state;
};
const StatusCase StatusCases[] = {
    {'E', TOperationState::oError},      {'L', TOperationState::oLengthError}, {'O', TOperationState::oOK},
    {'R', TOperationState::oOverrun},    {'S', TOperationState::oStoreError},  {'T', TOperationState::oTimeout},
    {'V', TOperationState::oVerifyError},
};
class StatusCharTest : public testing::TestWithParam<StatusCase> {};
TEST_P(StatusCharTest, SetsStateOutsideAMessage)
{
    TScriptedLink link;
    // A single status letter outside a message sets the state and does not reach the terminal.
    link.port.deliver(std::string(1, GetParam().status));
    EXPECT_EQ(link.debugger.protocol().OperationState(), GetParam().state);
    EXPECT_EQ(link.debugger.protocol().StatusChar(), GetParam().status);
    EXPECT_EQ(link.events.terminalChars, "");
}
INSTANTIATE_TEST_SUITE_P(Chars, StatusCharTest, testing::ValuesIn(StatusCases));

TEST_F(ProtocolTest, FreeTextAndLineEndsOutsideAMessage)
{
    // Terminal characters lose CR and LF, while ReceivedText keeps every byte received.
    receive("hi\r\n.");
    EXPECT_EQ(events.terminalChars, "hi.");
    EXPECT_EQ(debugger.protocol().ReceivedText(), "hi\r\n.");
}

TEST_F(ProtocolTest, SendTraceAndWireBytes)
{
    // Each send call makes one traced entry prefixed "-->", in the trace and on the terminal
    // alike.
    debugger.protocol().SendText("M004020");
    debugger.protocol().SendChar('O');
    EXPECT_EQ(link.port.written, "M004020O");
    EXPECT_EQ(events.trace, (std::vector<std::string>{"-->M004020", "-->O"}));
    EXPECT_EQ(events.terminal, (std::vector<std::string>{"-->M004020", "-->O"}));
}

TEST_F(ProtocolTest, FailedWriteReportsBrokenConnectionAndGoesOn)
{
    // A failed write and a closed port each raise the broken-connection box; neither throws, and
    // nothing reaches the wire.
    link.port.failWrites = true;
    debugger.protocol().SendText("X");
    link.port.opened = false;
    link.port.failWrites = false;
    debugger.protocol().SendChar('O');
    const std::string text = "Connection broken!\n\rPlease check the connection and restart the Veltrix.";
    EXPECT_EQ(events.boxes, (std::vector<std::string>{text, text}));
    EXPECT_EQ(link.port.written, "");
}

TEST_F(ProtocolTest, ReadMemoryFillsTheMirror)
{
    // The reply is a hex count (0x20 = 32) followed by 32 data pairs, answered 20 virtual ms after
    // the request.
    link.answerAfter(20, "20" + HexPairs(32, 0x80));
    EXPECT_TRUE(debugger.protocol().ReadMemory(0x40, 32));
    // The request is M, a 4-hex-digit address and a 2-hex-digit count: 0x40 and 32 give "M004020".
    EXPECT_EQ(link.port.written, "M004020");
    EXPECT_EQ(debugger.Memory().GetByte(0x40), 0x80);
    EXPECT_EQ(debugger.Memory().GetByte(0x5F), 0x9F);
    EXPECT_EQ(debugger.protocol().OperationState(), TOperationState::oOK);
    // Terminal texts give the address in decimal, 64 for 0x40.
    EXPECT_EQ(events.terminal.front(), "Read memory 32 bytes from 64");
    EXPECT_EQ(events.terminal.back(), "32 bytes debugger memory read from 64");
}

// Inside a counted reply the letters of status characters are data.
TEST_F(ProtocolTest, StatusLettersInsideACountedReplyAreData)
{
    debugger.protocol().BeginReply('M', 4);
    // The reply expects four characters; after two of them it is still pending, and the R has not
    // set oOverrun.
    receive("0R");
    EXPECT_EQ(debugger.protocol().OperationState(), TOperationState::oPending);
    receive("E1");
    // The fourth character completes the reply with oOK, so the E was taken as data, not as
    // oError.
    EXPECT_EQ(debugger.protocol().OperationState(), TOperationState::oOK);
}

TEST_F(ProtocolTest, ReadMemoryTimesOutAfterFiveSeconds)
{
    const std::int64_t start = link.pump.now;
    // With no answer, ReadMemory waits on the virtual clock for 5000 ms and may run up to 2 ms
    // over.
    EXPECT_FALSE(debugger.protocol().ReadMemory(0, 4));
    EXPECT_EQ(debugger.protocol().OperationState(), TOperationState::oTimeout);
    EXPECT_GE(link.pump.now - start, 5000);
    EXPECT_LE(link.pump.now - start, 5002);
}

struct BadMemoryReplyCase {
    const char *name;
    std::string reply; // for a read of 2 bytes: 6 characters
};
const BadMemoryReplyCase BadMemoryReplies[] = {
    {"non-hex data", "02AAzz"},
    {"non-hex count", "x2AABB"},
    {"count beyond the reply", "FFAABB"},
};
class BadMemoryReplyTest : public testing::TestWithParam<BadMemoryReplyCase> {};
TEST_P(BadMemoryReplyTest, ReportsConvertingErrorAndStillEndsTheExchange)
{
    TScriptedLink link;
    link.answerAfter(5, GetParam().reply);
    // ReadMemory returns true because the exchange ended even though its data were bad;
    // AsyncOperations being empty shows nothing was left waiting.
    EXPECT_TRUE(link.debugger.protocol().ReadMemory(0x100, 2));
    EXPECT_EQ(link.events.terminal.back(), "Converting error in debug memory data");
    EXPECT_TRUE(link.debugger.AsyncOperations().empty());
}
INSTANTIATE_TEST_SUITE_P(Replies, BadMemoryReplyTest, testing::ValuesIn(BadMemoryReplies));

TEST_F(ProtocolTest, MemoryReplyBeyondTheMirrorIsDroppedAndReported)
{
    // Of four bytes at 0x7FFE, two fit the mirror; from 0x8000 on the data are dropped, with one
    // report at 32768.
    link.answerAfter(5, "04" + HexPairs(4, 1));
    EXPECT_TRUE(debugger.protocol().ReadMemory(0x7FFE, 4));
    EXPECT_EQ(debugger.Memory().GetByte(0x7FFE), 1);
    EXPECT_EQ(debugger.Memory().GetByte(0x7FFF), 2);
    EXPECT_EQ(events.terminal[events.terminal.size() - 3], "Debug memory address 32768 is outside the memory");
}

TEST_F(ProtocolTest, SecondExchangeWhilePendingIsRefused)
{
    debugger.protocol().BeginReply('M', 4);
    // The second exchange is refused with a hint while the first keeps waiting for its four
    // characters.
    debugger.protocol().BeginReply('B', 10);
    EXPECT_EQ(events.stops, std::vector<THintMessages>{THintMessages::hmPendingOperation});
    // The first exchange still reads its four characters.
    receive("01AB");
    EXPECT_EQ(debugger.protocol().OperationState(), TOperationState::oOK);
    EXPECT_EQ(debugger.Memory().GetByte(0), 0xAB);
    EXPECT_EQ(events.terminalChars, "");
}

TEST_F(ProtocolTest, ReceiveEventOfMoreThan256BytesIsDispatchedInFull)
{
    // Six hundred bytes of free text, then a 14-character report completed by the extra "0". The
    // trace shows at most 256 bytes per entry, three characters each, so 615 bytes make 256, 256
    // and 103: three entries.
    std::string bytes(600, 'a');
    bytes += "I0100200000000";
    bytes += "0";
    receive(bytes);
    EXPECT_EQ(events.trace.size(), 3u);
    EXPECT_EQ(events.trace[0].size(), 256u * 3);
    EXPECT_EQ(events.terminalChars, std::string(600, 'a'));
    EXPECT_EQ(debugger.ProgramCounter(), 0x20);
}

TEST_F(ProtocolTest, BusDataReadTakesLengthThenBytes)
{
    // The first request reads one byte, the length, at 0xFFF0; the second asks for length + 1
    // bytes, so a length of 3 gives "MFFF004".
    link.port.onWrite = [this](const std::string &text) {
        if (text == "MFFF001")
            link.answerAfter(5, "0341");
        else if (text == "MFFF004")
            link.answerAfter(5, "03410DFF00");
    };
    debugger.ReadBusData();
    EXPECT_EQ(link.port.written, "MFFF001MFFF004");
    EXPECT_EQ(debugger.protocol().GetBusInLength(), 3);
    EXPECT_EQ(debugger.protocol().GetBusInDataString(TDisplayStyle::dsDez), "65 13 255 ");
    EXPECT_EQ(debugger.protocol().GetBusInDataString(TDisplayStyle::dsHex), "0x41 0x0D 0xFF ");
    EXPECT_EQ(debugger.protocol().GetBusInDataString(TDisplayStyle::dsAscii), "A<0D><FF>");
    // dsMvHex is not supported for bus data and yields this placeholder text.
    EXPECT_EQ(debugger.protocol().GetBusInDataString(TDisplayStyle::dsMvHex), " - undefined style - ");
    EXPECT_EQ(events.busRefreshes, 1);
    EXPECT_TRUE(events.stops.empty());
    // Of a length beyond the 100 bytes read, the bytes not read show as -1.
    link.port.written.clear();
    // A length of 0xC8 (200) is capped at 100, so the second request asks for 101 (0x65) bytes.
    // Its 200 '1' characters are 100 bytes of 17.
    link.port.onWrite = [this](const std::string &text) {
        if (text == "MFFF001")
            link.answerAfter(5, "C800");
        else if (text == "MFFF065")
            link.answerAfter(5, "C8" + std::string(200, '1') + "00");
    };
    debugger.ReadBusData();
    EXPECT_EQ(link.port.written, "MFFF001MFFF065");
    std::string shown;
    for (int i = 0; i < 200; ++i)
        shown += i < 100 ? "17 " : "-1 ";
    EXPECT_EQ(debugger.protocol().GetBusInDataString(TDisplayStyle::dsDez), shown);
}

TEST_F(ProtocolTest, BusDataLengthIsLimitedAndSecondTimeoutIsShown)
{
    // Only the length request is answered, so the data request times out and the
    // hmErrorUpdateBusdata hint is shown.
    link.port.onWrite = [this](const std::string &text) {
        if (text == "MFFF001")
            link.answerAfter(5, "C800");
    };
    debugger.ReadBusData();
    EXPECT_EQ(link.port.written, "MFFF001MFFF065");
    EXPECT_EQ(events.stops, std::vector<THintMessages>{THintMessages::hmErrorUpdateBusdata});
}

TEST_F(ProtocolTest, LargeVariableIsWrittenIn128ByteBlocks)
{
    TVariableSymbol symbol("buf");
    symbol.Value = 0x100;
    symbol.Size = 300;
    debugger.Memory().SetByte(0x100, 0xAB);
    // 300 bytes at 0x100 go out as blocks of 128, 128 and 44, each "W", a 4-hex-digit address and
    // a 2-hex-digit count (0x0100/80, 0x0180/80, 0x0200/2C), followed by the mirror's bytes: AB,
    // then zeros.
    debugger.WriteSingleVariable(symbol);
    const std::string zeros127(127 * 2, '0');
    const std::string expected = "W010080AB" + zeros127 + "W018080" + std::string(256, '0') + "W02002C" +
                                 std::string(88, '0');
    EXPECT_EQ(link.port.written, expected);
    EXPECT_EQ(events.trace[0], "WriteSingleVariabel -- buf");
    EXPECT_EQ(events.trace[1], "WriteSingleVariabel -- 300");
    EXPECT_EQ(events.trace[4], "-->AB");
    // Only one call is left posted, the memory refresh after the last block.
    EXPECT_EQ(link.pump.posted.size(), 1u); // one memory refresh, for the last block only
}

// The answer is follow-up work: the receive event returns at once, and start
// bytes that come before the answer went out are answered by it.
TEST_F(ProtocolTest, StartByteIsAnsweredWithOAfter200Milliseconds)
{
    std::int64_t answeredAt = -1;
    // The time of the last write is kept; only the single "O" is written.
    link.port.onWrite = [&](const std::string &) { answeredAt = link.pump.now; };
    receive(std::string(1, '\0'));
    // The zero start byte is answered later: nothing is written during the receive event itself.
    EXPECT_EQ(link.port.written, "");
    // A second start byte at 100 ms, before the answer went out, adds no second "O".
    link.answerAfter(100, std::string(1, '\0'));
    link.pump.runFor(400);
    EXPECT_EQ(link.port.written, "O");
    // The answer goes out 200 to 202 virtual ms after the first start byte.
    EXPECT_GE(answeredAt, 200);
    EXPECT_LE(answeredAt, 202);
    EXPECT_EQ(events.states, std::vector<std::string>{"Device started in debug mode ..."});
}

// Stop reports and counted replies are hexadecimal text: a zero byte in one is
// the start byte of a device that restarted while it sent. The message and the
// exchange waiting for it end at once, and the start byte is answered.
struct StartByteCase {
    const char *name;
    char kind; // the message under way: 'I' a stop report, 'M' or 'B' a counted reply
    std::string before;
};
const StartByteCase StartByteCases[] = {
    {"stop report", 'I', "I0B00"},
    {"memory reply", 'M', "20AB"},
    {"bus reply", 'B', "0"},
};
class StartByteInAMessageTest : public testing::TestWithParam<StartByteCase> {};
TEST_P(StartByteInAMessageTest, EndsTheMessageAndIsAnswered)
{
    TScriptedLink link;
    const StartByteCase &c = GetParam();
    // Counted replies are opened with BeginReply first; a stop report opens with its 'I'.
    if (c.kind != 'I')
        link.debugger.protocol().BeginReply(c.kind, 66);
    link.port.deliver(c.before);
    // The partial message is held as message bytes, not shown as terminal text.
    ASSERT_EQ(link.events.terminalChars, "");
    const std::int64_t start = link.pump.now;
    link.port.deliver(std::string(1, '\0'));
    EXPECT_TRUE(link.debugger.restartPending());
    if (c.kind != 'I') {
        // The waiting exchange ends as oRestart at once, without the virtual clock moving.
        EXPECT_EQ(link.debugger.protocol().WaitReply(5000), TOperationState::oRestart);
        EXPECT_EQ(link.pump.now, start);
    }
    // 300 ms covers the 200 ms delay of the answer.
    link.pump.runFor(300);
    EXPECT_EQ(link.port.written, "O");
    EXPECT_FALSE(link.debugger.restartPending());
    EXPECT_EQ(link.events.states, std::vector<std::string>{"Device started in debug mode ..."});
    // The cut-off message shows no line and no message box.
    EXPECT_TRUE(link.events.lines.empty());
    EXPECT_TRUE(link.events.boxes.empty());
    // The stop report that follows the answer is read as one.
    link.port.deliver("I00000900000000");
    EXPECT_EQ(link.debugger.ProgramCounter(), 9);
}
INSTANTIATE_TEST_SUITE_P(Messages, StartByteInAMessageTest, testing::ValuesIn(StartByteCases),
                         [](const auto &info) {
                             std::string name = info.param.name;
                             // Test parameter names may hold only letters, digits and underscores,
                             // so spaces are replaced.
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

} // namespace
