#pragma once
// What one compilation works on: the language it compiles against (catalogue,
// devices), its own symbol table and the scanner that reads the script, what
// matching gave the syntax rules, the variable use counts, and the state that the parser, the code items and the driver
// share: current pass, whether variables must be declared, the line being
// compiled, the note/warning sink and the code addresses.
#include <array>
#include <deque>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "compiler/vartable.h"
#include "foundation/hashindex.h"
#include "language/compileerrors.h"
#include "language/profilfile.h"
#include "language/symboltable.h"

class TConnectedDevice;
class TDevice;
class TLanguage;
class TRule;
class TScriptItemList;

// Receives the compiler's notes and warnings (the driver counts and lists them).
class ICompilerMessages {
public:
    virtual ~ICompilerMessages() = default;
    virtual void Note(const std::string &text) = 0;
    virtual void Warning(const std::string &text) = 0;
};

// State of the running (or last) compilation that every compiler part reads.
struct TCompileState {
    int FPass = 0;                        // current pass 0..3
    bool iVariablesMustExist = true;      // false while inserting single commands
    int SourceLine = 0;                   // line the current messages refer to
    ICompilerMessages *Messages = nullptr; // where notes and warnings go; none if unset

    // Back to the start-up state (pass 0, variables must exist, no sink).
    void clear() { *this = TCompileState(); }
};

// Addresses shared by the whole compilation; InitCoding resets them.
struct TCodingState {
    std::int32_t NextCodeAddress = 0; // image address of the next code byte
    std::int32_t UserRamUsage = 0;    // user-RAM bytes of the declared variables (pass 2)

    void clear() { *this = TCodingState(); }
};

// What matching the script's lines gave one element of a syntax rule chain in
// this compilation. The chain itself belongs to the language and stays as it
// was loaded; a result lasts until the element is matched again or the
// compilation starts anew.
struct TRuleResults {
    std::string ResultValue;           // last token seen by Check; root: variable name
    std::string LabelName;             // root: label defined by a LABEL element
    std::string ParamName;             // the element's qualifier until a match sets it; root: matched parameter
    std::uint32_t TypeHashCode = 0;    // root: type read by a TYPE element
    std::int32_t iBufferSize = 0;      // root: size of a BUFFER declaration
    bool OptionalCodeScanned = false;  // root: the last optional group matched at least once
    std::int32_t optionalcount = 0;    // root: optional chains matched
    // The element's symbol, found once for as long as the symbol table was not cleared.
    TSymbol *Symbol = nullptr;
    std::uint64_t SymbolGeneration = 0;
};

class TCompilation final : public IScriptErrorPlace {
public:
    // The compilation only reads the language: any number of compilations may
    // use one loaded language at once, on as many threads, as long as nobody
    // loads into it or changes it meanwhile.
    explicit TCompilation(const TLanguage &language) : FLanguage(language) {}
    TCompilation(const TCompilation &) = delete;
    TCompilation &operator=(const TCompilation &) = delete;

    [[nodiscard]] const TLanguage &Language() const { return FLanguage; }
    [[nodiscard]] const TScriptItemList &ScriptItems() const;
    // The script's symbols: types, variables, labels, constants and the
    // elements' symbols; the compilation's own.
    [[nodiscard]] TSymbolTable &SymbolTable() { return FSymbolTable; }
    [[nodiscard]] const TSymbolTable &SymbolTable() const { return FSymbolTable; }
    // The device the script is checked against: the one the connected
    // gateway's information block selected, or none.
    [[nodiscard]] const TDevice *ConnectedDevice() const;
    void setConnectedDevice(const TConnectedDevice *device) { FConnectedDevice = device; }
    // The scanner that reads the script being compiled; it is the
    // compilation's own and tells of unknown characters where the language's
    // scanner does (see TakeScannerEvents).
    [[nodiscard]] TProfilFile &PrimaryScanner() { return FScanner; }
    [[nodiscard]] const TProfilFile &PrimaryScanner() const { return FScanner; }
    // The scanner reports unknown characters where the language's primary
    // scanner does (the compiler calls it as a compilation starts), unless
    // switched off: then it keeps what was set on it.
    void TakeScannerEvents();
    void setLanguageScannerEvents(bool on) { FLanguageScannerEvents = on; }

    [[nodiscard]] TVarTable &VarTable() { return FVarTable; }
    [[nodiscard]] TCompileState &CompileState() { return FCompileState; }
    [[nodiscard]] const TCompileState &CompileState() const { return FCompileState; }
    [[nodiscard]] TCodingState &CodingState() { return FCodingState; }

    // The results of an element of the language's syntax rules; the first
    // look-up starts them from the element as loaded.
    [[nodiscard]] TRuleResults &RuleResults(const TRule &element);
    // Forgets every rule result (a new compilation begins).
    void ClearRuleResults();

    // The text as one of the compilation's names: equal texts give views of
    // one copy, which stays as long as the compilation (the empty text gives
    // an empty view). Code items keep what they read from the script so.
    [[nodiscard]] std::string_view Intern(std::string_view text);

    // The symbol of the name ignoring case, as the symbol table finds it,
    // remembered for the next look-up of the same text: code templates and code
    // items ask for the same few element names and constants on every line.
    [[nodiscard]] TSymbol *LookupSymbol(std::string_view name);

    // Forward a note or a warning to the compile state's sink; nothing happens if none is set.
    void CompilerNote(const std::string &text) const;
    void CompilerWarning(const std::string &text) const;

    // Script errors name the current pass and where the primary scanner stands.
    [[nodiscard]] int Pass() const override { return FCompileState.FPass; }
    [[nodiscard]] const TProfilFile &Scanner() const override { return PrimaryScanner(); }

private:
    const TLanguage &FLanguage;
    const TConnectedDevice *FConnectedDevice = nullptr;
    TVarTable FVarTable;
    TCompileState FCompileState;
    TCodingState FCodingState;
    // The results of the elements of each syntax rule matched so far, by the
    // serial number of the rule's head; an element's results stand at its place.
    std::unordered_map<std::uint64_t, std::vector<TRuleResults>> FRuleResults;
    [[nodiscard]] std::vector<TRuleResults> &resultsOfRule(const TRule &head);
    // The rules whose results were asked for last, by the head's serial number:
    // a line's matching asks for a few rules again and again (the map's
    // entries stay put).
    struct TRecentRule {
        std::uint64_t serial = 0;
        std::vector<TRuleResults> *results = nullptr;
    };
    std::array<TRecentRule, 64> FRecentRules{};
    TProfilFile FScanner;
    TSymbolTable FSymbolTable;
    // Recent look-ups, in a slot chosen by where the name was asked for; an
    // entry answers only for the same text. A symbol found stays the answer
    // until the table is cleared, none found only while nothing was added.
    struct TRecentLookup {
        std::string name;
        TSymbol *symbol = nullptr;
        std::uint64_t generation = 0;
        int count = 0; // symbols in the table when none was found
    };
    std::array<TRecentLookup, 256> FRecentLookups{};
    // The interned names, and their index by the text.
    std::deque<std::string> FNames;
    THashIndex<const std::string *> FNameIndex;
    bool FLanguageScannerEvents = true;
};
