#pragma once
// The framing of the Debug Adapter Protocol on a byte stream: a header of
// "Name: value" lines ended by an empty line, whose Content-Length counts the
// bytes of the JSON body after it.
#include <cstddef>
#include <string>
#include <string_view>

// The longest body read: far beyond any request, small enough that a length
// written by mistake cannot fill the memory.
inline constexpr std::size_t MaxDapBodyLength = 16 * 1024 * 1024;
// The longest header read before its empty line.
inline constexpr std::size_t MaxDapHeaderLength = 64 * 1024;

// One thing read from the stream.
struct TDapFrame {
    enum class TKind { body, malformed, fatal } kind = TKind::body;
    std::string text; // the body, or why the framing is malformed
    friend bool operator==(const TDapFrame &, const TDapFrame &) = default;
};

// Cuts the stream into bodies as its bytes arrive in pieces of any size. A
// header without a usable Content-Length is dropped (with the reason) and
// reading goes on at the next header; a length beyond MaxDapBodyLength, or a
// header that never ends, leaves no way to find the next message: fatal.
class TDapFramer {
public:
    void feed(std::string_view bytes) { FBuffer.append(bytes); }
    // The next frame; false when more bytes are needed.
    bool next(TDapFrame &frame);
    // Whether a fatal frame was handed out (nothing follows it).
    [[nodiscard]] bool broken() const { return FBroken; }

private:
    std::string FBuffer;
    bool FBroken = false;
};

// The frame of a body as it is written.
[[nodiscard]] std::string DapFrame(std::string_view body);
