// The compilation's view of its language, its note and warning sink.
#include "compiler/compilation.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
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

// Names are kept once: equal texts give views of one copy, which stay valid
// however many names follow.
TEST(Compilation, InternedNamesStayAndAreKeptOnce)
{
    TLanguage language;
    TCompilation compilation(language);
    std::string text = "Counter";
    const std::string_view first = compilation.Intern(text);
    text = "changed";
    for (int i = 0; i < 2000; ++i)
        (void)compilation.Intern("name" + std::to_string(i));
    EXPECT_EQ(first, "Counter");
    EXPECT_EQ(compilation.Intern("Counter").data(), first.data());
    EXPECT_NE(compilation.Intern("counter").data(), first.data()); // case counts
    EXPECT_TRUE(compilation.Intern("").empty());
}

// A look-up answers as the symbol table does, however the texts asked for
// come and go: a name not found is found once added, a table cleared and
// filled again gives its new symbol, a buffer that now holds another text
// gives that text's symbol.
TEST(Compilation, RecentLookupsAnswerAsTheTable)
{
    TLanguage language;
    TCompilation compilation(language);
    TSymbolTable &table = compilation.SymbolTable();
    const std::string name = "Counter";
    EXPECT_EQ(compilation.LookupSymbol(name), nullptr);
    TSymbol *added = table.add(std::make_unique<TVariableSymbol>("COUNTER"));
    EXPECT_EQ(compilation.LookupSymbol(name), added);
    EXPECT_EQ(compilation.LookupSymbol("counter"), added);

    std::string buffer = "Counter";
    EXPECT_EQ(compilation.LookupSymbol(buffer), added);
    buffer = "Other";
    EXPECT_EQ(compilation.LookupSymbol(buffer), nullptr);
    TSymbol *other = table.add(std::make_unique<TVariableSymbol>("Other"));
    EXPECT_EQ(compilation.LookupSymbol(buffer), other);

    table.clear();
    EXPECT_EQ(compilation.LookupSymbol(name), nullptr);
    TSymbol *again = table.add(std::make_unique<TLabelSymbol>("Counter"));
    EXPECT_EQ(compilation.LookupSymbol(name), again);
    EXPECT_EQ(compilation.LookupSymbol(""), nullptr);
}

} // namespace
