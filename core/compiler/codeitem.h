#pragma once
// A command's code: the template a catalogue item keeps, duplicated for each
// script line, laid out at the next code address and completed in pass 2.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TEEROM;
class TCode;
class TSubCodeItem;

// When a sub-item of a template is emitted.
enum tCodeOption {
    coNonOptional = 0, // always
    coOptional = 1,    // only when the command's last optional syntax group matched
    coDynOptional = 2  // only when the element it refers to was given in the line
};

// Addresses shared by the whole compilation; InitCoding resets them.
struct TCodingState {
    std::int32_t NextCodeAddress = 0; // image address of the next code byte
    std::int32_t UserRamUsage = 0;    // user-RAM bytes of the declared variables (pass 2)

    void clear() { *this = TCodingState(); }
};

TCodingState &CodingState();

class TCodeItem {
public:
    TCodeItem();
    ~TCodeItem();
    TCodeItem(const TCodeItem &) = delete;
    TCodeItem &operator=(const TCodeItem &) = delete;

    // Appends a sub-item of the kind word (upper or lower case; empty means
    // LENGTH). Throws "type %s is unknown to Veltrix." for an unknown word.
    TSubCodeItem &NewSub(std::string_view kindWord);
    // A copy of the sub-items for one use; line, label and option are not copied.
    [[nodiscard]] std::unique_ptr<TCodeItem> duplicate() const;

    // Lays the command out at CodingState().NextCodeAddress in the image.
    void Pass1(TEEROM &image);
    // Completes the sub-items that took room; the source line becomes LineNumber.
    void Pass2(TEEROM &image);
    // The command's bytes as "03 23 00 FF " (two hex digits and a blank each).
    [[nodiscard]] std::string BinCodeString(const TEEROM &image) const;

    [[nodiscard]] std::size_t Count() const { return FItems.size(); }
    [[nodiscard]] TSubCodeItem &Items(std::size_t index) const { return *FItems[index]; }
    // Whether the sub-item took room in the last layout.
    [[nodiscard]] bool TookRoom(std::size_t index) const { return FTookRoom[index]; }

    std::uint16_t Address = 0;         // image address of the length byte
    std::int32_t CodeLength = 0;       // bytes of the command, length byte included; 0 without code
    bool OptionalCodeCreation = false; // the last optional syntax group matched
    std::int32_t LineNumber = 0;       // line of the precompiled text (1-based; 0 for the placeholder)
    std::string LabelName;             // label defined on the line, empty if none

private:
    friend class TCode;
    std::vector<std::unique_ptr<TSubCodeItem>> FItems;
    std::vector<bool> FTookRoom;
    TCode *FCode = nullptr; // the list that holds this item, told when the layout changes
};

// Parses a CODE template text into the template a catalogue item keeps; the
// item's name appears in notation errors.
[[nodiscard]] std::shared_ptr<TCodeItem> ParseCodeTemplate(std::string_view text, std::string_view itemName = {});
// A fresh duplicate of a template for one use by the compiler.
[[nodiscard]] std::unique_ptr<TCodeItem> DuplicateCodeItem(const TCodeItem &codeTemplate);
