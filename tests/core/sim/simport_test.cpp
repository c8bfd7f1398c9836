/*
 * Tests TSimPort and TSimPump, which carry bytes between host code and a TSimDevice on a virtual
 * clock. Writes reach the device, and answers reach onReceive, only while the pump runs. waitFor
 * pumps until enough bytes have come or the virtual timeout passes. The tests cover pacing at the
 * baud rate, handlers that pump inside a receive event, the order of posted calls, sleep, flushes
 * and port failures.
 */
#include "sim/simport.h"
#include "simtestimage.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

class SimPortTest : public testing::Test {
protected:
    // The pump is attached and the port opened before the handler is set; the handler appends each
    // delivered byte and counts the events.
    SimPortTest() : port(device, pump)
    {
        pump.attach(port);
        port.open({"simulator", DeviceBaudRate});
        port.onReceive = [this](std::span<const std::uint8_t> bytes) {
            received.append(bytes.begin(), bytes.end());
            ++events;
        };
    }
    bool waitFor(std::size_t count, std::int64_t timeoutMs)
    {
        return pump.runUntil([&] { return received.size() >= count; }, timeoutMs);
    }

    TSimDevice device;
    TSimPump pump;
    TSimPort port;
    std::string received;
    int events = 0;
};

} // namespace

TEST_F(SimPortTest, AnswersArriveOnlyWhilePumping)
{
    port.putChar('U');
    EXPECT_EQ(received, "");
    // U is answered by 108 bytes: two length bytes, the 104-byte block and a two-byte sum.
    // Unpaced, they all arrive within the first virtual millisecond.
    ASSERT_TRUE(waitFor(108, 10));
    EXPECT_EQ(pump.nowMs(), 1);
    EXPECT_EQ(received.size(), 108u);
    EXPECT_EQ(port.written(), "U");
}

TEST_F(SimPortTest, PacedLineTakesTenBitsPerByte)
{
    port.setPaced(true);
    port.putChar('U'); // 1 byte out, 108 back: about 113.5 ms at 9600 baud
    // One byte out plus 108 back at 10 bits each is 1090 bits, so 112 ms are too few and 2 ms more
    // are enough.
    EXPECT_FALSE(waitFor(108, 112));
    EXPECT_TRUE(waitFor(108, 2));
}

TEST_F(SimPortTest, ResetTakesVirtualTimeOnly)
{
    TTestImage image;
    image.add({0x03});
    port.putString(DownloadBytes(image.finish()));
    // The image holds one stop command, and E stores it so it survives the reset.
    ASSERT_TRUE(waitFor(3, 10));
    EXPECT_EQ(received, "..O");
    received.clear();
    port.putString("E");
    ASSERT_TRUE(waitFor(1, 10));
    received.clear();

    port.putString("R");
    // The timeout is virtual; the start byte comes well before it.
    ASSERT_TRUE(waitFor(1, 50000));
    EXPECT_EQ(received, std::string(1, '\0'));
    pump.runFor(200);
    port.putChar('O');
    // One start byte plus the 15-character report, which shows the stored image starting at 9.
    ASSERT_TRUE(waitFor(16, 10));
    EXPECT_EQ(received.substr(1), "I00000900000000");
}

TEST_F(SimPortTest, BytesArrivingInsideAWaitingHandlerAreDeliveredInOrder)
{
    // A handler that waits (pumps) inside the receive event, as the host's stop
    // report handling does, gets the later bytes as nested events, in order.
    port.setChunkSize(1);
    // With chunk size 1 each answer byte is its own event; depth counts the handlers active at
    // once.
    int depth = 0, deepest = 0;
    port.onReceive = [&](std::span<const std::uint8_t> bytes) {
        ++depth;
        deepest = std::max(deepest, depth);
        received.append(bytes.begin(), bytes.end());
        ++events;
        pump.pump();
        --depth;
    };
    port.putString("M000002X");
    ASSERT_TRUE(waitFor(21, 100));
    // The read answers 020000 (count 2, two zero bytes) and X the 15-character report: 21 bytes,
    // one event each.
    EXPECT_EQ(received, "020000I00000000000000");
    EXPECT_EQ(events, 21);
    EXPECT_GT(deepest, 1);
}

TEST_F(SimPortTest, ReadStartedInsideTheHandlerGetsItsAnswer)
{
    // On the last byte of a stop report the handler reads memory and waits.
    std::string reply;
    port.onReceive = [&](std::span<const std::uint8_t> bytes) {
        for (std::uint8_t b : bytes) {
            received += static_cast<char>(b);
            // Fifteen bytes make a whole stop report.
            if (received.size() == 15) {
                port.putString("M000001");
                const std::int64_t start = pump.nowMs();
                while (received.size() < 19 && pump.nowMs() - start < 5000)
                    pump.pump();
            }
        }
    };
    port.putString("X");
    ASSERT_TRUE(waitFor(19, 100));
    EXPECT_EQ(received.substr(15), "0100");
    // The nested wait ended on the answer, not on its 5000 ms limit.
    EXPECT_LT(pump.nowMs(), 10);
}

TEST_F(SimPortTest, PostedCallsRunInOrderOnTheNextPump)
{
    std::vector<int> order;
    pump.post([&] {
        order.push_back(1);
        pump.post([&] { order.push_back(3); });
    });
    pump.post([&] { order.push_back(2); });
    // A pump runs only the calls queued when it began; the one posted by call 1 waits for the next
    // pump.
    pump.pump();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    pump.pump();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(pump.pendingCalls(), 0u);
}

TEST_F(SimPortTest, CallsPostedWhileBytesAreDeliveredWaitForTheNextPump)
{
    std::vector<std::string> order;
    port.onReceive = [&](std::span<const std::uint8_t> bytes) {
        order.push_back("receive");
        pump.pump(); // a wait inside the handler runs what was posted before it
        order.push_back("handler done");
        pump.post([&] { order.push_back("posted by the handler"); });
    };
    pump.post([&] { order.push_back("posted before"); });
    port.putString("X");
    // The handler's inner pump runs the call posted before it, and its own post waits for the next
    // pump.
    pump.pump();
    EXPECT_EQ(order, (std::vector<std::string>{"receive", "posted before", "handler done"}));
    EXPECT_EQ(pump.pendingCalls(), 1u);
    pump.pump();
    EXPECT_EQ(order.back(), "posted by the handler");
    EXPECT_EQ(pump.pendingCalls(), 0u);
}

TEST_F(SimPortTest, SleepMovesTheVirtualClockAndDeliversNothing)
{
    port.putChar('X');
    // sleep moves the clock and counts the time slept, but nothing is delivered until the next
    // pump.
    pump.sleep(3000);
    EXPECT_EQ(pump.nowMs(), 3000);
    EXPECT_EQ(pump.sleptMs(), 3000);
    EXPECT_EQ(received, "");
    pump.pump();
    EXPECT_EQ(received.size(), 15u);
}

TEST_F(SimPortTest, FlushesAndFailures)
{
    port.putString("M000001");
    port.flushIn(); // the answer is already on its way and is dropped
    pump.runFor(5);
    EXPECT_EQ(received, "");

    port.setPaced(true);
    port.putString("M000001");
    port.flushOut(); // not yet on the line: the device never hears it
    pump.runFor(50);
    EXPECT_EQ(received, "");

    port.close();
    // Writing on a closed port throws.
    EXPECT_THROW(port.putChar('X'), std::runtime_error);
    port.setBroken(true);
    // A broken port fails to open and stays closed.
    EXPECT_THROW(port.open({"simulator", 9600}), std::runtime_error);
    EXPECT_FALSE(port.isOpen());
}
