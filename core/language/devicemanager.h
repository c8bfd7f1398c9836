#pragma once
// The table of known gateway devices (part of the loaded language, read-only
// once loaded), the decoding of an information block into named values, and
// the connected device: the one the last received information block selected.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The data bytes of the device information block that an upload delivers
// (identification, limits at offsets 26 and 28, named fields).
inline constexpr std::size_t DeviceInfoBlockSize = 104;

// One field of the device information block.
struct TDevParameter {
    std::string Name;
    std::uint32_t iNameHash = 0; // StringHash of the upper-cased name
    std::int32_t iPosition = 0;  // byte offset in the block
    std::uint32_t iTypeHash = 0; // StringHash of the upper-cased type name
};

// The text of one code of a list-typed field.
struct TListValue {
    std::uint32_t iParamHash = 0; // StringHash of the upper-cased device parameter name
    std::int32_t Code = 0;
    std::string Text;
};

class TDevice {
public:
    std::int32_t MaxBufferSize = 2048;
    std::vector<TDevParameter> Parameters;
    std::string sName;
    std::int32_t ID = 0;
    // The information block received from the device: empty in the device
    // table; the connected device's copy holds the block that selected it.
    std::vector<std::uint8_t> Data;
    bool HasData = false;

    // Adds a field given by its name, offset and type name.
    void AddParameter(std::string_view name, std::int32_t position, std::string_view typeName);
    void addParameter(TDevParameter parameter) { Parameters.push_back(std::move(parameter)); }
    // The big-endian words at offsets 26 and 28 of the block; 8192 without a block.
    [[nodiscard]] std::uint16_t GetMaxCodeLen() const;
    [[nodiscard]] std::uint16_t GetMaxDataLen() const;
};

class TDeviceManager {
public:
    // Takes a device in profile order.
    TDevice &AddDevice(std::unique_ptr<TDevice> device);
    void AddListValue(TListValue value);
    TDevice &addDevice(std::unique_ptr<TDevice> device) { return AddDevice(std::move(device)); }

    // The first device of that ID, or none.
    [[nodiscard]] const TDevice *findById(std::int32_t id) const;

    // Devices plus list values.
    [[nodiscard]] int count() const;
    [[nodiscard]] const std::vector<std::unique_ptr<TDevice>> &devices() const { return fDeviceList; }
    [[nodiscard]] const std::vector<TListValue> &listValues() const { return fListValues; }

    // The value text of one parameter read from the device's block; throws
    // std::out_of_range for a type it cannot show or bytes outside the block.
    [[nodiscard]] std::string ValueText(const TDevice &device, const TDevParameter &parameter) const;

    void clear();

private:
    std::vector<std::unique_ptr<TDevice>> fDeviceList;
    std::vector<TListValue> fListValues;
    std::unordered_map<std::int32_t, TDevice *> FFirstById;
    std::unordered_map<std::uint64_t, std::size_t> FFirstListValue; // (param hash, code) -> index
};

// The device a gateway's information block selected, with that block: what
// the compiler checks a script's size against and the device information
// shows. It belongs to whoever talks to the gateway (a window, a veltrixc
// run), not to the loaded language.
class TConnectedDevice {
public:
    // Selects a copy of the table's first device whose ID equals byte 1 of the
    // block and gives it a copy of the block; no device matches a block shorter
    // than two bytes.
    void SetData(const TDeviceManager &devices, std::span<const std::uint8_t> block);
    // The selected device, or none.
    [[nodiscard]] const TDevice *Device() const { return FDevice ? &*FDevice : nullptr; }
    // Selects a copy of the device as it is (its block too).
    void SelectDevice(const TDevice &device) { FDevice = device; }
    void clear() { FDevice.reset(); }

    // Replaces the list by one "name = value" line per parameter of the selected
    // device; without one, reports "Device not found in database..." and leaves it empty.
    void GetStrings(const TDeviceManager &devices, std::vector<std::string> &list) const;

    // Receives the message boxes of GetStrings.
    std::function<void(const std::string &message)> onMessage;

private:
    std::optional<TDevice> FDevice;
};
