// Devices that misbehave without end: one that keeps restarting (the start
// byte and a stop report, over and over), one that streams zeros and one
// that streams random bytes. Whatever they send, a download and a debugging
// run end within their time-outs, and waits never nest deeper than a waiting
// caller with one follow-up waiting inside it.
#include "debuggerlink.h"

#include "compiler/eerom.h"
#include "language/symboltable.h"
#include "language/typecodes.h"
#include "debugger/dbgvariable.h"
#include "language/devicemanager.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// The caller's wait and a follow-up's wait inside it (a start byte answered
// while a download waits) are two pumps deep; one more is slack.
constexpr int MaxPumpDepth = 3;
// A fault that nests without end silences the device at this depth, so that
// the test fails instead of overflowing the stack.
constexpr int SilenceDepth = 40;
// The device falls silent after this long in any case.
constexpr std::int64_t StreamLimitMs = 300000;
// Bytes per millisecond: a fast line (or a pseudo-terminal delivering bursts).
constexpr int BytesPerMs = 16;

enum class TStream { restarting, zeros, random };

// A device on the scripted port that sends its stream every virtual
// millisecond until it is silenced.
class TStreamingDevice {
public:
    TStreamingDevice(TScriptedLink &link, TStream kind) : FLink(link), FKind(kind)
    {
        link.pump.onTick = [this] { tick(); };
    }
    void silence() { FSilent = true; }

private:
    void tick()
    {
        if (FSilent || FLink.pump.now >= StreamLimitMs || FLink.pump.depth > SilenceDepth)
            return;
        std::string bytes;
        for (int i = 0; i < BytesPerMs; ++i)
            bytes += next();
        FLink.port.deliver(bytes);
    }
    char next()
    {
        switch (FKind) {
        case TStream::restarting: {
            // The start byte, then a stop report at address 0.
            static constexpr std::string_view Restart("\0I00000000000000", 16);
            return Restart[FPosition++ % Restart.size()];
        }
        case TStream::zeros: return '\0';
        case TStream::random: return static_cast<char>(FRandom() & 0xFF);
        }
        return '\0';
    }

    TScriptedLink &FLink;
    TStream FKind;
    bool FSilent = false;
    std::size_t FPosition = 0;
    std::mt19937 FRandom{17};
};

struct StreamCase {
    const char *name;
    TStream stream;
};
const StreamCase StreamCases[] = {
    {"keeps restarting", TStream::restarting},
    {"streams zeros", TStream::zeros},
    {"streams random bytes", TStream::random},
};

class MisbehavingDeviceTest : public testing::TestWithParam<StreamCase> {
protected:
    void SetUp() override
    {
        for (int i = 0; i < ImageSize; ++i)
            image.SetByteIDX(i, static_cast<std::uint8_t>(i));
        image.SetUseSize(ImageSize);
        link.debugger.setImage(&image);
        link.debugger.AddressToLine = [](std::int64_t address) { return static_cast<std::int32_t>(address); };
    }
    void TearDown() override
    {
        RecordProperty("maxPumpDepth", link.pump.maxDepth);
        RecordProperty("maxStackBytes", std::to_string(link.pump.maxStackBytes));
        RecordProperty("longestMs", std::to_string(link.pump.longestMs));
    }
    // The main loop until the clock reaches ms (a piece of work may take it beyond).
    void runUntil(std::int64_t ms)
    {
        while (link.pump.now < ms)
            link.pump.pump();
    }
    // Pumps until nothing is queued any more; false when that takes longer than limitMs.
    bool drain(std::int64_t limitMs)
    {
        const std::int64_t end = link.pump.now + limitMs;
        while (!link.pump.posted.empty() && link.pump.now < end)
            link.pump.pump();
        return link.pump.posted.empty();
    }

    static constexpr int ImageSize = 200;
    TScriptedLink link;
    TStreamingDevice device{link, GetParam().stream};
    TEEROM image;
};

// The longest a download may take: the 150 ms for the handshake mark, a
// pause of up to 2 s per acknowledged block and at the end, the final wait of
// 20 ms per byte plus 15120 ms, and one answer to a start byte running over.
constexpr std::int64_t DownloadLimitMs(int size)
{
    return 150 + (size / 128 + 1) * 2000 + (size + 756) * 20 + 250;
}

TEST_P(MisbehavingDeviceTest, DownloadEndsWithinItsTimeOuts)
{
    const bool ok = link.debugger.transfer().SafeBinaryDownload(true);
    const std::int64_t took = link.pump.now;
    RecordProperty("downloadMs", std::to_string(took));
    EXPECT_LE(took, DownloadLimitMs(ImageSize));
    if (GetParam().stream != TStream::random) { // random bytes may hold an "O"
        EXPECT_FALSE(ok);
    }
    EXPECT_TRUE(SendsTraced(link));
    EXPECT_LE(link.pump.maxDepth, MaxPumpDepth);
    device.silence();
    EXPECT_TRUE(drain(1000));
}

// A run with a watched variable: a single step, a reset and the end of the
// run while the device misbehaves; once it falls silent, the queued work
// (a download at most, memory and bus reads) ends within its time-outs.
TEST_P(MisbehavingDeviceTest, DebuggingRunEndsWithinItsTimeOuts)
{
    auto symbol = std::make_unique<TVariableSymbol>("v");
    symbol->Value = 0x40;
    symbol->Size = 2;
    symbol->iTypeHashCode = tcWORD;
    link.symbols.add(std::move(symbol));
    auto watched = std::make_shared<TDbgVariable>(link.debugger.Memory(), link.debugger.SymbolTable());
    watched->VarName = "v";
    link.debugger.AddVariable(watched);

    link.debugger.Execute();
    link.debugger.actSingleStepExecute();
    runUntil(10000);
    const std::int64_t resetStart = link.pump.now;
    link.debugger.actResetExecute();
    EXPECT_LE(link.pump.now - resetStart, 50000 + 250);
    runUntil(link.pump.now + 10000);
    link.debugger.actStopDebuggingExecute();
    EXPECT_FALSE(link.debugger.active());
    runUntil(link.pump.now + 10000);
    device.silence();
    const std::int64_t silentAt = link.pump.now;
    EXPECT_TRUE(drain(DownloadLimitMs(ImageSize) + 3 * 5000));
    RecordProperty("drainMs", std::to_string(link.pump.now - silentAt));
    RecordProperty("runMs", std::to_string(link.pump.now));
    // The longest piece of work the main loop ran: a download after a restart.
    EXPECT_LE(link.pump.longestMs, DownloadLimitMs(ImageSize));
    EXPECT_LE(link.pump.maxDepth, MaxPumpDepth);
}

INSTANTIATE_TEST_SUITE_P(Devices, MisbehavingDeviceTest, testing::ValuesIn(StreamCases));

} // namespace
