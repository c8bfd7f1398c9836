// Matching script lines against syntax rule chains.
#include "compiler/rulematcher.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "compiler/compilation.h"
#include "language/language.h"
#include "language/rule.h"

namespace {

// Matching reads the primary scanner; element symbols go to the symbol table.
class MatchTest : public testing::Test {
protected:
    void SetUp() override { compilation.CompileState().FPass = 1; }

    // Matches the line against the syntax; the error text, or empty on success.
    std::string match(const char *syntax, const char *line)
    {
        compilation.ClearRuleResults();
        rule = TRule::FromSyntax(syntax);
        compilation.PrimaryScanner().SetText(line);
        try {
            EXPECT_TRUE(TRuleMatcher(compilation).Parse(*rule));
        } catch (const std::exception &e) {
            return e.what();
        }
        return {};
    }

    TLanguage language;
    TCompilation compilation{language};
    std::unique_ptr<TRule> rule;
};

TEST_F(MatchTest, KeywordsIgnoreCaseAndLeaveTheRestOfTheLine)
{
    EXPECT_EQ(match("'Goto' 'Now'", "goto NOW later"), "");
    EXPECT_EQ(compilation.PrimaryScanner().Token().Value, "later");
    EXPECT_EQ(match("'A' 'B'", "A C"), "Pass 1 - Line 1, column 4: \"B\" expected but actual token \"C\" found.\r\n");
}

struct GroupCase { const char *syntax; const char *line; int count; bool scanned; const char *next; };
const GroupCase GroupCases[] = {
    {"'Sum' a:NUMBER { ',' v:NUMBER }", "Sum 1, 2, 3 x", 2, true, "x"},
    {"'Sum' a:NUMBER [ ',' v:NUMBER ]", "Sum 1, 2, 3", 2, true, ""},
    {"'Sum' a:NUMBER { ',' v:NUMBER }", "Sum 1 x", 0, false, "x"},
    {"'Set' { 'A' } { 'B' 'C' }", "Set A A B C", 3, true, ""}, // the last group decides OptionalCodeScanned
    {"'Set' { 'A' } { 'B' }", "Set A A", 2, false, ""},
    {"'Set' { 'A' } n:NUMBER", "Set 5", 0, false, ""},
};
class OptionalGroupTest : public MatchTest, public testing::WithParamInterface<GroupCase> {};
TEST_P(OptionalGroupTest, MatchesAnyNumberOfTimes)
{
    const GroupCase &c = GetParam();
    ASSERT_EQ(match(c.syntax, c.line), "");
    EXPECT_EQ(compilation.RuleResults(*rule).optionalcount, c.count);
    EXPECT_EQ(compilation.RuleResults(*rule).OptionalCodeScanned, c.scanned);
    EXPECT_EQ(compilation.PrimaryScanner().Token().Value, c.next);
}
INSTANTIATE_TEST_SUITE_P(Groups, OptionalGroupTest, testing::ValuesIn(GroupCases));

TEST_F(MatchTest, ResultsInsideAGroupGoToTheChainHead)
{
    ASSERT_EQ(match("'Jump' { 'at' l:LABEL }", "Jump at Here"), "");
    EXPECT_EQ(compilation.RuleResults(*rule).LabelName, "");
    EXPECT_EQ(compilation.RuleResults(*rule->NextRule->OptionalItems[0]).LabelName, "Here");
}

TEST_F(MatchTest, EmptyGroupAndUnknownKindFail)
{
    EXPECT_EQ(match("'A' {}", "A x"), "Pass 1 - Line 1, column 4: \"\" expected but actual token \"x\" found.\r\n");
    EXPECT_EQ(match("'Do' z:FOO", "Do 5"), "Method \"ParseSingle\" for type \"5\" not implemented\r\n");
}

// Groups nest up to the bound, and a line matches them all the way in; the
// first group beyond the bound is refused with its position in the syntax
// text, however deep the text goes on.
TEST_F(MatchTest, GroupsNestUpToTheBound)
{
    const auto nested = [](int depth) {
        std::string syntax = "'Deep'";
        for (int i = 0; i < depth; ++i)
            syntax += " [ 'a'";
        return syntax + std::string(static_cast<std::size_t>(depth), ']') + " ';'";
    };
    std::string line = "Deep";
    for (int i = 0; i < TRule::kMaxGroupNesting; ++i)
        line += " a";
    EXPECT_EQ(match(nested(TRule::kMaxGroupNesting).c_str(), (line + " ;").c_str()), "");
    EXPECT_EQ(compilation.PrimaryScanner().Token().Typ, ttEndOfFile);

    for (int depth : {TRule::kMaxGroupNesting + 1, 100000}) {
        SCOPED_TRACE(depth);
        try {
            (void)TRule::FromSyntax(nested(depth));
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error &e) {
            EXPECT_STREQ(e.what(), "Syntax rule nested deeper than 64 groups, line 1 column 392");
        }
    }
}

// A long chain is built, matched and freed without a stack level per element.
TEST_F(MatchTest, LongChain)
{
    constexpr int Elements = 100000;
    std::string syntax = "'Long'";
    std::string line = "Long";
    for (int i = 0; i < Elements; ++i) {
        syntax += " 'a'";
        line += " a";
    }
    EXPECT_EQ(match(syntax.c_str(), line.c_str()), "");
    EXPECT_EQ(compilation.PrimaryScanner().Token().Typ, ttEndOfFile);
    rule.reset();
}

TEST_F(MatchTest, CheckConsumesNothing)
{
    std::unique_ptr<TRule> keyword = TRule::FromSyntax("'Goto'");
    std::unique_ptr<TRule> number = TRule::FromSyntax("n:NUMBER");
    TRuleMatcher matcher(compilation);
    compilation.PrimaryScanner().SetText("goto");
    EXPECT_TRUE(matcher.Check(*keyword));
    EXPECT_EQ(compilation.RuleResults(*keyword).ResultValue, "goto");
    EXPECT_FALSE(matcher.Check(*number));
    EXPECT_EQ(compilation.PrimaryScanner().Token().Value, "goto"); // nothing consumed
}

} // namespace
