// Fuzz target: the whole precompiler on arbitrary text. The input is also an
// include file beside the edited file, so it can include itself.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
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

// The source map describes the precompiled text: one line for each of its
// lines, each from a known file and a line there, columns that stay inside
// what that line can hold.
void CheckSourceMap(const TCompileOutcome &outcome, std::size_t inputSize)
{
    if (!outcome.SourceMap)
        std::abort();
    if (!outcome.compilerRan)
        return;
    const TSourceMap &map = *outcome.SourceMap;
    const auto lines = static_cast<int>(std::count(outcome.Debugtext.begin(), outcome.Debugtext.end(), '\r'));
    if (map.LineCount() != lines)
        std::abort();
    for (int line = 1; line <= lines + 1; ++line) {
        const TSourceLine *origin = map.Line(line);
        if (!origin || origin->File < 0 || origin->File >= map.FileCount() || origin->Line < 0)
            std::abort();
        if (origin->FirstColumn <= origin->LastColumn &&
            (origin->FirstColumn + origin->ColumnShift < 1 ||
             origin->LastColumn + origin->ColumnShift > static_cast<std::int64_t>(inputSize) + 1))
            std::abort();
    }
}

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
        CheckSourceMap(CompileScript(pre, text, "/src/main.oss", options, compiler), size);
    }
    return 0;
}
