/*
 * Exercises the simulated gateway through its serial protocol: a test feeds bytes with receive,
 * moves the virtual clock with advance and collects what the device sent with takeOutput. Commands
 * are letters with hex fields: M reads, W writes, B sets breakpoints, G runs, S steps, P sets the
 * PC, X suspends, U uploads the information block, E stores and R resets. D starts a binary
 * download that is acknowledged with dots and ends with a one-letter status. Stop reports are 15
 * characters starting with I. Setters on the device inject faults such as bad checksums, forced
 * statuses, silence or restarts.
 */
#include "sim/simdevice.h"
#include "simtestimage.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

// Builds raw bytes from ints, so NUL bytes and download sizes can be written where a string
// literal would end at the first NUL.
std::string Bytes(std::initializer_list<int> values)
{
    std::string s;
    for (int v : values)
        s += static_cast<char>(v);
    return s;
}

class SimDeviceTest : public testing::Test {
protected:
    // Uses the default configuration; tests needing other limits build their own TSimDevice.
    explicit SimDeviceTest(TSimConfig config = {}) : device(config) {}

    // Sends text at the current time and returns the immediate answer.
    std::string exchange(std::string_view text)
    {
        // Answers are produced inside receive, so takeOutput right after it holds the whole reply.
        device.receive(text);
        return device.takeOutput();
    }
    // Lets ms pass and returns what the device sent meanwhile.
    std::string wait(std::int64_t ms)
    {
        // advance takes an absolute time, so the wait is added to nowMs.
        device.advance(device.nowMs() + ms);
        return device.takeOutput();
    }
    void download(const std::vector<std::uint8_t> &image)
    {
        // An image of up to 96 bytes gets one dot after the size and one after the last byte, then
        // the status O.
        ASSERT_EQ(exchange(DownloadBytes(image)), "..O");
    }

    TSimDevice device;
};

// A counting loop: x := 0; loop: x := x + 1; if x < 5 goto loop; stop.
struct TLoop {
    static constexpr std::uint16_t X = 0x0004;
    std::vector<std::uint8_t> image;
    std::uint16_t start, loop, test, stop;
    // Layout from 9: MoveB at 9 (5 bytes), AddC at 0x0E (11), JumpLtC at 0x19 (11) and Stop at
    // 0x24. Later tests rely on 0x0E and 0x19.
    TLoop()
    {
        TTestImage b;
        start = b.add({0x10, Hi(X), Lo(X), 0});
        // Type 0 add of the four-byte constant 1 to X, stored back in X.
        loop = b.add({0x30, 0, Hi(X), Lo(X), Hi(X), Lo(X), 0, 0, 0, 1});
        // 0x4A is the constant form of '<', so the jump goes back to loop while X < 5.
        test = b.add({0x4A, 0, Hi(X), Lo(X), 0, 0, 0, 5, Hi(loop), Lo(loop)});
        stop = b.add({0x03});
        image = b.finish();
    }
};

} // namespace

TEST_F(SimDeviceTest, UploadSendsTheInformationBlockWithItsSum)
{
    const std::string reply = exchange("U");
    // The reply is 2 length bytes, the block and a 16-bit sum. The length 0x0068 is 104, so 108
    // bytes in all.
    ASSERT_EQ(reply.size(), 2u + DeviceInfoBlockSize + 2u);
    EXPECT_EQ(reply.substr(0, 2), Bytes({0x00, 0x68}));
    const std::string block = reply.substr(2, DeviceInfoBlockSize);
    const int sum = std::accumulate(block.begin(), block.end(), 0,
                                    [](int s, char c) { return s + static_cast<std::uint8_t>(c); });
    // The sum of the block's bytes taken unsigned, sent high byte first.
    EXPECT_EQ(reply.substr(2 + DeviceInfoBlockSize), Bytes({Hi(sum), Lo(sum)}));
    EXPECT_EQ(block[1], 1); // identification

    device.setUploadChecksumFault(true);
    const std::string bad = exchange("U");
    EXPECT_EQ(bad.substr(2 + DeviceInfoBlockSize), Bytes({Hi(sum + 1), Lo(sum + 1)}));
}

TEST(SimDevice, InformationBlockCarriesTheConfiguredIdAndLimits)
{
    TSimDevice device({.id = 7, .maxCode = 0x1234, .maxData = 0x0800, .handshake = true});
    device.receive(std::string_view("U"));
    const std::string reply = device.takeOutput();
    // reply[3] is block byte 1, the identification. At block offset 26 the two limits follow as
    // big-endian words, 0x1234 and 0x0800.
    EXPECT_EQ(reply[2 + 1], 7);
    EXPECT_EQ(reply.substr(2 + 26, 4), Bytes({0x12, 0x34, 0x08, 0x00}));
}

TEST_F(SimDeviceTest, WrittenMemoryReadsBack)
{
    // W takes address 0010, count 03 and the bytes; lower-case hex is accepted, and a write has no
    // answer.
    EXPECT_EQ(exchange("W00100301ABff"), "");
    // M answers with the count, then the bytes in upper-case hex.
    EXPECT_EQ(exchange("M001003"), "0301ABFF");
    // Reading 0x0F and 0x10 shows 0x0F untouched and 0x10 holding the first written byte.
    EXPECT_EQ(exchange("M000F02"), "020001");
    EXPECT_EQ(exchange("M001000"), "00");
    // Beyond user RAM: the count of bytes asked for, reading 0.
    EXPECT_EQ(exchange("W7FFF020102"), "");
    // 0x7FFF holds 01, the first of the two written bytes; the rest reads 00.
    EXPECT_EQ(exchange("M7FFE04"), "0400010000");
}

TEST_F(SimDeviceTest, BusInputAnswersWithItsLengthFirst)
{
    // At 0xFFF0 the first answer byte is the bus input's length, 08, not the count. The default
    // input is 01 to 08, and a read of 9 pads with 00.
    EXPECT_EQ(exchange("MFFF001"), "0801");
    EXPECT_EQ(exchange("MFFF009"), "08010203040506070800");
    device.setBusInput({});
    // An empty bus input answers length 00 and a 00 byte.
    EXPECT_EQ(exchange("MFFF001"), "0000");
}

TEST_F(SimDeviceTest, CommandsMaySpanReceiveEventsAndJunkIsIgnored)
{
    // CR LF is skipped, and M001001 (address 0010, count 01) is answered only when its last digit
    // arrives.
    EXPECT_EQ(exchange("\r\nM00"), "");
    EXPECT_EQ(exchange("1"), "");
    EXPECT_EQ(exchange("001"), "0100");
    // A bad digit drops the command; the byte may start the next one.
    EXPECT_EQ(exchange("M00ZM000001"), "0100");
    // X is not a hex digit, so it drops M0 and is itself taken as a suspend, which answers a stop
    // report.
    EXPECT_EQ(exchange("M0X"), "I00000000000000");
    // A half command is forgotten after a second of silence.
    EXPECT_EQ(exchange("M00"), "");
    EXPECT_EQ(wait(1000), "");
    // After the second of silence, 0001 no longer completes M00 and is ignored.
    EXPECT_EQ(exchange("0001"), "");
    EXPECT_EQ(exchange("M000001"), "0100");
}

// The device acknowledges the size and then every block of the host's handshake
// (after 96 bytes, then every 128) and the last byte.
struct HandshakeCase {
    std::size_t size;
    std::vector<std::size_t> acks; // bytes received when a "." came; 0 = after the size
};
// For 300 bytes the dots come after the size, after byte 96, after 96 + 128 = 224 and after byte
// 300. For 97 bytes they come after 96 and after the last byte.
const HandshakeCase HandshakeCases[] = {
    {10, {0, 10}}, {96, {0, 96}}, {97, {0, 96, 97}}, {224, {0, 96, 224}}, {300, {0, 96, 224, 300}},
};
class SimHandshakeTest : public testing::TestWithParam<HandshakeCase> {};
TEST_P(SimHandshakeTest, AcknowledgesEachBlock)
{
    TSimDevice device;
    std::vector<std::uint8_t> image(GetParam().size, 0x01);
    const std::string wire = DownloadBytes(image);
    std::vector<std::size_t> acks;
    std::string status;
    for (std::size_t i = 0; i < wire.size(); ++i) {
        device.receive(std::string_view(&wire[i], 1));
        for (char c : device.takeOutput()) {
            // The wire starts with D and two size bytes, so wire index i is data byte i - 2, and
            // the dot after the size records 0.
            if (c == '.')
                acks.push_back(i - 2);
            else
                status += c;
        }
    }
    EXPECT_EQ(acks, GetParam().acks);
    // Once the dots are taken out, only the final status remains.
    EXPECT_EQ(status, "O");
    EXPECT_EQ(device.cpu().image(), image);
}
INSTANTIATE_TEST_SUITE_P(Sizes, SimHandshakeTest, testing::ValuesIn(HandshakeCases));

TEST(SimDevice, WithoutHandshakeOnlyTheStatusComes)
{
    // Without handshake no dot comes, not even after the size.
    TSimDevice device({.handshake = false});
    const std::vector<std::uint8_t> image(300, 0x01);
    device.receive(DownloadBytes(image));
    EXPECT_EQ(device.takeOutput(), "O");
    EXPECT_EQ(device.cpu().image(), image);
}

TEST_F(SimDeviceTest, WrongChecksumIsRefused)
{
    const TLoop loop;
    // The second argument produces a download whose checksum does not match; both dots still come
    // before E.
    EXPECT_EQ(exchange(DownloadBytes(loop.image, 1)), "..E");
    EXPECT_FALSE(device.cpu().hasImage());
    EXPECT_EQ(exchange("M000001"), "0100"); // back in command mode
}

TEST_F(SimDeviceTest, DownloadFaultsLastForEveryDownload)
{
    const TLoop loop;
    // The fault stays set, so both downloads fail.
    device.setDownloadChecksumFault(true);
    EXPECT_EQ(exchange(DownloadBytes(loop.image)), "..E");
    EXPECT_EQ(exchange(DownloadBytes(loop.image)), "..E");
    EXPECT_FALSE(device.cpu().hasImage());
    device.setDownloadChecksumFault(false);
    // A forced status replaces O, and the image is not kept.
    device.setDownloadStatus('V');
    EXPECT_EQ(exchange(DownloadBytes(loop.image)), "..V");
    EXPECT_FALSE(device.cpu().hasImage());
}

TEST(SimDevice, TooLongImageIsRefusedAtItsSize)
{
    TSimDevice device({.maxCode = 100});
    // Size 0x0065 is 101 bytes, one more than maxCode, so L comes at once and no dot is sent.
    device.receive(std::string_view("D\x00\x65", 3));
    EXPECT_EQ(device.takeOutput(), "L");
    // The host stops at once and sends only its checksum; then commands work again.
    device.receive(std::string_view("\x00\x00", 2));
    device.receive(std::string_view("M000001"));
    EXPECT_EQ(device.takeOutput(), "0100");
    // A size of 0 is refused the same way.
    device.receive(std::string_view("D\x00\x00", 3));
    EXPECT_EQ(device.takeOutput(), "L");
}

TEST(SimDevice, ImageNeedingMoreRamThanTheDeviceHasIsRefused)
{
    TSimDevice device({.maxData = 0x100});
    // The image asks for 0x101 bytes of RAM, more than maxData 0x100, and is refused only after
    // the whole transfer and both dots.
    TTestImage image(0x101);
    device.receive(DownloadBytes(image.finish()));
    EXPECT_EQ(device.takeOutput(), "..L");
    EXPECT_FALSE(device.cpu().hasImage());
}

TEST_F(SimDeviceTest, StatusInjectedDuringTheTransferEndsIt)
{
    const std::vector<std::uint8_t> image(300, 0x01);
    // R is reported once 100 bytes have come: the dots at 0 and 96 come before it, those at 224
    // and 300 after it.
    device.injectDownloadStatus('R', 100);
    // The blocks are still acknowledged so the host is not kept waiting.
    EXPECT_EQ(exchange(DownloadBytes(image)), "..R..");
    EXPECT_FALSE(device.cpu().hasImage());
    EXPECT_EQ(exchange("M000001"), "0100");

    // Without a byte count the injected V takes the final status's place, after all four dots.
    device.injectDownloadStatus('V');
    EXPECT_EQ(exchange(DownloadBytes(image)), "....V");
    EXPECT_EQ(exchange(DownloadBytes(image)), "....O"); // injections are one-shot
}

TEST_F(SimDeviceTest, StalledDownloadEndsWithTimeout)
{
    // The size 20 is acknowledged, then only 2 of the 20 bytes come.
    EXPECT_EQ(exchange(Bytes({'D', 0, 20, 1, 2})), ".");
    EXPECT_EQ(wait(4999), "");
    // The timeout fires at exactly 5000 ms without input.
    EXPECT_EQ(wait(1), "T");
    EXPECT_EQ(exchange("M000001"), "0100");
}

TEST_F(SimDeviceTest, RunStopsAtTheStopCommand)
{
    const TLoop loop;
    download(loop.image);
    // G answers nothing; the stop report comes as time passes.
    EXPECT_EQ(exchange("G0000"), "");
    EXPECT_EQ(wait(1), "I00FFFF00000000");
    // The loop ran five times.
    EXPECT_EQ(device.cpu().ram()[TLoop::X], 5);
    EXPECT_FALSE(device.running());
    // Running again stops at once at the same stop command.
    EXPECT_EQ(exchange("G0000"), "");
    EXPECT_EQ(wait(1), "I00FFFF00000000");
}

TEST_F(SimDeviceTest, BreakpointStopsBeforeItsCommandAndResumeGoesOn)
{
    const TLoop loop;
    download(loop.image);
    EXPECT_EQ(exchange("B03000E"), ""); // 0x0E = loop
    ASSERT_EQ(loop.loop, 0x0E);
    exchange("G0000");
    // The breakpoint stops before the command at 0x0E runs, so X is still 0.
    EXPECT_EQ(wait(1), "I03000E00000000");
    EXPECT_EQ(device.cpu().ram()[TLoop::X], 0);
    exchange("G0000");
    // Resuming runs the breakpoint's command first, then stops the next time round with X at 1.
    EXPECT_EQ(wait(1), "I03000E00000000");
    EXPECT_EQ(device.cpu().ram()[TLoop::X], 1);
    exchange("B030000"); // deleted
    exchange("G0000");
    EXPECT_EQ(wait(1), "I00FFFF00000000");
}

TEST_F(SimDeviceTest, SingleStepsReportTheNextCommand)
{
    const TLoop loop;
    download(loop.image);
    // Each S01 runs one command and reports the next PC: after the MoveB at 9, that is 0x0E.
    EXPECT_EQ(exchange("S01"), "I00000E00000000");
    EXPECT_EQ(exchange("S01"), "I00001900000000");
    EXPECT_EQ(device.cpu().ram()[TLoop::X], 1);
    EXPECT_EQ(exchange("S01"), "I00000E00000000"); // jump taken
    // The step count covers the remaining rounds, which end on the stop command, reported as FFFF.
    EXPECT_EQ(exchange("S10"), "I00FFFF00000000"); // runs into the stop command
    // P sets the PC and X reports it; 0x0000 maps to the start, 9, as an address inside the header
    // does.
    EXPECT_EQ(exchange("P0019X"), "I00001900000000");
    EXPECT_EQ(exchange("P0000X"), "I00000900000000"); // the start
}

TEST_F(SimDeviceTest, SuspendStopsAnEndlessLoop)
{
    TTestImage b;
    // Adds the constant 1 to the word at 0 and jumps back: a loop with no end.
    const auto here = b.add({0x30, 1, 0, 0, 0, 0, 0, 0, 0, 1});
    b.add({0x50, Hi(here), Lo(here)});
    download(b.finish());
    exchange("G0000");
    EXPECT_EQ(wait(1000), "");
    EXPECT_TRUE(device.running());
    const std::string report = exchange("X");
    EXPECT_EQ(report.substr(0, 3), "I00");
    EXPECT_EQ(report.size(), 15u);
    EXPECT_FALSE(device.running());
    // The counter at 0 shows the loop kept running during the second before X.
    EXPECT_GT(device.cpu().peek(0, 2), 100u);
}

TEST_F(SimDeviceTest, DelayWaitsOnTheDeviceClock)
{
    TTestImage b;
    b.add({0x02, 0x01, 0xF4}); // 500 ms
    b.add({0x03});
    download(b.finish());
    exchange("G0000");
    // 499 ms are not enough; the report comes only once 500 ms have passed.
    EXPECT_EQ(wait(499), "");
    EXPECT_EQ(wait(2), "I00FFFF00000000");
}

TEST_F(SimDeviceTest, FailingCommandReportsErrorAndAddress)
{
    TTestImage b;
    b.add({0x01});
    // Destination 0000 and operands at 0002 and 0004, all 0 in fresh RAM; 0x000B is 9 + 2, after
    // the one-byte command.
    b.add({0x23, 0, 0, 0, 0, 2, 0, 4}); // division by zero at 0x000B
    download(b.finish());
    exchange("G0000");
    // 0x000B appears twice in the report.
    EXPECT_EQ(wait(1), "I00000B01000B00");
}

TEST_F(SimDeviceTest, ResetRestartsAfterTheHostAnsweredTheStartByte)
{
    const TLoop loop;
    download(loop.image);
    // Breakpoint 1 and the byte 0A at address 0 are set so the reset can be seen to clear them.
    exchange("B01000E");
    exchange("W0000010A");
    // R answers nothing, and while booting the device ignores commands.
    EXPECT_EQ(exchange("R"), "");
    EXPECT_EQ(exchange("X"), ""); // booting: deaf
    // After 300 ms a single 0 byte comes; then the device waits for the host's O.
    EXPECT_EQ(wait(300), Bytes({0}));
    EXPECT_EQ(wait(500), "");
    EXPECT_EQ(exchange("O"), "I00000000000000"); // nothing stored: no script any more
    EXPECT_EQ(device.breakpoint(1), 0);
    // The 0A written before the reset is gone.
    EXPECT_EQ(exchange("M000001"), "0100");
}

TEST_F(SimDeviceTest, StoredImageSurvivesAReset)
{
    EXPECT_EQ(exchange("E"), "S"); // nothing to store
    const TLoop loop;
    download(loop.image);
    // E answers O once an image is loaded.
    EXPECT_EQ(exchange("E"), "O");
    exchange("R");
    EXPECT_EQ(wait(300), Bytes({0}));
    EXPECT_EQ(wait(2000), "I00000900000000"); // no "O": it reports anyway
    EXPECT_EQ(device.cpu().image(), loop.image);

    // A forced store status replaces O.
    device.setStoreStatus('S');
    EXPECT_EQ(exchange("E"), "S");
}

TEST_F(SimDeviceTest, FaultsOfTheDeviceItself)
{
    // A restart with no command behind it sends the same start byte at 300 ms.
    device.restartByItself();
    EXPECT_EQ(wait(300), Bytes({0}));
    EXPECT_EQ(exchange("O"), "I00000000000000");

    device.restartByItself(true);
    // With true the device sends a 15-character report starting ICC instead of the start byte.
    EXPECT_EQ(wait(300), "ICC000000000000");

    // A report can be sent on demand without running anything.
    device.sendStopReport(0, 0xFFFF);
    EXPECT_EQ(device.takeOutput(), "I00FFFF00000000");

    // While silent, the device answers neither U nor X.
    device.setSilent(true);
    EXPECT_EQ(exchange("U"), "");
    EXPECT_EQ(exchange("X"), "");
    device.setSilent(false);
    EXPECT_EQ(exchange("X"), "I00000000000000");
}

TEST_F(SimDeviceTest, TheInstructionSetExampleCountsToTen)
{
    const std::vector<std::uint8_t> image = {
        0x08, 0x17, 0x00, 0x20, 0x26, 0x01, 0x15, 0x00, 0x02,                   // header, 2 bytes of RAM
        0x05, 0x11, 0x00, 0x00, 0x00, 0x00,                                     // 0009 MoveW
        0x0A, 0x30, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01,       // 000F AddC
        0x0A, 0x4A, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x0F,       // 001A JumpLtC
        0x01, 0x03,                                                             // 0025 Stop
        0xFF};
    download(image);
    // Two commands in one receive: breakpoint 1 at the stop command 0x25, then run.
    exchange("B010025G0000");
    EXPECT_EQ(wait(5), "I01002500000000");
    // The word at 0 reads 0x000A: the loop counted to 10.
    EXPECT_EQ(exchange("M000002"), "02000A");
}
