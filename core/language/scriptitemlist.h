#pragma once
// The catalogue of the script language: commands, their parameters and the
// parameters' values, as loaded from the profile files, with the look-ups
// that the compiler, the command tree and the dialogs use.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

class TElementSymbols;
class TLanguage;
class TProfilFile;
struct TDialogHost;
class TRule;
struct TCodeTemplate;

// Common record of every catalogue item.
class TBaseScriptItem {
public:
    TBaseScriptItem();
    virtual ~TBaseScriptItem();
    TBaseScriptItem(const TBaseScriptItem &) = delete;
    TBaseScriptItem &operator=(const TBaseScriptItem &) = delete;

    [[nodiscard]] virtual const char *ClassName() const { return "TBaseScriptItem"; }

    // The syntax text is parsed into SyntaxRule and not kept; reading gives
    // sSyntaxString. The text is read with the given scanner (the language's
    // rule scanner) or with one of its own.
    [[nodiscard]] const std::string &SyntaxString() const { return sSyntaxString; }
    void SetSyntaxString(TProfilFile &scanner, std::string_view syntax);
    void SetSyntaxString(std::string_view syntax);
    // The code text is parsed into iCodeTemplate and not kept.
    void SetCodeString(TProfilFile &scanner, std::string_view code);
    void SetCodeString(std::string_view code);

    // Short texts are cut to 255 characters.
    void SetName(std::string_view text);
    void SetCommandGroup(std::string_view text);
    void SetShortDescription(std::string_view text);
    void SetShortSyntaxHint(std::string_view text);
    void SetUrlHelp(std::string_view text);
    void SetDialogName(std::string_view text);

    [[nodiscard]] bool hasCode() const { return iCodeTemplate != nullptr; }
    // The first word of the syntax (the head element's text); empty without a syntax.
    [[nodiscard]] const std::string &Keyword() const;

    // Command text and parameter dialog (defined with the dialogs), from and
    // to the element symbols given; the item itself is not changed.
    [[nodiscard]] std::string GetText(TElementSymbols &symbols) const;
    std::string DefaultText(TElementSymbols &symbols) const;
    // Runs the item's dialog in the host's view over the symbols; true on OK.
    bool executeDialog(const TLanguage &language, TElementSymbols &symbols, const TDialogHost &host) const;

    std::uint32_t iTypeHashCode = 0;
    std::string sName;
    std::string sCommandGroup;
    std::string sShortDescription;
    std::string sShortSyntaxHint;
    std::string sUrlHelp;
    std::string sDialogName;
    std::string sSyntaxString;
    std::uint32_t iValueType = 0;          // operand width 1, 2, 4; 0 when not given
    std::vector<std::string> DefaultValues; // name=value
    std::shared_ptr<const TCodeTemplate> iCodeTemplate;
    std::shared_ptr<const TRule> SyntaxRule;
    std::int32_t ScriptRevision = 0;

private:
    friend class TScriptItemList;
    // Raised by every syntax change so that the indexes of the lists holding
    // the item know to rebuild; shared by the items of one catalogue.
    std::shared_ptr<std::uint64_t> FSyntaxGeneration;
};

class TCommandItem : public TBaseScriptItem {
public:
    [[nodiscard]] const char *ClassName() const override { return "TCommandItem"; }
};

class TParameterItem : public TBaseScriptItem {
public:
    [[nodiscard]] const char *ClassName() const override { return "TParameterItem"; }
    std::int32_t Value = 0; // the parameter's numeric code
    std::string Command;    // the command the parameter belongs to
};

class TValueItem : public TBaseScriptItem {
public:
    [[nodiscard]] const char *ClassName() const override { return "TValueItem"; }
    std::string Parameter;  // the parameter the value belongs to
    std::int32_t Value = 0; // the value's numeric code
};

// A list of catalogue items. The catalogue owns its items; subsets reference
// them. Every look-up returns the first match in list order.
class TScriptItemList {
public:
    TScriptItemList();
    ~TScriptItemList();
    TScriptItemList(const TScriptItemList &) = delete;
    TScriptItemList &operator=(const TScriptItemList &) = delete;

    // Appends an item that the list takes over.
    TBaseScriptItem *Add(std::unique_ptr<TBaseScriptItem> item);
    // Appends a reference to an item that another list owns (subsets).
    void AddRef(TBaseScriptItem *item);
    void clear();
    [[nodiscard]] int Count() const { return static_cast<int>(FItems.size()); }
    // Through a const list (the loaded language) the items are read-only.
    [[nodiscard]] const TBaseScriptItem *GetItems(int index) const { return FItems.at(index); }
    [[nodiscard]] TBaseScriptItem *GetItems(int index) { return FItems.at(index); }

    [[nodiscard]] const TCommandItem *FindItem(std::string_view FirstWord) const;
    [[nodiscard]] const TParameterItem *GetParamItem(std::string_view xText) const;
    [[nodiscard]] const TValueItem *GetValueItem(std::string_view xText, std::string_view paramName) const;
    [[nodiscard]] TCommandItem *FindItem(std::string_view FirstWord)
    {
        return const_cast<TCommandItem *>(std::as_const(*this).FindItem(FirstWord));
    }
    [[nodiscard]] std::string GetURL(std::string_view FirstWord) const;
    [[nodiscard]] std::string ParamNameByText(std::string_view xText) const;
    // All items of the class (ignoring case), or nullptr when there are none.
    [[nodiscard]] std::unique_ptr<TScriptItemList> SubsetByClassname(std::string_view cClassName) const;
    void ParamsToCommand(std::string_view Befehl);
    void ValuesToParam(std::string_view ParamName);

    // Look-ups go through an index that every change of the list keeps
    // current, so that reading a list (the loaded language on several threads
    // too) writes nothing. When a listed item's syntax changed afterwards, the
    // look-ups by syntax index the items anew each time, until the list
    // changes or this is called; call it too after changing Command or
    // Parameter of a listed item.
    void Reindex() { changed(); }

    // The parameters of a command / values of a parameter (names ignoring case),
    // in list order; valid until the list changes.
    [[nodiscard]] const std::vector<const TParameterItem *> &ParametersOfCommand(std::string_view command) const;
    [[nodiscard]] const std::vector<const TValueItem *> &ValuesOfParameter(std::string_view parameter) const;
    // How many value items the list holds.
    [[nodiscard]] std::size_t ValueItemCount() const;

private:
    struct TIndex;
    [[nodiscard]] std::unique_ptr<TIndex> buildIndex() const;
    [[nodiscard]] bool syntaxIndexCurrent() const;
    template <class Lookup>
    auto bySyntax(Lookup lookup) const;
    void join(TBaseScriptItem *item);
    void changed();
    void appended();

    std::vector<TBaseScriptItem *> FItems;
    std::vector<std::unique_ptr<TBaseScriptItem>> FOwned;
    std::unique_ptr<TIndex> FIndex;
    std::uint64_t FIndexGeneration = 0;
    // The syntax generation of the list's items (see join).
    std::shared_ptr<std::uint64_t> FSyntaxGeneration = std::make_shared<std::uint64_t>(0);
    bool FMixedGenerations = false;
};
