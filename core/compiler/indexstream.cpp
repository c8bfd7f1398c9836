/*
 * Implements the stream's byte access past the held bytes, its checksummed hexadecimal form, bit
 * fields that span bytes, and file loading. Reads and writes inside the held bytes take the
 * header's inline path; only positions at or past the end reach the helpers here, which check the
 * 16-bit range first. The bit-field routines go through GetByteIDX and SetByteIDX, so they inherit
 * the rule that only the byte right after the end may be appended.
 */
#include "compiler/indexstream.h"

#include "foundation/conversions.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace {

// Refuses positions that a 16-bit index cannot reach instead of letting them wrap.
void checkIndexRange(std::int64_t index)
{
    // An index past MaxIndex raises EIndexRange, while a negative one raises a plain
    // std::runtime_error, so a handler that catches only EIndexRange sees just the overflow case.
    if (index > TIndexStream::MaxIndex)
        throw EIndexRange(Format("TIndexStream: Index %lld exceeds %lld", static_cast<long long>(index),
                                static_cast<long long>(TIndexStream::MaxIndex)));
    if (index < 0)
        throw std::runtime_error(Format("TIndexStream: Index %lld is negative", static_cast<long long>(index)));
}

// Accepts only uppercase digits, so callers uppercase the text first; an empty text passes.
bool isHexText(std::string_view text)
{
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')))
            return false;
    return true;
}

} // namespace

TIndexStream::TIndexStream(std::size_t initialSize) : FData(initialSize, 0) {}

// Reserving the larger of the two sizes lets the stream grow up to `capacity` without
// reallocating, as TEEROM does with 65000 bytes and room for 65536.
TIndexStream::TIndexStream(std::size_t initialSize, std::size_t capacity)
{
    FData.reserve(std::max(initialSize, capacity));
    FData.resize(initialSize, 0);
}

// The used size may exceed the held bytes but never shrinks them.
void TIndexStream::SetUseSize(std::int32_t useSize)
{
    if (useSize < 0)
        throw std::runtime_error(Format("TIndexStream: used size %d is negative", useSize));
    FUseSize = useSize;
    if (static_cast<std::size_t>(useSize) > FData.size())
        FData.resize(static_cast<std::size_t>(useSize), 0);
}

// An index beyond the bytes held: the size itself appends a byte.
void TIndexStream::setByteOutside(std::int64_t index, std::uint8_t value)
{
    checkIndexRange(index);
    auto position = static_cast<std::size_t>(index);
    // A gap would leave bytes undefined, so only the position equal to the size may be written,
    // and it appends; writing sequentially grows the stream byte by byte.
    if (position > FData.size())
        throw EIndexRange("TIndexStream: SetByteIdx: Index > Size ");
    if (position == FData.size())
        FData.push_back(value);
    else
        FData[position] = value;
}

std::uint8_t TIndexStream::getByteOutside(std::int64_t index) const
{
    checkIndexRange(index);
    auto position = static_cast<std::size_t>(index);
    if (position > FData.size())
        throw std::runtime_error("TIndexStream: GetByteIdx: Index>Size");
    // Reading at the size does not grow the stream.
    if (position == FData.size())
        return 0;
    return FData[position];
}

std::string TIndexStream::AsString() const
{
    if (FUseSize == 0)
        return {};
    // The text has 2 × UseSize + 5 characters: bytes 0x12 and 0xFF give "12FF-0111", because 0x12
    // + 0xFF = 0x111.
    if (FUseSize > 16383)
        throw std::runtime_error(Format("IDXSTREAM --> TIndexStream.GetAsString: Size Error %d", FUseSize));
    std::string text;
    text.reserve(static_cast<std::size_t>(FUseSize) * 2 + 6);
    std::uint32_t sum = 0;
    for (std::int32_t i = 0; i < FUseSize; ++i) {
        text += Format("%02X", FData[static_cast<std::size_t>(i)]);
        sum += FData[static_cast<std::size_t>(i)];
    }
    return text + "-" + Format("%04X", sum);
}

// Checks the whole text (length, digits, checksum) before any byte is stored.
void TIndexStream::SetAsString(std::string_view text)
{
    // Blanks are removed and letters uppercased, so lowercase or spaced input is accepted. The
    // used size must be set beforehand, because it fixes the expected length.
    const std::string upper = RemoveBlanks(UpperCase(text));
    const std::size_t expected = static_cast<std::size_t>(FUseSize) * 2;
    const std::size_t dash = upper.find('-');
    const std::size_t before = dash == std::string::npos ? upper.size() : dash;
    if (dash == std::string::npos || before != expected)
        throw std::runtime_error(Format("wrong number of characters in data string ( %d instead of %d)",
                                        static_cast<int>(before), static_cast<int>(expected)));
    const std::string_view data = std::string_view(upper).substr(0, before);
    if (!isHexText(data))
        throw std::runtime_error("wrong character in data string");
    // The checksum field must be exactly four hex digits.
    const std::string checksum = GetField(upper, '-', 2);
    if (checksum.size() != 4)
        throw std::runtime_error("checksum has wrong size");
    if (!isHexText(checksum))
        throw std::runtime_error("checksum contains at least one wrong character");
    std::vector<std::uint8_t> bytes;
    bytes.reserve(expected / 2);
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < data.size(); i += 2) {
        bytes.push_back(HexPairToByte(data[i], data[i + 1]));
        sum += bytes.back();
    }
    if (static_cast<std::uint32_t>(HexStrToInt(checksum)) != sum)
        throw std::runtime_error("checksumme is invalid");
    // Bytes past the parsed data and the used size stay as they were.
    if (FData.size() < bytes.size())
        FData.resize(bytes.size(), 0);
    std::copy(bytes.begin(), bytes.end(), FData.begin());
}

void TIndexStream::ClearBits(std::uint32_t firstBit, std::uint32_t bitCount)
{
    for (std::uint32_t bit = firstBit; bit < firstBit + bitCount; ++bit) {
        const std::uint8_t mask = static_cast<std::uint8_t>(0x80u >> (bit % 8));
        SetByteIDX(bit / 8, static_cast<std::uint8_t>(GetByteIDX(bit / 8) & ~mask));
    }
}

// Gathers the bytes of the field, most significant first, and cuts the field
// out. The accumulator is 64 bits wide so a 32-bit field that straddles five
// bytes keeps its high bits.
std::uint32_t TIndexStream::BitsToValue(std::uint32_t firstBit, std::uint32_t bitCount) const
{
    if (bitCount > 32)
        throw std::runtime_error("error, BitsToValue");
    if (bitCount == 0)
        return 0;
    const std::uint32_t lastBit = firstBit + bitCount - 1;
    std::uint64_t accumulator = 0;
    for (std::uint32_t byte = firstBit / 8; byte <= lastBit / 8; ++byte)
        accumulator = accumulator * 256 + GetByteIDX(byte);
    // For firstBit 4 and bitCount 8, lastBit is 11 and bytes 0 and 1 are gathered. The shift by 4
    // drops the bits after bit 11, and the mask 0xFF keeps the low half of byte 0 and the high
    // half of byte 1.
    accumulator >>= 7 - (lastBit % 8);
    const std::uint64_t mask = (std::uint64_t{1} << bitCount) - 1;
    return static_cast<std::uint32_t>(accumulator & mask);
}

// The value's least significant bit lands in the field's last bit.
void TIndexStream::ValueToBits(std::uint32_t value, std::uint32_t firstBit, std::uint32_t bitCount)
{
    // Clearing first means only the value's 1 bits need to be written.
    ClearBits(firstBit, bitCount);
    for (std::uint32_t i = 0; i < bitCount; ++i) {
        const std::uint32_t bit = firstBit + i;
        const std::uint32_t valueBit = bitCount - 1 - i;
        // With more than 32 bits, the field's leading bits have no value bit and stay 0.
        if (valueBit < 32 && ((value >> valueBit) & 1u) != 0) {
            const std::uint8_t mask = static_cast<std::uint8_t>(0x80u >> (bit % 8));
            SetByteIDX(bit / 8, static_cast<std::uint8_t>(GetByteIDX(bit / 8) | mask));
        }
    }
}

// The file's bytes replace the whole buffer, which may then be larger than a 16-bit index can
// reach.
void TIndexStream::LoadFromfile(const std::string &fileName)
{
    std::vector<std::uint8_t> bytes = ReadFileBytes(fileName);
    const auto size = static_cast<std::int32_t>(bytes.size());
    FData = std::move(bytes);
    FUseSize = size;
}

std::vector<std::uint8_t> ReadFileBytes(const std::string &fileName)
{
    std::ifstream file(fileName, std::ios::binary);
    if (!file)
        throw std::runtime_error(Format("Cannot open file \"%s\"", fileName.c_str()));
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Only bad() marks a read error, because reaching the end of the file is the normal way to
    // stop.
    if (file.bad())
        throw std::runtime_error(Format("Error reading file \"%s\"", fileName.c_str()));
    return bytes;
}
