// One compilation from the editor text to the compiler, and brace comments.
#include "pipeline/compilepipeline.h"

#include "compiler/compiler.h"
#include "language/language.h"
#include "pipeline/diagnostics.h"
#include "precompiler/lineorigins.h"

#include "../precompiler/precompilerfixture.h"

#include <algorithm>
#include <map>

namespace {

// Keeps every text passed to run and counts prepare calls. run returns the preset Errors as the
// compiler's error count, which lets a test decide whether the outcome counts as failed.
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

// A brace comment ends at the first closing brace, even across a line break, and nesting is not
// counted: "a {x{y} b} c" keeps " b} c". An opening brace with no end removes only itself. Braces
// inside quotes are removed too, and a closing brace before any opening one stays.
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
    EXPECT_EQ(RemoveBraceText(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Texts, RemoveBraceTextTest, testing::ValuesIn(BraceCases));

// pre and files come from PrecompilerFixture; files.Files maps a full path to file contents, so
// includes are found without touching the disk.
class CompilePipelineTest : public PrecompilerFixture {
protected:
    TRecordingCompiler compiler;
    TCompileOptions options;
};

// The include is found next to /src/main.oss. The number 300 passed to MoveW becomes a generated
// word constant, declared on a new first line. The #include line is left blank, and comments are
// dropped while the blank before them stays. The compiler receives exactly Debugtext, and prepare
// runs once.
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

// With precompiling off, the #define line and the "//" comment stay in the text, but the brace
// comment is still removed and the number passed to SetByVar still becomes a generated constant.
TEST_F(CompilePipelineTest, WithoutPrecompileTheEditorTextIsExpanded)
{
    options.EnablePrecompile = false;
    options.NewMath = false;
    TCompileOutcome outcome =
        CompileScript(pre, "#define A 1\r\nx := A; // c {b}\r\nSetByVar(Baudrate, 5);", "main.oss", options, compiler);
    EXPECT_EQ(outcome.Debugtext, "var _constword_1 : Word; MoveConst(_constword_1,5);\r\n#define A 1 \r\n"
                                 "x := A; // c \r\nSetByVar(Baudrate,_constword_1);\r\n");
}

// A nonzero error count from run is copied to FErrors and clears fCodeActual.
TEST_F(CompilePipelineTest, ErrorsOfTheCompilerClearCodeActual)
{
    compiler.Errors = 2;
    TCompileOutcome outcome = CompileScript(pre, "x;", "main.oss", options, compiler);
    EXPECT_FALSE(outcome.fCodeActual);
    EXPECT_EQ(outcome.FErrors, 2);
}

// The unterminated string inside the #define makes the precompiler fail. The message goes to
// precompileFailure and the compiler is never called. The "old" entry shows that CompileScript
// empties the precompiler's error list at the start.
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

// The missing include stays as an error and the range note from XCALCULATE stays as a warning with
// its line. The compiler still runs.
TEST_F(CompilePipelineTest, OnlyDirectiveErrorsAndExpansionNotesRemain)
{
    TCompileOutcome outcome = CompileScript(
        pre, "#include <none.h>\r\nVAR a : word; VAR r : byte;\r\nXCALCULATE(a, a, +, r);", "main.oss", options,
        compiler);
    EXPECT_TRUE(outcome.compilerRan);
    EXPECT_EQ(pre.preErrors, std::vector<std::string>{"[Error] Include File <none.h> not found"});
    EXPECT_EQ(pre.prewarnings, std::vector<std::string>{"[Note] Line 2  Result may exceed range of Variable: r"});
}

// Where a piece of the precompiled text came from: the piece ("" for the end
// of the text) and its place in the source as FILE:LINE[:COLUMN].
struct TProbe {
    std::string piece;
    std::string place;
};

// Cases that leave out the last two fields precompile with NewMath on.
struct SourceMapCase {
    std::string name;
    std::string script;
    std::map<std::string, std::string> includes; // full name -> contents
    std::vector<TProbe> probes;
    bool precompile = true;
    bool newMath = true;
};

// Columns refer to the text as it was written. "Bar" keeps column 4 although its leading blanks
// are gone, and the end of "B; // x" is column 8 although the comment was removed. Includes are
// searched in "/lib" and "/lib2/", with and without a final slash, and the place names the path
// where the file was found. A probe answered with only FILE:LINE means no column is known for that
// piece.
const SourceMapCase SourceMapCases[] = {
    {"LeadingBlanksRemoved", "Foo a;\r\n   Bar b;\r\n", {}, {{"Bar", "/src/main.oss:2:4"}, {"b;", "/src/main.oss:2:8"}}},
    {"IncludedLines",
     "Foo;\r\n#include \"inc.h\"\r\nBar;\r\n",
     {{"/src/inc.h", "One;\r\n  Two x;\r\n"}},
     {{"One", "/src/inc.h:1:1"}, {"Two", "/src/inc.h:2:3"}, {"Bar", "/src/main.oss:3:1"}}},
    {"NestedIncludesByThePathTheyWereFoundAt",
     "#include <deep.h>\r\nEnd;",
     {{"/lib/deep.h", "#include <inner.h>\r\nDeep;"}, {"/lib2/inner.h", "Inner;"}},
     {{"Inner", "/lib2/inner.h:1:1"}, {"Deep", "/lib/deep.h:2:1"}, {"End", "/src/main.oss:2:1"}}},
    // The #define line stays as a blank line; a replaced name keeps its column,
    // what follows it no longer stands where it was written.
    {"Defines",
     "#define N 5\r\nFoo;\r\n  Bar N, y;\r\n",
     {},
     {{"Foo", "/src/main.oss:2:1"}, {"Bar", "/src/main.oss:3:3"}, {"5,", "/src/main.oss:3:7"}, {"y;", "/src/main.oss:3"}}},
    {"SkippedSection", "#ifdef NONE\r\nSkipped;\r\n#endif\r\nKept x;\r\n", {}, {{"x;", "/src/main.oss:4:6"}}},
    {"CommentRemoved", "Foo x; // note\r\nBar;", {}, {{"x;", "/src/main.oss:1:5"}, {"Bar", "/src/main.oss:2:1"}}},
    // The declaration goes to the top but comes from the line of the number;
    // the operand that became its name keeps its first column only.
    {"GeneratedConstant",
     "Var w : word;\r\nMoveW(w, 300);\r\n  Bad;\r\n",
     {},
     {{"var _constword_1", "/src/main.oss:2"},
      {"Var w", "/src/main.oss:1:1"},
      {"MoveW", "/src/main.oss:2:1"},
      {"_constword_1)", "/src/main.oss:2:10"},
      {");", "/src/main.oss:2"},
      {"Bad", "/src/main.oss:3:3"}}},
    // An if statement over two lines is one line; the lines after it move up.
    {"JoinedIfStatement",
     "Foo;\r\n  IF a > 1\r\n THEN Bar;\r\nBaz;\r\n",
     {},
     {{"IF", "/src/main.oss:2:3"}, {"a >", "/src/main.oss:2:6"}, {"THEN", "/src/main.oss:2"}, {"Baz", "/src/main.oss:4:1"}},
     true,
     false},
    {"RewrittenStatement",
     "Var a : byte;\r\n  XIF a > 1 THEN Bar;\r\n",
     {},
     {{"XIF", "/src/main.oss:2"}, {"Bar", "/src/main.oss:2"}}},
    {"BraceCommentOverLines",
     "Foo; { a\r\nb } Bar;\r\nBaz;\r\n",
     {},
     {{"Foo", "/src/main.oss:1:1"}, {"Bar", "/src/main.oss:1"}, {"Baz", "/src/main.oss:3:1"}}},
    {"BraceCommentBeforeCode", "{ a\r\nb } Bar x;\r\n", {}, {{"Bar", "/src/main.oss:2:5"}, {"x;", "/src/main.oss:2:9"}}},
    // Statements keep their columns as long as the blanks between them do.
    {"TwoStatements", "A;  B;\r\nC; D;\r\n", {}, {{"B;", "/src/main.oss:1"}, {"D;", "/src/main.oss:2:4"}}},
    {"WithoutPrecompile",
     "#define N 1\r\nFoo N; // c\r\n",
     {},
     {{"#define", "/src/main.oss:1:1"}, {"N;", "/src/main.oss:2:5"}},
     false},
    {"EndOfText", "A;\r\nB;\r\n", {}, {{"", "/src/main.oss:3:1"}}},
    {"EndOfTextWithoutLineBreak", "A;\r\nB; // x", {}, {{"", "/src/main.oss:2:8"}}},
};

class SourceMapTest : public CompilePipelineTest, public testing::WithParamInterface<SourceMapCase> {};

// Each probe's position in Debugtext becomes a precompiled line and column. Locate maps that back
// to the source, and PlaceText formats the result as FILE:LINE[:COLUMN]. The line count check
// expects each precompiled line to end with a CR.
TEST_P(SourceMapTest, LocatesThePrecompiledText)
{
    const SourceMapCase &c = GetParam();
    for (const auto &[name, contents] : c.includes)
        files.Files[name] = contents;
    options.EnablePrecompile = c.precompile;
    options.NewMath = c.newMath;
    options.IncludePaths = {"/lib", "/lib2/"};
    const TCompileOutcome outcome = CompileScript(pre, c.script, "/src/main.oss", options, compiler);
    ASSERT_TRUE(outcome.SourceMap);
    const std::string &text = outcome.Debugtext;
    EXPECT_EQ(outcome.SourceMap->LineCount(), static_cast<int>(std::count(text.begin(), text.end(), '\r')));
    for (const TProbe &probe : c.probes) {
        // An empty piece stands for the position just after the last character.
        const std::size_t at = probe.piece.empty() ? text.size() : text.find(probe.piece);
        ASSERT_NE(at, std::string::npos) << probe.piece << " not in\n" << text;
        // The search starts one character before the piece, so a line feed at the piece itself is
        // not taken. The at == 0 check keeps it from going below zero.
        const std::size_t lineStart = text.rfind('\n', at == 0 ? 0 : at - 1);
        const int line = static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\r')) + 1;
        // Example: in "A;\r\nB;", "B;" is at 4 and the line feed at 3, so the column is 4 - 4 + 1
        // = 1. One CR comes before it, so the line is 2.
        const int column = static_cast<int>(at - (lineStart == std::string::npos || at == 0 ? 0 : lineStart + 1)) + 1;
        EXPECT_EQ(PlaceText(*outcome.SourceMap, outcome.SourceMap->Locate(line, column)), probe.place)
            << probe.piece << " at " << line << ":" << column << " of\n" << text;
    }
}

// The case name becomes the test name, so a failure shows which script it was.
INSTANTIATE_TEST_SUITE_P(Scripts, SourceMapTest, testing::ValuesIn(SourceMapCases),
                         [](const testing::TestParamInfo<SourceMapCase> &info) { return info.param.name; });

TEST_F(CompilePipelineTest, SourceLinesFindTheirPrecompiledLines)
{
    options.NewMath = true;
    const TCompileOutcome outcome = CompileScript(
        pre, "Var w : word;\r\nMoveW(w, 300);\r\nIF w > 1\r\n THEN Bar;\r\n{ gone }\r\nEnd;", "/src/main.oss", options,
        compiler);
    const TSourceMap &map = *outcome.SourceMap;
    // Line 1 is the constant's declaration, placed before the first line.
    EXPECT_EQ(map.PrecompiledLines(TSourceMap::ScriptFile, 2), std::vector<int>{3});
    EXPECT_EQ(map.PrecompiledLines(TSourceMap::ScriptFile, 3), std::vector<int>{4});
    EXPECT_EQ(map.PrecompiledLines(TSourceMap::ScriptFile, 4), std::vector<int>{4});
    EXPECT_EQ(map.PrecompiledLines(TSourceMap::ScriptFile, 6), std::vector<int>{6});
    EXPECT_TRUE(map.PrecompiledLines(1, 1).empty());
}

// Where the precompiler found its messages: the line of the script or of the
// include file that holds what is reported.
struct MessagePlaceCase {
    std::string name;
    std::string script;
    std::map<std::string, std::string> includes;
    std::vector<std::string> errorPlaces;
    std::vector<std::string> warningPlaces;
};

const MessagePlaceCase MessagePlaceCases[] = {
    {"IncludeNotFound", "A;\r\n#include \"none.h\"\r\n", {}, {"/src/main.oss:2"}, {}},
    {"IncludeNotFoundInAnInclude",
     "A;\r\n#include \"inc.h\"\r\n",
     {{"/src/inc.h", "B;\r\n#include <none.h>\r\n"}},
     {"/src/inc.h:2"},
     {}},
    {"IncludeSyntax", "\r\n\r\n#include none.h\r\n", {}, {"/src/main.oss:3"}, {}},
    {"IfdefParameters", "A;\r\n#ifdef\r\n#endif\r\n", {}, {"/src/main.oss:2"}, {}},
    {"UnclosedIfdef", "#ifdef A\r\n#ifdef B\r\nx;\r\n", {}, {"/src/main.oss:2"}, {}},
    {"StrayEndif", "x;\r\n#endif\r\n#endif\r\n", {}, {"/src/main.oss:2"}, {}},
    {"ElseTwice", "#ifdef A\r\n#else\r\n#else\r\n#endif\r\n", {}, {"/src/main.oss:3"}, {}},
    {"ElseBeforeElif", "#ifdef A\r\n#else\r\n#elif B\r\n#endif\r\n", {}, {"/src/main.oss:3"}, {}},
    {"ExpansionErrorAfterAnInclude",
     "#include \"inc.h\"\r\n\r\nSetByVar(Baudrate);\r\n",
     {{"/src/inc.h", "A;\r\nB;\r\nC;"}},
     {"/src/main.oss:3"},
     {}},
    {"ExpansionNoteInAnInclude",
     "VAR a : word; VAR r : byte;\r\n#include \"calc.h\"\r\n",
     {{"/src/calc.h", "\r\nXCALCULATE(a, a, +, r);\r\n"}},
     {},
     {"/src/calc.h:2"}},
};

class MessagePlaceTest : public CompilePipelineTest, public testing::WithParamInterface<MessagePlaceCase> {};

// ErrorPlace(i) and WarningPlace(i) give the places of pre.preErrors[i] and pre.prewarnings[i], so
// each list is read in order.
TEST_P(MessagePlaceTest, NamesTheLineOfTheMessage)
{
    const MessagePlaceCase &c = GetParam();
    for (const auto &[name, contents] : c.includes)
        files.Files[name] = contents;
    // Only "/lib" is searched, and it holds no file, so every <...> include in these cases fails.
    options.IncludePaths = {"/lib"};
    const TCompileOutcome outcome = CompileScript(pre, c.script, "/src/main.oss", options, compiler);
    ASSERT_TRUE(outcome.SourceMap);
    std::vector<std::string> errors, warnings;
    for (std::size_t i = 0; i < pre.preErrors.size(); ++i)
        errors.push_back(PlaceText(*outcome.SourceMap, outcome.SourceMap->ErrorPlace(i)));
    for (std::size_t i = 0; i < pre.prewarnings.size(); ++i)
        warnings.push_back(PlaceText(*outcome.SourceMap, outcome.SourceMap->WarningPlace(i)));
    EXPECT_EQ(errors, c.errorPlaces) << testing::PrintToString(pre.preErrors);
    EXPECT_EQ(warnings, c.warningPlaces) << testing::PrintToString(pre.prewarnings);
}

INSTANTIATE_TEST_SUITE_P(Scripts, MessagePlaceTest, testing::ValuesIn(MessagePlaceCases),
                         [](const testing::TestParamInfo<MessagePlaceCase> &info) { return info.param.name; });

TEST_F(CompilePipelineTest, PrecompilerExceptionNamesItsLine)
{
    files.Files["/src/defs.h"] = "\r\n#define S \"ab\r\n";
    const TCompileOutcome outcome =
        CompileScript(pre, "x;\r\n#include \"defs.h\"\r\n", "/src/main.oss", options, compiler);
    ASSERT_FALSE(outcome.compilerRan);
    ASSERT_TRUE(outcome.SourceMap);
    EXPECT_EQ(PlaceText(*outcome.SourceMap, outcome.precompileFailurePlace), "/src/defs.h:2");
}

} // namespace

namespace {

// The compiler driver behind the seam: directive errors reach its message list
// and fail the compilation.
TEST_F(CompilePipelineTest, CompilerShowsPrecompilerErrors)
{
    // This CompileScript overload drives a real TCompiler. The missing include is counted as one
    // compiler error, clears fCodeActual, and appears as the first line of the driver's message
    // list.
    TLanguage language;
    TCompilation compilation(language);
    TCompiler driver(compilation);
    driver.IncludePaths = {"/lib"};
    TCompileOutcome outcome = CompileScript(pre, driver, "#include <none.h>\r\n", "/src/main.oss");
    EXPECT_TRUE(outcome.compilerRan);
    EXPECT_EQ(outcome.FErrors, 1);
    EXPECT_FALSE(outcome.fCodeActual);
    ASSERT_FALSE(driver.Messages().Lines().empty());
    EXPECT_EQ(driver.Messages().Lines().front(), "[Error] Include File <none.h> not found");
}

} // namespace
