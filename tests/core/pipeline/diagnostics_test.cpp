// The messages of a compilation as the editor marks them: each at its place
// in the script or an include file, and at the row of the message list that
// shows it, whichever way the compiler filled the list.
#include "pipeline/diagnostics.h"
#include "../shippedprofiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "pipeline/languagecontext.h"

namespace {

class DiagnosticCollectorTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(LoadShippedProfiles(context));
        std::filesystem::create_directories(folder / "lib");
        context.Compiler().setObserver(&collector);
        context.Compiler().IncludePaths = {(folder / "lib").string()};
    }
    void TearDown() override
    {
        context.Compiler().setObserver(nullptr);
        std::filesystem::remove_all(folder);
    }

    void writeInclude(const std::string &name, const std::string &text)
    {
        std::ofstream(folder / "lib" / name, std::ios::binary) << text;
    }
    std::vector<TDiagnostic> compile(const std::string &script)
    {
        const TCompileOutcome outcome = CompileScript(context, script, (folder / "main.oss").string());
        EXPECT_TRUE(outcome.compilerRan) << outcome.precompileFailure;
        map = outcome.SourceMap;
        return collector.diagnostics();
    }
    // "FILE:LINE:COLUMN" with the file's name only.
    std::string place(const TDiagnostic &d) const
    {
        if (!d.place.known())
            return "-";
        TSourcePlace p = d.place;
        std::string text = std::filesystem::path(map->FileName(p.File)).filename().string();
        text += ":" + std::to_string(p.Line);
        if (p.Column > 0)
            text += ":" + std::to_string(p.Column);
        return text;
    }

    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("veltrix-diagnostics-" + std::to_string(::getpid()));
    TLanguageContext context;
    TDiagnosticCollector collector{context.Compiler(), context.Precompiler()};
    std::shared_ptr<const TSourceMap> map;
};

// An error in an include file, a note of the precompiler's expansion (listed
// after the compiler's messages) and the compiler's pass 3 messages: each row
// shows its message, and the places are those veltrixc names.
TEST_F(DiagnosticCollectorTest, RowsAndPlacesOfEveryListedMessage)
{
    writeInclude("parts.inc", "Var q : byte;\r\nBogus(1);\r\n");
    const std::vector<TDiagnostic> found = compile("Var x : word;\r\n#include \"parts.inc\"\r\nx := 1;\r\n"
                                                   "VAR a : word; VAR r : byte;\r\nXCALCULATE(a, a, +, r);\r\n");
    const std::vector<std::string> &rows = context.Compiler().Messages().Lines();
    ASSERT_FALSE(found.empty());
    std::vector<std::string> places;
    for (const TDiagnostic &d : found) {
        ASSERT_GE(d.row, 0) << d.text;
        ASSERT_LT(d.row, static_cast<int>(rows.size())) << d.text;
        EXPECT_NE(rows[static_cast<std::size_t>(d.row)].find(d.text), std::string::npos)
            << "row " << d.row << " \"" << rows[static_cast<std::size_t>(d.row)] << "\" for \"" << d.text << "\"";
        places.push_back(place(d));
    }
    // The precompiler's note comes first (it is reported before pass 1) but is listed last.
    EXPECT_EQ(found.front().kind, TCompilerMessageKind::Note);
    EXPECT_EQ(places.front(), "main.oss:5");
    EXPECT_EQ(found[1].kind, TCompilerMessageKind::Error);
    EXPECT_EQ(places[1], "parts.inc:2:6");
    EXPECT_EQ(found.front().row, static_cast<int>(found.size()) - 1);
}

// Messages the options hide are left out.
TEST_F(DiagnosticCollectorTest, HiddenMessagesAreLeftOut)
{
    context.Compiler().ShowNotes = false;
    context.Compiler().ShowWarnings = false;
    const std::vector<TDiagnostic> found = compile("Var x : word;\r\nFoo(x);\r\n");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].kind, TCompilerMessageKind::Error);
    EXPECT_EQ(found[0].row, 0);
    EXPECT_EQ(place(found[0]), "main.oss:2:4");
}

} // namespace

// A diagnostic is one line: a message written over several lines is joined
// with one blank where its lines meet.
TEST(OneLineTextTest, JoinsTheLinesOfAMessage)
{
    const struct {
        const char *text;
        const char *line;
    } cases[] = {
        {"one line", "one line"},
        {"\r\nhigher 2 bytes are not changed \r\nbecause of the type", "higher 2 bytes are not changed because of the type"},
        {"first\nsecond\rthird\r\n\r\nfourth", "first second third fourth"},
        {"indented\r\n   continued", "indented continued"},
        {"ends with its break\r\n", "ends with its break"},
        {"Index > Size ", "Index > Size "},
        {"", ""},
    };
    // Appended behind a diagnostic's start, the text is joined the same way
    // and the start stays as it is, its blanks too.
    const std::string start = "main.oss:3: note:  ";
    for (const auto &c : cases) {
        EXPECT_EQ(OneLineText(c.text), c.line) << c.text;
        std::string appended = start;
        AppendOneLineText(appended, c.text);
        EXPECT_EQ(appended, start + c.line) << c.text;
    }
}
