/*
 * Holds the debugger's image of device memory as a fixed array of bytes and renders values from it
 * as text. Only the byte accessors check bounds: an address outside the array calls OnRangeError,
 * if set, then reads 0 or drops the write. Words, longs and floats are built big-endian from byte
 * accesses, so each byte is checked on its own. Text chooses a format from the size and the
 * display style, and buffers go through BufferText with their own length.
 */
#include "debugger/dbgmemory.h"

#include "foundation/conversions.h"

#include <bit>
#include <charconv>

namespace {

bool Inside(std::int64_t address)
{
    // Valid addresses run from 0 to MemorySize - 1.
    return address >= 0 && address < TDbgMemory::MemorySize;
}

// Bytes 0x20 to 0x7F stand for themselves; any other byte is "<XX>" in the
// text style and "." in the memory view.
std::string BytesText(const TDbgMemory &memory, std::int64_t position, std::int64_t count, bool memoryView)
{
    std::string result;
    for (std::int64_t i = 0; i < count; ++i) {
        const std::uint8_t b = memory.GetByte(position + i);
        // The printable range includes 0x7F, so DEL passes through as-is.
        if (b >= 0x20 && b <= 0x7F)
            result += static_cast<char>(b);
        else if (memoryView)
            result += '.';
        else
            result += Format("<%2.2X>", b);
    }
    return result;
}

// The buffer styles: one formatted item per byte, joined.
std::string BufferText(const TDbgMemory &memory, std::int64_t position, std::int32_t bufsize, TDisplayStyle style)
{
    // A zero or negative buffer size gives empty text.
    if (bufsize < 1)
        return {};
    std::string result;
    switch (style) {
    case TDisplayStyle::dsDez:
        for (std::int32_t i = 0; i < bufsize; ++i)
            result += Format("%d ", memory.GetByte(position + i));
        return result;
    case TDisplayStyle::dsHex:
        for (std::int32_t i = 0; i < bufsize; ++i)
            result += Format("0x%2.2X ", memory.GetByte(position + i));
        return result;
    case TDisplayStyle::dsMvHex:
        // The memory-view hex style joins bytes without separators: 0x0A then 0xFF give "0AFF".
        for (std::int32_t i = 0; i < bufsize; ++i)
            result += Format("%.2X", memory.GetByte(position + i));
        return result;
    case TDisplayStyle::dsAscii:
        return BytesText(memory, position, bufsize, false);
    case TDisplayStyle::dsMvAsc:
        return BytesText(memory, position, bufsize, true);
    case TDisplayStyle::dsFloat:
        // Buffers have no float form, so this style falls through to empty text.
        break;
    }
    return {};
}

} // namespace

std::string FloatText(float value)
{
    char digits[64];
    // Fixed notation with four decimals, left-padded to 12 characters: 1.5f gives "1.5000" and
    // then six leading spaces.
    const auto result = std::to_chars(digits, digits + sizeof digits, static_cast<double>(value),
                                      std::chars_format::fixed, 4);
    std::string text(digits, result.ptr);
    if (text.size() < 12)
        text.insert(0, 12 - text.size(), ' ');
    return text;
}

std::uint8_t TDbgMemory::GetByte(std::int64_t address) const
{
    if (!Inside(address)) {
        if (OnRangeError)
            OnRangeError(address);
        return 0;
    }
    return fMemory[static_cast<std::size_t>(address)];
}

void TDbgMemory::SetByte(std::int64_t address, std::uint8_t value)
{
    if (!Inside(address)) {
        if (OnRangeError)
            OnRangeError(address);
        return;
    }
    fMemory[static_cast<std::size_t>(address)] = value;
}

std::uint16_t TDbgMemory::GetWord(std::int64_t address) const
{
    // High byte first: bytes 0x12 then 0x34 give 0x1234. If only address + 1 lies outside, that
    // byte reads as 0 after the callback fires.
    return static_cast<std::uint16_t>(GetByte(address) << 8 | GetByte(address + 1));
}

void TDbgMemory::SetWord(std::int64_t address, std::uint16_t value)
{
    // If the second byte is out of range, the first byte is still written.
    SetByte(address, static_cast<std::uint8_t>(value >> 8));
    SetByte(address + 1, static_cast<std::uint8_t>(value));
}

std::uint32_t TDbgMemory::GetLong(std::int64_t address) const
{
    return static_cast<std::uint32_t>(GetWord(address)) << 16 | GetWord(address + 2);
}

void TDbgMemory::SetLong(std::int64_t address, std::uint32_t value)
{
    SetWord(address, static_cast<std::uint16_t>(value >> 16));
    SetWord(address + 2, static_cast<std::uint16_t>(value));
}

float TDbgMemory::GetFloat(std::int64_t address) const
{
    // Reinterprets the 32-bit pattern as a float without any numeric conversion.
    return std::bit_cast<float>(GetLong(address));
}

void TDbgMemory::SetFloat(std::int64_t address, float value)
{
    SetLong(address, std::bit_cast<std::uint32_t>(value));
}

void TDbgMemory::clear()
{
    fMemory.fill(0);
}

// The formats by size (rows) and style (columns); a float size formats like a
// long except in the float style, and only longs and floats have a float form.
std::string TDbgMemory::Text(std::int64_t position, TMemSize size, TDisplayStyle style, std::int32_t bufsize) const
{
    switch (size) {
    case TMemSize::msByte:
        switch (style) {
        case TDisplayStyle::dsDez: return Format("%2.2d", GetByte(position));
        case TDisplayStyle::dsHex: return Format("0x%2.2X", GetByte(position));
        case TDisplayStyle::dsAscii: return BytesText(*this, position, 1, false);
        case TDisplayStyle::dsMvHex: return Format("%.2X", GetByte(position));
        case TDisplayStyle::dsMvAsc: return BytesText(*this, position, 1, true);
        // Bytes and words have no float form, so this style returns empty text.
        case TDisplayStyle::dsFloat: return {};
        }
        break;
    case TMemSize::msWord:
        switch (style) {
        case TDisplayStyle::dsDez: return Format("%4.4d", GetWord(position));
        case TDisplayStyle::dsHex: return Format("0x%4.4X", GetWord(position));
        case TDisplayStyle::dsAscii: return BytesText(*this, position, 2, false);
        case TDisplayStyle::dsMvHex: return Format("%.4X", GetWord(position));
        case TDisplayStyle::dsMvAsc: return BytesText(*this, position, 2, true);
        case TDisplayStyle::dsFloat: return {};
        }
        break;
    case TMemSize::msLong:
    case TMemSize::msFloat:
        switch (style) {
        // The long is shown as signed in decimal, so 0xFFFFFFFF prints as "-00000001".
        case TDisplayStyle::dsDez: return Format("%8.8d", static_cast<std::int32_t>(GetLong(position)));
        case TDisplayStyle::dsHex: return Format("0x%8.8X", GetLong(position));
        case TDisplayStyle::dsAscii: return BytesText(*this, position, 4, false);
        case TDisplayStyle::dsFloat: return FloatText(GetFloat(position));
        case TDisplayStyle::dsMvHex: return Format("%.8X", GetLong(position));
        case TDisplayStyle::dsMvAsc: return BytesText(*this, position, 4, true);
        }
        break;
    case TMemSize::msBuffer:
        // bufsize is read only for buffers; every other size ignores it.
        return BufferText(*this, position, bufsize, style);
    }
    return {};
}
