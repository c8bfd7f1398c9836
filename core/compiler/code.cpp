/*
 * Builds one compilation's code image and answers line and address queries over it. InitCoding
 * must come first: it writes the nine-byte header, and AddAndLayOut, Pass2 and FinishCoding throw
 * without it. Items are then appended and laid out in script order, Pass2 completes them, and
 * FinishCoding writes the final user-RAM size and the end mark. The next code address and the
 * user-RAM size live in the compilation's coding state, not here. Any change to the items
 * invalidates two sorted maps, line to first item and address to line, which the queries rebuild
 * lazily.
 */
#include "compiler/code.h"

#include "compiler/compilation.h"
#include "compiler/eerom.h"
#include "foundation/localtime.h"

#include <algorithm>
#include <ctime>
#include <stdexcept>

namespace {

// Two decimal digits read as hexadecimal digits: 21 becomes 0x21.
std::uint8_t ToBCD(int value)
{
    // Only the last two decimal digits are kept: 123 becomes 23, then 2*16+3 gives 0x23.
    value %= 100;
    return static_cast<std::uint8_t>((value / 10) * 16 + value % 10);
}

} // namespace

TCodeDate TCodeDate::Now()
{
    const std::tm local = LocalTime(std::time(nullptr));
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

TCode::TCode(TCompilation &compilation) : FCompilation(compilation) {}

TCode::~TCode() = default;

// Header: 08 17 00, century, year, month, day (BCD), user-RAM size (big-endian;
// still the previous compilation's value here, FinishCoding writes the final one).
void TCode::InitCoding(TEEROM &image)
{
    FImage = &image;
    image.MakeRoomForCode();
    // A zero date means the caller gave none, so the listener is told before the current local
    // time replaces it.
    if (ThisDate.isZero()) {
        if (onNoDateInfo)
            onNoDateInfo();
        ThisDate = TCodeDate::Now();
    }
    image.SetByteIDX(0, 0x08);
    image.SetByteIDX(1, 0x17);
    image.SetByteIDX(2, 0x00);
    image.SetByteIDX(3, ToBCD(ThisDate.Year / 100));
    image.SetByteIDX(4, ToBCD(ThisDate.Year % 100));
    image.SetByteIDX(5, ToBCD(ThisDate.Month));
    image.SetByteIDX(6, ToBCD(ThisDate.Day));
    // Split big-endian: 1000 bytes gives 3 and 232 (3*256+232).
    const std::int32_t ram = FCompilation.CodingState().UserRamUsage;
    image.SetByteIDX(7, ram / 256);
    image.SetByteIDX(8, ram % 256);
    // Code starts right after the header bytes at indexes 0 to 8.
    FCompilation.CodingState().NextCodeAddress = 9;
    invalidateMap();
}

// The used size ends with the end mark.
void TCode::FinishCoding()
{
    if (!FImage)
        throw std::logic_error("TCode::FinishCoding without InitCoding");
    const std::int32_t ram = FCompilation.CodingState().UserRamUsage;
    FImage->SetByteIDX(7, ram / 256);
    FImage->SetByteIDX(8, ram % 256);
    // The end mark takes the next free address, and the used size counts it: a next address of 100
    // puts 0xFF at 100 and gives a used size of 101.
    const std::int32_t end = FCompilation.CodingState().NextCodeAddress;
    FImage->SetByteIDX(end, 0xFF);
    FImage->SetUseSize(end + 1);
}

std::int32_t TCode::NextCodeAddress() const
{
    return FCompilation.CodingState().NextCodeAddress;
}

std::int32_t TCode::UserRamUsage() const
{
    return FCompilation.CodingState().UserRamUsage;
}

void TCode::SetUserRamUsage(std::int32_t bytes)
{
    FCompilation.CodingState().UserRamUsage = bytes;
}

TCodeItem &TCode::Add(std::unique_ptr<TCodeItem> item)
{
    // The back pointer lets the item invalidate this list's maps whenever it is laid out.
    item->FCode = this;
    FItems.push_back(std::move(item));
    invalidateMap();
    return *FItems.back();
}

TCodeItem &TCode::AddAndLayOut(std::unique_ptr<TCodeItem> item)
{
    if (!FImage)
        throw std::logic_error("TCode::AddAndLayOut without InitCoding");
    TCodeItem &added = Add(std::move(item));
    // After pass 1 the item keeps only the sub-items that still have work for pass 2.
    added.Pass1(*FImage);
    added.keepPass2Work();
    return added;
}

TCodeItem &TCode::AddAndLayOut(std::unique_ptr<TCodeItem> item, const TCodeTemplate &codeTemplate)
{
    if (!FImage)
        throw std::logic_error("TCode::AddAndLayOut without InitCoding");
    TCodeItem &added = Add(std::move(item));
    added.LayOut(codeTemplate, *FImage);
    return added;
}

void TCode::Pass2(const std::function<void()> &afterEach)
{
    if (!FImage)
        throw std::logic_error("TCode::Pass2 without InitCoding");
    for (const auto &item : FItems) {
        item->Pass2(*FImage);
        if (afterEach)
            afterEach();
    }
}

namespace {

// The first entry of a sorted map with the key, or nullptr.
template <typename Value>
const std::pair<std::int32_t, Value> *FindKey(const std::vector<std::pair<std::int32_t, Value>> &map,
                                              std::int32_t key)
{
    // This is a binary search over the keys; SortKeepingFirst has already removed duplicates, so a
    // hit is the only entry with that key.
    const auto it = std::lower_bound(map.begin(), map.end(), key,
                                     [](const auto &entry, std::int32_t k) { return entry.first < k; });
    return it != map.end() && it->first == key ? &*it : nullptr;
}

// Sorts by key; of entries with equal keys the first one added stays.
template <typename Value>
void SortKeepingFirst(std::vector<std::pair<std::int32_t, Value>> &map)
{
    const auto byKey = [](const auto &a, const auto &b) { return a.first < b.first; };
    // The sort is skipped when the walk already gave sorted keys. stable_sort keeps equal keys in
    // insertion order, so unique then keeps the first item added.
    if (!std::is_sorted(map.begin(), map.end(), byKey))
        std::stable_sort(map.begin(), map.end(), byKey);
    map.erase(std::unique(map.begin(), map.end(), [](const auto &a, const auto &b) { return a.first == b.first; }),
              map.end());
}

} // namespace

// One walk over the items gives both maps; the first item wins on every key.
// Items come in script order, so the vectors are mostly sorted already.
void TCode::rebuildMap() const
{
    FLineIndex.clear();
    FAddressLine.clear();
    for (std::size_t i = 0; i < FItems.size(); ++i) {
        const TCodeItem &item = *FItems[i];
        // Items without code are left out of both maps, so their lines answer NoAddress and their
        // addresses NoLine.
        if (item.CodeLength <= 0)
            continue;
        FLineIndex.emplace_back(item.LineNumber, i);
        FAddressLine.emplace_back(item.Address, item.LineNumber);
    }
    SortKeepingFirst(FLineIndex);
    SortKeepingFirst(FAddressLine);
    FMapValid = true;
}

const TCodeItem *TCode::firstItemOnLine(std::int32_t line) const
{
    if (!FMapValid)
        rebuildMap();
    const auto *found = FindKey(FLineIndex, line);
    return found ? FItems[found->second].get() : nullptr;
}

std::int32_t TCode::Address2Line(std::int64_t address) const
{
    if (address == 0)
        return 0;
    // Out-of-range addresses answer NoLine before any rebuild, and the check keeps the narrowing
    // cast below exact.
    if (address < 0 || address > TIndexStream::MaxIndex)
        return NoLine;
    if (!FMapValid)
        rebuildMap();
    const auto *found = FindKey(FAddressLine, static_cast<std::int32_t>(address));
    return found ? found->second : NoLine;
}

std::int32_t TCode::Line2Address(std::int32_t line) const
{
    const TCodeItem *item = firstItemOnLine(line);
    return item ? item->Address : NoAddress;
}

std::string TCode::Line2BincodeString(std::int32_t line) const
{
    const TCodeItem *item = firstItemOnLine(line);
    // Without an image, before InitCoding, there are no bytes to show.
    if (!item || !FImage)
        return {};
    return item->BinCodeString(*FImage);
}
