/*
 * Decodes the information block a gateway device sends. The manager keeps the device table and the
 * list-value texts, each with a map to the first entry per device ID or per (parameter, code)
 * pair. TConnectedDevice::SetData selects a copy of the matching device by byte 1 of the block and
 * stores the block in it. ValueText reads one field at its offset according to its type, and
 * GetStrings turns every field into a "name = value" line.
 */
#include "language/devicemanager.h"

#include "foundation/conversions.h"
#include "language/typecodes.h"

#include <stdexcept>

namespace {

// Type hashes of the information block's fields.
enum : std::uint32_t {
    dtByte = tcBYTE,   // BYTE: the byte in decimal
    dtWord = tcWORD,   // WORD: big-endian 16 bits in decimal
    dtLong = tcLONG,   // LONG: big-endian 32 bits, signed decimal
    dtList = 807,      // LIST: the byte's text from the list values
    dtVersion = 2187,  // VERSION: "V high.low" of the byte's nibbles
    dtIpAddress = 3426 // IPADDRESS: four bytes " a.b.c.d"
};

// Returned by blockWord when there is no block or it is too short, so both the code and data
// limits fall back to 8192.
constexpr std::uint16_t NoBlockLimit = 8192;

std::uint64_t listKey(std::uint32_t paramHash, std::int32_t code)
{
    // The parameter hash goes in the high 32 bits and the code, read as unsigned, in the low 32
    // bits. A negative code therefore stays distinct, and codes of different parameters never
    // share a key.
    return (static_cast<std::uint64_t>(paramHash) << 32) | static_cast<std::uint32_t>(code);
}

// The big-endian word at the offset, or the default when the block does not hold it.
std::uint16_t blockWord(const TDevice &device, std::size_t offset)
{
    // Two bytes are needed from the offset, so offset 26 needs a block of at least 28 bytes. Bytes
    // 0x01 0x00 give 256.
    if (!device.HasData || device.Data.size() < offset + 2)
        return NoBlockLimit;
    return static_cast<std::uint16_t>(device.Data[offset] << 8 | device.Data[offset + 1]);
}

} // namespace

void TDevice::AddParameter(std::string_view name, std::int32_t position, std::string_view typeName)
{
    Parameters.push_back({std::string(name), StringHash(UpperCase(name)), position, StringHash(UpperCase(typeName))});
}

std::uint16_t TDevice::GetMaxCodeLen() const
{
    return blockWord(*this, 26);
}

std::uint16_t TDevice::GetMaxDataLen() const
{
    return blockWord(*this, 28);
}

TDevice &TDeviceManager::AddDevice(std::unique_ptr<TDevice> device)
{
    TDevice &added = *device;
    fDeviceList.push_back(std::move(device));
    // The device lives on the heap, so this pointer survives vector growth. emplace leaves an
    // existing ID untouched, so findById keeps finding the first device added with that ID.
    FFirstById.emplace(added.ID, &added);
    return added;
}

void TDeviceManager::AddListValue(TListValue value)
{
    // The size before push_back is the index the value lands at. A repeated (parameter, code) pair
    // keeps pointing at the first one.
    FFirstListValue.emplace(listKey(value.iParamHash, value.Code), fListValues.size());
    fListValues.push_back(std::move(value));
}

const TDevice *TDeviceManager::findById(std::int32_t id) const
{
    const auto found = FFirstById.find(id);
    return found == FFirstById.end() ? nullptr : found->second;
}

void TConnectedDevice::SetData(const TDeviceManager &devices, std::span<const std::uint8_t> block)
{
    // Reset first, so a too-short block or an unknown ID leaves no device selected rather than the
    // previous one.
    FDevice.reset();
    if (block.size() < 2)
        return;
    const TDevice *found = devices.findById(block[1]);
    if (!found)
        return;
    // This is a copy of the table entry, so storing the block never changes the table.
    FDevice = *found;
    FDevice->Data.assign(block.begin(), block.end());
    FDevice->HasData = true;
}

int TDeviceManager::count() const
{
    return static_cast<int>(fDeviceList.size() + fListValues.size());
}

std::string TDeviceManager::ValueText(const TDevice &device, const TDevParameter &parameter) const
{
    std::size_t size = 0;
    // The byte count is fixed first so that the bounds check below covers every read of the second
    // switch. A WORD at offset 102 needs 104 bytes.
    switch (parameter.iTypeHash) {
    case dtByte:
    case dtList:
    case dtVersion:
        size = 1;
        break;
    case dtWord:
        size = 2;
        break;
    case dtLong:
    case dtIpAddress:
        size = 4;
        break;
    default:
        throw std::out_of_range("unknown device parameter type");
    }
    const auto &data = device.Data;
    if (parameter.iPosition < 0 || static_cast<std::size_t>(parameter.iPosition) + size > data.size())
        throw std::out_of_range("device parameter outside the information block");
    const std::uint8_t *bytes = data.data() + parameter.iPosition;
    switch (parameter.iTypeHash) {
    case dtByte:
        return Format("%d", bytes[0]);
    case dtWord:
        return Format("%d", bytes[0] << 8 | bytes[1]);
    case dtLong: {
        const std::uint32_t value = std::uint32_t(bytes[0]) << 24 | std::uint32_t(bytes[1]) << 16 |
                                    std::uint32_t(bytes[2]) << 8 | bytes[3];
        // Read as signed: bytes FF FF FF FE give -2.
        return Format("%d", static_cast<std::int32_t>(value));
    }
    case dtList: {
        // The lookup key is the parameter's name hash and the byte. A code without a text shows as
        // "--> 5" for byte 5.
        const auto found = FFirstListValue.find(listKey(parameter.iNameHash, bytes[0]));
        if (found != FFirstListValue.end())
            return fListValues[found->second].Text;
        return Format("--> %d", bytes[0]);
    }
    case dtVersion:
        // Each nibble becomes one digit: 0x23 gives "V 2.3".
        return Format("V %d.%d", bytes[0] >> 4, bytes[0] & 0x0F);
    default: // dtIpAddress
        return Format(" %d.%d.%d.%d", bytes[0], bytes[1], bytes[2], bytes[3]);
    }
}

void TConnectedDevice::GetStrings(const TDeviceManager &devices, std::vector<std::string> &list) const
{
    list.clear();
    if (!FDevice) {
        if (onMessage)
            onMessage(Format("Device not found in database. %d devices registered",
                             static_cast<int>(devices.devices().size())));
        return;
    }
    for (const auto &parameter : FDevice->Parameters) {
        // Each field is caught on its own, so one undecodable field becomes an "unknown value"
        // line and the rest still show.
        try {
            list.push_back(
                Format("%s = %s", parameter.Name.c_str(), devices.ValueText(*FDevice, parameter).c_str()));
        } catch (const std::exception &) {
            list.push_back(Format("unknown value for \"%s\"", parameter.Name.c_str()));
        }
    }
}

void TDeviceManager::clear()
{
    // All four are cleared together because the maps hold pointers and indices into the two
    // vectors.
    fDeviceList.clear();
    fListValues.clear();
    FFirstById.clear();
    FFirstListValue.clear();
}
