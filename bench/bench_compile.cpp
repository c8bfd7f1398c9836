// Compile speed of generated scripts: in-process through the Compile command's
// pipeline (directive stage off, and everything on), the veltrixc program as a
// user runs it, with its wall time and peak memory, and veltrixc on a
// full-image script beside the GNU assembler on an assembly file as long.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "compiler/code.h"
#include "compiler/compiler.h"
#include "compiler/eerom.h"
#include "pipeline/languagecontext.h"
#include "scriptgen.h"

namespace {

namespace fs = std::filesystem;

constexpr int ModeNoPrecompile = 0; // "Enable precompile" off, automatic types on
constexpr int ModeFull = 1;         // both on: the Compile command's default

// A context with the sample profile set (profile_n.xml), loaded once for every benchmark.
TLanguageContext &LoadedContext()
{
    static TLanguageContext context;
    static const bool loaded = [] {
        TPD_Init &loader = context.PD_Init();
        loader.Files = {VELTRIX_SOURCE_DIR "/config/"};
        loader.NewMath = true;
        loader.ReadFilesFromDir();
        context.ProfilParser().clearLog();
        if (!loader.success)
            std::fprintf(stderr, "bench_compile: the sample profile set failed to load\n");
        return loader.success;
    }();
    (void)loaded;
    return context;
}

// Generated scripts by line count, made once.
const std::string &Script(std::size_t lines)
{
    static std::map<std::size_t, std::string> scripts;
    auto found = scripts.find(lines);
    if (found == scripts.end()) {
        TScriptGenOptions options;
        options.lines = lines;
        found = scripts.emplace(lines, GenerateScript(options)).first;
    }
    return found->second;
}

// The script written to a file of the temp directory, made once per size.
std::string ScriptFile(std::size_t lines)
{
    const fs::path path = fs::temp_directory_path() /
                          ("veltrix_bench_" + std::to_string(::getpid()) + "_" + std::to_string(lines) + ".oss");
    if (!fs::exists(path))
        std::ofstream(path, std::ios::binary) << Script(lines);
    return path.string();
}

// Removes the temporary scripts and outputs at exit.
struct TTempFiles {
    ~TTempFiles()
    {
        std::error_code error;
        const std::string prefix = "veltrix_bench_" + std::to_string(::getpid()) + "_";
        for (const auto &entry : fs::directory_iterator(fs::temp_directory_path(), error))
            if (entry.path().filename().string().rfind(prefix, 0) == 0)
                fs::remove(entry.path(), error);
    }
} TempFiles;

// The line of the last command that got code: how far pass 1 came.
int LastCodeLine(const TCompiler &compiler)
{
    if (!compiler.iCode)
        return 0;
    for (std::size_t i = compiler.iCode->Count(); i-- > 0;)
        if (compiler.iCode->Items(i).CodeLength > 0)
            return compiler.iCode->Items(i).LineNumber;
    return 0;
}

// One Compile command in-process: precompiler, brace comments, compiler driver.
void BM_CompileScript(benchmark::State &state)
{
    TLanguageContext &context = LoadedContext();
    const auto lines = static_cast<std::size_t>(state.range(0));
    const bool full = state.range(1) == ModeFull;
    const std::string &text = Script(lines);
    TEEROM image;
    TCompiler compiler(context.Compilation());
    compiler.setImage(&image);
    compiler.EnablePrecompile = full;
    compiler.NewMath = true;
    compiler.compileDate = TCodeDate{2026, 1, 1, 0, 0, 0};
    TCompileOutcome outcome;
    for (auto _ : state) {
        compiler.active = true;
        outcome = CompileScript(context.Precompiler(), compiler, text, "/tmp/bench.oss");
        benchmark::DoNotOptimize(outcome.FErrors);
    }
    state.counters["errors"] = compiler.errors();
    state.counters["warnings"] = compiler.warnings();
    state.counters["notes"] = compiler.notes();
    state.counters["codeBytes"] = image.UseSize();
    state.counters["lastCodeLine"] = LastCodeLine(compiler);
    state.counters["lines/s"] = benchmark::Counter(static_cast<double>(lines) * state.iterations(),
                                                   benchmark::Counter::kIsRate);
    state.SetLabel(full ? "precompile+auto types" : "no precompile");
}
BENCHMARK(BM_CompileScript)
    ->ArgNames({"lines", "full"})
    ->ArgsProduct({{10000, 100000, 200000}, {ModeNoPrecompile, ModeFull}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

// What one run of a program cost, as its parent saw it.
struct TRunCost {
    double wallSeconds = 0;
    double cpuSeconds = 0; // user + system
    long peakKiB = 0;      // ru_maxrss
    int exitStatus = -1;
};

// Runs the program and waits for it with wait4. Its output goes to /dev/null.
TRunCost RunAndMeasure(char *const argv[])
{
    TRunCost cost;
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        ::execv(argv[0], argv);
        ::_exit(127);
    }
    if (child < 0)
        return cost;
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    cost.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    cost.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                      static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    cost.peakKiB = usage.ru_maxrss;
    cost.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return cost;
}

// A forked child counts the parent's resident pages in its peak (they stay
// mapped until exec), so the benchmark starts itself afresh with
// --measure-child to launch veltrixc from a small process; that process
// writes the cost as one line.
int MeasureChild(char *const argv[])
{
    const TRunCost cost = RunAndMeasure(argv);
    std::printf("%.9f %.9f %ld %d\n", cost.wallSeconds, cost.cpuSeconds, cost.peakKiB, cost.exitStatus);
    return cost.exitStatus == -1 ? 1 : 0;
}

// Runs the command through a fresh measuring process (see MeasureChild); the
// cost comes back through the file `measured`. Nothing when it cannot be run.
std::optional<TRunCost> MeasureFresh(std::vector<std::string> command, const std::string &measured)
{
    command.insert(command.begin(), {"/proc/self/exe", "--measure-child"});
    std::vector<char *> argv;
    for (std::string &argument : command)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        const int file = ::open(measured.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(file, STDOUT_FILENO);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    TRunCost cost;
    std::ifstream in(measured);
    if (!(in >> cost.wallSeconds >> cost.cpuSeconds >> cost.peakKiB >> cost.exitStatus) || cost.exitStatus == 127 ||
        cost.exitStatus == -1)
        return std::nullopt;
    return cost;
}

// Runs veltrixc on the script file through a fresh measuring process; the
// wall time of each run is the iteration time, CPU time and peak resident
// size are counters.
void BM_VeltrixcProcess(benchmark::State &state)
{
    const auto lines = static_cast<std::size_t>(state.range(0));
    const bool full = state.range(1) == ModeFull;
    const std::string script = ScriptFile(lines);
    std::vector<std::string> command = {VELTRIX_BIN_DIR "/veltrixc", "--config", VELTRIX_SOURCE_DIR "/config", script,
                                        "-o", script + ".ocs"};
    if (!full)
        command.push_back("--no-precompile");

    long peakKiB = 0;
    double cpuSeconds = 0;
    int exitStatus = 0;
    for (auto _ : state) {
        const std::optional<TRunCost> cost = MeasureFresh(command, script + ".cost");
        if (!cost) {
            state.SkipWithError("cannot run " VELTRIX_BIN_DIR "/veltrixc");
            break;
        }
        state.SetIterationTime(cost->wallSeconds);
        peakKiB = std::max(peakKiB, cost->peakKiB);
        cpuSeconds += cost->cpuSeconds;
        exitStatus = cost->exitStatus;
    }
    state.counters["peakMiB"] = static_cast<double>(peakKiB) / 1024.0;
    state.counters["cpu_s"] = benchmark::Counter(cpuSeconds, benchmark::Counter::kAvgIterations);
    state.counters["exitStatus"] = exitStatus;
    state.SetLabel(full ? "precompile+auto types" : "no precompile");
}
BENCHMARK(BM_VeltrixcProcess)
    ->ArgNames({"lines", "full"})
    ->ArgsProduct({{10000, 100000, 200000}, {ModeNoPrecompile, ModeFull}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

// The full-image script: 17,000 lines of the generator, 44 in a hundred of
// them after the declarations comments and blank lines, which leaves about
// 8,000 commands and 63 KB of code; and an assembly file laid out alike.
TScriptGenOptions FullImageOptions()
{
    TScriptGenOptions options;
    options.lines = 17000;
    options.commentPercent = 44;
    return options;
}

// The GNU assembler as the PATH finds it; empty when there is none.
std::string FindAssembler()
{
    const char *path = std::getenv("PATH");
    std::string_view rest = path ? path : "/usr/bin:/bin";
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        const fs::path candidate = fs::path(rest.substr(0, colon)) / "as";
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate.string();
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
    return {};
}

// Runs veltrixc and another program one after the other in every iteration,
// each from a fresh measuring process (the other first), and sets the counters
// both comparisons give: `ratio` veltrixc's mean wall time over the other's,
// `cpuRatio` the same for user + system time, `minRatio` the fastest run of
// each, `<other>_ms` the other's mean, `peakMiB` and `<other>PeakMiB` the peak
// resident sizes. The time of an iteration is veltrixc's wall time.
void CompareSideBySide(benchmark::State &state, const std::vector<std::string> &veltrixc,
                       const std::string &veltrixcCost, const std::vector<std::string> &other,
                       const std::string &otherCost, const std::string &otherName, const char *otherFailed)
{
    TRunCost total, totalOther, fastest, fastestOther;
    fastest.wallSeconds = fastestOther.wallSeconds = 1e9;
    for (auto _ : state) {
        const std::optional<TRunCost> costOther = MeasureFresh(other, otherCost);
        const std::optional<TRunCost> cost = MeasureFresh(veltrixc, veltrixcCost);
        if (!costOther || costOther->exitStatus != 0 || !cost || cost->exitStatus != 0) {
            state.SkipWithError(!costOther || costOther->exitStatus != 0 ? otherFailed
                                                                         : "veltrixc failed on the full-image script");
            break;
        }
        state.SetIterationTime(cost->wallSeconds);
        total.wallSeconds += cost->wallSeconds;
        total.cpuSeconds += cost->cpuSeconds;
        total.peakKiB = std::max(total.peakKiB, cost->peakKiB);
        totalOther.wallSeconds += costOther->wallSeconds;
        totalOther.cpuSeconds += costOther->cpuSeconds;
        totalOther.peakKiB = std::max(totalOther.peakKiB, costOther->peakKiB);
        fastest.wallSeconds = std::min(fastest.wallSeconds, cost->wallSeconds);
        fastestOther.wallSeconds = std::min(fastestOther.wallSeconds, costOther->wallSeconds);
    }
    if (totalOther.wallSeconds <= 0 || totalOther.cpuSeconds <= 0)
        return;
    state.counters["ratio"] = total.wallSeconds / totalOther.wallSeconds;
    state.counters["cpuRatio"] = total.cpuSeconds / totalOther.cpuSeconds;
    state.counters["minRatio"] = fastest.wallSeconds / fastestOther.wallSeconds;
    state.counters[otherName + "_ms"] =
        benchmark::Counter(totalOther.wallSeconds * 1000, benchmark::Counter::kAvgIterations);
    state.counters["peakMiB"] = static_cast<double>(total.peakKiB) / 1024.0;
    state.counters[otherName + "PeakMiB"] = static_cast<double>(totalOther.peakKiB) / 1024.0;
    state.SetLabel("17000 lines, --map --source-map");
}

// veltrixc on the full-image script with --map and --source-map, and the GNU
// assembler on the assembly file of as many lines, one after the other in
// every iteration. The iteration time is veltrixc's wall time; `ratio` is
// veltrixc's mean wall time over the assembler's, `cpuRatio` the same for
// CPU time (user + system, steadier on a loaded machine), `minRatio` the
// fastest run of each; `peakMiB` is veltrixc's peak resident size.
void BM_VeltrixcVsAssembler(benchmark::State &state)
{
    const TScriptGenOptions options = FullImageOptions();
    const fs::path folder = fs::temp_directory_path();
    const std::string prefix = "veltrix_bench_" + std::to_string(::getpid()) + "_full";
    const std::string script = (folder / (prefix + ".oss")).string();
    const std::string assembly = (folder / (prefix + ".s")).string();
    if (!fs::exists(script))
        std::ofstream(script, std::ios::binary) << GenerateScript(options);
    if (!fs::exists(assembly))
        std::ofstream(assembly, std::ios::binary) << GenerateAssembly(options);
    const std::string assembler = FindAssembler();
    if (assembler.empty()) {
        state.SkipWithError("no assembler (as) on the PATH");
        return;
    }
    const std::vector<std::string> veltrixc = {VELTRIX_BIN_DIR "/veltrixc", "--config", VELTRIX_SOURCE_DIR "/config",
                                               "--date", "2026-01-01", "--map", "--source-map", "-o", script + ".ocs",
                                               script};
    const std::vector<std::string> as = {assembler, "-o", assembly + ".o", assembly};

    CompareSideBySide(state, veltrixc, script + ".cost", as, assembly + ".cost", "as", "the assembler failed");
}
BENCHMARK(BM_VeltrixcVsAssembler)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

// veltrixc beside an earlier veltrixc on the full-image script, both with
// --map --source-map and the same date, one after the other in every
// iteration, each from a fresh measuring process. The earlier program is the
// one VELTRIX_BASE_VELTRIXC names (skipped without it); it reads the same
// profile folder. The time is this veltrixc's wall time; `ratio` is its mean
// wall time over the earlier one's, `cpuRatio` the same for user + system
// time, `minRatio` the fastest run of each, `base_ms` the earlier one's mean;
// `peakMiB` and `basePeakMiB` the peak resident sizes.
void BM_VeltrixcVsBase(benchmark::State &state)
{
    const char *base = std::getenv("VELTRIX_BASE_VELTRIXC");
    if (!base || !*base) {
        state.SkipWithError("VELTRIX_BASE_VELTRIXC names no earlier veltrixc");
        return;
    }
    const fs::path folder = fs::temp_directory_path();
    const std::string script =
        (folder / ("veltrix_bench_" + std::to_string(::getpid()) + "_full.oss")).string();
    if (!fs::exists(script))
        std::ofstream(script, std::ios::binary) << GenerateScript(FullImageOptions());
    auto command = [&](const std::string &program, const std::string &output) {
        return std::vector<std::string>{program, "--config", VELTRIX_SOURCE_DIR "/config", "--date", "2026-01-01",
                                        "--map", "--source-map", "-o", output, script};
    };
    const std::vector<std::string> current = command(VELTRIX_BIN_DIR "/veltrixc", script + ".new.ocs");
    const std::vector<std::string> earlier = command(base, script + ".base.ocs");

    CompareSideBySide(state, current, script + ".cost", earlier, script + ".base.cost", "base",
                      "the earlier veltrixc failed");
}
BENCHMARK(BM_VeltrixcVsBase)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace

int main(int argc, char **argv)
{
    if (argc > 2 && std::string_view(argv[1]) == "--measure-child")
        return MeasureChild(argv + 2);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
