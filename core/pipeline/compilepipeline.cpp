// One compilation from the editor text to the compiler driver.
#include "pipeline/compilepipeline.h"

#include <exception>

#include "compiler/compiler.h"
#include "precompiler/lineorigins.h"
#include "precompiler/precompile.h"

void TCompilerRunner::prepare()
{
    // Resets the compiler first; compileScript calls this before it clears the precompiler's lines
    // and errors.
    FCompiler.prepareCompile();
}

int TCompilerRunner::run(const std::string &text)
{
    // The compiler gets pointers to the precompiler's error and warning lists, so it reports them
    // with its own. The pointers are set again on each run.
    FCompiler.preErrors = &FPrecompiler.preErrors;
    FCompiler.prewarnings = &FPrecompiler.prewarnings;
    FCompiler.run(text);
    // Returns the compiler's error count; compileScript counts the code as current only when this
    // is 0.
    return FCompiler.errors();
}

TCompileOutcome CompileScript(Tprecompile &precompiler, TCompiler &compiler, std::string_view EditText,
                              const std::string &fileName)
{
    // The options come from the compiler's own settings, and the runner wraps both objects, so
    // this path uses the same pipeline as any other IScriptCompiler.
    TCompileOptions options;
    options.EnablePrecompile = compiler.EnablePrecompile;
    options.NewMath = compiler.NewMath;
    options.IncludePaths = compiler.IncludePaths;
    TCompilerRunner runner(compiler, precompiler);
    return CompileScript(precompiler, EditText, fileName, options, runner);
}

// The lines' origins go along with the text from stage to stage and end in the
// source map, which the outcome carries whether the compiler runs or not.
namespace {

TCompileOutcome compileScript(Tprecompile &precompiler, std::string_view EditText, std::string *given,
                              const std::string &fileName, const TCompileOptions &options, IScriptCompiler &compiler);

} // namespace

TCompileOutcome CompileScript(Tprecompile &precompiler, std::string_view EditText, const std::string &fileName,
                              const TCompileOptions &options, IScriptCompiler &compiler)
{
    return compileScript(precompiler, EditText, nullptr, fileName, options, compiler);
}

TCompileOutcome CompileOwnedScript(Tprecompile &precompiler, std::string &&EditText, const std::string &fileName,
                              const TCompileOptions &options, IScriptCompiler &compiler)
{
    // The text is moved in so that compileScript can free it once Debugtext holds the working
    // text. Two full copies of a large script then do not stay alive together.
    return compileScript(precompiler, EditText, &EditText, fileName, options, compiler);
}

namespace {

TCompileOutcome compileScript(Tprecompile &precompiler, std::string_view EditText, std::string *given,
                              const std::string &fileName, const TCompileOptions &options, IScriptCompiler &compiler)
{
    TCompileOutcome outcome;
    compiler.prepare();
    precompiler.workLines.clear();
    precompiler.preErrors.clear();
    precompiler.scriptFileName = fileName;
    precompiler.IncludePaths = options.IncludePaths;
    precompiler.NewMath = options.NewMath;
    try {
        // With precompiling on, make_include handles the text; otherwise split_text only splits it
        // into working lines.
        if (options.EnablePrecompile)
            precompiler.make_include(EditText);
        else
            precompiler.split_text(EditText);
        precompiler.scanvars();
        precompiler.prewarnings.clear();
        outcome.Debugtext = options.EnablePrecompile ? Tprecompile::JoinLines(precompiler.workLines)
                                                     : std::string(EditText);
        // Only for owned text. The view is reset too, because it points into the buffer just
        // freed.
        if (given) {
            std::string().swap(*given);
            EditText = {};
        }
        // The origins must be built before ReleaseWorkLines, because they are derived from
        // workLines.
        std::vector<TSourceLine> origins =
            JoinedLineOrigins(precompiler.workLines, precompiler.lineorigins, precompiler.sourceMap()->End());
        // The working lines are in Debugtext now; their memory is not kept.
        precompiler.ReleaseWorkLines();
        // RemoveBraceText updates the origins along with the text, so the source map still matches
        // the lines.
        outcome.Debugtext = RemoveBraceText(outcome.Debugtext, &origins);
        precompiler.ExpandStatements(outcome.Debugtext, origins);
        // A move assignment may leave the brace-free text's buffer behind: it goes.
        outcome.Debugtext = std::move(precompiler.expandedText);
        std::string().swap(precompiler.expandedText);
    } catch (const std::exception &e) {
        outcome.precompileFailure = e.what();
        outcome.precompileFailurePlace = precompiler.FailurePlace();
        outcome.SourceMap = precompiler.sourceMap();
        return outcome;
    }
    outcome.SourceMap = precompiler.sourceMap();
    outcome.FErrors = compiler.run(outcome.Debugtext);
    outcome.compilerRan = true;
    // The code counts as current only when the compiler reports zero errors.
    outcome.fCodeActual = outcome.FErrors == 0;
    return outcome;
}

} // namespace
