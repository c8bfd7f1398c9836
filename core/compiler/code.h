#pragma once
// The code of one compilation: the laid-out commands in script order, the image
// header and end mark, and the map between lines of the precompiled text and
// code addresses that the editor and the debugger query.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "compiler/codeitem.h"
#include "compiler/indexstream.h"

class TCompilation;
class TEEROM;

// The line an address maps to where no command with code starts.
inline constexpr std::int32_t NoLine = -2147483647;
// The address a line maps to when it has no code.
inline constexpr std::int32_t NoAddress = -2;

// Whether an address that Line2Address gave belongs to code (a 16-bit image address).
[[nodiscard]] constexpr bool HasCode(std::int32_t address)
{
    return address >= 0 && address <= TIndexStream::MaxIndex;
}

// A compilation's date and time, as the caller supplies it.
struct TCodeDate {
    int Year = 0;
    int Month = 0;
    int Day = 0;
    int Hour = 0;
    int Minute = 0;
    int Second = 0;

    [[nodiscard]] bool isZero() const { return Year == 0 && Month == 0 && Day == 0; }
    // The current local date and time.
    [[nodiscard]] static TCodeDate Now();
};

class TCode {
public:
    // The code of a compilation (its coding state).
    explicit TCode(TCompilation &compilation);
    ~TCode();
    TCode(const TCode &) = delete;
    TCode &operator=(const TCode &) = delete;

    // Writes the image header (08 17 00, the date, the previous user-RAM size)
    // and puts the next code address behind it; the image is kept for the
    // layout, completion and the queries.
    void InitCoding(TEEROM &image);
    // Writes the final user-RAM size and the end mark and sets the used size.
    void FinishCoding();

    // Appends an item (the list owns it) and returns it.
    TCodeItem &Add(std::unique_ptr<TCodeItem> item);
    // Appends an item and lays it out at the next code address (InitCoding first).
    TCodeItem &AddAndLayOut(std::unique_ptr<TCodeItem> item);
    // Appends an item without sub-items and lays out the template's code for it
    // (InitCoding first); the item keeps only the work of pass 2.
    TCodeItem &AddAndLayOut(std::unique_ptr<TCodeItem> item, const TCodeTemplate &codeTemplate);
    // Completes every item in order (pass 2 of the compiler); afterEach, when
    // given, runs behind each item (the compiler lets the window breathe there).
    void Pass2(const std::function<void()> &afterEach = {});

    [[nodiscard]] std::size_t Count() const { return FItems.size(); }
    [[nodiscard]] TCodeItem &Items(std::size_t index) const { return *FItems[index]; }
    [[nodiscard]] TEEROM *Image() const { return FImage; }

    // The line of the command starting at the address: 0 for address 0, NoLine
    // where no command with code starts (inside a command too).
    [[nodiscard]] std::int32_t Address2Line(std::int64_t address) const;
    // The address of the first command with code on the line, or NoAddress.
    [[nodiscard]] std::int32_t Line2Address(std::int32_t line) const;
    // BinCodeString of the first command with code on the line, or "".
    [[nodiscard]] std::string Line2BincodeString(std::int32_t line) const;
    // Calls visit(line, item) for each line with code, in ascending order, with
    // the first command with code on it (the one Line2Address names).
    template <typename Visit>
    void ForEachLineWithCode(Visit &&visit) const
    {
        if (!FMapValid)
            rebuildMap();
        for (const auto &[line, index] : FLineIndex)
            visit(line, static_cast<const TCodeItem &>(*FItems[index]));
    }

    // The compilation-wide values (its coding state).
    [[nodiscard]] std::int32_t NextCodeAddress() const;
    [[nodiscard]] std::int32_t UserRamUsage() const;
    void SetUserRamUsage(std::int32_t bytes);

    TCodeDate ThisDate;                 // date of the compilation, written into the header
    std::function<void()> onNoDateInfo; // told when ThisDate is zero and today is used instead

private:
    friend class TCodeItem;
    // The maps are rebuilt on the first query after items were added or laid out.
    void invalidateMap() { FMapValid = false; }
    void rebuildMap() const;
    [[nodiscard]] const TCodeItem *firstItemOnLine(std::int32_t line) const;

    TCompilation &FCompilation;
    std::vector<std::unique_ptr<TCodeItem>> FItems;
    TEEROM *FImage = nullptr;
    mutable bool FMapValid = false;
    // Both maps are sorted vectors: line -> index of the first item with code
    // on it, and address -> line of the first item with code at it.
    mutable std::vector<std::pair<std::int32_t, std::size_t>> FLineIndex;
    mutable std::vector<std::pair<std::int32_t, std::int32_t>> FAddressLine;
};
