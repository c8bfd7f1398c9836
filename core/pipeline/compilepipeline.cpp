// One compilation from the editor text to the compiler driver.
#include "pipeline/compilepipeline.h"

#include <exception>

#include "compiler/compiler.h"
#include "precompiler/precompile.h"

void TCompilerRunner::prepare()
{
    FCompiler.prepareCompile();
}

int TCompilerRunner::run(const std::string &text)
{
    FCompiler.preErrors = &FPrecompiler.preErrors;
    FCompiler.prewarnings = &FPrecompiler.prewarnings;
    FCompiler.run(text);
    return FCompiler.errors();
}

TCompileOutcome CompileScript(Tprecompile &precompiler, TCompiler &compiler, std::string_view EditText,
                              const std::string &fileName)
{
    TCompileOptions options;
    options.EnablePrecompile = compiler.EnablePrecompile;
    options.NewMath = compiler.NewMath;
    options.IncludePaths = compiler.IncludePaths;
    TCompilerRunner runner(compiler, precompiler);
    return CompileScript(precompiler, EditText, fileName, options, runner);
}

std::string removeBraceText(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    std::size_t pos = 0;
    for (std::size_t open = text.find('{', pos); open != std::string_view::npos; open = text.find('{', pos)) {
        result.append(text.substr(pos, open - pos));
        pos = open + 1;
        std::size_t close = text.find('}', pos);
        if (close != std::string_view::npos)
            pos = close + 1;
    }
    result.append(text.substr(pos));
    return result;
}

TCompileOutcome CompileScript(Tprecompile &precompiler, std::string_view EditText, const std::string &fileName,
                              const TCompileOptions &options, IScriptCompiler &compiler)
{
    TCompileOutcome outcome;
    compiler.prepare();
    precompiler.shelp.clear();
    precompiler.preErrors.clear();
    precompiler.Dateiname = fileName;
    precompiler.IncludePaths = options.IncludePaths;
    precompiler.NewMath = options.NewMath;
    try {
        if (options.EnablePrecompile)
            precompiler.make_include(EditText);
        else
            precompiler.shelp = Tprecompile::SplitLines(EditText);
        precompiler.scanvars();
        precompiler.prewarnings.clear();
        outcome.Debugtext = options.EnablePrecompile ? Tprecompile::JoinLines(precompiler.shelp)
                                                     : std::string(EditText);
        outcome.Debugtext = removeBraceText(outcome.Debugtext);
        precompiler.expand_comands(outcome.Debugtext);
        outcome.Debugtext = Tprecompile::JoinLines(precompiler.shelp);
    } catch (const std::exception &e) {
        outcome.precompileFailure = e.what();
        return outcome;
    }
    outcome.FErrors = compiler.run(outcome.Debugtext);
    outcome.compilerRan = true;
    outcome.fCodeActual = outcome.FErrors == 0;
    return outcome;
}
