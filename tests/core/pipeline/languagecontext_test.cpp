// The language context: each context owns its profile set and its compilation,
// so two of them load and compile side by side, on two threads too, with the
// results each gives alone. Compilations of their own share one loaded
// language, on several threads as well.
#include "pipeline/languagecontext.h"
#include "../shippedprofiles.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "compiler/eerom.h"
#include "language/elementsymbols.h"

namespace {

// What one compilation leaves: the image's used bytes, the message list and
// the precompiled text.
struct TCompileResult {
    bool loaded = false;
    std::vector<std::uint8_t> image;
    std::vector<std::string> messages;
    std::string precompiled;

    bool operator==(const TCompileResult &) const = default;
};

// An example's path; a name with a folder is taken from the source tree.
std::string ExamplePath(const std::string &file)
{
    if (file.find('/') != std::string::npos)
        return VELTRIX_SOURCE_DIR "/" + file;
    return VELTRIX_SOURCE_DIR "/Scripts/Examples/" + file;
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

// Compiles an example script as the Compile command does, on a fixed date,
// with a context or with a compilation of its own.
template <class TContext>
TCompileResult Compile(TContext &context, const std::string &file)
{
    TCompileResult result;
    const std::string path = ExamplePath(file);
    TEEROM image;
    TCompiler &compiler = context.Compiler();
    compiler.setImage(&image);
    compiler.compileDate = TCodeDate{2026, 1, 1};
    compiler.preErrors = &context.Precompiler().preErrors;
    compiler.prewarnings = &context.Precompiler().prewarnings;
    const TCompileOutcome outcome = CompileScript(context, ReadScript(path), path);
    compiler.setImage(nullptr);
    result.loaded = true;
    for (std::int64_t i = 0; i < image.UseSize(); ++i)
        result.image.push_back(image.GetByteIdx(i));
    result.messages = compiler.Messages().Lines();
    result.precompiled = outcome.Debugtext;
    return result;
}

// A context that loads the profile set and compiles the script, `rounds` times.
std::vector<TCompileResult> LoadAndCompile(const std::string &file, int rounds)
{
    std::vector<TCompileResult> results;
    TLanguageContext context;
    if (!LoadShippedProfiles(context))
        return results;
    for (int i = 0; i < rounds; ++i)
        results.push_back(Compile(context, file));
    return results;
}

TEST(LanguageContext, TwoContextsCompileOnTwoThreadsAsEachDoesAlone)
{
    const std::string first = "gateway.oss", second = "scaling.oss";
    const std::vector<TCompileResult> firstAlone = LoadAndCompile(first, 1);
    const std::vector<TCompileResult> secondAlone = LoadAndCompile(second, 1);
    ASSERT_EQ(firstAlone.size(), 1u);
    ASSERT_EQ(secondAlone.size(), 1u);
    ASSERT_GT(firstAlone[0].image.size(), 9u);
    ASSERT_NE(firstAlone[0].image, secondAlone[0].image);

    constexpr int Rounds = 4;
    std::vector<TCompileResult> firstTogether, secondTogether;
    std::thread thread([&] { firstTogether = LoadAndCompile(first, Rounds); });
    secondTogether = LoadAndCompile(second, Rounds);
    thread.join();

    ASSERT_EQ(firstTogether.size(), static_cast<std::size_t>(Rounds));
    ASSERT_EQ(secondTogether.size(), static_cast<std::size_t>(Rounds));
    for (int i = 0; i < Rounds; ++i) {
        EXPECT_EQ(firstTogether[i], firstAlone[0]) << first << " round " << i;
        EXPECT_EQ(secondTogether[i], secondAlone[0]) << second << " round " << i;
    }
}

// Loading, clearing and the symbols of one context leave another untouched.
TEST(LanguageContext, ContextsShareNoTables)
{
    TLanguageContext loaded, empty;
    ASSERT_TRUE(LoadShippedProfiles(loaded));
    EXPECT_GT(loaded.ScriptItems().Count(), 0);
    EXPECT_FALSE(loaded.Language().CommandSyntaxTexts().empty());
    EXPECT_EQ(empty.ScriptItems().Count(), 0);
    EXPECT_TRUE(empty.Language().CommandSyntaxTexts().empty());
    EXPECT_EQ(empty.KeywordList().count(), 0u);

    const TCompileResult result = Compile(loaded, "counter.oss");
    EXPECT_NE(loaded.SymbolTable().lookup("Count"), nullptr);
    EXPECT_EQ(empty.SymbolTable().lookup("Count"), nullptr);
    EXPECT_EQ(empty.Compiler().Messages().Lines().size(), 0u);
    EXPECT_FALSE(result.messages.empty());

    loaded.ClearLanguage();
    EXPECT_EQ(loaded.ScriptItems().Count(), 0);
    EXPECT_TRUE(loaded.Language().CommandSyntaxTexts().empty());
    EXPECT_EQ(loaded.SymbolTable().lookup("Count"), nullptr);
}

// The command text over a compilation's symbols names its pass in its errors.
TEST(LanguageContext, CommandTextErrorsNameTheCompilationsPass)
{
    TLanguageContext context;
    TCommandItem item;
    item.SetSyntaxString("'Odd' x:SOMETHING");
    context.CompileState().FPass = 2;
    TElementSymbols elements(context.SymbolTable(), context.Compilation());
    try {
        (void)item.GetText(elements);
        FAIL();
    } catch (const EScriptError &error) {
        EXPECT_STREQ(error.what(), "Pass 2 - BaseScriptItem.GetText, not implemented");
    }
}

// Four threads compile different scripts against one loaded language, each
// with a compilation of its own, again and again; every result is the one the
// script gives alone, and the context's own symbols stay untouched.
TEST(LanguageContext, CompilationsShareOneLanguageOnFourThreads)
{
    TLanguageContext context;
    ASSERT_TRUE(LoadShippedProfiles(context));
    const TLanguage &language = context.Language();
    const std::vector<std::string> scripts = {"gateway.oss", "scaling.oss", "counter.oss",
                                              "tests/golden/flow/labels.oss"};
    // The threads start on the freshly loaded language; the results alone come after.
    constexpr int Rounds = 25;
    std::vector<std::vector<TCompileResult>> together(scripts.size());
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < scripts.size(); ++t)
        threads.emplace_back([&, t] {
            TScriptCompilation compilation(language);
            for (int i = 0; i < Rounds; ++i)
                together[t].push_back(Compile(compilation, scripts[t]));
        });
    for (std::thread &thread : threads)
        thread.join();

    std::vector<TCompileResult> alone;
    for (const std::string &script : scripts) {
        TScriptCompilation compilation(language);
        alone.push_back(Compile(compilation, script));
        ASSERT_GT(alone.back().image.size(), 9u) << script;
    }
    ASSERT_NE(alone[0].image, alone[1].image);

    for (std::size_t t = 0; t < scripts.size(); ++t) {
        ASSERT_EQ(together[t].size(), static_cast<std::size_t>(Rounds));
        for (int i = 0; i < Rounds; ++i)
            EXPECT_EQ(together[t][i], alone[t]) << scripts[t] << " round " << i;
    }
    EXPECT_EQ(context.SymbolTable().lookup("Count"), nullptr);
    EXPECT_EQ(context.Compiler().Messages().Lines().size(), 0u);
}

// A compilation starts from nothing that an earlier one left behind: the
// same script gives the same result after another script, in the same
// compilation and in the language context.
TEST(LanguageContext, ACompilationForgetsTheOneBefore)
{
    TLanguageContext context;
    ASSERT_TRUE(LoadShippedProfiles(context));
    TScriptCompilation fresh(context.Language());
    const TCompileResult labels = Compile(fresh, "tests/golden/flow/labels.oss");
    TScriptCompilation reused(context.Language());
    (void)Compile(reused, "gateway.oss");
    EXPECT_EQ(Compile(reused, "tests/golden/flow/labels.oss"), labels);
    (void)Compile(context, "gateway.oss");
    EXPECT_EQ(Compile(context, "tests/golden/flow/labels.oss"), labels);
}

} // namespace
