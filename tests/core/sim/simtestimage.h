#pragma once
// Hand-assembled script images for the simulator tests.
#include "sim/instructionset.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

// Builds an image: header, commands (each gets its length byte), end mark.
class TTestImage {
public:
    explicit TTestImage(std::uint16_t ramUsage = 16)
        : FBytes{0x08, 0x17, 0x00, 0x20, 0x26, 0x01, 0x15, static_cast<std::uint8_t>(ramUsage >> 8),
                 static_cast<std::uint8_t>(ramUsage)}
    {
    }
    // Appends one command (code and operands); returns its address.
    std::uint16_t add(std::initializer_list<std::uint8_t> command)
    {
        const auto address = static_cast<std::uint16_t>(FBytes.size());
        FBytes.push_back(static_cast<std::uint8_t>(command.size()));
        FBytes.insert(FBytes.end(), command);
        return address;
    }
    [[nodiscard]] std::uint16_t next() const { return static_cast<std::uint16_t>(FBytes.size()); }
    [[nodiscard]] std::vector<std::uint8_t> finish() const
    {
        std::vector<std::uint8_t> image = FBytes;
        image.push_back(SimImageEndMark);
        return image;
    }

private:
    std::vector<std::uint8_t> FBytes;
};

inline std::uint8_t Hi(int v) { return static_cast<std::uint8_t>(v >> 8); }
inline std::uint8_t Lo(int v) { return static_cast<std::uint8_t>(v); }

// The host's side of a download: "D", size, bytes, checksum.
inline std::string DownloadBytes(const std::vector<std::uint8_t> &image, int sumDelta = 0)
{
    std::string wire = "D";
    wire += static_cast<char>(Hi(static_cast<int>(image.size())));
    wire += static_cast<char>(Lo(static_cast<int>(image.size())));
    int sum = sumDelta;
    for (std::uint8_t b : image) {
        wire += static_cast<char>(b);
        sum += b;
    }
    wire += static_cast<char>(Hi(sum));
    wire += static_cast<char>(Lo(sum));
    return wire;
}
