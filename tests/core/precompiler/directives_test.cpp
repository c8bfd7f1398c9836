// Include files, // comments, defines and conditional sections.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>

#include <sys/stat.h>

#include "precompilerfixture.h"
#include "precompiler/textsearch.h"

namespace {

struct DirectiveCase {
    const char *name;
    std::string text;
    std::map<std::string, std::string> files;  // full name -> contents
    std::string expected;
    std::vector<std::string> errors;
};

const DirectiveCase DirectiveCases[] = {
    {"TrailingCommentIsRemoved", "a := 1; // note\r\nb;", {}, "a := 1; \r\n\nb;", {}},
    {"CommentBeforeIncludeDropsLine", "// #include \"x.h\"\r\nb;", {}, "\nb;", {}},
    {"LastLineCommentGetsLineEnd", "a; // c", {}, "a; \r\n", {}},
    {"QuotedIncludeWithComment", "a;\r\n#include \"inc.h\" // the library\r\nb;",
     {{"/src/inc.h", "x;\r\ny;\r\n"}}, "a;\rx;\ry;\r\nb;", {}},
    {"QuotedIncludeFallsBackToPathList", "#include \"inc.h\"\r\n", {{"/lib2/inc.h", "fromlib2"}},
     "fromlib2\r\n", {}},
    {"AngleIncludeIgnoresEditedFileFolder", "#include <inc.h>\r\n",
     {{"/src/inc.h", "fromsrc"}, {"/lib/inc.h", "fromlib"}}, "fromlib\r\n", {}},
    {"FirstPathListFolderWins", "#include <inc.h>\r\n", {{"/lib/inc.h", "lib"}, {"/lib2/inc.h", "lib2"}},
     "lib\r\n", {}},
    {"NestedIncludesExpand", "#include \"a.h\"\r\nend;",
     {{"/src/a.h", "a1;\n#include \"b.h\"\na2;"}, {"/src/b.h", "b1;"}}, "a1;\rb1;\ra2;\r\nend;", {}},
    {"IncludedFileCommentsRemoved", "#include \"a.h\"", {{"/src/a.h", "x; // c\r\n"}}, "x; \r\n", {}},
    {"IncludeNotFound", "a;\r\n#include \"nope.h\"\r\nb;", {}, "a;\r\nb;",
     {"[Error] Include File \"nope.h\" not found"}},
    {"AngleIncludeNotFound", "#include <nope.h>", {{"/src/nope.h", "x"}}, "",
     {"[Error] Include File <nope.h> not found"}},
    {"IncludeWithoutName", "#include nope.h\r\nb;", {}, "\nb;",
     {"[Error] Include File Syntax error: Missing \"..\" or <..>"}},
    {"IncludeWithoutClosingQuote", "#include \"nope.h\r\nb;", {}, "\nb;",
     {"[Error] Include File Syntax error: Missing \"..\" or <..>"}},
    {"IncludeOfItself", "#include \"self.h\"\r\nb;", {{"/src/self.h", "s;\r\n#include \"self.h\"\r\n"}},
     "s;\r\nb;", {"[Error] Include File \"self.h\" includes itself"}},
    {"IncludeCycleThroughAnotherFile", "#include \"a.h\"",
     {{"/src/a.h", "a;\r\n#include \"b.h\""}, {"/src/b.h", "b;\r\n#include \"a.h\""}}, "a;\rb;\r",
     {"[Error] Include File \"a.h\" includes itself"}},
    {"SameFileIncludedTwiceIsNoCycle", "#include \"a.h\"\r\n#include \"a.h\"", {{"/src/a.h", "a;"}},
     "a;\ra;\r", {}},
    {"DefineReplacesWholeWordsOnly", "#define MAX 10\r\nx := MAX + MAX_2 + MAX9;", {},
     "    \r\nx := 10 + 10_2 + MAX9;", {}},
    {"DefineIsCaseSensitive", "#define max 1\r\nMAX max", {}, "    \r\nMAX 1", {}},
    {"DefineValueIsNotSearchedAgain", "#define A A+A\r\nA", {}, "    \r\nA+A", {}},
    {"LaterDefineAppliesToEarlierValue", "#define A B\r\n#define B 7\r\nA", {}, "    \r    \r\n7", {}},
    {"EarlierDefineDoesNotSeeLaterValue", "#define B 7\r\n#define A B\r\nA", {}, "    \r    \r\nB", {}},
    {"FirstOfTwoDefinitionsWins", "#define A 1\r\n#define A 2\r\nA", {}, "    \r    \r\n1", {}},
    {"DefineWithoutValueGivesFourBlanks", "#define X\r\nX;", {}, "    \r\n    ;", {}},
    {"DefineValueWithQuotedBlank", "#define S \"a b\"\r\nS", {}, "    \r\n\"a b\"", {}},
    {"DefineNameWithSymbol", "#define A+ plus\r\nx A+ y", {}, "    \r\nx plus y", {}},
    {"SymbolNameMatchesBetweenNonWordCharacters", "#define Q+ 1\r\nxQ+ Q+y Q+ +Q+ (Q+)", {},
     "    \r\nxQ+ Q+y 1 +1 (1)", {}},
    {"LaterSymbolDefineAppliesToEarlierValue", "#define A Q+\r\n#define Q+ -Q-\r\n#define -Q- 7\r\nA", {},
     "    \r    \r    \r\n7", {}},
    {"NamesThatOverlap", "#define AB 1\r\n#define B+ 2\r\n#define +C 3\r\nAB+C B+ +C", {},
     "    \r    \r    \r\n1+C 2 3", {}},
    {"DefineThatIsItsOwnValueLeavesNameForNextOne", "#define X X\r\n#define X 2\r\n#define Y+ Y+\r\n#define Y+ 3\r\nX Y+",
     {}, "    \r    \r    \r    \r\n2 3", {}},
    {"ValueMakesNameAgainForLaterDefineOfIt", "#define Q+ +Q+\r\n#define Q+ 5\r\nQ+", {}, "    \r    \r\n+5", {}},
    {"DefinedNameKeepsFirstSection", "#define A\r\n#ifdef A\r\nkeep1\r\n#elif B\r\nskip\r\n#endif\r\nafter", {},
     "    \r\nkeep1\r\nafter", {}},
    {"ElseTakenWhenUndefined", "#ifdef A\r\nx\r\n#else\r\ny\r\n#endif\r\nz", {}, "\ny\r\nz", {}},
    {"SecondElifHolds", "#define B\r\n#ifdef A\r\n1\r\n#elif B\r\n2\r\n#elif B\r\n3\r\n#else\r\n4\r\n#endif", {},
     "    \r\n2\r", {}},
    {"SkippedSectionSkipsNested", "#define A\r\n#ifdef B\r\n#ifdef A\r\nx\r\n#endif\r\n#else\r\ny\r\n#endif\r\n",
     {}, "    \r\ny\r\n", {}},
    {"DefineInSkippedSectionNotApplied", "#ifdef NOPE\r\n#define X 1\r\n#endif\r\nX", {}, "\nX", {}},
    {"AnyKeptLineDefinesName", "counter A \r\n#ifdef A\r\nyes\r\n#endif", {}, "counter A \r\nyes\r", {}},
    {"NameFollowedByWordCharIsNotDefined", "xA1 \r\n#ifdef A\r\nyes\r\n#endif", {}, "xA1 \r", {}},
    {"LaterLineDoesNotDefine", "#ifdef A\r\nyes\r\n#endif\r\nA // x", {}, "\nA \r\n", {}},
    {"TwoElse", "#ifdef A\r\nx\r\n#else\r\ny\r\n#else\r\nz\r\n#endif", {}, "\ny\r",
     {"[Error] - Invalid number of #else"}},
    {"ElseOutsideSection", "x\r\n#else\r\ny", {}, "x\r\ny", {"[Error] - Invalid number of #else"}},
    {"MissingEndif", "#ifdef A\r\nx\r\n", {}, "", {"[Error] - Invalid sequence of #ifdef / #endif"}},
    {"EndifWithoutIfdef", "x\r\n#endif\r\n#else\r\n", {}, "x\r\n",
     {"[Error] - Invalid sequence of #ifdef / #endif"}},
    {"ElifAfterElseStops", "a\r\n#ifdef A\r\n#else\r\nb\r\n#elif C\r\nc\r\n#endif\r\nd", {}, "a\r\nb\r",
     {"[Error] - Invalid #else before #elif"}},
    {"IfdefWithoutName", "#ifdef\r\nx\r\n#endif", {}, "",
     {"[Error] Line 1: #ifdef without / with too many parameter(s)"}},
    {"ElifWithTwoNames", "#ifdef A\r\n#elif B C\r\nx\r\n#endif", {}, "",
     {"[Error] Line 2: #ifdef without / with too many parameter(s)"}},
    {"DirectivesIgnoreCase", "#DEFINE A\r\n#IfDef A\r\nx\r\n#ENDIF", {}, "    \r\nx\r", {}},
};

class DirectiveTest : public PrecompilerFixture, public testing::WithParamInterface<DirectiveCase> {};

TEST_P(DirectiveTest, Precompiles)
{
    for (const auto &[name, contents] : GetParam().files)
        files.Files[name] = contents;
    EXPECT_EQ(directives(GetParam().text), GetParam().expected);
    EXPECT_EQ(pre.preErrors, GetParam().errors);
}

INSTANTIATE_TEST_SUITE_P(Texts, DirectiveTest, testing::ValuesIn(DirectiveCases),
                         [](const auto &info) { return std::string(info.param.name); });

class DirectiveFailureTest : public PrecompilerFixture {};

TEST_F(DirectiveFailureTest, OddQuotesInDirectiveRaise)
{
    for (const char *text : {"#define S \"ab\r\nx", "#ifdef \"A\r\n#endif", "#ifdef B\r\n#elif \"C\r\n#endif"}) {
        SCOPED_TRACE(text);
        try {
            pre.make_include(text);
            ADD_FAILURE() << "no exception";
        } catch (const std::runtime_error &e) {
            EXPECT_STREQ(e.what(), "[Error] Unterminated string literal");
        }
    }
}

TEST_F(DirectiveFailureTest, IncludeThatIncludesItselfTwiceStops)
{
    // Without cycle detection this file would double on every pass.
    files.Files["/src/twice.h"] = "#include \"twice.h\"\r\n#include \"twice.h\"\r\nt;";
    pre.make_include("#include \"twice.h\"");
    EXPECT_EQ(Tprecompile::JoinLines(pre.workLines), "t;\r");
    EXPECT_EQ(pre.preErrors, std::vector<std::string>(2, "[Error] Include File \"twice.h\" includes itself"));
}

TEST_F(DirectiveFailureTest, DeepIncludeChainIsBounded)
{
    for (int i = 0; i < 40; ++i)
        files.Files[Format("/src/f%d.h", i)] = Format("l%d;\r\n#include \"f%d.h\"", i, i + 1);
    pre.make_include("#include \"f0.h\"");
    EXPECT_EQ(pre.workLines.size(), static_cast<std::size_t>(MaxIncludeDepth));
    EXPECT_EQ(pre.preErrors,
              std::vector<std::string>{"[Error] Include File \"f32.h\" nested too deeply (more than 32 levels)"});
}

// Files that each include the next one many times multiply the text with
// every level: the include that would pass the line bound ends the include
// stage there, and the lines after it are dropped.
TEST_F(DirectiveFailureTest, IncludesThatMultiplyAreBounded)
{
    for (int level = 0; level < 3; ++level) {
        std::string text;
        for (int i = 0; i < 50; ++i)
            text += Format("#include \"f%d.h\"\r\n", level + 1);
        files.Files[Format("/src/f%d.h", level)] = text;
    }
    std::string last;
    for (int i = 0; i < 200; ++i)
        last += "x;\r\n";
    files.Files["/src/f3.h"] = last;
    pre.make_include("a;\r\n#include \"f0.h\"\r\nb;");
    EXPECT_EQ(pre.preErrors,
              std::vector<std::string>{"[Error] Include File \"f3.h\" makes the text longer than 1000000 lines"});
    EXPECT_LE(pre.workLines.size(), MaxPrecompiledLines);
    EXPECT_EQ(pre.workLines.front(), "a;\r");
    EXPECT_EQ(pre.workLines.back(), "x;\r");
}

// A few lines of defines whose values hold the next define twice double the
// line with every define; the replacement stops at the line bound, and at the
// bound of the whole text for many lines that stay just below it.
TEST_F(DirectiveFailureTest, DefinesThatMultiplyAreBounded)
{
    std::string defines;
    for (int i = 0; i < 24; ++i)
        defines += Format("#define D%d D%d+D%d\r\n", i, i + 1, i + 1);
    pre.make_include(defines + "D0\r\nnext");
    EXPECT_EQ(pre.preErrors, std::vector<std::string>{
                                 "[Error] Line 25: replacing D17 makes the line longer than 1048576 characters"});
    EXPECT_EQ(pre.workLines, std::vector<std::string_view>(24, "    \r"));

    // Each D line becomes a million characters (with its LF and CR): the 68th
    // passes 64 MiB.
    pre.preErrors.clear();
    std::string lines;
    for (int i = 0; i < 80; ++i)
        lines += "\r\nD";
    pre.make_include("#define D " + std::string(999998, '+') + lines);
    EXPECT_EQ(pre.preErrors, std::vector<std::string>{
                                 "[Error] Line 69: replacing D makes the text longer than 67108864 characters"});
    EXPECT_EQ(pre.workLines.size(), 68u);
}

// The defines apply to a line one after the other in table order, each to the
// whole-word occurrences of its name in the line as the earlier ones left it.
// Generated defines with short names of letters, digits and symbols (names
// that overlap, are parts of each other, values that hold names) give the
// same lines as that rule applied define by define.
TEST_F(DirectiveFailureTest, DefinesApplyAsOneAfterTheOther)
{
    auto replaceWholeWord = [](const std::string &line, const std::string &name, const std::string &value) {
        std::string result;
        std::size_t pos = 0;
        for (std::size_t p = line.find(name); p != std::string::npos; p = line.find(name, p + 1)) {
            const bool whole = (p == 0 || !IsWordChar(line[p - 1])) &&
                               (p + name.size() >= line.size() || !IsWordChar(line[p + name.size()]));
            if (p < pos || !whole)
                continue;
            result.append(line, pos, p - pos);
            result += value;
            pos = p + name.size();
        }
        return result + line.substr(pos);
    };
    std::mt19937 random(27);
    auto pick = [&](std::size_t count) { return static_cast<std::size_t>(random() % count); };
    const std::vector<std::string> pieces = {"A", "B", "1", "+", "-", "AB", "+A", "B+", "x"};
    auto piecesText = [&](std::size_t most) {
        std::string text;
        for (std::size_t n = 1 + pick(most); n > 0; --n)
            text += pieces[pick(pieces.size())];
        return text;
    };
    for (int round = 0; round < 300; ++round) {
        std::vector<std::pair<std::string, std::string>> defines;
        std::string text;
        for (std::size_t n = 1 + pick(8); n > 0; --n) {
            defines.emplace_back(piecesText(2), pick(5) == 0 ? std::string() : piecesText(3));
            if (pick(6) == 0)
                defines.back().second = defines.back().first;
            text += "#define " + defines.back().first + " " + defines.back().second + "\r\n";
        }
        std::vector<std::string> lines;
        for (std::size_t n = 1 + pick(4); n > 0; --n) {
            std::string line;
            for (std::size_t words = 1 + pick(5); words > 0; --words)
                line += piecesText(3) + (pick(2) == 0 ? " " : "(");
            lines.push_back(line);
            text += line + "\r\n";
        }
        std::string expected(defines.size() * 5, ' ');
        for (std::size_t d = 0; d < defines.size(); ++d)
            expected[d * 5 + 4] = '\r';
        for (std::string line : lines) {
            line = "\n" + line + "\r";
            for (const auto &[name, value] : defines)
                line = replaceWholeWord(line, name, value.empty() ? "    " : value);
            expected += line;
        }
        expected += "\n";
        SCOPED_TRACE(text);
        pre.preErrors.clear();
        EXPECT_EQ(directives(text), expected);
        EXPECT_TRUE(pre.preErrors.empty());
    }
}

// Sixteen include files, each with a line of its own and two includes of the
// next one; the last one defines a name with a symbol in it. The name is
// replaced in the line of the script that uses it, once, among 32,768 copies
// of the define and 32,767 other lines.
TEST_F(DirectiveFailureTest, IncludeChainOfOneDefine)
{
    for (int level = 1; level <= 16; ++level)
        files.Files[Format("/src/f%d.h", level)] =
            level < 16 ? Format("l%d;\r\n#include \"f%d.h\"\r\n#include \"f%d.h\"\r\n", level, level + 1, level + 1)
                       : std::string("#define Q+ 1\r\n");
    pre.make_include("#include \"f1.h\"\r\nMoveW(a, Q+);");
    EXPECT_TRUE(pre.preErrors.empty());
    ASSERT_EQ(pre.workLines.size(), 32768u + 32767u + 1u);
    EXPECT_EQ(pre.workLines.back(), "\nMoveW(a, 1);");
    EXPECT_EQ(std::count(pre.workLines.begin(), pre.workLines.end(), "    \r"), 32768);
}

// An include file that exists but cannot be read says so, with the reason.
TEST_F(DirectiveFailureTest, UnreadableIncludeGivesTheReason)
{
    files.Unreadable["/src/locked.h"] = "Permission denied";
    pre.make_include("a;\r\n#include \"locked.h\"\r\nb;");
    EXPECT_EQ(Tprecompile::JoinLines(pre.workLines), "a;\r\nb;");
    EXPECT_EQ(pre.preErrors,
              std::vector<std::string>{"[Error] Include File \"locked.h\" cannot be read: Permission denied"});
}

TEST(NextPartTest, SkipsBlanksAndLineFeedsAndStopsAtCr)
{
    std::string line = "\n  #define  S \"a b\" rest\r\nnext";
    std::size_t pos = 0;
    EXPECT_EQ(Tprecompile::NextPart(line, pos), "#define");
    EXPECT_EQ(Tprecompile::NextPart(line, pos), "S");
    EXPECT_EQ(Tprecompile::NextPart(line, pos), "\"a b\"");
    EXPECT_EQ(Tprecompile::NextPart(line, pos), "rest");
    EXPECT_EQ(Tprecompile::NextPart(line, pos), "");
}

TEST(SplitLinesTest, KeepsCrAndMovesLfToNextLine)
{
    auto lines = Tprecompile::SplitLines("a\r\nb\r\n");
    EXPECT_EQ(lines, (std::vector<std::string_view>{"a\r", "\nb\r", "\n"}));
    EXPECT_EQ(Tprecompile::JoinLines(lines), "a\r\nb\r\n");
}

// Include files on disk: a quoted name is found beside the edited file first.
TEST(DiskIncludeTest, QuotedNameBesideEditedFileWins)
{
    namespace fs = std::filesystem;
    fs::path root = fs::temp_directory_path() /
                   ("veltrix_precompiler_" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    fs::create_directories(root / "src");
    fs::create_directories(root / "lib");
    std::ofstream(root / "src" / "inc.h") << "fromsrc;\r\n";
    std::ofstream(root / "lib" / "inc.h") << "fromlib;\n";

    Tprecompile pre;
    pre.scriptFileName = (root / "src" / "main.oss").string();
    pre.IncludePaths = {(root / "lib").string()};
    pre.make_include("#include \"inc.h\"\r\n#include <inc.h>\r\n#include <none.h>");
    EXPECT_EQ(Tprecompile::JoinLines(pre.workLines), "fromsrc;\rfromlib;\r");
    EXPECT_EQ(pre.preErrors, std::vector<std::string>{"[Error] Include File <none.h> not found"});
    fs::remove_all(root);
}

// A folder, a pipe or a device given as an include file is named as what it
// is, not as not found, and nothing waits for the pipe; a file of the name
// further down the include path list is still taken before them.
TEST(DiskIncludeTest, IncludeThatIsNoRegularFileIsNamed)
{
    namespace fs = std::filesystem;
    const fs::path root = fs::path(testing::TempDir()) / "veltrix_include_not_regular";
    fs::remove_all(root);
    fs::create_directories(root / "folder.inc");
    fs::create_directories(root / "lib");
    ASSERT_EQ(::mkfifo((root / "pipe.inc").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((root / "shadowed.inc").c_str(), 0600), 0);
    std::ofstream(root / "lib" / "shadowed.inc") << "fromlib;\r\n";

    Tprecompile pre;
    pre.scriptFileName = (root / "main.oss").string();
    pre.IncludePaths = {"/dev", (root / "lib").string()};
    pre.make_include("#include \"folder.inc\"\r\n#include \"pipe.inc\"\r\n#include <zero>\r\n"
                     "#include \"shadowed.inc\"\r\n");
    EXPECT_EQ(Tprecompile::JoinLines(pre.workLines), "fromlib;\r\n");
    EXPECT_EQ(pre.preErrors,
              (std::vector<std::string>{
                  "[Error] Include File \"folder.inc\" cannot be read: it is not a regular file (a directory)",
                  "[Error] Include File \"pipe.inc\" cannot be read: it is not a regular file (a device, a pipe or "
                  "a socket)",
                  "[Error] Include File <zero> cannot be read: it is not a regular file (a device, a pipe or a socket)"}));
    fs::remove_all(root);
}

// An include file on disk that exists but cannot be read is refused with the
// reader's reason: a zero byte, or a read that fails part way (this process's
// memory file read from its start, whatever the user's rights).
TEST(DiskIncludeTest, UnreadableFileIsReportedWithItsReason)
{
    namespace fs = std::filesystem;
    const fs::path root = fs::path(testing::TempDir()) / "veltrix_include_unreadable";
    fs::create_directories(root);
    std::ofstream(root / "zero.inc", std::ios::binary) << std::string("Nop;\0Stop;\r\n", 11);

    Tprecompile pre;
    pre.scriptFileName = (root / "main.oss").string();
    pre.make_include("#include \"zero.inc\"\r\n");
    EXPECT_EQ(pre.preErrors, std::vector<std::string>{"[Error] Include File \"zero.inc\" cannot be read: line 1 "
                                                      "holds a zero byte, which a script cannot contain"});
    fs::remove_all(root);

    if (!fs::is_regular_file("/proc/self/mem"))
        GTEST_SKIP() << "no /proc/self/mem";
    pre.preErrors.clear();
    pre.IncludePaths = {"/proc/self"};
    pre.make_include("#include <mem>\r\n");
    EXPECT_EQ(pre.preErrors,
              std::vector<std::string>{"[Error] Include File <mem> cannot be read: the file could not be read to its end"});
}

} // namespace

// Include files are read as script files are: by their byte-order mark, and
// never with a zero byte that would end the text early.
TEST(DiskIncludeTest, IncludeFilesAreDecodedLikeScripts)
{
    namespace fs = std::filesystem;
    const fs::path root = fs::path(testing::TempDir()) / "veltrix_include_decoding";
    fs::create_directories(root);
    std::ofstream(root / "utf8.inc", std::ios::binary) << "\xEF\xBB\xBF#define Z\xC3\xA4hler 1\r\nNop;\r\n";
    std::ofstream(root / "zero.inc", std::ios::binary) << std::string("Nop;\0Stop;\r\n", 11);

    const TDiskIncludeFiles files;
    std::string error;
    EXPECT_EQ(files.ReadLines((root / "utf8.inc").string(), error),
              (std::vector<std::string>{"#define Z\xE4hler 1", "Nop;"}));
    EXPECT_EQ(files.ReadLines((root / "zero.inc").string(), error), std::nullopt);
    fs::remove_all(root);
}
