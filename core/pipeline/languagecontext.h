#pragma once
// The language context: everything one loaded profile set and one compilation
// need, owned together so that two contexts can load and compile side by side
// (on two threads too). It is made of the parts each layer is handed: the
// language (catalogue, dialogs, devices, error codes, keywords, scanners,
// profile log), the compilation (symbol table, variable table, compile and
// coding state), the precompiler with its view of the catalogue, and the
// compiler driver. Once loaded, the language is only read.
#include <string>
#include <string_view>

#include "compiler/compilation.h"
#include "compiler/compiler.h"
#include "language/language.h"
#include "pipeline/compilepipeline.h"
#include "precompiler/loadedcatalogue.h"
#include "precompiler/precompile.h"

class TLanguageContext {
public:
    TLanguageContext();
    ~TLanguageContext();
    TLanguageContext(const TLanguageContext &) = delete;
    TLanguageContext &operator=(const TLanguageContext &) = delete;

    // The parts.
    // The language to load into; every other use reads it (see the const one).
    [[nodiscard]] TLanguage &Language() { return FLanguage; }
    [[nodiscard]] const TLanguage &Language() const { return FLanguage; }
    [[nodiscard]] TCompilation &Compilation() { return FCompilation; }
    [[nodiscard]] Tprecompile &Precompiler() { return FPrecompiler; }
    [[nodiscard]] TCompiler &Compiler() { return FCompiler; }

    // The language's tables and tools under their own names.
    [[nodiscard]] TScriptItemList &ScriptItems() { return FLanguage.ScriptItems(); }
    [[nodiscard]] TDialogList &DialogList() { return FLanguage.DialogList(); }
    [[nodiscard]] TDeviceManager &DeviceManager() { return FLanguage.DeviceManager(); }
    // The device the connected gateway's information block selected; the
    // compilation checks its scripts against it.
    [[nodiscard]] TConnectedDevice &ConnectedDevice() { return FConnectedDevice; }
    [[nodiscard]] TErrorList &ErrorList() { return FLanguage.ErrorList(); }
    [[nodiscard]] TKeywordList &KeywordList() { return FLanguage.KeywordList(); }
    [[nodiscard]] TSymbolTable &SymbolTable() { return FCompilation.SymbolTable(); }
    [[nodiscard]] TProfilFile &PrimaryScanner() { return FLanguage.PrimaryScanner(); }
    [[nodiscard]] TProfilFile &RuleScanner() { return FLanguage.RuleScanner(); }
    [[nodiscard]] TProfilParser &ProfilParser() { return FLanguage.ProfilParser(); }
    [[nodiscard]] TPD_Init &PD_Init() { return FLanguage.PD_Init(); }
    // The compilation's tables and state under their own names.
    [[nodiscard]] TVarTable &VarTable() { return FCompilation.VarTable(); }
    [[nodiscard]] TCompileState &CompileState() { return FCompilation.CompileState(); }
    [[nodiscard]] TCodingState &CodingState() { return FCompilation.CodingState(); }

    // Empties the tables the profile files fill, so a profile set can be
    // loaded anew, and what was compiled or selected with the old one.
    void ClearLanguage()
    {
        FLanguage.ClearLanguage();
        FCompilation.SymbolTable().clear();
        FConnectedDevice.clear();
    }

private:
    TLanguage FLanguage;
    TConnectedDevice FConnectedDevice;
    TCompilation FCompilation{FLanguage};
    TLoadedCatalogue FCatalogue{FLanguage};
    Tprecompile FPrecompiler;
    TCompiler FCompiler{FCompilation};
};

// The Compile command on the context: its precompiler, then its compiler with
// the compiler's options (see the CompileScript of the pipeline).
[[nodiscard]] TCompileOutcome CompileScript(TLanguageContext &context, std::string_view EditText,
                                            const std::string &fileName);

// A compilation of its own against a loaded language that it only reads: its
// compilation (symbols, scanner, rule results, variable counts), precompiler
// and compiler. Any number of them may compile against one language at once,
// on as many threads, while nobody loads into the language or changes it;
// the language must outlive them.
class TScriptCompilation {
public:
    explicit TScriptCompilation(const TLanguage &language);
    ~TScriptCompilation();
    TScriptCompilation(const TScriptCompilation &) = delete;
    TScriptCompilation &operator=(const TScriptCompilation &) = delete;

    [[nodiscard]] const TLanguage &Language() const { return FCompilation.Language(); }
    [[nodiscard]] TCompilation &Compilation() { return FCompilation; }
    [[nodiscard]] Tprecompile &Precompiler() { return FPrecompiler; }
    [[nodiscard]] TCompiler &Compiler() { return FCompiler; }

private:
    TCompilation FCompilation;
    TLoadedCatalogue FCatalogue;
    Tprecompile FPrecompiler;
    TCompiler FCompiler{FCompilation};
};

// The Compile command on a compilation of its own, as on a context.
[[nodiscard]] TCompileOutcome CompileScript(TScriptCompilation &compilation, std::string_view EditText,
                                            const std::string &fileName);
