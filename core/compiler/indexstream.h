#pragma once
// A growable byte container addressed by a 16-bit index, with a separately kept
// used size, a checksummed hexadecimal string form and bit-field access.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// A position that the stream cannot reach: beyond 16 bits, or a write past
// the byte after its end.
class EIndexRange : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TIndexStream {
public:
    // The highest position a 16-bit index can address.
    static constexpr std::int64_t MaxIndex = 65535;

    explicit TIndexStream(std::size_t initialSize = 0);
    // A stream of `initialSize` zero bytes that can grow to `capacity` bytes
    // in place.
    TIndexStream(std::size_t initialSize, std::size_t capacity);

    [[nodiscard]] std::size_t Size() const { return FData.size(); }
    // Changes the current size; new bytes are 0.
    void SetSize(std::size_t size) { FData.resize(size, 0); }

    // The number of meaningful bytes from the start. Setting it above the
    // current size grows the stream with zero bytes, so the used bytes always exist.
    [[nodiscard]] std::int32_t UseSize() const { return FUseSize; }
    void SetUseSize(std::int32_t useSize);

    // An index equal to the size appends one byte; a larger one is refused.
    void SetByteIDX(std::int64_t index, std::uint8_t value)
    {
        if (holds(index))
            FData[static_cast<std::size_t>(index)] = value;
        else
            setByteOutside(index, value);
    }
    // Reading at the size itself yields 0: there is no byte there.
    [[nodiscard]] std::uint8_t GetByteIDX(std::int64_t index) const
    {
        return holds(index) ? FData[static_cast<std::size_t>(index)] : getByteOutside(index);
    }

    // The used bytes as hexadecimal pairs, "-" and the byte sum.
    [[nodiscard]] std::string AsString() const;
    void SetAsString(std::string_view text);

    // Bit fields: bit 0 is the most significant bit of byte 0.
    void ClearBits(std::uint32_t firstBit, std::uint32_t bitCount);
    [[nodiscard]] std::uint32_t BitsToValue(std::uint32_t firstBit, std::uint32_t bitCount) const;
    void ValueToBits(std::uint32_t value, std::uint32_t firstBit, std::uint32_t bitCount);

    // The file's bytes replace the stream; the used size becomes the file's size.
    void LoadFromfile(const std::string &fileName);

    [[nodiscard]] const std::vector<std::uint8_t> &Bytes() const { return FData; }
    [[nodiscard]] std::vector<std::uint8_t> &Bytes() { return FData; }

private:
    // Whether the index reaches one of the bytes the stream holds.
    [[nodiscard]] bool holds(std::int64_t index) const
    {
        return index >= 0 && index <= MaxIndex && static_cast<std::size_t>(index) < FData.size();
    }
    void setByteOutside(std::int64_t index, std::uint8_t value);
    [[nodiscard]] std::uint8_t getByteOutside(std::int64_t index) const;

    std::vector<std::uint8_t> FData;
    std::int32_t FUseSize = 0;
};

// Reads a whole file as bytes; throws std::runtime_error when it cannot be read.
[[nodiscard]] std::vector<std::uint8_t> ReadFileBytes(const std::string &fileName);
