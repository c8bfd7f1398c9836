// Compile speed of generated scripts: in-process through the Compile command's
// pipeline (directive stage off, and everything on), and the veltrixc program
// as a user runs it, with its wall time and peak memory.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "compiler/code.h"
#include "compiler/compiler.h"
#include "compiler/eerom.h"
#include "compiler/symboltable.h"
#include "language/pd_init.h"
#include "language/profilparser.h"
#include "precompiler/compilepipeline.h"
#include "precompiler/precompile.h"
#include "scriptgen.h"

namespace {

namespace fs = std::filesystem;

constexpr int ModeNoPrecompile = 0; // "Enable precompile" off, automatic types on
constexpr int ModeFull = 1;         // both on: the Compile command's default

// The sample profile set (profile_n.xml), loaded once for every benchmark.
void LoadProfilesOnce()
{
    static const bool loaded = [] {
        TPD_Init &loader = PD_Init();
        loader.Files = {VELTRIX_SOURCE_DIR "/config/"};
        loader.NewMath = true;
        loader.ReadFilesFromDir();
        ProfilParser().clearLog();
        if (!loader.success)
            std::fprintf(stderr, "bench_compile: the sample profile set failed to load\n");
        return loader.success;
    }();
    (void)loaded;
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
    LoadProfilesOnce();
    const auto lines = static_cast<std::size_t>(state.range(0));
    const bool full = state.range(1) == ModeFull;
    const std::string &text = Script(lines);
    TEEROM image;
    TCompiler compiler;
    compiler.setImage(&image);
    compiler.EnablePrecompile = full;
    compiler.NewMath = true;
    compiler.compileDate = TCodeDate{2026, 1, 1, 0, 0, 0};
    TCompileOutcome outcome;
    for (auto _ : state) {
        compiler.active = true;
        outcome = CompileScript(Precompiler(), compiler, text, "/tmp/bench.oss");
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

// Runs veltrixc on the script file; wall time per run is the iteration time, the
// child's peak resident size (wait4's ru_maxrss) a counter.
void BM_VeltrixcProcess(benchmark::State &state)
{
    const auto lines = static_cast<std::size_t>(state.range(0));
    const bool full = state.range(1) == ModeFull;
    const std::string script = ScriptFile(lines);
    const std::string output = script + ".ocs";
    const std::string program = VELTRIX_BIN_DIR "/veltrixc";
    std::vector<std::string> arguments = {program, "--config", VELTRIX_SOURCE_DIR "/config", script, "-o", output};
    if (!full)
        arguments.push_back("--no-precompile");
    std::vector<char *> argv;
    for (std::string &argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    long peakKiB = 0;
    int exitStatus = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const pid_t child = ::fork();
        if (child == 0) {
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, STDOUT_FILENO);
            ::dup2(null, STDERR_FILENO);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        if (child < 0) {
            state.SkipWithError("fork failed");
            break;
        }
        int status = 0;
        rusage usage{};
        ::wait4(child, &status, 0, &usage);
        const auto elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(std::chrono::duration<double>(elapsed).count());
        peakKiB = std::max(peakKiB, usage.ru_maxrss);
        exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (exitStatus == 127 || exitStatus == -1) {
            state.SkipWithError(("cannot run " + program).c_str());
            break;
        }
    }
    state.counters["peakMiB"] = static_cast<double>(peakKiB) / 1024.0;
    state.counters["exitStatus"] = exitStatus;
    state.SetLabel(full ? "precompile+auto types" : "no precompile");
}
BENCHMARK(BM_VeltrixcProcess)
    ->ArgNames({"lines", "full"})
    ->ArgsProduct({{100000, 200000}, {ModeNoPrecompile, ModeFull}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

} // namespace

BENCHMARK_MAIN();
