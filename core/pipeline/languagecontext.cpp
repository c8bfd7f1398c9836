#include "pipeline/languagecontext.h"

// The parts are tied together: the command text's script errors name the
// compilation's pass, the dialogs, the command text and the debugger see the
// compilation's symbols, and the precompiler reads the loaded catalogue.
TLanguageContext::TLanguageContext()
{
    FLanguage.setErrorPlace(&FCompilation);
    FLanguage.attachSymbolTable(&FCompilation.SymbolTable());
    FPrecompiler.setCatalogue(&FCatalogue);
}

TLanguageContext::~TLanguageContext()
{
    FLanguage.setErrorPlace(nullptr);
    FLanguage.attachSymbolTable(nullptr);
}

TCompileOutcome CompileScript(TLanguageContext &context, std::string_view EditText, const std::string &fileName)
{
    return CompileScript(context.Precompiler(), context.Compiler(), EditText, fileName);
}

TScriptCompilation::TScriptCompilation(const TLanguage &language) : FCompilation(language), FCatalogue(language)
{
    FPrecompiler.setCatalogue(&FCatalogue);
}

TScriptCompilation::~TScriptCompilation() = default;

TCompileOutcome CompileScript(TScriptCompilation &compilation, std::string_view EditText, const std::string &fileName)
{
    return CompileScript(compilation.Precompiler(), compilation.Compiler(), EditText, fileName);
}
