// Image download (handshake pauses, checksum, final wait, device verdicts),
// information upload (length, data, checksum, block bound), and a port that
// goes away in the middle of either.
#include "debuggerlink.h"

#include "compiler/eerom.h"
#include "language/devicemanager.h"

#include <gtest/gtest.h>

namespace {

// Writes byteAt(i) at each of the first size positions and sets the used size to size, which is
// the image length a download sends.
void FillImage(TEEROM &image, int size, std::uint8_t (*byteAt)(int))
{
    for (int i = 0; i < size; ++i)
        image.SetByteIDX(i, byteAt(i));
    image.SetUseSize(size);
}

std::uint8_t Ramp(int i)
{
    // The cast wraps at 256: i = 40 gives 280 − 256 = 24. Neighbouring bytes therefore differ, and
    // a dropped or shifted byte changes the data.
    return static_cast<std::uint8_t>(i * 7);
}

class DownloadTest : public testing::Test {
protected:
    void SetUp() override { link.debugger.setImage(&image); }
    // A device that answers "." after the size and the status at the checksum.
    void deviceAnswers(bool handshake, std::string status)
    {
        link.port.onWrite = [this, handshake, status](const std::string &bytes) {
            const std::size_t written = link.port.written.size();
            if (written == 3 && handshake)
                link.answerAfter(20, ".");
            if (written == 3 + static_cast<std::size_t>(image.UseSize()) + 2 && !status.empty())
                link.answerAfter(30, status);
        };
    }
    TScriptedLink link;
    TEEROM image;
};

TEST_F(DownloadTest, WithoutHandshakeSendsSizeImageAndChecksumInOneRun)
{
    // For 300 bytes of 0xFF, the size goes out high byte first as 0x01 0x2C. The checksum is the
    // 16-bit sum of the image alone: 300 × 255 = 76500 = 0x12AD4, cut to 0x2AD4, also high byte
    // first.
    FillImage(image, 300, [](int) -> std::uint8_t { return 0xFF; });
    deviceAnswers(false, "O");
    EXPECT_TRUE(link.debugger.transfer().SafeBinaryDownload(true));
    const std::string &w = link.port.written;
    ASSERT_EQ(w.size(), 1u + 2 + 300 + 2);
    EXPECT_EQ(w.substr(0, 3), std::string("D\x01\x2C"));
    EXPECT_EQ(w.substr(303), std::string("\x2A\xD4"));
    EXPECT_EQ(link.events.progressLabels.front(), "Downloading script");
    EXPECT_TRUE(link.events.boxes.empty());
    EXPECT_EQ(link.events.trace, std::vector<std::string>{"4F "}); // only the received status
    EXPECT_TRUE(SendsTraced(link));
}

struct PauseCase {
    int size;
    std::vector<std::size_t> pausesAfter; // image bytes sent when the device was waited for
};
// Pauses fall after 96 image bytes and then after each further 128 (224, 352). When the image ends
// exactly on such a mark, as 224 does, there is a single wait after its last byte, not a block
// pause followed by the final wait.
const PauseCase PauseCases[] = {
    {96, {}},
    {97, {96}},
    {224, {96}},
    {225, {96, 224}},
    {353, {96, 224, 352}},
};
class HandshakePauseTest : public testing::TestWithParam<PauseCase> {};
// A device that acknowledges whenever the host pauses for 5 ms shows where
// the pauses are; the last one is the wait for the mark after the whole image.
TEST_P(HandshakePauseTest, PausesAfter96AndThenEvery128BytesButNotAtTheEnd)
{
    TScriptedLink link;
    TEEROM image;
    FillImage(image, GetParam().size, Ramp);
    link.debugger.setImage(&image);
    // The total is the command byte, two size bytes, the image and two checksum bytes.
    const std::size_t total = 3 + GetParam().size + 2;
    std::int64_t lastWrite = 0;
    std::vector<std::size_t> pauses;
    // The size is answered with a mark and the complete checksum with O, each 10 ms later; the
    // block marks come from onTick below.
    link.port.onWrite = [&](const std::string &) {
        lastWrite = link.pump.now;
        if (link.port.written.size() == 3)
            link.answerAfter(10, ".");
        if (link.port.written.size() == total)
            link.answerAfter(10, "O");
    };
    // The pump's own tick delivers the answers that are due. It is kept and called after the
    // check, so those answers still arrive.
    const auto deliver = link.pump.onTick;
    link.pump.onTick = [&] {
        const std::size_t written = link.port.written.size();
        // A pause is a tick exactly 5 ms after the last write while image bytes remain, and
        // written − 3 is the number of image bytes sent then. The mark follows 1 ms later so the
        // host goes on.
        if (written > 3 && written < total && link.pump.now - lastWrite == 5) {
            pauses.push_back(written - 3);
            link.answerAfter(1, ".");
        }
        deliver();
    };
    EXPECT_TRUE(link.debugger.transfer().SafeBinaryDownload(true));
    std::vector<std::size_t> expected = GetParam().pausesAfter;
    // The last pause is the wait for the mark after the whole image, at the image size.
    expected.push_back(static_cast<std::size_t>(GetParam().size));
    EXPECT_EQ(pauses, expected);
    EXPECT_EQ(link.events.progressLabels.front(), "Downloading script with handshake");
    EXPECT_EQ(link.port.written.size(), total);
    EXPECT_TRUE(link.events.boxes.empty());
}
INSTANTIATE_TEST_SUITE_P(Sizes, HandshakePauseTest, testing::ValuesIn(PauseCases));


// A device that stops acknowledging blocks ends the download at the first
// block it leaves unacknowledged: one message, nothing more sent, no verdict
// waited for.
TEST_F(DownloadTest, ABlockNotAcknowledgedEndsTheDownload)
{
    FillImage(image, 1000, Ramp);
    std::int64_t pauseBegan = -1;
    link.port.onWrite = [&](const std::string &) {
        const std::size_t written = link.port.written.size();
        // The size and the first 96-byte block are marked, but the block ending at 3 + 224 is
        // never marked.
        if (written == 3 || written == 3 + 96)
            link.answerAfter(10, ".");
        if (written == 3 + 224)
            pauseBegan = link.pump.now;
    };
    EXPECT_FALSE(link.debugger.transfer().SafeBinaryDownload(true));
    EXPECT_EQ(link.port.written.size(), 3u + 224);
    EXPECT_EQ(link.events.boxes, std::vector<std::string>{"Termination after timeout"});
    EXPECT_TRUE(link.events.stops.empty());
    EXPECT_EQ(link.debugger.protocol().OperationState(), TOperationState::oTimeout);
    // The host gives up on a block's mark no more than 2002 ms after the pause began.
    EXPECT_LE(link.pump.now - pauseBegan, 2002);
    EXPECT_TRUE(SendsTraced(link));
}

// A status before the sum went out is no verdict on the image: an "O" then
// ends the download as an error.
struct EarlyStatusCase {
    const char *name;
    bool handshake;
    std::size_t answerAfterWritten; // bytes written when the device sends "O"
    // By default the O arrives 1 ms after it is sent.
    std::int64_t arrivesAfterMs = 1;
};
// Without the handshake the sum waits for the image's time on the line
// (130 bytes at 9600 baud: 135 ms), so an "O" that is on its way arrives first.
const EarlyStatusCase EarlyStatusCases[] = {
    {"after two image bytes", false, 3 + 2},
    {"after two image bytes, arriving while the rest is on the line", false, 3 + 2, 120},
    {"after two image bytes with handshake", true, 3 + 2},
    {"in the wait for the mark after the last byte", true, 3 + 130},
};
class EarlyStatusTest : public testing::TestWithParam<EarlyStatusCase> {};
TEST_P(EarlyStatusTest, AnEarlyOkIsADownloadError)
{
    SCOPED_TRACE(GetParam().name);
    TScriptedLink link;
    TEEROM image;
    FillImage(image, 130, Ramp);
    link.debugger.setImage(&image);
    link.port.onWrite = [&](const std::string &) {
        const std::size_t written = link.port.written.size();
        if (GetParam().handshake && (written == 3 || written == 3 + 96))
            link.answerAfter(10, ".");
        // The O is sent once the given number of bytes is written, before the checksum. The
        // handshake cases also mark the size and the first block, so the download gets that far.
        if (written == GetParam().answerAfterWritten)
            link.answerAfter(GetParam().arrivesAfterMs, "O");
    };
    EXPECT_FALSE(link.debugger.transfer().SafeBinaryDownload(true));
    // The early O fails the download as oError, with only hmDownloadError shown.
    EXPECT_EQ(link.debugger.protocol().OperationState(), TOperationState::oError);
    EXPECT_EQ(link.events.stops, std::vector<THintMessages>{THintMessages::hmDownloadError});
}
INSTANTIATE_TEST_SUITE_P(Moments, EarlyStatusTest, testing::ValuesIn(EarlyStatusCases));

TEST_F(DownloadTest, HandshakeDownloadToTheSimulatedGatewayStoresTheImage)
{
    // Here the simulated gateway gives every answer itself, the handshake marks included.
    TSimTestLink sim;
    FillImage(image, 500, Ramp);
    sim.debugger.setImage(&image);
    EXPECT_TRUE(sim.debugger.transfer().SafeBinaryDownload(true));
    EXPECT_TRUE(sim.events.boxes.empty());
    EXPECT_EQ(sim.events.progressLabels.front(), "Downloading script with handshake");
    ASSERT_EQ(sim.device.cpu().image().size(), 500u);
    EXPECT_EQ(sim.device.cpu().image()[499], Ramp(499));
}

TEST_F(DownloadTest, SilentDeviceTimesOutAfterTwentyMillisecondsPerBytePlus15120)
{
    FillImage(image, 1000, Ramp);
    std::int64_t checksumSent = -1;
    link.port.onWrite = [&](const std::string &) {
        // Byte 1005 = 3 + 1000 + 2 is the last checksum byte; the wait for the verdict is timed
        // from there.
        if (link.port.written.size() == 1005)
            checksumSent = link.pump.now;
    };
    EXPECT_FALSE(link.debugger.transfer().SafeBinaryDownload(true));
    // For 1000 bytes the verdict is awaited 20 × 1000 + 15120 = 35120 ms, with 2 ms of tick slack
    // allowed.
    EXPECT_GE(link.pump.now - checksumSent, 35120);
    EXPECT_LE(link.pump.now - checksumSent, 35122);
    EXPECT_EQ(link.events.stops, std::vector<THintMessages>{THintMessages::hmTimeout});
    EXPECT_EQ(link.debugger.protocol().OperationState(), TOperationState::oTimeout);
}

TEST_F(DownloadTest, LengthErrorDuringTransferEndsItEarlyAndDiscardsOutput)
{
    FillImage(image, 400, Ramp);
    link.port.onWrite = [&](const std::string &) {
        // The size is marked, then 5 ms after the first 96-byte block an L arrives in place of its
        // mark.
        if (link.port.written.size() == 3)
            link.answerAfter(10, ".");
        if (link.port.written.size() == 3 + 96)
            link.answerAfter(5, "L");
    };
    EXPECT_FALSE(link.debugger.transfer().SafeBinaryDownload(true));
    // Exactly two bytes past the first block go out, and the output still queued is flushed once.
    EXPECT_EQ(link.port.written.size(), 3u + 96 + 2);
    EXPECT_EQ(link.port.flushedOut, 1);
    // The device does not acknowledge the block it refused.
    EXPECT_EQ(link.events.boxes, (std::vector<std::string>{"Termination after timeout", "Length error"}));
    EXPECT_EQ(link.events.stops, std::vector<THintMessages>{THintMessages::hmLengthError});
}

struct VerdictCase {
    std::string status;
    bool showError;
    std::vector<THintMessages> shown;
};
// The status arrives 100 ms after byte 25 = 3 + 20 + 2, the end of the checksum. Only O succeeds,
// and each other status shows its own message. With showError false, a V still fails but shows
// nothing.
const VerdictCase VerdictCases[] = {
    {"O", true, {}},
    {"E", true, {THintMessages::hmDownloadError}},
    {"R", true, {THintMessages::hmOverrunError}},
    {"S", true, {THintMessages::hmErrorStoreFile}},
    {"V", true, {THintMessages::hmVerifyError}},
    {"V", false, {}},
};
class DownloadVerdictTest : public testing::TestWithParam<VerdictCase> {};
TEST_P(DownloadVerdictTest, FinalStatusDecidesResultAndMessage)
{
    TScriptedLink link;
    TEEROM image;
    FillImage(image, 20, Ramp);
    link.debugger.setImage(&image);
    link.port.onWrite = [&](const std::string &) {
        if (link.port.written.size() == 25)
            link.answerAfter(100, GetParam().status);
    };
    EXPECT_EQ(link.debugger.transfer().SafeBinaryDownload(GetParam().showError), GetParam().status == "O");
    EXPECT_EQ(link.events.stops, GetParam().shown);
}
INSTANTIATE_TEST_SUITE_P(Statuses, DownloadVerdictTest, testing::ValuesIn(VerdictCases));

TEST_F(DownloadTest, RefusedWhileAnExchangeIsPending)
{
    FillImage(image, 20, Ramp);
    // A reply begun for 'M' with 66 bytes still due makes the download refuse at once, writing
    // nothing and showing nothing.
    link.debugger.protocol().BeginReply('M', 66);
    EXPECT_FALSE(link.debugger.transfer().SafeBinaryDownload(true));
    EXPECT_EQ(link.port.written, "");
    EXPECT_TRUE(link.events.stops.empty());
    // The pending reply is still read.
    link.port.deliver(std::string(66, '0'));
    EXPECT_EQ(link.debugger.protocol().OperationState(), TOperationState::oOK);
}

struct UploadCase {
    const char *name;
    std::string reply;
    bool ok;
};
// A reply is two length bytes (high first), the data, and a two-byte sum (high first): 1 + 2 + 3 =
// 6 gives 0x00 0x06. With length 0, the two bytes after it are the sum and must be zero. The
// incomplete reply lacks a data byte and the whole sum.
const UploadCase UploadCases[] = {
    {"three bytes", std::string("\x00\x03\x01\x02\x03\x00\x06", 7), true},
    {"wrong checksum", std::string("\x00\x03\x01\x02\x03\x00\x07", 7), false},
    {"length 0, two zero bytes", std::string("\x00\x00\x00\x00", 4), true},
    {"length 0, a non-zero byte", std::string("\x00\x00\x01\x00", 4), false},
    {"incomplete", std::string("\x00\x03\x01\x02", 4), false},
};
class UploadTest : public testing::TestWithParam<UploadCase> {};
TEST_P(UploadTest, ChecksumDecides)
{
    TScriptedLink link;
    link.port.onWrite = [&](const std::string &text) {
        // Only the U command gets the reply.
        if (text == "U")
            link.answerAfter(10, GetParam().reply);
    };
    EXPECT_EQ(link.debugger.transfer().SafeBinaryUpload(false), GetParam().ok);
    EXPECT_EQ(link.port.written, "U");
    EXPECT_EQ(link.events.trace.front(), "-->U");
    EXPECT_TRUE(ReadsStatusChars(link));
    EXPECT_TRUE(link.events.stops.empty());
}
INSTANTIATE_TEST_SUITE_P(Blocks, UploadTest, testing::ValuesIn(UploadCases));

// A block longer than 104 bytes is summed in full but stored only up to 104.
TEST(UploadBlockTest, LongBlockIsCheckedButNotStoredBeyondTheBlock)
{
    TScriptedLink link;
    // 0x01 0x2C announces 300 data bytes. Each byte is i cut to 8 bits, the 16-bit sum is computed
    // as the reader does it, and it is sent high byte first.
    std::string reply = std::string("\x01\x2C", 2);
    std::uint16_t sum = 0;
    for (int i = 0; i < 300; ++i) {
        reply += static_cast<char>(i);
        sum = static_cast<std::uint16_t>(sum + static_cast<std::uint8_t>(i));
    }
    reply += static_cast<char>(sum >> 8);
    reply += static_cast<char>(sum & 0xFF);
    link.port.onWrite = [&](const std::string &) { link.answerAfter(10, reply); };
    EXPECT_TRUE(link.debugger.transfer().SafeBinaryUpload(false));
    // Byte 103 is the 104th, the last one kept.
    EXPECT_EQ(link.debugger.transfer().DeviceEEROM()[103], 103);
}

TEST(UploadBlockTest, UploadFromTheSimulatedGatewaySelectsTheDevice)
{
    TSimConfig config;
    // The simulated gateway reports id 7, matching the ID of the device table entry added below.
    config.id = 7;
    TSimTestLink sim(config);
    auto device = std::make_unique<TDevice>();
    device->sName = "Sim device";
    device->ID = 7;
    sim.language.DeviceManager().AddDevice(std::move(device));
    sim.debugger.actBinaryUploadExecute();
    EXPECT_TRUE(sim.debugger.DbgDeviceRead());
    // After the read, the connected device carries the name of the table's entry with id 7 and has
    // data.
    ASSERT_NE(sim.connected.Device(), nullptr);
    EXPECT_EQ(sim.connected.Device()->sName, "Sim device");
    EXPECT_TRUE(sim.connected.Device()->HasData);
    // The language's device table stays as loaded.
    EXPECT_FALSE(sim.language.DeviceManager().findById(7)->HasData);
}

// Where the port goes away: after so many bytes were written, or so many
// milliseconds after the operation began.
struct LostPortCase {
    const char *name;
    enum { upload, plainDownload, handshakeDownload, memoryRead } operation;
    std::size_t afterWritten; // 0: by time
    std::int64_t afterMs;
};
// The handshake case marks only the size, so at 500 ms the host is still in the pause after the
// first block.
const LostPortCase LostPortCases[] = {
    {"waiting for the information block", LostPortCase::upload, 0, 100},
    {"sending the image", LostPortCase::plainDownload, 500, 0},
    {"in a handshake pause", LostPortCase::handshakeDownload, 0, 500},
    {"waiting for the verdict", LostPortCase::plainDownload, 0, 3000},
    {"waiting for a memory reply", LostPortCase::memoryRead, 0, 100},
};
class LostPortTest : public testing::TestWithParam<LostPortCase> {};
// The transfer or exchange ends at once, the user is told once, and no
// time-out or other verdict is shown on top.
TEST_P(LostPortTest, EndsTheOperationAtOnceWithOneMessage)
{
    const LostPortCase &c = GetParam();
    SCOPED_TRACE(c.name);
    TScriptedLink link;
    TEEROM image;
    FillImage(image, 1000, Ramp);
    link.debugger.setImage(&image);
    std::int64_t lostAt = -1;
    // Loses the port on the first trigger only and records when, so later triggers change nothing.
    const auto loseThePort = [&] {
        if (lostAt < 0) {
            link.port.gone = true;
            lostAt = link.pump.now;
        }
    };
    link.port.onWrite = [&](const std::string &) {
        if (c.operation == LostPortCase::handshakeDownload && link.port.written.size() == 3)
            link.answerAfter(10, ".");
        if (c.afterWritten != 0 && link.port.written.size() >= c.afterWritten)
            loseThePort();
    };
    // This tick replaces the pump's own, so it delivers the due answers itself, earliest first,
    // after checking the time trigger.
    link.pump.onTick = [&] {
        if (c.afterMs != 0 && link.pump.now >= c.afterMs)
            loseThePort();
        while (!link.due.empty() && link.due.front().first <= link.pump.now) {
            link.port.deliver(link.due.front().second);
            link.due.pop_front();
        }
    };
    bool ok = true;
    switch (c.operation) {
    case LostPortCase::upload: ok = link.debugger.transfer().SafeBinaryUpload(false); break;
    case LostPortCase::plainDownload:
    case LostPortCase::handshakeDownload: ok = link.debugger.transfer().SafeBinaryDownload(true); break;
    case LostPortCase::memoryRead: ok = link.debugger.protocol().ReadMemory(0x40, 32); break;
    }
    EXPECT_FALSE(ok);
    ASSERT_GE(lostAt, 0);
    // The operation must notice the loss within 2 ms.
    EXPECT_LE(link.pump.now - lostAt, 2);
    EXPECT_EQ(link.debugger.protocol().OperationState(), TOperationState::oConnectionBroken);
    EXPECT_EQ(link.events.boxes,
              std::vector<std::string>{"Connection broken!\n\rPlease check the connection and restart the Veltrix."});
    EXPECT_TRUE(link.events.stops.empty());
    // Told once per loss: writes after it fail silently; once the port is back, a failure is told again.
    link.debugger.protocol().SendText("X");
    EXPECT_EQ(link.events.boxes.size(), 1u);
    link.port.gone = false;
    link.port.failWrites = true;
    link.debugger.protocol().SendText("X");
    EXPECT_EQ(link.events.boxes.size(), 2u);
}
INSTANTIATE_TEST_SUITE_P(Moments, LostPortTest, testing::ValuesIn(LostPortCases));

} // namespace
