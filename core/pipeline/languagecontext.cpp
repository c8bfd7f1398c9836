/*
 * Builds the two owners of a compilation and their Compile commands. A context links its
 * compilation to its own connected device and its precompiler to its catalogue. Both CompileScript
 * overloads hand their precompiler and compiler to the pipeline's CompileScript.
 */
#include "pipeline/languagecontext.h"

// The precompiler reads the loaded catalogue; the compilation checks against the connected device.
TLanguageContext::TLanguageContext()
{
    FCompilation.setConnectedDevice(&FConnectedDevice);
    FPrecompiler.setCatalogue(&FCatalogue);
}

TLanguageContext::~TLanguageContext() = default;

TCompileOutcome CompileScript(TLanguageContext &context, std::string_view EditText, const std::string &fileName)
{
    return CompileScript(context.Precompiler(), context.Compiler(), EditText, fileName);
}

// Compilation and catalogue read the same language; this owner sets no connected device.
TScriptCompilation::TScriptCompilation(const TLanguage &language) : FCompilation(language), FCatalogue(language)
{
    FPrecompiler.setCatalogue(&FCatalogue);
}

TScriptCompilation::~TScriptCompilation() = default;

TCompileOutcome CompileScript(TScriptCompilation &compilation, std::string_view EditText, const std::string &fileName)
{
    return CompileScript(compilation.Precompiler(), compilation.Compiler(), EditText, fileName);
}
