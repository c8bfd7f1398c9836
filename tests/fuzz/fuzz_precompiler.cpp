// Fuzz target: the whole precompiler on arbitrary text. The input is also an
// include file beside the edited file, so it can include itself.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include "pipeline/compilepipeline.h"
#include "precompiler/precompile.h"

namespace {

class TNullCompiler final : public IScriptCompiler {
public:
    void prepare() override {}
    int run(const std::string &) override { return 0; }
};

// A small catalogue: a by-reference command, an external command and a parameter.
class TFuzzCatalogue final : public IPrecompilerCatalogue {
public:
    bool IsCommand(std::string_view keyword) const override { return !keyword.empty(); }
    std::optional<std::uint32_t> ParamValueType(std::string_view text) const override
    {
        return text.size() % 3 == 0 ? std::nullopt : std::optional<std::uint32_t>(text.size() % 6);
    }
    const std::vector<std::string> &CommandSyntaxTexts() const override { return Syntax; }
    const std::vector<std::string> &CommandCodeTexts() const override { return Codes; }

    const std::vector<std::string> Syntax = {"'MoveW' '(' dest:WPTR ',' src:SPTR ')' ';'",
                                             "'Ext' a:VARIABLE b:BPTR c:LPTR ';'"};
    const std::vector<std::string> Codes = {"0x10", "0x67 0x01"};
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    std::string text(reinterpret_cast<const char *>(data), size);
    static TFuzzCatalogue catalogue;
    TMemoryIncludeFiles files;
    files.Files["/src/self.h"] = text;
    files.Files["/lib/a.h"] = "#include \"self.h\"\r\n#include <a.h>\r\n#define A 1\r\n";

    Tprecompile pre;
    pre.setCatalogue(&catalogue);
    pre.setIncludeFiles(&files);
    TNullCompiler compiler;
    for (bool newMath : {false, true}) {
        TCompileOptions options;
        options.NewMath = newMath;
        options.EnablePrecompile = !newMath || size % 2 == 0;
        options.IncludePaths = {"/lib"};
        (void)CompileScript(pre, text, "/src/main.oss", options, compiler);
    }
    return 0;
}
