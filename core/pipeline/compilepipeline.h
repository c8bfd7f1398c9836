#pragma once
// One compilation as the editor's Compile command runs it: precompiler stages,
// brace comments removed, then the compiler driver on the precompiled text.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "precompiler/sourcemap.h"

class TCompiler;
class Tprecompile;

// The compiler's side of a compilation.
class IScriptCompiler {
public:
    virtual ~IScriptCompiler() = default;
    // Before the precompiler runs: the primary scanner's file name emptied, the
    // symbol table cleared, progress shown and variables required.
    virtual void prepare() = 0;
    // Compiles the precompiled text and returns the error count (FErrors).
    virtual int run(const std::string &text) = 0;
};

struct TCompileOptions {
    bool EnablePrecompile = true;          // "Enable precompile"
    bool NewMath = true;                   // "Automatic type handling"
    std::vector<std::string> IncludePaths; // "Include path list", in search order
};

struct TCompileOutcome {
    std::string Debugtext;         // the precompiled text that was (or would be) compiled
    bool fCodeActual = false;      // compiled without errors
    bool compilerRan = false;
    int FErrors = 0;               // the compiler's error count
    std::string precompileFailure; // message of an exception that stopped the precompiler
    TSourcePlace precompileFailurePlace; // where that exception was raised (File -1 when unknown)
    // Where each line of Debugtext came from, and the places of the
    // precompiler's messages; the compiler's code (TCode) maps the same lines
    // to addresses.
    std::shared_ptr<const TSourceMap> SourceMap;
};

// Runs a compilation of the editor text; the precompiler's message lists stay
// in the precompiler for the compiler to show. An exception of the precompiler
// ends the compilation before the compiler runs, with its message in the outcome.
[[nodiscard]] TCompileOutcome CompileScript(Tprecompile &precompiler, std::string_view EditText,
                                            const std::string &fileName, const TCompileOptions &options,
                                            IScriptCompiler &compiler);
// The same for an editor text that the caller gives up: it is let go as soon
// as the precompiler has read it, before the compiler runs.
[[nodiscard]] TCompileOutcome CompileOwnedScript(Tprecompile &precompiler, std::string &&EditText, const std::string &fileName,
                                            const TCompileOptions &options, IScriptCompiler &compiler);

// The compiler driver behind the seam: prepareCompile before the precompiler,
// then run with the precompiler's message lists shown first.
class TCompilerRunner final : public IScriptCompiler {
public:
    TCompilerRunner(TCompiler &compiler, const Tprecompile &precompiler)
        : FCompiler(compiler), FPrecompiler(precompiler) {}
    void prepare() override;
    int run(const std::string &text) override;

private:
    TCompiler &FCompiler;
    const Tprecompile &FPrecompiler;
};

// The Compile command as the IDE and veltrixc run it: the options are the
// compiler's (EnablePrecompile, NewMath, IncludePaths).
[[nodiscard]] TCompileOutcome CompileScript(Tprecompile &precompiler, TCompiler &compiler, std::string_view EditText,
                                            const std::string &fileName);
