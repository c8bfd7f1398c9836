// The compilation's view of its language and its shared state.
#include "compiler/compilation.h"

#include "language/devicemanager.h"
#include "language/language.h"
#include "language/rule.h"

#include <cstdint>

namespace {

// FNV-1a: names are short, and hashing them inline costs less than a call.
std::size_t NameHash(std::string_view text)
{
    // The FNV-1a 64-bit offset basis and prime; each byte is XORed in before the multiply.
    std::uint64_t hash = 1469598103934665603ull;
    for (const char c : text)
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    // Folding the high half into the low half keeps those bits when size_t is only 32 bits wide.
    return static_cast<std::size_t>(hash ^ (hash >> 32));
}

// Gives each element of the chain and of its groups' chains its qualifier.
void startResults(const TRule &chain, std::vector<TRuleResults> &results)
{
    // Follows the chain through NextRule. Each element's optional groups are walked recursively,
    // so nested elements are seeded too.
    for (const TRule *element = &chain; element; element = element->NextRule.get()) {
        results[element->Place].ParamName = element->ParamName;
        for (const std::unique_ptr<TRule> &group : element->OptionalItems)
            startResults(*group, results);
    }
}

} // namespace

const TScriptItemList &TCompilation::ScriptItems() const
{
    return FLanguage.ScriptItems();
}

const TDevice *TCompilation::ConnectedDevice() const
{
    return FConnectedDevice ? FConnectedDevice->Device() : nullptr;
}

void TCompilation::TakeScannerEvents()
{
    if (FLanguageScannerEvents)
        FScanner.onUnknownSymbol = FLanguage.PrimaryScanner().onUnknownSymbol;
}

std::string_view TCompilation::Intern(std::string_view text)
{
    // The empty text returns before hashing, so no empty name is ever stored.
    if (text.empty())
        return {};
    const std::size_t hash = NameHash(text);
    // Equal hashes are only candidates; the text comparison settles collisions.
    if (const std::string *name = FNameIndex.find(hash, [&](const std::string *candidate) { return *candidate == text; }))
        return *name;
    // A deque keeps its elements in place on emplace_back, so earlier views and index pointers
    // stay valid.
    const std::string &kept = FNames.emplace_back(text);
    FNameIndex.insert(hash, &kept);
    return kept;
}

TSymbol *TCompilation::LookupSymbol(std::string_view name)
{
    if (name.empty())
        return nullptr;
    const auto address = reinterpret_cast<std::uintptr_t>(name.data());
    // The slot depends on the view's address, not its text: the same text asked for from another
    // buffer may land in another slot and miss.
    TRecentLookup &recent = FRecentLookups[((address >> 3) ^ (address >> 12)) % FRecentLookups.size()];
    const std::uint64_t generation = FSymbolTable.Generation();
    // A found symbol stays valid until the generation changes. A null answer also needs an
    // unchanged count, since an added symbol could match.
    if (recent.generation == generation && recent.name == name &&
        (recent.symbol || recent.count == FSymbolTable.Count()))
        return recent.symbol;
    TSymbol *symbol = FSymbolTable.lookup(name, true);
    // The text is copied because the caller's view may not outlive the entry.
    recent.name.assign(name);
    recent.symbol = symbol;
    recent.generation = generation;
    recent.count = FSymbolTable.Count();
    return symbol;
}

void TCompilation::CompilerNote(const std::string &text) const
{
    if (ICompilerMessages *sink = FCompileState.Messages)
        sink->Note(text);
}

void TCompilation::CompilerWarning(const std::string &text) const
{
    if (ICompilerMessages *sink = FCompileState.Messages)
        sink->Warning(text);
}

TRuleResults &TCompilation::RuleResults(const TRule &element)
{
    const TRule &head = element.Head ? *element.Head : element;
    TRecentRule &recent = FRecentRules[head.Serial % FRecentRules.size()];
    // A miss overwrites the slot. The stored pointer stays usable because unordered_map elements
    // keep their addresses across rehashing.
    if (recent.serial != head.Serial)
        recent = {head.Serial, &resultsOfRule(head)};
    return (*recent.results)[element.Place];
}

// A rule's results start from its elements as loaded.
std::vector<TRuleResults> &TCompilation::resultsOfRule(const TRule &head)
{
    // try_emplace creates the vector only on a rule's first look-up; later calls keep its results.
    auto [it, inserted] = FRuleResults.try_emplace(head.Serial);
    std::vector<TRuleResults> &results = it->second;
    if (inserted) {
        results.resize(head.ElementCount);
        startResults(head, results);
    }
    return results;
}

void TCompilation::ClearRuleResults()
{
    FRuleResults.clear();
    // Cached pointers into the cleared map must not be reused, so every slot is reset.
    FRecentRules.fill({});
}
