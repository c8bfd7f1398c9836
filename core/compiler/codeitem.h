#pragma once
// A command's code: built for each script line from the template its catalogue
// item keeps, laid out at the next code address and completed in pass 2.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "language/codetemplate.h"

class TBaseScriptItem;
class TCode;
class TCompilation;
class TEEROM;
class TSubCodeItem;

class TCodeItem {
public:
    // An item without sub-items of the compilation.
    explicit TCodeItem(TCompilation &compilation);
    ~TCodeItem();
    TCodeItem(const TCodeItem &) = delete;
    TCodeItem &operator=(const TCodeItem &) = delete;

    // Appends a sub-item as the template describes it; its texts become the
    // compilation's names unless the template is the language's own (which
    // stays as long as the compilation).
    TSubCodeItem &NewSub(const TCodeTemplateItem &item, bool languageTemplate = false);
    // A copy of the sub-items for one use; line, label and option are not copied.
    [[nodiscard]] std::unique_ptr<TCodeItem> duplicate() const;

    // Lays the command out at the compilation's next code address in the image.
    void Pass1(TEEROM &image);
    // Pass 1 straight from the template, for an item without sub-items: what
    // ends in pass 1 writes its bytes without becoming a sub-item, the rest
    // become the sub-items that pass 2 completes. The image gets the same
    // bytes and pass 2 the same work as from Pass1 on the template's items.
    void LayOut(const TCodeTemplate &codeTemplate, TEEROM &image);
    // Completes the sub-items that took room; the source line becomes LineNumber.
    void Pass2(TEEROM &image);
    // The command's bytes as "03 23 00 FF " (two hex digits and a blank each).
    [[nodiscard]] std::string BinCodeString(const TEEROM &image) const;
    // The same written from `out` on (3 characters a byte); returns its end.
    char *WriteBinCode(char *out, const TEEROM &image) const;

    // The sub-items; once TCode laid the command out, those that pass 2 completes.
    [[nodiscard]] std::size_t Count() const { return FItems.size(); }
    [[nodiscard]] TSubCodeItem &Items(std::size_t index) const { return *FItems[index]; }
    // The compilation the item belongs to (its symbols, catalogue and state).
    [[nodiscard]] TCompilation &Compilation() const { return FCompilation; }

    std::uint16_t Address = 0;         // image address of the length byte
    std::int32_t CodeLength = 0;       // bytes of the command, length byte included; 0 without code
    bool OptionalCodeCreation = false; // the last optional syntax group matched
    std::int32_t LineNumber = 0;       // line of the precompiled text (1-based; 0 for the placeholder)
    std::string_view LabelName;        // label defined on the line, empty if none (a compilation's name)

private:
    // After a complete layout only the sub-items that pass 2 completes stay:
    // the others wrote their bytes already.
    void keepPass2Work();
    // The code address of the command's first byte, checked; clears the layout.
    std::int32_t &beginLayOut();
    // A command of only its length byte takes no room; nor does one whose end
    // lies beyond the 16-bit positions.
    void endLayOut(std::int32_t &next);
    // The command has no bytes in the image.
    void takeNoRoom();
    // The script's code does not fit the image from this command on.
    [[noreturn]] void throwImageFull() const;

    friend class TCode;
    TCompilation &FCompilation;
    std::vector<std::unique_ptr<TSubCodeItem>> FItems;
    TCode *FCode = nullptr; // the list that holds this item, told when the layout changes
    // A length byte that LayOut placed first without a sub-item: its position, -1 for none.
    std::int32_t FLengthPosition = -1;
};

// A fresh code item built from a template for one use by the compiler.
[[nodiscard]] std::unique_ptr<TCodeItem> CodeItemFromTemplate(TCompilation &compilation,
                                                              const TCodeTemplate &codeTemplate);
// The code item of a catalogue item for one use, or nullptr without a template.
[[nodiscard]] std::unique_ptr<TCodeItem> GetCodeItem(TCompilation &compilation, const TBaseScriptItem &item);
