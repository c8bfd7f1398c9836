// Speed of the precompiler's directive stage (includes, defines, conditional
// sections) on texts full of defines: names that are plain words, names with
// other characters, and a chain of include files that multiplies one define.
#include <benchmark/benchmark.h>

#include <string>

#include "foundation/conversions.h"
#include "precompiler/precompile.h"

namespace {

// count defines, each followed by a line that uses it: "#define Q17+ 1" and
// "MoveLong(a, Q17+);" (suffix "+"), or plain words with an empty suffix.
std::string DefinesAndUses(int count, const char *suffix)
{
    std::string text = "Var a : long;\r\n";
    for (int i = 0; i < count; ++i) {
        text += Format("#define Q%d%s 1\r\n", i, suffix);
        text += Format("MoveLong(a, Q%d%s);\r\n", i, suffix);
    }
    return text;
}

void RunDirectiveStage(benchmark::State &state, const std::string &text, IIncludeFiles *files)
{
    std::size_t lines = 0;
    std::size_t errors = 0;
    for (auto _ : state) {
        Tprecompile pre;
        pre.setIncludeFiles(files);
        pre.scriptFileName = "/src/main.oss";
        pre.make_include(text);
        lines = pre.workLines.size();
        errors = pre.preErrors.size();
        benchmark::DoNotOptimize(pre.workLines.data());
    }
    state.counters["lines"] = static_cast<double>(lines);
    state.counters["errors"] = static_cast<double>(errors);
}

// "#define Qn+ 1": names that are not plain words.
void BM_DefinesWithSymbolNames(benchmark::State &state)
{
    const std::string text = DefinesAndUses(static_cast<int>(state.range(0)), "+");
    RunDirectiveStage(state, text, nullptr);
}
BENCHMARK(BM_DefinesWithSymbolNames)->ArgName("defines")->Arg(8000)->Arg(32000)->Unit(benchmark::kMillisecond);

// "#define Qn 1": the same with plain words, for comparison.
void BM_DefinesWithWordNames(benchmark::State &state)
{
    const std::string text = DefinesAndUses(static_cast<int>(state.range(0)), "");
    RunDirectiveStage(state, text, nullptr);
}
BENCHMARK(BM_DefinesWithWordNames)->ArgName("defines")->Arg(8000)->Arg(32000)->Unit(benchmark::kMillisecond);

// Sixteen include files, each with a comment line and two includes of the
// next; the last defines "Q+": 32,768 copies of the define and 32,767 lines
// left of the comment lines.
void BM_IncludeChainOfDefines(benchmark::State &state)
{
    constexpr int Levels = 16;
    TMemoryIncludeFiles files;
    for (int level = 1; level <= Levels; ++level) {
        std::string text = Format("// level %d\r\n", level);
        if (level < Levels)
            text += Format("#include \"f%d.inc\"\r\n#include \"f%d.inc\"\r\n", level + 1, level + 1);
        else
            text += "#define Q+ 1\r\n";
        files.Files[Format("/src/f%d.inc", level)] = text;
    }
    RunDirectiveStage(state, "#include \"f1.inc\"\r\nVar a : long;\r\nMoveLong(a, Q+);\r\n", &files);
}
BENCHMARK(BM_IncludeChainOfDefines)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
