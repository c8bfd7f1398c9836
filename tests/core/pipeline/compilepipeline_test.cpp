// One compilation from the editor text to the compiler, and brace comments.
#include "pipeline/compilepipeline.h"

#include "compiler/compiler.h"
#include "language/language.h"

#include "../precompiler/precompilerfixture.h"

namespace {

class TRecordingCompiler final : public IScriptCompiler {
public:
    std::vector<std::string> Texts;
    int Prepared = 0;
    int Errors = 0;
    void prepare() override { ++Prepared; }
    int run(const std::string &text) override
    {
        Texts.push_back(text);
        return Errors;
    }
};

struct BraceCase {
    std::string text;
    std::string expected;
};

const BraceCase BraceCases[] = {
    {"a {comment} b", "a  b"},
    {"a {line\r\nbreak} b", "a  b"},
    {"a { no end", "a  no end"},
    {"a {x{y} b} c", "a  b} c"},
    {"\"{in string}\"", "\"\""},
    {"}{", "}"},
};

class RemoveBraceTextTest : public testing::TestWithParam<BraceCase> {};

TEST_P(RemoveBraceTextTest, RemovesComments)
{
    EXPECT_EQ(removeBraceText(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Texts, RemoveBraceTextTest, testing::ValuesIn(BraceCases));

class CompilePipelineTest : public PrecompilerFixture {
protected:
    TRecordingCompiler compiler;
    TCompileOptions options;
};

TEST_F(CompilePipelineTest, PrecompiledTextIsCompiled)
{
    files.Files["/src/defs.h"] = "#define LIMIT 300";
    TCompileOutcome outcome = CompileScript(
        pre, "#include \"defs.h\"\r\nVAR x : word; { the counter }\r\nMoveW(x, LIMIT); // set\r\n", "/src/main.oss",
        options, compiler);
    const std::string expected = "var _constword_1 : Word; MoveConst(_constword_1,300);\r\n"
                                 "\r\n"
                                 "VAR x : word; \r\n"
                                 "MoveW(x, _constword_1); \r\n"
                                 "\r\n";
    EXPECT_EQ(outcome.Debugtext, expected);
    EXPECT_EQ(compiler.Texts, std::vector<std::string>{expected});
    EXPECT_EQ(compiler.Prepared, 1);
    EXPECT_TRUE(outcome.fCodeActual);
    EXPECT_TRUE(outcome.compilerRan);
}

TEST_F(CompilePipelineTest, WithoutPrecompileTheEditorTextIsExpanded)
{
    options.EnablePrecompile = false;
    options.NewMath = false;
    TCompileOutcome outcome =
        CompileScript(pre, "#define A 1\r\nx := A; // c {b}\r\nSetByVar(Baudrate, 5);", "main.oss", options, compiler);
    EXPECT_EQ(outcome.Debugtext, "var _constword_1 : Word; MoveConst(_constword_1,5);\r\n#define A 1 \r\n"
                                 "x := A; // c \r\nSetByVar(Baudrate,_constword_1);\r\n");
}

TEST_F(CompilePipelineTest, ErrorsOfTheCompilerClearCodeActual)
{
    compiler.Errors = 2;
    TCompileOutcome outcome = CompileScript(pre, "x;", "main.oss", options, compiler);
    EXPECT_FALSE(outcome.fCodeActual);
    EXPECT_EQ(outcome.FErrors, 2);
}

TEST_F(CompilePipelineTest, PrecompilerExceptionStopsBeforeTheCompiler)
{
    pre.preErrors = {"old"};
    TCompileOutcome outcome = CompileScript(pre, "#define S \"ab\r\nx;", "main.oss", options, compiler);
    EXPECT_EQ(outcome.precompileFailure, "[Error] Unterminated string literal");
    EXPECT_FALSE(outcome.compilerRan);
    EXPECT_FALSE(outcome.fCodeActual);
    EXPECT_TRUE(compiler.Texts.empty());
    EXPECT_TRUE(pre.preErrors.empty());
}

TEST_F(CompilePipelineTest, OnlyDirectiveErrorsAndExpansionNotesRemain)
{
    TCompileOutcome outcome = CompileScript(
        pre, "#include <none.h>\r\nVAR a : word; VAR r : byte;\r\nXCALCULATE(a, a, +, r);", "main.oss", options,
        compiler);
    EXPECT_TRUE(outcome.compilerRan);
    EXPECT_EQ(pre.preErrors, std::vector<std::string>{"[Error] Include File <none.h> not found"});
    EXPECT_EQ(pre.prewarnings, std::vector<std::string>{"[Note] Line 2  Result may exceed range of Variable: r"});
}

} // namespace

namespace {

// The compiler driver behind the seam: directive errors reach its message list
// and fail the compilation.
TEST_F(CompilePipelineTest, CompilerShowsPrecompilerErrors)
{
    TLanguage language;
    TCompilation compilation(language);
    TCompiler driver(compilation);
    driver.IncludePaths = {"/lib"};
    TCompileOutcome outcome = CompileScript(pre, driver, "#include <none.h>\r\n", "/src/main.oss");
    EXPECT_TRUE(outcome.compilerRan);
    EXPECT_EQ(outcome.FErrors, 1);
    EXPECT_FALSE(outcome.fCodeActual);
    ASSERT_FALSE(driver.Memo1.Lines().empty());
    EXPECT_EQ(driver.Memo1.Lines().front(), "[Error] Include File <none.h> not found");
}

} // namespace
