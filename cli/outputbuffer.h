#pragma once
// Text for a stream gathered in one buffer of fixed size: a long output (the
// message list, the address map, the source map) is put straight into it, piece
// by piece, and written out whenever the buffer fills, so it is never held whole.
// The buffer is made when the first piece comes.
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>

class TOutputBuffer {
public:
    explicit TOutputBuffer(std::FILE *stream) : FStream(stream) {}
    TOutputBuffer(const TOutputBuffer &) = delete;
    TOutputBuffer &operator=(const TOutputBuffer &) = delete;
    // Writes what is left.
    ~TOutputBuffer() { flush(); }

    void text(std::string_view text)
    {
        std::memcpy(room(text.size()), text.data(), text.size());
        FUsed += text.size();
    }
    void put(char c)
    {
        *room(1) = c;
        ++FUsed;
    }
    // The number in decimal.
    void number(int value);
    // Room for `size` characters behind what is gathered; advance() takes in
    // the ones filled in.
    [[nodiscard]] char *room(std::size_t size)
    {
        if (FCapacity - FUsed <= size)
            makeRoom(size);
        return FBuffer.get() + FUsed;
    }
    void advance(std::size_t size) { FUsed += size; }
    // Writes what is gathered to the stream.
    void flush();
    // Writes what is gathered and gives the buffer's memory back.
    void release();

private:
    // Writes what is gathered when the piece would fill the buffer; a piece
    // larger than the buffer (one very long line) gets a buffer of its size.
    void makeRoom(std::size_t size);

    std::FILE *FStream;
    std::size_t FCapacity = 0;
    std::unique_ptr<char[]> FBuffer;
    std::size_t FUsed = 0;
};
