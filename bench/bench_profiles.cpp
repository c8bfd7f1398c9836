// Loading a large language definition: 100 generated profile files holding
// 5,000 commands (with parameters and values) read by the profile loader.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "language/language.h"

namespace {

namespace fs = std::filesystem;

// 100 files of 50 commands each make 5,000 commands, numbered 0 to 4,999 across all files.
constexpr int FileCount = 100;
constexpr int CommandsPerFile = 50;

// Syntax and code of the generated commands, in turn; %s is the keyword.
struct TCommandShape {
    const char *syntax;
    const char *code;
};
// The shape for a command is picked by its number modulo five, so Gen7 gets the third shape, the
// ADDRESS one.
constexpr TCommandShape Shapes[] = {
    {"'%s' '(' _dest:BPTR ',' _v:NUMBER(0 - 255) ')' ';'", "0x10 _dest:BPTR _v:BYTE"},
    {"'%s' '(' _dest:WPTR ',' _src:WPTR ')' ';'", "0x13 0x01 _dest:WPTR _src:WPTR"},
    {"'%s' _dest:ADDRESS ';'", "0x50 _dest:ADDRESS"},
    {"'%s' '(' _p:PARAMETER ',' _v:VALUE ')' ';'", "0x66 _p:PARAMETER _v:VALUE"},
    {"'%s' '(' _a:LPTR ',' _n:NUMBER ')' [ ',' _m:NUMBER(0 - 65535) ] ';'", "0x12 _a:LPTR _n:LONG {_m:WORD}"},
};

// Only the first "%s" is replaced; a text without one comes back unchanged.
std::string Replace(std::string text, const std::string &keyword)
{
    const std::size_t at = text.find("%s");
    return at == std::string::npos ? text : text.replace(at, 2, keyword);
}

// One profile file: its commands, and for each fifth command a parameter with
// two values.
std::string ProfileText(int file)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n<Profile>\r\n";
    for (int i = 0; i < CommandsPerFile; ++i) {
        // Numbers never repeat between files: command 3 of file 2 is number 103, keyword Gen103.
        const int number = file * CommandsPerFile + i;
        const std::string keyword = "Gen" + std::to_string(number);
        const TCommandShape &shape = Shapes[number % std::size(Shapes)];
        text += "<COMMAND NAME=\"" + keyword + "\" GROUP=\"Generated " + std::to_string(file) +
                "\" HELP=\"commands/generated.html\"\r\n  SHORTDESCRIPTION=\"Generated command " +
                std::to_string(number) + "\" SHORTSYNTAXHINT=\"" + keyword + "(a, b);\"\r\n  SYNTAX=\"" +
                Replace(shape.syntax, keyword) + "\" CODE=\"" + shape.code + "\" SCRIPTREV=\"1\"/>\r\n";
        // Shape and parameter are both chosen by number modulo five, so exactly the commands with
        // the PARAMETER/VALUE shape get a parameter. Its VALUE is number % 200, so Gen103 gets 103
        // and Gen203 gets 3.
        if (number % 5 == 3) {
            const std::string parameter = "GenParam" + std::to_string(number);
            text += "<PARAMETER NAME=\"" + parameter + "\" SYNTAX=\"'" + parameter + "'\" COMMAND=\"" + keyword +
                    "\" VALUE=\"" + std::to_string(number % 200) + "\" TYPE=\"BYTE\" VALUETYPE=\"BYTE\"/>\r\n";
            // Each parameter gets two values, V<number>_0 and V<number>_1, with values 0 and 1.
            for (int v = 0; v < 2; ++v)
                text += "<VALUE NAME=\"V" + std::to_string(number) + "_" + std::to_string(v) + "\" SYNTAX=\"'V" +
                        std::to_string(number) + "_" + std::to_string(v) + "'\" PARAMETER=\"" + parameter +
                        "\" VALUE=\"" + std::to_string(v) + "\" TYPE=\"BYTE\"/>\r\n";
        }
    }
    text += "</Profile>\r\n";
    return text;
}

// The generated files in a directory of their own, removed at exit.
struct TProfileDir {
    // The process id in the directory name keeps simultaneous runs from sharing or deleting each
    // other's files.
    fs::path path = fs::temp_directory_path() / ("veltrix_bench_profiles_" + std::to_string(::getpid()));
    TProfileDir()
    {
        fs::create_directories(path);
        for (int file = 0; file < FileCount; ++file) {
            char name[32];
            std::snprintf(name, sizeof name, "generated_%03d.xml", file);
            // Binary mode writes the CR LF line ends exactly as generated.
            std::ofstream(path / name, std::ios::binary) << ProfileText(file);
        }
    }
    ~TProfileDir()
    {
        // The error_code overload keeps the destructor from throwing if removal fails at exit.
        std::error_code error;
        fs::remove_all(path, error);
    }
};

// The start-up load of the profile files of one directory.
void BM_LoadProfiles(benchmark::State &state)
{
    // Static, so the files are written once on the first run and shared by every run until the
    // program exits.
    static const TProfileDir dir;
    int items = 0;
    bool success = false;
    TLanguage language;
    TPD_Init &loader = language.PD_Init();
    for (auto _ : state) {
        // Clearing the language and resetting the loader stay outside the timing, so each timed
        // load starts from an empty language with just the generated directory to read.
        state.PauseTiming();
        language.ClearLanguage();
        loader.CurrentConfigFiles.clear();
        loader.Files = {dir.path.string() + "/"};
        loader.NewMath = true;
        state.ResumeTiming();
        loader.ReadFilesFromDir();
        // Only the last iteration's result and item count are reported.
        success = loader.success && loader.Problems.empty();
        items = language.ScriptItems().Count();
    }
    // Checked after the loop, so a failing load still runs every iteration but marks the benchmark
    // as an error.
    if (!success)
        state.SkipWithError("the generated profile files did not load without problems");
    state.counters["files"] = FileCount;
    state.counters["commands"] = FileCount * CommandsPerFile;
    state.counters["items"] = items;
}
// A minimum of one second of measured time per run.
BENCHMARK(BM_LoadProfiles)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

BENCHMARK_MAIN();
