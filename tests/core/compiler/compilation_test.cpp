// The compilation's view of its language, its note and warning sink.
#include "compiler/compilation.h"

#include <gtest/gtest.h>

#include <vector>

#include "language/language.h"

namespace {

struct RecordingSink : ICompilerMessages {
    std::vector<std::string> notes, warnings;
    void Note(const std::string &text) override { notes.push_back(text); }
    void Warning(const std::string &text) override { warnings.push_back(text); }
};

TEST(Compilation, NotesAndWarningsReachTheSinkOnlyWhenSet)
{
    TLanguage language;
    TCompilation compilation(language);
    compilation.CompilerNote("lost");
    RecordingSink sink;
    compilation.CompileState().Messages = &sink;
    compilation.CompilerNote("n");
    compilation.CompilerWarning("w");
    EXPECT_EQ(sink.notes, std::vector<std::string>{"n"});
    EXPECT_EQ(sink.warnings, std::vector<std::string>{"w"});
}

} // namespace
