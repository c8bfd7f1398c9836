#include "language/scriptitemlist.h"

#include "foundation/conversions.h"
#include "language/codetemplate.h"
#include "language/rule.h"
#include "language/typecodes.h"

#include <algorithm>
#include <optional>

namespace {

constexpr std::size_t MaxShortText = 255;

std::string ShortText(std::string_view text)
{
    return std::string(text.substr(0, MaxShortText));
}

// The text without leading blanks, up to its first blank.
std::string_view FirstWordOf(std::string_view text)
{
    const std::size_t start = text.find_first_not_of(' ');
    if (start == std::string_view::npos)
        return {};
    text.remove_prefix(start);
    return text.substr(0, text.find(' '));
}

// A key of the first-word maps: the first word of an item's syntax and the
// text that narrows it (a value's parameter; empty for other items).
struct TWordKey {
    std::string_view word;
    std::string_view suffix;
};

struct TStoredWordKey {
    std::string word;
    std::string suffix;
};

std::size_t WordKeyHash(TWordKey key) noexcept
{
    const std::size_t word = TNoCaseHash{}(key.word);
    return key.suffix.empty() ? word : word ^ (std::hash<std::string_view>{}(key.suffix) * 31u);
}

// Hashes and compares keys without building one: the word ignoring case for
// keywords (FoldCase), as written for NUMBER names; the suffix as written.
template <bool FoldCase>
struct TWordKeyTraits {
    using is_transparent = void;
    // Both kinds hash the word ignoring case (equal words hash alike either
    // way), so a look-up in both maps hashes once.
    [[nodiscard]] std::size_t operator()(TWordKey key) const noexcept { return WordKeyHash(key); }
    [[nodiscard]] std::size_t operator()(const TStoredWordKey &key) const noexcept
    {
        return (*this)(TWordKey{key.word, key.suffix});
    }
    [[nodiscard]] bool operator()(TWordKey a, TWordKey b) const noexcept
    {
        const bool sameWord = FoldCase ? TNoCaseEqual{}(a.word, b.word) : a.word == b.word;
        return sameWord && a.suffix == b.suffix;
    }
    [[nodiscard]] bool operator()(const TStoredWordKey &a, TWordKey b) const noexcept
    {
        return (*this)(TWordKey{a.word, a.suffix}, b);
    }
    [[nodiscard]] bool operator()(TWordKey a, const TStoredWordKey &b) const noexcept
    {
        return (*this)(a, TWordKey{b.word, b.suffix});
    }
    [[nodiscard]] bool operator()(const TStoredWordKey &a, const TStoredWordKey &b) const noexcept
    {
        return (*this)(TWordKey{a.word, a.suffix}, TWordKey{b.word, b.suffix});
    }
};

template <bool FoldCase>
using TWordPositions = std::unordered_map<TStoredWordKey, std::size_t, TWordKeyTraits<FoldCase>, TWordKeyTraits<FoldCase>>;

// First positions of the items that can begin with a word: keywords compared
// ignoring case, NUMBER element names exactly (as HasFirstToken does). A key
// suffix narrows a map to one parameter.
struct TFirstWordMap {
    TWordPositions<true> byKeyword;
    TWordPositions<false> byNumberName;

    void add(const TRule &head, std::size_t pos, std::string_view suffix = {})
    {
        if (head.Kind == TRule::kKeyword)
            byKeyword.try_emplace(TStoredWordKey{head.FValue, std::string(suffix)}, pos);
        else if (head.Kind == tcNUMBER)
            byNumberName.try_emplace(TStoredWordKey{head.FValue, std::string(suffix)}, pos);
    }

    [[nodiscard]] std::optional<std::size_t> find(std::string_view word, std::string_view suffix = {}) const
    {
        const TWordKey key{word, suffix};
        std::optional<std::size_t> result;
        if (auto it = byKeyword.find(key); it != byKeyword.end())
            result = it->second;
        if (!byNumberName.empty())
            if (auto it = byNumberName.find(key); it != byNumberName.end())
                if (!result || it->second < *result)
                    result = it->second;
        return result;
    }
};

// Item lists by a name compared ignoring case.
template <class Item>
using TItemsByName = std::unordered_map<std::string, std::vector<const Item *>, TNoCaseHash, TNoCaseEqual>;

} // namespace

// ---- TBaseScriptItem ----

TBaseScriptItem::TBaseScriptItem() = default;
TBaseScriptItem::~TBaseScriptItem() = default;

void TBaseScriptItem::SetSyntaxString(TProfilFile &scanner, std::string_view syntax)
{
    SyntaxRule = TRule::FromSyntax(scanner, syntax);
    if (FSyntaxGeneration)
        ++*FSyntaxGeneration;
}

void TBaseScriptItem::SetSyntaxString(std::string_view syntax)
{
    SyntaxRule = TRule::FromSyntax(syntax);
    if (FSyntaxGeneration)
        ++*FSyntaxGeneration;
}

void TBaseScriptItem::SetCodeString(TProfilFile &scanner, std::string_view code)
{
    iCodeTemplate = std::make_shared<const TCodeTemplate>(ReadCodeTemplate(scanner, code, sName));
}

void TBaseScriptItem::SetCodeString(std::string_view code)
{
    iCodeTemplate = std::make_shared<const TCodeTemplate>(ReadCodeTemplate(code, sName));
}

void TBaseScriptItem::SetName(std::string_view text) { sName = ShortText(text); }
void TBaseScriptItem::SetCommandGroup(std::string_view text) { sCommandGroup = ShortText(text); }
void TBaseScriptItem::SetShortDescription(std::string_view text) { sShortDescription = ShortText(text); }
void TBaseScriptItem::SetShortSyntaxHint(std::string_view text) { sShortSyntaxHint = ShortText(text); }
void TBaseScriptItem::SetUrlHelp(std::string_view text) { sUrlHelp = ShortText(text); }
void TBaseScriptItem::SetDialogName(std::string_view text) { sDialogName = ShortText(text); }

const std::string &TBaseScriptItem::Keyword() const
{
    static const std::string none;
    return SyntaxRule ? SyntaxRule->FValue : none;
}

// ---- TScriptItemList ----

struct TScriptItemList::TIndex {
    TFirstWordMap commands;
    TFirstWordMap parameters;
    TFirstWordMap values; // suffix: the value's Parameter as written
    TFirstWordMap anyKind;
    std::unordered_map<std::string, std::size_t> byHeadText; // upper-case text of the first syntax item
    TItemsByName<TParameterItem> paramsOfCommand; // by Command
    TItemsByName<TValueItem> valuesOfParameter;   // by Parameter
    std::size_t valueItems = 0;

    void enter(TBaseScriptItem *item, std::size_t pos);
};

TScriptItemList::TScriptItemList()
    : FIndex(std::make_unique<TIndex>())
{
}

TScriptItemList::~TScriptItemList() = default;

TBaseScriptItem *TScriptItemList::Add(std::unique_ptr<TBaseScriptItem> item)
{
    TBaseScriptItem *raw = item.get();
    FOwned.push_back(std::move(item));
    join(raw);
    FItems.push_back(raw);
    appended();
    return raw;
}

void TScriptItemList::AddRef(TBaseScriptItem *item)
{
    join(item);
    FItems.push_back(item);
    appended();
}

void TScriptItemList::clear()
{
    FItems.clear();
    FOwned.clear();
    FMixedGenerations = false;
    changed();
}

void TScriptItemList::changed()
{
    FIndex = buildIndex();
    FIndexGeneration = *FSyntaxGeneration;
}

// The items of one catalogue share one syntax generation, which the list
// watches: a new item takes the list's, and an empty list takes over the one
// of the catalogue whose item it references first. A list that holds items of
// two catalogues cannot watch both and indexes anew for every look-up.
void TScriptItemList::join(TBaseScriptItem *item)
{
    if (!item->FSyntaxGeneration)
        item->FSyntaxGeneration = FSyntaxGeneration;
    else if (item->FSyntaxGeneration != FSyntaxGeneration) {
        if (FItems.empty())
            FSyntaxGeneration = item->FSyntaxGeneration;
        else
            FMixedGenerations = true;
    }
}

// Whether the index's syntax maps still match the items' syntax; its maps by
// Command and Parameter follow the list's own changes and Reindex.
bool TScriptItemList::syntaxIndexCurrent() const
{
    return !FMixedGenerations && FIndexGeneration == *FSyntaxGeneration;
}

// Enters the item at `pos` into the index; keys already present keep their
// earlier position, so look-ups answer the first match.
void TScriptItemList::TIndex::enter(TBaseScriptItem *item, std::size_t pos)
{
    if (auto *param = dynamic_cast<TParameterItem *>(item))
        paramsOfCommand[param->Command].push_back(param);
    if (auto *value = dynamic_cast<TValueItem *>(item)) {
        valuesOfParameter[value->Parameter].push_back(value);
        ++valueItems;
    }
    if (!item->SyntaxRule)
        return;
    const TRule &head = *item->SyntaxRule;
    anyKind.add(head, pos);
    byHeadText.try_emplace(UpperCase(head.FValue), pos);
    if (dynamic_cast<TCommandItem *>(item))
        commands.add(head, pos);
    else if (dynamic_cast<TParameterItem *>(item))
        parameters.add(head, pos);
    else if (auto *value = dynamic_cast<TValueItem *>(item))
        values.add(head, pos, value->Parameter);
}

// The look-up index of the items as they are, built in one pass.
std::unique_ptr<TScriptItemList::TIndex> TScriptItemList::buildIndex() const
{
    auto idx = std::make_unique<TIndex>();
    for (std::size_t pos = 0; pos < FItems.size(); ++pos)
        idx->enter(FItems[pos], pos);
    return idx;
}

// Answers a look-up by syntax from the index, or from an index of the items
// as they are now when a syntax changed since; the list itself is not written.
template <class Lookup>
auto TScriptItemList::bySyntax(Lookup lookup) const
{
    if (syntaxIndexCurrent())
        return lookup(*FIndex);
    return lookup(*buildIndex());
}

// An appended item extends a current index instead of rebuilding it, so that
// filling the catalogue indexes each item once.
void TScriptItemList::appended()
{
    if (syntaxIndexCurrent())
        FIndex->enter(FItems.back(), FItems.size() - 1);
    else
        changed();
}

const TCommandItem *TScriptItemList::FindItem(std::string_view FirstWord) const
{
    const auto pos = bySyntax([&](const TIndex &idx) { return idx.commands.find(FirstWordOf(FirstWord)); });
    return pos ? static_cast<TCommandItem *>(FItems[*pos]) : nullptr;
}

const TParameterItem *TScriptItemList::GetParamItem(std::string_view xText) const
{
    const auto pos = bySyntax([&](const TIndex &idx) { return idx.parameters.find(FirstWordOf(xText)); });
    return pos ? static_cast<TParameterItem *>(FItems[*pos]) : nullptr;
}

const TValueItem *TScriptItemList::GetValueItem(std::string_view xText, std::string_view paramName) const
{
    const auto pos =
        bySyntax([&](const TIndex &idx) { return idx.values.find(FirstWordOf(xText), paramName); });
    return pos ? static_cast<TValueItem *>(FItems[*pos]) : nullptr;
}

std::string TScriptItemList::GetURL(std::string_view FirstWord) const
{
    const auto pos = bySyntax([&](const TIndex &idx) { return idx.anyKind.find(FirstWordOf(FirstWord)); });
    return pos ? FItems[*pos]->sUrlHelp : std::string();
}

std::string TScriptItemList::ParamNameByText(std::string_view xText) const
{
    const auto pos = bySyntax([&](const TIndex &idx) -> std::optional<std::size_t> {
        const auto it = idx.byHeadText.find(UpperCase(xText));
        return it != idx.byHeadText.end() ? std::optional<std::size_t>(it->second) : std::nullopt;
    });
    return pos ? FItems[*pos]->sName : std::string();
}

// Class names are compared by the keyword hash of their upper-case text.
std::unique_ptr<TScriptItemList> TScriptItemList::SubsetByClassname(std::string_view cClassName) const
{
    const std::uint32_t wanted = StringHash(UpperCase(cClassName));
    auto subset = std::make_unique<TScriptItemList>();
    subset->FSyntaxGeneration = FSyntaxGeneration;
    subset->FMixedGenerations = FMixedGenerations;
    for (TBaseScriptItem *item : FItems)
        if (StringHash(UpperCase(item->ClassName())) == wanted)
            subset->FItems.push_back(item);
    if (subset->FItems.empty())
        return nullptr;
    subset->changed();
    return subset;
}

void TScriptItemList::ParamsToCommand(std::string_view Befehl)
{
    std::erase_if(FItems, [&](TBaseScriptItem *item) {
        auto *param = dynamic_cast<TParameterItem *>(item);
        return !param || !SameText(param->Command, Befehl);
    });
    changed();
}

void TScriptItemList::ValuesToParam(std::string_view ParamName)
{
    std::erase_if(FItems, [&](TBaseScriptItem *item) {
        auto *value = dynamic_cast<TValueItem *>(item);
        return !value || !SameText(value->Parameter, ParamName);
    });
    changed();
}

const std::vector<const TParameterItem *> &TScriptItemList::ParametersOfCommand(std::string_view command) const
{
    static const std::vector<const TParameterItem *> none;
    const auto it = FIndex->paramsOfCommand.find(command);
    return it != FIndex->paramsOfCommand.end() ? it->second : none;
}

const std::vector<const TValueItem *> &TScriptItemList::ValuesOfParameter(std::string_view parameter) const
{
    static const std::vector<const TValueItem *> none;
    const auto it = FIndex->valuesOfParameter.find(parameter);
    return it != FIndex->valuesOfParameter.end() ? it->second : none;
}

std::size_t TScriptItemList::ValueItemCount() const
{
    return FIndex->valueItems;
}
