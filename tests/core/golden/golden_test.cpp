// The golden scripts of tests/golden, each compiled in-process the way the
// Compile command and veltrixc compile it, and compared with its expectations.
//
//   golden_tests                       the in-process cases (one test per script)
//   golden_tests --veltrixc PATH       also the same cases through that veltrixc
//   golden_tests --print SCRIPT...     the expectation lines the scripts give now
#include "goldencase.h"

#include "compiler/code.h"
#include "compiler/compiler.h"
#include "compiler/eerom.h"
#include "pipeline/diagnostics.h"
#include "pipeline/languagecontext.h"
#include "sim/simdevice.h"

#include "../sim/simtestimage.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>

namespace fs = std::filesystem;

// Test parameters print as their name.
void PrintTo(const TGoldenCase &golden, std::ostream *os)
{
    *os << golden.name;
}

namespace {

const fs::path GoldenFolder = VELTRIX_SOURCE_DIR "/tests/golden";
// The compile date of every golden image.
constexpr TCodeDate GoldenDay{2021, 11, 4};
constexpr const char *GoldenDate = "2021-11-04";

std::string ReadBytes(const fs::path &file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The options of a case as veltrixc reads them; folders relative to the script's folder.
struct TGoldenOptions {
    bool enablePrecompile = true;
    bool newMath = true;
    bool showNotes = true;
    bool showWarnings = true;
    std::vector<std::string> configDirs;
    std::vector<std::string> includeDirs;
    std::vector<std::string> unknown;
};

TGoldenOptions ReadOptions(const TGoldenCase &golden)
{
    TGoldenOptions options;
    const fs::path folder = golden.script.parent_path();
    for (std::size_t i = 0; i < golden.args.size(); ++i) {
        const std::string &arg = golden.args[i];
        const bool hasValue = i + 1 < golden.args.size();
        if (arg == "--no-precompile")
            options.enablePrecompile = false;
        else if (arg == "--no-auto-types")
            options.newMath = false;
        else if (arg == "--no-notes")
            options.showNotes = false;
        else if (arg == "--no-warnings")
            options.showWarnings = false;
        else if (arg == "--config" && hasValue)
            options.configDirs.push_back((folder / golden.args[++i] / "").string());
        else if ((arg == "-I" || arg == "--include") && hasValue)
            options.includeDirs.push_back((folder / golden.args[++i]).string());
        else
            options.unknown.push_back(arg);
    }
    return options;
}

// Script files written with LF line ends get CR LF, as veltrixc reads them.
std::string WithCarriageReturns(const std::string &text)
{
    std::string result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            result += '\r';
        result += text[i];
    }
    return result;
}

// A message as veltrixc writes it: plain line breaks, none at its end.
std::string AsOutputText(const std::string &text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            out += text[i];
        }
    }
    while (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

// Standard error as veltrixc writes it: each listed error, warning and note at
// its place in the source as FILE:LINE:COLUMN: KIND: TEXT, message boxes as
// "veltrixc: TEXT". The script is compiled by its full name; veltrixc runs in
// the script's folder and names files from there, so the folder is left out.
class TStderrRecorder final : public ICompilerObserver, public IPrecompilerEvents {
public:
    TStderrRecorder(const Tprecompile &precompiler, std::string folder)
        : FPrecompiler(precompiler), FFolder(std::move(folder))
    {
    }
    void message(const TCompilerMessage &m) override
    {
        if (!m.listed)
            return;
        const auto map = FPrecompiler.sourceMap();
        diagnostic(PlaceText(*map, MessagePlace(*map, m)), MessageKindName(m.kind), m.text);
    }
    void ShowMessage(const std::string &text) override { messageBox(text); }
    void messageBox(const std::string &text) { Text += "veltrixc: " + AsOutputText(text) + "\n"; }
    void diagnostic(std::string place, const char *kind, std::string_view text)
    {
        if (place.rfind(FFolder, 0) == 0)
            place.erase(0, FFolder.size());
        Text += place + ": " + kind + ": " + OneLineText(text) + "\n";
    }
    std::string Text;

private:
    const Tprecompile &FPrecompiler;
    std::string FFolder;
};

// Loads the case's profile set (the shipped one unless it names its own) and
// selects its device.
void LoadLanguage(TLanguageContext &context, const TGoldenCase &golden, const TGoldenOptions &options)
{
    context.ClearLanguage();
    TPD_Init &loader = context.PD_Init();
    loader.Files = options.configDirs.empty() ? std::vector<std::string>{VELTRIX_SOURCE_DIR "/config/"}
                                              : options.configDirs;
    loader.NewMath = options.newMath;
    loader.ProgramDir = VELTRIX_SOURCE_DIR "/";
    loader.ReadFilesFromDir();
    ASSERT_TRUE(loader.success) << "the profile set of " << golden.name << " failed to load";
    if (golden.deviceInfo)
        context.ConnectedDevice().SetData(context.DeviceManager(), *golden.deviceInfo);
}

// Compiles the text as veltrixc compiles the case's script: what it would
// write to standard output and standard error, its exit status and the .ocs.
// The context's symbol table keeps the compilation's variables afterwards.
TGoldenOutput CompileInProcess(TLanguageContext &context, const TGoldenCase &golden, const std::string &text)
{
    TGoldenOutput output;
    const TGoldenOptions options = ReadOptions(golden);
    for (const std::string &arg : options.unknown)
        ADD_FAILURE() << "option " << arg << " is not supported in golden scripts";
    LoadLanguage(context, golden, options);

    const fs::path script = fs::absolute(golden.script);
    TStderrRecorder stderrText(context.Precompiler(), (script.parent_path() / "").string());
    context.PrimaryScanner().onUnknownSymbol = [&](const std::string &m) { stderrText.messageBox(m); };
    context.RuleScanner().onUnknownSymbol = [&](const std::string &m) { stderrText.messageBox(m); };
    context.Precompiler().setEvents(&stderrText);

    TEEROM image;
    TCompiler &compiler = context.Compiler();
    compiler.setImage(&image);
    compiler.setObserver(&stderrText);
    compiler.compileDate = GoldenDay;
    compiler.ShowNotes = options.showNotes;
    compiler.ShowWarnings = options.showWarnings;
    compiler.EnablePrecompile = options.enablePrecompile;
    compiler.NewMath = options.newMath;
    compiler.IncludePaths = options.includeDirs;
    compiler.preErrors = &context.Precompiler().preErrors;
    compiler.prewarnings = &context.Precompiler().prewarnings;
    const TCompileOutcome outcome = CompileScript(context, WithCarriageReturns(text), script.string());

    compiler.setObserver(nullptr);
    compiler.setImage(nullptr);
    context.Precompiler().setEvents(nullptr);
    context.PrimaryScanner().onUnknownSymbol = nullptr;
    context.RuleScanner().onUnknownSymbol = nullptr;

    if (!outcome.compilerRan) {
        stderrText.diagnostic(PlaceText(*outcome.SourceMap, outcome.precompileFailurePlace), "error",
                              outcome.precompileFailure);
        output.exitStatus = 1;
        output.err = stderrText.Text;
        return output;
    }
    for (const std::string &line : compiler.Messages().Lines())
        output.out += line + "\n";
    output.err = stderrText.Text;
    output.exitStatus = compiler.errors() > 0 ? 1 : 0;
    if (compiler.errors() > 0)
        return output;
    output.image.emplace();
    for (std::int64_t i = 0; i < image.UseSize(); ++i)
        output.image->push_back(image.GetByteIdx(i));
    // The --map lines: one per precompiled line with code.
    const int lines = static_cast<int>(std::count(outcome.Debugtext.begin(), outcome.Debugtext.end(), '\r')) + 1;
    for (int line = 1; line <= lines && compiler.iCode; ++line) {
        const std::int32_t address = compiler.iCode->Line2Address(line);
        if (address < 0)
            continue;
        std::string bytes = compiler.iCode->Line2BincodeString(line);
        while (!bytes.empty() && bytes.back() == ' ')
            bytes.pop_back();
        char head[32];
        std::snprintf(head, sizeof head, "%d\t0x%04X\t", line, static_cast<unsigned>(address));
        output.out += head + bytes + "\n";
    }
    return output;
}

// The script with its expectation lines emptied (line ends kept).
std::string WithoutExpectations(const TGoldenCase &golden)
{
    std::vector<std::string> lines = SplitLines(ReadBytes(golden.script));
    for (int index : golden.expectationLines)
        lines[static_cast<std::size_t>(index)] = lines[static_cast<std::size_t>(index)].back() == '\r' ? "\r" : "";
    std::string text;
    for (const std::string &line : lines)
        text += line + "\n";
    return text;
}

std::string Quoted(const std::string &text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Runs veltrixc on the case's script in the script's folder, with the case's
// options, the golden date, --map and -o.
TGoldenOutput CompileWithVeltrixc(const fs::path &veltrixc, const TGoldenCase &golden)
{
    std::string pattern = (fs::temp_directory_path() / "golden-XXXXXX").string();
    const fs::path work = mkdtemp(pattern.data());
    std::string command = "cd " + Quoted(golden.script.parent_path().string()) + " && " + Quoted(veltrixc.string()) +
                          " --date " + GoldenDate;
    for (const std::string &arg : golden.args)
        command += " " + Quoted(arg);
    if (golden.deviceInfo) {
        std::ofstream(work / "device.bin", std::ios::binary)
            .write(reinterpret_cast<const char *>(golden.deviceInfo->data()),
                   static_cast<std::streamsize>(golden.deviceInfo->size()));
        command += " --device-info " + Quoted((work / "device.bin").string());
    }
    command += " --map -o " + Quoted((work / "image.ocs").string()) + " " + Quoted(golden.script.filename().string()) +
               " >" + Quoted((work / "out").string()) + " 2>" + Quoted((work / "err").string());
    const int status = std::system(command.c_str());

    TGoldenOutput output;
    output.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    output.out = ReadBytes(work / "out");
    output.err = ReadBytes(work / "err");
    if (fs::exists(work / "image.ocs")) {
        const std::string bytes = ReadBytes(work / "image.ocs");
        output.image.emplace(bytes.begin(), bytes.end());
    }
    fs::remove_all(work);
    return output;
}

// Where two texts first differ, line by line.
std::string FirstDifference(const std::string &expected, const std::string &actual)
{
    const std::vector<std::string> want = SplitLines(expected);
    const std::vector<std::string> got = SplitLines(actual);
    std::size_t i = 0;
    while (i < want.size() && i < got.size() && want[i] == got[i])
        ++i;
    auto line = [](const std::vector<std::string> &lines, std::size_t index) {
        return index < lines.size() ? "[" + lines[index] + "]" : std::string("(no line)");
    };
    return "line " + std::to_string(i + 1) + ": expected " + line(want, i) + "\n           got " + line(got, i);
}

// Compares an output with the case's expectations; on a difference it lists
// what the case gives now, in expectation lines.
void ExpectOutput(const TGoldenCase &golden, const TGoldenOutput &output)
{
    const bool same = output.exitStatus == golden.exitStatus && output.out == ExpectedOut(golden) &&
                      output.err == ExpectedErr(golden) &&
                      output.image.value_or(std::vector<std::uint8_t>{}) == golden.image &&
                      output.image.has_value() == !golden.image.empty();
    EXPECT_EQ(output.exitStatus, golden.exitStatus) << "exit status";
    EXPECT_EQ(output.out, ExpectedOut(golden)) << "standard output, " << FirstDifference(ExpectedOut(golden), output.out);
    EXPECT_EQ(output.err, ExpectedErr(golden)) << "standard error, " << FirstDifference(ExpectedErr(golden), output.err);
    if (golden.image.empty())
        EXPECT_FALSE(output.image.has_value()) << "an .ocs was written";
    else
        EXPECT_EQ(output.image.value_or(std::vector<std::uint8_t>{}), golden.image) << "the .ocs";
    if (!same)
        std::cout << golden.expectations.string() << " gives now:\n" << ExpectationLines(output);
}

// Downloads the image to a simulated gateway, runs it to its end and reads the
// variables the case names, in the form of its expectations.
std::vector<TGoldenRunValue> RunOnGateway(const TSymbolTable &symbols, const std::vector<std::uint8_t> &image,
                                          const std::vector<TGoldenRunValue> &expected)
{
    TSimDevice device;
    device.receive(DownloadBytes(image));
    const std::string answer = device.takeOutput();
    EXPECT_TRUE(!answer.empty() && answer.back() == 'O') << "download answered " << answer;
    device.receive("P0000G0000");
    for (std::int64_t t = 1; t <= 60000 && device.running(); t += 10)
        device.advance(t);
    // The end of the script: a stop report with program counter FFFF and no error.
    EXPECT_EQ(device.takeOutput(), "I00FFFF00000000");

    std::vector<TGoldenRunValue> values;
    for (const TGoldenRunValue &want : expected) {
        TGoldenRunValue got{want.name, std::nullopt, ""};
        const auto *symbol = dynamic_cast<const TVariableSymbol *>(symbols.lookup(want.name, true));
        if (!symbol) {
            ADD_FAILURE() << "no variable " << want.name;
        } else if (want.number) {
            got.number = device.cpu().peek(static_cast<std::uint16_t>(symbol->Value), symbol->Size);
        } else {
            const auto ram = device.cpu().ram();
            const auto start = ram.begin() + symbol->Value;
            got.text.assign(start, start + static_cast<std::ptrdiff_t>(want.text.size()));
        }
        values.push_back(got);
    }
    return values;
}

class GoldenTest : public testing::TestWithParam<TGoldenCase> {
protected:
    TLanguageContext context;
};

TEST_P(GoldenTest, InProcess)
{
    const TGoldenCase &golden = GetParam();
    for (const std::string &problem : golden.problems)
        ADD_FAILURE() << problem;
    if (!golden.problems.empty())
        return;
    // The expectation comments change nothing in what the script gives.
    const TGoldenOutput plain = CompileInProcess(context, golden, WithoutExpectations(golden));
    const TGoldenOutput output = CompileInProcess(context, golden, ReadBytes(golden.script));
    ExpectOutput(golden, output);
    EXPECT_EQ(plain.out, output.out) << "the expectation lines changed the message list or the map";
    EXPECT_EQ(plain.err, output.err) << "the expectation lines changed the diagnostics";
    EXPECT_EQ(plain.image, output.image) << "the expectation lines changed the image";

    if (!golden.run.empty()) {
        ASSERT_TRUE(output.image) << "no image to run";
        const std::vector<TGoldenRunValue> values = RunOnGateway(context.SymbolTable(), *output.image, golden.run);
        for (std::size_t i = 0; i < values.size(); ++i)
            EXPECT_EQ(RunValueLine(values[i]), RunValueLine(golden.run[i]));
    }
}

INSTANTIATE_TEST_SUITE_P(Scripts, GoldenTest, testing::ValuesIn(FindGoldenCases(GoldenFolder)),
                         [](const testing::TestParamInfo<TGoldenCase> &info) { return info.param.name; });

// One case through veltrixc.
class GoldenVeltrixcTest : public testing::Test {
public:
    GoldenVeltrixcTest(fs::path veltrixc, TGoldenCase golden)
        : FVeltrixc(std::move(veltrixc)), FGolden(std::move(golden))
    {
    }
    void TestBody() override
    {
        for (const std::string &problem : FGolden.problems)
            ADD_FAILURE() << problem;
        if (FGolden.problems.empty())
            ExpectOutput(FGolden, CompileWithVeltrixc(FVeltrixc, FGolden));
    }

private:
    fs::path FVeltrixc;
    TGoldenCase FGolden;
};

// --print: the expectation lines of each script as it compiles now, run values included.
int PrintExpectations(const std::vector<std::string> &files)
{
    for (const std::string &file : files) {
        const TGoldenCase golden = ReadGoldenCase(fs::absolute(file), fs::path(file).stem().string());
        TLanguageContext context;
        const TGoldenOutput output = CompileInProcess(context, golden, ReadBytes(golden.script));
        std::cout << "# " << file << "\n" << ExpectationLines(output);
        if (!golden.run.empty() && output.image)
            for (const TGoldenRunValue &value : RunOnGateway(context.SymbolTable(), *output.image, golden.run))
                std::cout << RunValueLine(value) << "\n";
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() >= 2 && args[0] == "--print")
        return PrintExpectations({args.begin() + 1, args.end()});
    if (args.size() == 2 && args[0] == "--veltrixc") {
        const fs::path veltrixc = fs::absolute(args[1]);
        for (const TGoldenCase &golden : FindGoldenCases(GoldenFolder))
            testing::RegisterTest("GoldenVeltrixc", golden.name.c_str(), nullptr, nullptr, __FILE__, __LINE__,
                                  [=]() -> testing::Test * { return new GoldenVeltrixcTest(veltrixc, golden); });
    } else if (!args.empty()) {
        std::cerr << "usage: golden_tests [--veltrixc VELTRIXC | --print SCRIPT...] [gtest options]\n";
        return 2;
    }
    return RUN_ALL_TESTS();
}
