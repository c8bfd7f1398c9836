/*
 * Checks how a device table turns a raw byte block into a connected device and readable lines. The
 * fixture registers three devices, two of them with ID 7, and gives the first one eight
 * parameters, each with a byte offset and a type name. It also adds list texts for the mode
 * values. A device is only connected after SetData is given a block whose ID matches; GetStrings
 * and the limit getters then read from that connected copy.
 */
#include "language/devicemanager.h"

#include "foundation/conversions.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class DeviceManagerTest : public testing::Test {
protected:
    DeviceManagerTest()
    {
        // Collects what the connected device reports, so tests can check that a missing selection
        // is reported and that decoding a known device reports nothing.
        connected.onMessage = [this](const std::string &m) { messages.push_back(m); };
        // Points at the table's own entry, so tests can show that SetData leaves it untouched.
        gateway = &addDevice("Gateway A", 7);
        gateway->AddParameter("Mode", 5, "list");
        gateway->AddParameter("Firmware", 6, "VERSION");
        gateway->AddParameter("Code", 26, "word");
        gateway->AddParameter("Serial", 8, "LONG");
        gateway->AddParameter("Address", 12, "IPADDRESS");
        gateway->AddParameter("Id", 1, "BYTE");
        gateway->AddParameter("Odd", 2, "FLOAT");
        gateway->AddParameter("Tail", 29, "WORD");
        devices.AddListValue({StringHash("MODE"), 1, "Master"});
        devices.AddListValue({StringHash("MODE"), 3, "Slave"});
        // A second text for value 3. ListsDecodedValues expects "Slave", so the first entry for a
        // value is the one shown.
        devices.AddListValue({StringHash("MODE"), 3, "Later slave"});
        // Same ID as Gateway A and added after it, so a block with ID 7 must pick the earlier
        // device.
        addDevice("Gateway A twin", 7);
        addDevice("Gateway B", 9);
    }

    TDevice &addDevice(const std::string &name, int id)
    {
        auto device = std::make_unique<TDevice>();
        device->sName = name;
        device->ID = id;
        return devices.AddDevice(std::move(device));
    }

    // A 30-byte block for device 7 with the given mode byte.
    static std::vector<std::uint8_t> block(std::uint8_t mode)
    {
        std::vector<std::uint8_t> b(30, 0);
        // Byte 1 is the device ID that SetData selects by.
        b[1] = 7;
        b[5] = mode;
        // 0x23 at the Firmware offset reads as "V 2.3", one digit per nibble.
        b[6] = 0x23;
        // FF FF FF FE at the LONG offset is read big-endian and signed, giving "Serial = -2".
        b[8] = 0xFF, b[9] = 0xFF, b[10] = 0xFF, b[11] = 0xFE;
        b[12] = 192, b[13] = 168, b[14] = 0, b[15] = 10;
        // 0x12 * 256 + 0x34 = 4660 is both the "Code" line and the max code length after SetData.
        // "Tail" at offset 29 would need byte 30 too, which is past the end, so it decodes as
        // unknown.
        b[26] = 0x12, b[27] = 0x34;
        return b;
    }

    TDeviceManager devices;
    TConnectedDevice connected;
    TDevice *gateway = nullptr;
    std::vector<std::string> messages;
};

TEST_F(DeviceManagerTest, LimitsDefaultTo8192WithoutBlock)
{
    EXPECT_EQ(gateway->GetMaxCodeLen(), 8192);
    EXPECT_EQ(gateway->GetMaxDataLen(), 8192);
    EXPECT_EQ(gateway->MaxBufferSize, 2048);
    EXPECT_EQ(devices.count(), 6);
}

// The connected device is a copy of the table's first device of the block's
// ID, with the block; the table itself stays as loaded.
TEST_F(DeviceManagerTest, BlockSelectsFirstDeviceWithItsId)
{
    connected.SetData(devices, block(3));
    ASSERT_NE(connected.Device(), nullptr);
    EXPECT_EQ(connected.Device()->sName, "Gateway A");
    EXPECT_EQ(connected.Device()->GetMaxCodeLen(), 0x1234);
    // None of the fixture's parameters sets the data length, yet with a block it reads 0 rather
    // than the 8192 default.
    EXPECT_EQ(connected.Device()->GetMaxDataLen(), 0);
    EXPECT_FALSE(gateway->HasData);
    EXPECT_EQ(gateway->GetMaxCodeLen(), 8192);
    auto other = block(3);
    other[1] = 42;
    // An ID with no table entry clears the earlier selection instead of keeping it.
    connected.SetData(devices, other);
    EXPECT_EQ(connected.Device(), nullptr);
}

TEST_F(DeviceManagerTest, ListsDecodedValues)
{
    connected.SetData(devices, block(3));
    // "old" is gone afterwards: GetStrings replaces the list rather than appending to it.
    std::vector<std::string> list = {"old"};
    connected.GetStrings(devices, list);
    const std::vector<std::string> expected = {
        "Mode = Slave",          "Firmware = V 2.3", "Code = 4660",
        "Serial = -2",           "Address =  192.168.0.10", "Id = 7",
        "unknown value for \"Odd\"", "unknown value for \"Tail\""};
    EXPECT_EQ(list, expected);
    connected.SetData(devices, block(7));
    connected.GetStrings(devices, list);
    // Mode 7 has no list text, so the raw number is shown after an arrow.
    EXPECT_EQ(list[0], "Mode = --> 7");
    EXPECT_TRUE(messages.empty());
}

TEST_F(DeviceManagerTest, WithoutSelectionReportsAndLeavesListEmpty)
{
    std::vector<std::string> list = {"old"};
    connected.GetStrings(devices, list);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(messages, std::vector<std::string>{"Device not found in database. 3 devices registered"});
}

TEST_F(DeviceManagerTest, ShortBlockNeverReadsOutside)
{
    const std::vector<std::uint8_t> shortBlock = {0, 7, 0, 0, 0, 1};
    // Only six bytes: Mode at offset 5 still decodes, every later offset is unknown, and the code
    // length keeps its default.
    connected.SetData(devices, shortBlock);
    ASSERT_NE(connected.Device(), nullptr);
    std::vector<std::string> list;
    connected.GetStrings(devices, list);
    EXPECT_EQ(list[0], "Mode = Master");
    EXPECT_EQ(list[1], "unknown value for \"Firmware\"");
    EXPECT_EQ(connected.Device()->GetMaxCodeLen(), 8192);
}

} // namespace
