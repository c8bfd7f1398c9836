#include "compiler/compiler.h"

#include "compiler/eerom.h"
#include "language/language.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// A compiler over a small catalogue: declarations and a 2-byte Nop. Variable
// placement, the image and the device limits are checked by the golden scripts
// (tests/golden) through the whole Compile command.
class CompilerTest : public testing::Test {
protected:
    CompilerTest()
    {
        addCommand("Var", "'Var' name:VARIABLE ':' t:TYPE", "");
        addCommand("Nop", "'Nop'", "0x01");
        compiler = std::make_unique<TCompiler>(compilation);
        compiler->setImage(&image);
        compiler->compileDate = TCodeDate{2021, 11, 4};
    }
    void addCommand(const std::string &name, const std::string &syntax, const std::string &code)
    {
        auto item = std::make_unique<TCommandItem>();
        item->SetName(name);
        item->SetSyntaxString(syntax);
        if (!code.empty())
            item->SetCodeString(code);
        language.ScriptItems().Add(std::move(item));
    }

    TLanguage language;
    TCompilation compilation{language};
    TEEROM image;
    std::unique_ptr<TCompiler> compiler;
};

TEST_F(CompilerTest, UnknownCommandEndsPassOneButEarlierLinesAreCompleted)
{
    compiler->ShowNotes = false;
    compiler->run("Nop\r\nFoo 1\r\nNop\r\n");
    EXPECT_EQ(compiler->errors(), 1);
    EXPECT_EQ(compiler->Messages().Lines(), (Lines{"[Error] Pass 1 - Line 2, column 4: Unknown command \"Foo\"",
                                              "Compilation not succcessful, no code generated."}));
    EXPECT_EQ(image.GetByteIdx(9), 1); // the first Nop's length byte, written in pass 2
    EXPECT_EQ(image.GetByteIdx(10), 1);
    EXPECT_EQ(compiler->iCode->Line2Address(1), 9);
    EXPECT_EQ(compiler->iCode->Line2Address(3), NoAddress);
}

// Code takes the image's 16-bit positions up to 65,535, the byte after the
// last command (its end mark) included: Nop takes 2 bytes after the 9 of the
// header, so 32,763 of them fit and the 32,764th is the line the error names,
// on a message line of its own.
TEST_F(CompilerTest, ImageOverflowNamesTheLineOnAMessageLineOfItsOwn)
{
    std::string script;
    for (int i = 0; i < 32763; ++i)
        script += "Nop\r\n";
    compiler->run(script);
    EXPECT_EQ(compiler->errors(), 0);
    EXPECT_EQ(image.UseSize(), 65536);

    for (int i = 32763; i < 33000; ++i)
        script += "Nop\r\n";
    compiler->run(script);
    EXPECT_EQ(compiler->errors(), 1);
    // The note of pass 3 goes in behind the error, on a line of its own.
    EXPECT_EQ(compiler->Messages().Lines(),
              (Lines{"[Error] Line 32764: the script's code exceeds the 65,536 bytes the image can address",
                     "[Note] Pass 3: No target device information; not checking memory constraints.",
                     "Compilation not succcessful, no code generated."}));
}

TEST_F(CompilerTest, NotesAreCountedEvenWhenNotListed)
{
    compiler->ShowNotes = false;
    compiler->run("Nop\r\n");
    EXPECT_EQ(compiler->notes(), 1);
    EXPECT_EQ(compiler->Messages().Lines().size(), 2u);
    EXPECT_EQ(compiler->errors(), 0);
    EXPECT_EQ(compiler->warnings(), 0);

    compiler->ShowNotes = true;
    compiler->run("Nop\r\n");
    EXPECT_EQ(compiler->Messages().Lines(),
              (Lines{"[Note] Pass 3: No target device information; not checking memory constraints.",
                     "Compilation successful, 12 bytes code generated.", "User RAM usage: 4 bytes "}));
}

TEST_F(CompilerTest, PrecompilerMessagesComeFirst)
{
    const std::vector<std::string> errors = {"[Error] Include File <x> not found"};
    const std::vector<std::string> warnings = {"Warning: a", "Note: b", "neither"};
    compiler->prewarnings = &warnings;
    compiler->ShowNotes = false;
    compiler->run("Nop\r\n");
    EXPECT_EQ(compiler->warnings(), 1);
    EXPECT_EQ(compiler->notes(), 2); // b and the pass-3 note
    EXPECT_EQ(compiler->Messages().Lines()[0], "Warning: a");
    EXPECT_EQ(compiler->Messages().Lines()[1], "Note: b");

    compiler->preErrors = &errors;
    struct Recorder : ICompilerObserver {
        void message(const TCompilerMessage &m) override { indexes.push_back(m.precompilerIndex); }
        std::vector<int> indexes;
    } recorder;
    compiler->setObserver(&recorder);
    compiler->run("Nop\r\n");
    compiler->setObserver(nullptr);
    // Each precompiler message names its index in its list (the line without
    // Warning or Note is not listed, but keeps its index).
    EXPECT_EQ(recorder.indexes, (std::vector<int>{0, 0, 1}));
    EXPECT_EQ(compiler->errors(), 1);
    EXPECT_EQ(compiler->Messages().Lines(), (Lines{"[Error] Include File <x> not found", "Warning: a", "Note: b",
                                              "Compilation not succcessful, no code generated."}));
}

TEST_F(CompilerTest, ReportsEveryMessageToTheObserver)
{
    struct Recorder : ICompilerObserver {
        void message(const TCompilerMessage &m) override
        {
            messages.push_back(m);
            texts.emplace_back(m.text); // the text is the compiler's while it is reported
        }
        std::vector<TCompilerMessage> messages;
        std::vector<std::string> texts;
    } recorder;
    compiler->setObserver(&recorder);
    compiler->ShowWarnings = false;
    compiler->run("Var x : word\r\nNop\r\n  Bad\r\n");
    ASSERT_EQ(recorder.messages.size(), 3u);
    EXPECT_EQ(recorder.messages[0].kind, TCompilerMessageKind::Error);
    EXPECT_EQ(recorder.messages[0].line, 3);
    EXPECT_EQ(recorder.messages[0].column, 3);
    EXPECT_EQ(recorder.texts[0], "Pass 1 - Line 3, column 6: Unknown command \"Bad\"");
    EXPECT_EQ(recorder.messages[0].namedLine, 3);
    EXPECT_EQ(recorder.messages[0].namedColumn, 6);
    EXPECT_EQ(recorder.messages[0].precompilerIndex, -1);
    EXPECT_EQ(recorder.messages[1].kind, TCompilerMessageKind::Note);
    EXPECT_EQ(recorder.messages[2].kind, TCompilerMessageKind::Warning);
    EXPECT_FALSE(recorder.messages[2].listed);
    compiler->setObserver(nullptr);
}

// A note of pass 2 names the line being coded; its list line points there.
TEST_F(CompilerTest, PassTwoNoteNamesTheLineBeingCoded)
{
    compiler->run("Nop\r\n");
    compiler->SetPass(2);
    compilation.CompileState().SourceLine = 9;
    compiler->Note("coded");
    const std::vector<TListedMessage> &records = compiler->Messages().Records();
    const auto found = std::find_if(records.begin(), records.end(),
                                    [](const TListedMessage &r) { return r.text == "[Note] Line 9: coded"; });
    ASSERT_NE(found, records.end()) << testing::PrintToString(compiler->Messages().Lines());
    EXPECT_EQ(found->kind, TCompilerMessageKind::Note);
    EXPECT_EQ(found->line, 9);
    EXPECT_EQ(found->column, 0);
}

// Each line of the message list says what it is and where it points: the
// kind, and the line and column of the precompiled text the message names
// (-1 for none), whatever else its text holds.
struct RecordCase {
    const char *name;
    std::vector<std::string> preErrors;
    std::vector<std::string> prewarnings;
    std::string script;
    std::string text; // the listed line looked at
    TCompilerMessageKind kind;
    int line;
    int column;
};
class MessageRecordTest : public CompilerTest, public testing::WithParamInterface<RecordCase> {};
TEST_P(MessageRecordTest, NamesKindLineAndColumn)
{
    const RecordCase &c = GetParam();
    compiler->preErrors = &c.preErrors;
    compiler->prewarnings = &c.prewarnings;
    compiler->run(c.script);
    const std::vector<TListedMessage> &records = compiler->Messages().Records();
    const auto found = std::find_if(records.begin(), records.end(),
                                    [&](const TListedMessage &r) { return r.text == c.text; });
    ASSERT_NE(found, records.end()) << testing::PrintToString(compiler->Messages().Lines());
    EXPECT_TRUE(found->hasKind);
    EXPECT_EQ(found->kind, c.kind);
    EXPECT_EQ(found->line, c.line);
    EXPECT_EQ(found->column, c.column);
    // The summary points nowhere.
    EXPECT_FALSE(records.back().hasKind);
    EXPECT_EQ(records.back().line, -1);
}
const RecordCase RecordCases[] = {
    {"passOneError", {}, {}, "Nop\r\n  Bad 1\r\n", "[Error] Pass 1 - Line 2, column 6: Unknown command \"Bad\"",
     TCompilerMessageKind::Error, 2, 6},
    {"passThreeNote", {}, {}, "Nop\r\n",
     "[Note] Pass 3: No target device information; not checking memory constraints.", TCompilerMessageKind::Note,
     -1, 0},
    {"passThreeWarning", {}, {}, "Var x : word\r\nNop\r\n", "{Warning} Pass 3: x - Variable declared but not used.",
     TCompilerMessageKind::Warning, -1, 0},
    {"precompilerError", {"[Error] Line 5: #ifdef without / with too many parameter(s)"}, {}, "Nop\r\n",
     "[Error] Line 5: #ifdef without / with too many parameter(s)", TCompilerMessageKind::Error, 5, 0},
    {"precompilerErrorWithoutLine", {"[Error] Include File <x> not found"}, {}, "Nop\r\n",
     "[Error] Include File <x> not found", TCompilerMessageKind::Error, -1, 0},
    {"precompilerNote", {}, {"[Note] Line 12: Result may exceed range"}, "Nop\r\n",
     "[Note] Line 12: Result may exceed range", TCompilerMessageKind::Note, 12, 0},
};
INSTANTIATE_TEST_SUITE_P(Lines, MessageRecordTest, testing::ValuesIn(RecordCases),
                         [](const testing::TestParamInfo<RecordCase> &info) { return std::string(info.param.name); });

TEST(MessageMemo, InsertsAtTheCaretAndAppendsAtTheEnd)
{
    TMessageMemo memo;
    memo.Add({"appended"});
    memo.InsertAtCaret("first\r\n");
    memo.InsertAtCaret("second\r\nthird");
    memo.InsertAtCaret(" more\r\n");
    EXPECT_EQ(memo.Lines(), (Lines{"first", "second", "third more", "appended"}));
    memo.CaretToLastLine();
    memo.InsertAtCaret("x\r\n");
    EXPECT_EQ(memo.Lines(), (Lines{"first", "second", "third more", "x", "appended"}));

    TMessageMemo empty;
    empty.InsertAtCaret("[Error] a\r\n\r\n");
    empty.Add({"end"});
    empty.InsertAtCaret("[Note] b");
    EXPECT_EQ(empty.Lines(), (Lines{"[Error] a", "", "[Note] bend"}));
}

// Every line a message starts or adds belongs to it; a line that was there
// moves on behind it unchanged.
TEST(MessageMemo, LinesKeepTheMessageTheyBelongTo)
{
    TListedMessage error;
    error.hasKind = true;
    error.line = 7;
    TListedMessage note;
    note.hasKind = true;
    note.kind = TCompilerMessageKind::Note;
    note.line = 2;
    TMessageMemo memo;
    memo.Add({"summary"});
    memo.InsertAtCaret("[Error] first\r\nsecond part\r\n", error);
    memo.InsertAtCaret("[Note] n\r\n", note);
    const std::vector<TListedMessage> &records = memo.Records();
    ASSERT_EQ(memo.Lines(), (Lines{"[Error] first", "second part", "[Note] n", "summary"}));
    EXPECT_EQ(records[0].line, 7);
    EXPECT_EQ(records[1].line, 7);
    EXPECT_EQ(records[2].kind, TCompilerMessageKind::Note);
    EXPECT_EQ(records[2].line, 2);
    EXPECT_FALSE(records[3].hasKind);
    EXPECT_EQ(records[3].line, -1);

    // Text typed into the middle of a message's line stays that message's;
    // the lines it adds are the new one's.
    memo.InsertAtCaret("[Error] x", error);
    memo.InsertAtCaret(" y\r\nz\r\n", note);
    Lines visited; // visited as they lie, before they are read as one list
    memo.ForEachRecord([&visited](const TListedMessage &record) { visited.push_back(record.text); });
    ASSERT_EQ(memo.Lines(), (Lines{"[Error] first", "second part", "[Note] n", "[Error] x y", "z", "summary"}));
    EXPECT_EQ(visited, memo.Lines());
    EXPECT_EQ(memo.Records()[3].line, 7);
    EXPECT_EQ(memo.Records()[4].line, 2);
}

} // namespace
