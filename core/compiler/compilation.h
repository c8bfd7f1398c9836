#pragma once
// What one compilation works on: the language it compiles against (catalogue,
// symbol table, devices and the scanner that reads the script), the variable
// use counts, and the state that the parser, the code items and the driver
// share: current pass, whether variables must be declared, the line being
// compiled, the note/warning sink and the code addresses.
#include <cstdint>
#include <string>

#include "compiler/vartable.h"
#include "language/compileerrors.h"

class TDeviceManager;
class TLanguage;
class TProfilFile;
class TScriptItemList;
class TSymbolTable;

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

class TCompilation final : public IScriptErrorPlace {
public:
    explicit TCompilation(TLanguage &language) : FLanguage(language) {}
    TCompilation(const TCompilation &) = delete;
    TCompilation &operator=(const TCompilation &) = delete;

    [[nodiscard]] TLanguage &Language() const { return FLanguage; }
    [[nodiscard]] TScriptItemList &ScriptItems() const;
    [[nodiscard]] TSymbolTable &SymbolTable() const;
    [[nodiscard]] TDeviceManager &DeviceManager() const;
    // The scanner that reads the script being compiled.
    [[nodiscard]] TProfilFile &PrimaryScanner() const;

    [[nodiscard]] TVarTable &VarTable() { return FVarTable; }
    [[nodiscard]] TCompileState &CompileState() { return FCompileState; }
    [[nodiscard]] const TCompileState &CompileState() const { return FCompileState; }
    [[nodiscard]] TCodingState &CodingState() { return FCodingState; }

    // Forward a note or a warning to the compile state's sink; nothing happens if none is set.
    void CompilerNote(const std::string &text) const;
    void CompilerWarning(const std::string &text) const;

    // Script errors name the current pass and where the primary scanner stands.
    [[nodiscard]] int Pass() const override { return FCompileState.FPass; }
    [[nodiscard]] const TProfilFile &Scanner() const override { return PrimaryScanner(); }

private:
    TLanguage &FLanguage;
    TVarTable FVarTable;
    TCompileState FCompileState;
    TCodingState FCodingState;
};
