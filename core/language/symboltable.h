#pragma once
// The name space of a compilation: type names, variables with their user-RAM
// addresses, labels with their code addresses and the element symbols that
// carry what the last parsed command gave each named syntax element (the
// parameter dialogs and the command text read and write them too).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "foundation/conversions.h"
#include "foundation/hashindex.h"

class TScriptItemList;

class TSymbol {
public:
    explicit TSymbol(std::string name);
    virtual ~TSymbol();

    [[nodiscard]] virtual const char *ClassName() const { return "TSymbol"; }
    [[nodiscard]] virtual std::string GetText() const;
    [[nodiscard]] virtual std::string GetSymType() const;
    // Bytes a value of this symbol occupies in the script image: 0, 1, 2 or 4;
    // parameters and their values are sized by the catalogue.
    [[nodiscard]] virtual int GetEEROMSize(const TScriptItemList &catalogue) const;
    // "LONG", "WORD", "BYTE", "FLOAT", "BUFFER" or "unknown Type" for iTypeHashCode.
    [[nodiscard]] std::string GetTypeString() const;

    std::string Name;             // unique in the table ignoring case; do not rename once added
    std::string ReferenceValue;   // source text bound to the symbol
    std::string StringValue;      // literal text of a string or number element
    std::string ParamName;        // value element: its parameter
    std::string cmdToParam;       // parameter element: its command
    std::int64_t Value = 0;       // address, number, parameter or value code, float bits
    std::uint32_t iTypeHashCode = 0;
    std::uint32_t ihashDestType = 0; // pointer kind or cast type
    std::int32_t Index = 0;       // buffer index of a pointer element
    bool isType = false;
    bool isParameter = false;
    bool isValue = false;
    std::uint8_t iValueSize = 0;  // bytes of a parameter's value
    // Pointer element: the symbol its name found when the line was matched
    // (not owned; none if it found none).
    const TSymbol *Variable = nullptr;
};

// One of the registered type names.
class TTypeSymbol : public TSymbol {
public:
    using TSymbol::TSymbol;
    [[nodiscard]] const char *ClassName() const override { return "TTypeSymbol"; }
};

// A declared variable; Value is its user-RAM address.
class TVariableSymbol : public TSymbol {
public:
    using TSymbol::TSymbol;
    [[nodiscard]] const char *ClassName() const override { return "TVariableSymbol"; }
    [[nodiscard]] std::string GetText() const override;
    [[nodiscard]] std::string GetSymType() const override { return "Variable"; }
    std::int32_t Size = 0; // bytes occupied in user RAM
};

// A label (":" + name); Value is its code address.
class TLabelSymbol : public TSymbol {
public:
    using TSymbol::TSymbol;
    [[nodiscard]] const char *ClassName() const override { return "TLabelSymbol"; }
    [[nodiscard]] std::string GetText() const override;
    [[nodiscard]] std::string GetSymType() const override { return "Label"; }
};

// A named syntax element, VOID, a command default or a dialog field.
class TIntVarSymbol : public TSymbol {
public:
    using TSymbol::TSymbol;
    [[nodiscard]] const char *ClassName() const override { return "TIntVarSymbol"; }
};

// A PARAMVALUE element.
class TParameterSymbol : public TSymbol {
public:
    using TSymbol::TSymbol;
    [[nodiscard]] const char *ClassName() const override { return "TParameterSymbol"; }
};

// Symbols in insertion order; look-ups answer the first match through an index.
class TSymbolTable {
public:
    TSymbolTable();
    ~TSymbolTable();
    TSymbolTable(const TSymbolTable &) = delete;
    TSymbolTable &operator=(const TSymbolTable &) = delete;

    // Appends the symbol; throws for an empty or already registered name (nothing added).
    TSymbol *add(std::unique_ptr<TSymbol> symbol);
    [[nodiscard]] TSymbol *lookup(std::string_view name, bool ignoreCase = true) const;
    // Removes every symbol, then registers the types again.
    void clear();
    // Changes whenever clear() ran: a symbol found before stays valid while it is the same.
    [[nodiscard]] std::uint64_t Generation() const { return FGeneration; }
    [[nodiscard]] int Count() const { return static_cast<int>(iList.size()); }
    [[nodiscard]] TSymbol *GetItems(int index) const { return iList.at(index).get(); }
    [[nodiscard]] std::vector<std::string> Variables() const;
    [[nodiscard]] std::vector<std::string> TypeIdentifier() const;
    // The five types, VOID and :HardwareReset.
    void RegisterTypes();

private:
    std::vector<std::unique_ptr<TSymbol>> iList;
    THashIndex<TSymbol *> FIndex; // the symbols by name ignoring case
    std::uint64_t FGeneration = 0;
};
