#pragma once
// The debugger's mirror of the device's variable memory: 32768 bytes, values
// stored most significant byte first, and the one formatter for their values.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

enum class TMemSize { msByte, msWord, msLong, msBuffer, msFloat };

// Decimal, hexadecimal, text, floating point, and the two memory-view styles
// (hexadecimal digits without prefix, text with "." for unprintable bytes).
// The numbers are stored with the watch list, so the order is fixed.
enum class TDisplayStyle { dsDez, dsHex, dsAscii, dsFloat, dsMvHex, dsMvAsc };

class TDbgMemory {
public:
    static constexpr std::int64_t MemorySize = 32768;

    [[nodiscard]] std::uint8_t GetByte(std::int64_t address) const;
    void SetByte(std::int64_t address, std::uint8_t value);
    [[nodiscard]] std::uint16_t GetWord(std::int64_t address) const;
    void SetWord(std::int64_t address, std::uint16_t value);
    [[nodiscard]] std::uint32_t GetLong(std::int64_t address) const;
    void SetLong(std::int64_t address, std::uint32_t value);
    [[nodiscard]] float GetFloat(std::int64_t address) const;
    void SetFloat(std::int64_t address, float value);

    // All bytes 0.
    void clear();

    // The value at position formatted by size and style; bufsize counts the
    // bytes of a buffer. Empty for combinations that have no format.
    [[nodiscard]] std::string Text(std::int64_t position, TMemSize size, TDisplayStyle style,
                                   std::int32_t bufsize) const;

    // Called with the address of every byte read or written outside the mirror;
    // such reads give 0 and such writes are dropped.
    std::function<void(std::int64_t address)> OnRangeError;

private:
    std::array<std::uint8_t, MemorySize> fMemory{};
};

// "%12.4f" with "." as decimal separator whatever the user's locale.
[[nodiscard]] std::string FloatText(float value);
