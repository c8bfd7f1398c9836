#pragma once
// The script image: 65000 bytes that the compiler writes, the editor saves as a
// compiled script and the debugger downloads, with its used size and file name.
#include "compiler/indexstream.h"

#include <cstdint>
#include <string>

class TEEROM {
public:
    // The size of a fresh image.
    static constexpr std::size_t InitialSize = 65000;

    TEEROM();

    [[nodiscard]] std::int32_t UseSize() const { return iStream.UseSize(); }
    void SetUseSize(std::int32_t useSize) { iStream.SetUseSize(useSize); }

    // Byte access at a 16-bit image position; the value's low 8 bits are stored.
    [[nodiscard]] std::uint8_t GetByteIdx(std::int64_t index) const { return iStream.GetByteIDX(index); }
    void SetByteIDX(std::int64_t index, std::int64_t value)
    {
        iStream.SetByteIDX(index, static_cast<std::uint8_t>(value & 0xFF));
    }

    // Room for code at every 16-bit position: a smaller image grows to 65,536
    // bytes (the new ones 0); the used size stays as it is.
    void MakeRoomForCode()
    {
        if (iStream.Size() <= static_cast<std::size_t>(TIndexStream::MaxIndex))
            iStream.SetSize(static_cast<std::size_t>(TIndexStream::MaxIndex) + 1);
    }
    // Every byte becomes 0; the image counts as empty and unmodified.
    void Clear();
    // Writes the used bytes to FFileName, replacing the file.
    void SaveFile() const;
    // Reads the file into the image from position 0 and takes its size as the used size.
    void openfile(const std::string &fileName);

    [[nodiscard]] std::uint32_t BitsToValue(std::uint32_t firstBit, std::uint32_t bitCount) const
    {
        return iStream.BitsToValue(firstBit, bitCount);
    }
    void ValueToBits(std::uint32_t value, std::uint32_t firstBit, std::uint32_t bitCount)
    {
        iStream.ValueToBits(value, firstBit, bitCount);
    }

    TIndexStream iStream;
    std::string FFileName;
    bool empty = true;
    bool modified = false;
};
