/*
 * Fills the buffer, flushing it to the stream when a piece would not fit, and writes out numbers.
 */
#include "outputbuffer.h"

#include <algorithm>
#include <charconv>

namespace {

constexpr std::size_t PieceSize = 64 * 1024;

} // namespace

void TOutputBuffer::makeRoom(std::size_t size)
{
    flush();
    if (!FBuffer || FCapacity < size) {
        // A piece longer than 64 KiB gets a buffer of exactly its size, e.g. 100000 characters.
        FCapacity = std::max(PieceSize, size);
        FBuffer = std::make_unique_for_overwrite<char[]>(FCapacity);
    }
}

void TOutputBuffer::number(int value)
{
    // Room for a sign and ten digits, enough for a 32-bit int.
    constexpr std::size_t MaxDigits = 11;
    char *at = room(MaxDigits);
    FUsed += static_cast<std::size_t>(std::to_chars(at, at + MaxDigits, value).ptr - at);
}

void TOutputBuffer::flush()
{
    if (FUsed > 0)
        std::fwrite(FBuffer.get(), 1, FUsed, FStream);
    FUsed = 0;
}

void TOutputBuffer::release()
{
    flush();
    FBuffer.reset();
    FCapacity = 0;
}
