/*
 * Turns one command's code template into bytes in the image. Pass1 lays out sub-items that were
 * built from the template beforehand. LayOut walks the template itself: it writes at once the
 * kinds that end in pass 1 and creates sub-items only for the work left to pass 2. Both go through
 * beginLayOut and endLayOut, which move the compilation's shared next code address and take back
 * the command's room when it overflows the 16-bit index range. Pass2 then writes the length byte
 * and completes the sub-items that took room, and WriteBinCode renders the laid-out bytes as hex.
 */
#include "compiler/codeitem.h"

#include "compiler/code.h"
#include "compiler/codeitems.h"
#include "compiler/compilation.h"
#include "compiler/eerom.h"
#include "compiler/indexstream.h"
#include "foundation/conversions.h"
#include "language/compileerrors.h"
#include "language/scriptitemlist.h"
#include "language/symboltable.h"
#include "language/typecodes.h"

#include <algorithm>
#include <stdexcept>

TCodeItem::TCodeItem(TCompilation &compilation) : FCompilation(compilation) {}

TCodeItem::~TCodeItem() = default;

TSubCodeItem &TCodeItem::NewSub(const TCodeTemplateItem &item, bool languageTemplate)
{
    auto text = [&](const std::string &value) {
        // The language's own template texts are viewed directly; other texts are interned into the
        // compilation so that the views stay valid.
        return languageTemplate ? std::string_view(value) : FCompilation.Intern(value);
    };
    FItems.push_back(CreateSubCodeItem(item.Kind, this));
    TSubCodeItem &sub = *FItems.back();
    sub.fValue = text(item.Value);
    sub.fOptional = item.Option;
    sub.TypeDependencySymbol = text(item.TypeDependency);
    // Only the min-type kind carries the two operand names.
    if (item.Kind == tcMINTYPE) {
        auto &minType = static_cast<TMinTypeCodeItem &>(sub);
        minType.Symbol1 = text(item.Operand1);
        minType.Symbol2 = text(item.Operand2);
    }
    return sub;
}

std::unique_ptr<TCodeItem> TCodeItem::duplicate() const
{
    auto copy = std::make_unique<TCodeItem>(FCompilation);
    for (const auto &sub : FItems) {
        copy->FItems.push_back(sub->Duplicate(copy.get()));
    }
    return copy;
}

// Gives each sub-item its position and lets those that are emitted bind their
// values; a dynamic-optional sub-item takes room only when its element was
// given in the line, and its value is then marked as used. A command whose
// only byte would be the length byte has no code.
std::int32_t &TCodeItem::beginLayOut()
{
    std::int32_t &next = FCompilation.CodingState().NextCodeAddress;
    // A start address outside 0..MaxIndex fails before anything is laid out.
    if (next > TIndexStream::MaxIndex || next < 0)
        throw std::runtime_error(
            Format("TIndexStream: Index %d exceeds %lld", next, static_cast<long long>(TIndexStream::MaxIndex)));
    // Length, length position and every tookRoom flag are reset, so a command can be laid out
    // again from scratch.
    Address = static_cast<std::uint16_t>(next);
    CodeLength = 0;
    FLengthPosition = -1;
    for (const auto &sub : FItems)
        sub->tookRoom = false;
    if (FCode)
        FCode->invalidateMap();
    return next;
}

void TCodeItem::endLayOut(std::int32_t &next)
{
    // A command left with only its length byte, every optional part skipped, is pulled back: next
    // returns to its address and the command has no code.
    if (CodeLength == 1) {
        next -= 1;
        takeNoRoom();
    }
    // The byte after the code marks its end, at a 16-bit position too. A
    // command that does not fit takes no room: the code ends before it.
    if (next > TIndexStream::MaxIndex) {
        next = Address;
        takeNoRoom();
        throwImageFull();
    }
}

void TCodeItem::Pass1(TEEROM &image)
{
    std::int32_t &next = beginLayOut();
    try {
        for (std::size_t i = 0; i < FItems.size(); ++i) {
            TSubCodeItem &sub = *FItems[i];
            // Every sub-item gets a position, even one that is skipped, which then sits where the
            // next byte would go.
            sub.position = next;
            // Static optional parts do not even run pass 1 unless the optional syntax group
            // matched.
            if (sub.fOptional == coOptional && !OptionalCodeCreation)
                continue;
            sub.pass1(image);
            // A dynamic-optional part runs pass 1 but takes room only when its element had a
            // value; clearing that value marks it as used.
            if (sub.fOptional == coDynOptional) {
                if (!sub.iSymbol || sub.iSymbol->ReferenceValue.empty())
                    continue;
                sub.iSymbol->ReferenceValue.clear();
            }
            next += sub.iEEROMSize;
            CodeLength += sub.iEEROMSize;
            sub.tookRoom = true;
        }
    } catch (const EIndexRange &) {
        next = Address;
        takeNoRoom();
        throwImageFull();
    }
    endLayOut(next);
}

void TCodeItem::LayOut(const TCodeTemplate &codeTemplate, TEEROM &image)
{
    std::size_t fixups = 0;
    for (const TCodeTemplateItem &item : codeTemplate.Items)
        fixups += KindEndsInPass1(item.Kind) || &item == &codeTemplate.Items.front() ? 0 : 1;
    FItems.reserve(fixups);
    std::int32_t &next = beginLayOut();
    try {
        for (const TCodeTemplateItem &item : codeTemplate.Items) {
            if (item.Option == coOptional && !OptionalCodeCreation)
                continue;
            // Only a non-optional length as the template's first item is placed inline; a length
            // anywhere else becomes an ordinary sub-item.
            if (&item == &codeTemplate.Items.front() && item.Kind == tcLENGTH && item.Option == coNonOptional) {
                // The length byte first, completed before any sub-item in pass 2.
                FLengthPosition = next;
                next += 1;
                CodeLength += 1;
                continue;
            }
            TSymbol *symbol = nullptr;
            std::int32_t size = 0;
            // Kinds that end in pass 1 write their bytes here and leave no sub-item behind.
            if (KindEndsInPass1(item.Kind)) {
                EndInPass1(item.Kind, *this, item.Value, next, image, symbol, size);
            } else {
                TSubCodeItem &sub = NewSub(item, true);
                sub.position = next;
                sub.pass1(image);
                symbol = sub.iSymbol;
                size = sub.iEEROMSize;
            }
            if (item.Option == coDynOptional) {
                if (!symbol || symbol->ReferenceValue.empty())
                    continue;
                symbol->ReferenceValue.clear();
            }
            next += size;
            CodeLength += size;
            // Only a sub-item created just now can be marked; the kinds that end in pass 1 created
            // none.
            if (!KindEndsInPass1(item.Kind))
                FItems.back()->tookRoom = true;
        }
    } catch (const EIndexRange &) {
        next = Address;
        takeNoRoom();
        throwImageFull();
    }
    endLayOut(next);
}

void TCodeItem::Pass2(TEEROM &image)
{
    // The compile state's source line is set first, so everything done in pass 2 sees this
    // command's line.
    FCompilation.CompileState().SourceLine = LineNumber;
    try {
        // CodeLength is final by now, so the inline length byte can be written before the
        // sub-items.
        if (FLengthPosition >= 0)
            WriteLengthByte(*this, FLengthPosition, image);
        for (std::size_t i = 0; i < FItems.size(); ++i)
            if (FItems[i]->tookRoom)
                FItems[i]->pass2(image);
    } catch (const EIndexRange &) {
        throwImageFull();
    }
}

void TCodeItem::keepPass2Work()
{
    std::size_t kept = 0;
    for (std::size_t i = 0; i < FItems.size(); ++i) {
        // Compacts in place and keeps the order: a sub-item stays only if it took room and has
        // pass-2 work.
        if (!FItems[i]->tookRoom || !FItems[i]->hasPass2())
            continue;
        FItems[kept] = std::move(FItems[i]);
        ++kept;
    }
    FItems.resize(kept);
    FItems.shrink_to_fit();
}

void TCodeItem::takeNoRoom()
{
    CodeLength = 0;
    FLengthPosition = -1;
    for (const auto &sub : FItems)
        sub->tookRoom = false;
}

// A command whose code goes beyond the positions a 16-bit index reaches is
// the place where the script became too large.
void TCodeItem::throwImageFull() const
{
    throw ECompile(Format("Line %d: the script's code exceeds the 65,536 bytes the image can address\r\n", LineNumber),
                   TNamedPosition{LineNumber, 0});
}

std::string TCodeItem::BinCodeString(const TEEROM &image) const
{
    // Three characters a byte; a length of zero or below gives an empty string.
    std::string text(static_cast<std::size_t>(CodeLength > 0 ? CodeLength : 0) * 3, ' ');
    WriteBinCode(text.data(), image);
    return text;
}

namespace {

// "FF " for the byte 0xFF; returns the end.
char *writeHexByte(char *out, std::uint8_t byte)
{
    static constexpr char Hex[] = "0123456789ABCDEF";
    out[0] = Hex[byte >> 4];
    out[1] = Hex[byte & 0x0F];
    out[2] = ' ';
    return out + 3;
}

} // namespace

// The bytes are read from the image's storage; a position beyond it is read
// the checked way (0 just behind the stored bytes, an error further on).
char *TCodeItem::WriteBinCode(char *out, const TEEROM &image) const
{
    const std::vector<std::uint8_t> &stored = image.iStream.Bytes();
    const std::size_t first = Address;
    const std::size_t length = static_cast<std::size_t>(CodeLength > 0 ? CodeLength : 0);
    // Bytes in storage are read directly, and the rest through GetByteIdx: with 10 stored bytes,
    // address 8 and length 4, two bytes come each way.
    const std::size_t inStorage = first < stored.size() ? std::min(length, stored.size() - first) : 0;
    for (std::size_t i = 0; i < inStorage; ++i)
        out = writeHexByte(out, stored[first + i]);
    for (std::size_t i = inStorage; i < length; ++i)
        out = writeHexByte(out, image.GetByteIdx(static_cast<std::int64_t>(first + i)));
    return out;
}

std::unique_ptr<TCodeItem> CodeItemFromTemplate(TCompilation &compilation, const TCodeTemplate &codeTemplate)
{
    auto item = std::make_unique<TCodeItem>(compilation);
    for (const TCodeTemplateItem &sub : codeTemplate.Items)
        item->NewSub(sub);
    return item;
}

std::unique_ptr<TCodeItem> GetCodeItem(TCompilation &compilation, const TBaseScriptItem &item)
{
    // A catalogue item without a template has no code.
    if (!item.iCodeTemplate)
        return nullptr;
    return CodeItemFromTemplate(compilation, *item.iCodeTemplate);
}
