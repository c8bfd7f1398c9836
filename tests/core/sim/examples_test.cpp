// The example scripts, compiled with the sample profiles, run to their end on
// the simulated gateway without an error and leave the values they compute.
#include "compiler/compiler.h"
#include "compiler/eerom.h"
#include "compiler/symboltable.h"
#include "language/devicemanager.h"
#include "language/dialoglist.h"
#include "language/errorlist.h"
#include "language/keywordlist.h"
#include "language/pd_init.h"
#include "language/profilparser.h"
#include "language/scriptitemlist.h"
#include "precompiler/compilepipeline.h"
#include "precompiler/precompile.h"
#include "sim/simdevice.h"
#include "simtestimage.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

void ResetGlobals()
{
    ClearLanguage();
}

// The script text with CR LF line ends, as the editor hands it to the compiler.
std::string ReadScript(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    std::string result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            result += '\r';
        result += text[i];
    }
    return result;
}

// An expected value: a variable's bytes (big-endian) of the given width.
struct TExpectedValue {
    const char *variable;
    int size;
    std::uint32_t value;
};

struct ExampleCase {
    const char *file;
    std::vector<TExpectedValue> values;
    const char *text = nullptr; // a BUFFER variable's first bytes, when given
    const char *textVariable = nullptr;
};

const ExampleCase ExampleCases[] = {
    // Three rounds of counting to 10; the ELSE label ends the loop.
    {"counter.oss", {{"Count", 1, 0}, {"Rounds", 2, 3}}},
    // switch selects case 2, which copies a text and calls the subroutine once.
    {"gateway.oss", {{"Mode", 1, 2}, {"Answer", 2, 1}, {"Timeout", 2, 500}}, "Mode 2", "Message"},
    // 123456 * 4 = 493824, remainder 4 by 10, shifted right by 2, plus 1.
    {"scaling.oss", {{"Raw", 4, 123456}, {"Rest", 4, 4}, {"Scaled", 4, 123457}}},
};

class ExamplesTest : public testing::TestWithParam<ExampleCase> {
protected:
    void SetUp() override
    {
        ResetGlobals();
        TPD_Init &init = PD_Init();
        init.Files = {VELTRIX_SOURCE_DIR "/config"};
        init.NewMath = true;
        init.ReadFilesFromDir();
        ASSERT_TRUE(init.success);
    }
    void TearDown() override { ResetGlobals(); }

    // Compiles the example as veltrixc does; the image's used bytes.
    std::vector<std::uint8_t> compile(const std::string &file)
    {
        const std::string path = VELTRIX_SOURCE_DIR "/Scripts/Examples/" + file;
        TEEROM image;
        TCompiler compiler;
        compiler.setImage(&image);
        compiler.compileDate = TCodeDate{2026, 1, 1};
        compiler.preErrors = &Precompiler().preErrors;
        compiler.prewarnings = &Precompiler().prewarnings;
        const TCompileOutcome outcome = CompileScript(Precompiler(), compiler, ReadScript(path), path);
        EXPECT_TRUE(outcome.compilerRan) << outcome.precompileFailure;
        EXPECT_EQ(compiler.errors(), 0);
        std::vector<std::uint8_t> bytes;
        for (std::int64_t i = 0; i < image.UseSize(); ++i)
            bytes.push_back(image.GetByteIdx(i));
        return bytes;
    }
};

TEST_P(ExamplesTest, RunsToItsEndWithTheExpectedValues)
{
    const ExampleCase &example = GetParam();
    const std::vector<std::uint8_t> image = compile(example.file);
    ASSERT_GT(image.size(), static_cast<std::size_t>(SimImageHeaderSize));

    TSimDevice device;
    device.receive(DownloadBytes(image));
    ASSERT_EQ(device.takeOutput().back(), 'O');
    device.receive("P0000G0000");
    for (std::int64_t t = 1; t <= 60000 && device.running(); t += 10)
        device.advance(t);
    // The end of the script: stop report with program counter FFFF and no error.
    EXPECT_EQ(device.takeOutput(), "I00FFFF00000000");

    for (const TExpectedValue &expected : example.values) {
        const auto *symbol = dynamic_cast<const TVariableSymbol *>(SymbolTable().lookup(expected.variable, true));
        ASSERT_NE(symbol, nullptr) << expected.variable;
        EXPECT_EQ(device.cpu().peek(static_cast<std::uint16_t>(symbol->Value), expected.size), expected.value)
            << example.file << ": " << expected.variable;
    }
    if (example.text) {
        const auto *symbol = dynamic_cast<const TVariableSymbol *>(SymbolTable().lookup(example.textVariable, true));
        ASSERT_NE(symbol, nullptr);
        const auto ram = device.cpu().ram();
        const std::string text(ram.begin() + symbol->Value, ram.begin() + symbol->Value + std::string(example.text).size());
        EXPECT_EQ(text, example.text);
    }
}

INSTANTIATE_TEST_SUITE_P(Scripts, ExamplesTest, testing::ValuesIn(ExampleCases),
                         [](const testing::TestParamInfo<ExampleCase> &info) {
                             const std::string file = info.param.file;
                             return file.substr(0, file.find('.'));
                         });

} // namespace
