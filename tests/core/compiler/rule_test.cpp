/*
 * Tests TRule, the syntax-rule notation and the matching of a line against it. FromSyntax turns a
 * notation string into a chain of elements linked by NextRule, and each group keeps its own chain
 * in OptionalItems. Parse then reads the primary scanner's tokens along that chain. Table-driven
 * cases compare every element's kind, name, parameter and range, and they require bad notations to
 * throw runtime_error with a located message. MatchTest clears the global compile state, symbol
 * table and variable table before each match, because matching records its results there.
 */
#include "compiler/rule.h"

#include "compiler/compileerrors.h"
#include "compiler/symboltable.h"
#include "compiler/typecodes.h"
#include "language/profilfile.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// One element of a chain as the notation should have built it.
struct ElementShape {
    std::uint32_t kind;
    std::string value;
    // Empty unless the notation names a dependency after a second colon.
    std::string paramName = {};
    // The two bounds default to the full int64 range, which is how an element without a written
    // range reads.
    std::int64_t minValue = std::numeric_limits<std::int64_t>::min();
    std::int64_t maxValue = std::numeric_limits<std::int64_t>::max();
};

struct NotationCase {
    const char *syntax;
    std::vector<ElementShape> chain;
};

// Keywords get kind kKeyword and typed elements get their type code. An unregistered type name
// gets the hash of its upper-cased spelling. A VALUE dependency is upper-cased ("mode" becomes
// "MODE"), while a single PARAMVALUE dependency keeps its case; a further name after it replaces
// it and is upper-cased. A STRING length sets only the upper bound, and an empty notation yields
// no chain at all.
const NotationCase NotationCases[] = {
    {"'Goto' dest:ADDRESS", {{TRule::kKeyword, "Goto"}, {tcADDRESS, "dest"}}},
    {"n:number(0 - 255)", {{tcNUMBER, "n", "", 0, 255}}},
    {"n:NUMBER(-5 - 5)", {{tcNUMBER, "n", "", -5, 5}}},
    {"s:STRING(4)", {{tcSTRING, "s", "", std::numeric_limits<std::int64_t>::min(), 4}}},
    {"v:VALUE:mode", {{tcVALUE, "v", "MODE"}}},
    {"m:PARAMVALUE:Mode", {{tcPARAMVALUE, "m", "Mode"}}},
    {"m:PARAMVALUE:Mode:q", {{tcPARAMVALUE, "m", "Q"}}},
    {"z:Unknown", {{StringHash("UNKNOWN"), "z"}}},
    {"'*' ',' '5'", {{TRule::kKeyword, "*"}, {TRule::kKeyword, ","}, {TRule::kKeyword, "5"}}},
    {"", {}},
};

class NotationTest : public testing::TestWithParam<NotationCase> {};

TEST_P(NotationTest, BuildsTheChain)
{
    // A null head is expected for the empty notation; the loop then runs zero times and only the
    // final null check applies.
    std::unique_ptr<TRule> head = TRule::FromSyntax(GetParam().syntax);
    const TRule *rule = head.get();
    for (const ElementShape &shape : GetParam().chain) {
        ASSERT_NE(rule, nullptr);
        EXPECT_EQ(rule->Kind, shape.kind);
        EXPECT_EQ(rule->FValue, shape.value);
        EXPECT_EQ(rule->ParamName, shape.paramName);
        EXPECT_EQ(rule->iMinValue, shape.minValue);
        EXPECT_EQ(rule->iMaxValue, shape.maxValue);
        // Every element, keyword or typed, must be bound to the primary scanner.
        EXPECT_EQ(rule->fScanner, &PrimaryScanner());
        rule = rule->NextRule.get();
    }
    // The chain must stop exactly after the listed elements, with no extra trailing element.
    EXPECT_EQ(rule, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Syntax, NotationTest, testing::ValuesIn(NotationCases));

TEST(Notation, XptrDependencyAndNestedGroups)
{
    std::unique_ptr<TRule> x = TRule::FromSyntax("x:XPTR:Param1");
    EXPECT_EQ(x->ParamName, "Param1");
    EXPECT_EQ(x->iTypedependencyItem, "Param1");
    EXPECT_EQ(x->ihashDestinationType, 0xFFFFu);

    // Both bracket kinds build a kOptionalGroup element. The inner group sits two links into the
    // outer group's chain, after the ',' element and the b element.
    std::unique_ptr<TRule> a = TRule::FromSyntax("'A' [ ',' b:NUMBER { 'C' } ] {}");
    const TRule *group = a->NextRule.get();
    ASSERT_EQ(group->Kind, TRule::kOptionalGroup);
    ASSERT_EQ(group->OptionalItems.size(), 1u);
    const TRule *inner = group->OptionalItems[0]->NextRule->NextRule.get();
    ASSERT_EQ(inner->Kind, TRule::kOptionalGroup);
    EXPECT_EQ(inner->OptionalItems[0]->FValue, "C");
    // "{}" still makes a group element, but one with no chain inside.
    EXPECT_TRUE(group->NextRule->OptionalItems.empty()); // {} has no chain
}

struct BadNotationCase { const char *syntax; const char *message; };
// Located messages give the column just past the refused token; for example, "'A' ]" is five
// characters long and reports column 6. Without spaces, "0-255" reads the minus into the number,
// so the range parser finds a number where it wanted ttMinus.
const BadNotationCase BadNotationCases[] = {
    {"5 x:NUMBER", "Wrong construct in syntax rule, file Editor line 1 column 2"},
    {"'A' \"s\"", "Wrong construct in syntax rule, file Editor line 1 column 8"},
    {"'A' ]", "Wrong construct in syntax rule, file Editor line 1 column 6"},
    {"n:NUMBER(0-255)", "ttMinus expected, ttNumber found"},
    {"m:PARAMVALUE", "ttColon expected, ttEndOfFile found"},
    {"[ 'A' }", "Wrong construct in syntax rule, file Editor line 1 column 8"},
    {"'A", "ttQuote expected, ttEndOfFile found"},
};
class BadNotationTest : public testing::TestWithParam<BadNotationCase> {};
TEST_P(BadNotationTest, IsRefused)
{
    // With the file name cleared, the located messages name the file "Editor".
    RuleScanner().SetFileName("");
    try {
        (void)TRule::FromSyntax(GetParam().syntax);
        ADD_FAILURE() << GetParam().syntax;
    } catch (const std::runtime_error &e) {
        // Only a substring is checked, since the thrown text may carry more than the listed
        // message.
        EXPECT_NE(std::string(e.what()).find(GetParam().message), std::string::npos) << e.what();
    }
}
INSTANTIATE_TEST_SUITE_P(Syntax, BadNotationTest, testing::ValuesIn(BadNotationCases));

// Matching reads the primary scanner; element symbols go to the symbol table.
class MatchTest : public testing::Test {
protected:
    void SetUp() override
    {
        CompileState().clear();
        // Pass 1 is what the "Pass 1 - " prefix in the expected match errors comes from.
        CompileState().FPass = 1;
        SymbolTable().clear();
        VarTable().clear();
    }
    void TearDown() override { CompileState().clear(); }

    // Matches the line against the syntax; the error text, or empty on success.
    std::string match(const char *syntax, const char *line)
    {
        // The rule is kept in the fixture so that tests can inspect the results that Parse stored
        // on it.
        rule = TRule::FromSyntax(syntax);
        PrimaryScanner().SetText(line);
        try {
            // A failed match shows up as an exception, whose text is returned; a successful Parse
            // must return true.
            EXPECT_TRUE(rule->Parse());
        } catch (const std::exception &e) {
            return e.what();
        }
        return {};
    }

    std::unique_ptr<TRule> rule;
};

TEST_F(MatchTest, KeywordsIgnoreCaseAndLeaveTheRestOfTheLine)
{
    EXPECT_EQ(match("'Goto' 'Now'", "goto NOW later"), "");
    EXPECT_EQ(PrimaryScanner().Token().Value, "later");
    EXPECT_EQ(match("'A' 'B'", "A C"), "Pass 1 - Line 1, column 4: \"B\" expected but actual token \"C\" found.\r\n");
}

struct GroupCase { const char *syntax; const char *line; int count; bool scanned; const char *next; };
// For these cases, optionalcount sums the repetitions of all groups in a chain. In "Set A A B C",
// {A} matches twice and {B C} once, giving 3. OptionalCodeScanned is true only when the last group
// matched at least once. Square brackets repeat like braces, so "1, 2, 3" counts 2 either way.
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
    EXPECT_EQ(rule->optionalcount, c.count);
    EXPECT_EQ(rule->OptionalCodeScanned, c.scanned);
    EXPECT_EQ(PrimaryScanner().Token().Value, c.next);
}
INSTANTIATE_TEST_SUITE_P(Groups, OptionalGroupTest, testing::ValuesIn(GroupCases));

TEST_F(MatchTest, ResultsInsideAGroupGoToTheChainHead)
{
    ASSERT_EQ(match("'Jump' { 'at' l:LABEL }", "Jump at Here"), "");
    EXPECT_EQ(rule->LabelName, "");
    // Results of elements inside a group are stored on that group's own chain head, not on the
    // command's head.
    EXPECT_EQ(rule->NextRule->OptionalItems[0]->LabelName, "Here");
}

TEST_F(MatchTest, EmptyGroupAndUnknownKindFail)
{
    // An empty group expects an empty keyword, so any real token fails it. An element of an
    // unregistered type fails with a not-implemented message instead of being skipped.
    EXPECT_EQ(match("'A' {}", "A x"), "Pass 1 - Line 1, column 4: \"\" expected but actual token \"x\" found.\r\n");
    EXPECT_EQ(match("'Do' z:FOO", "Do 5"), "Method \"ParseSingle\" for type \"5\" not implemented\r\n");
}

// Groups nest up to the bound, and a line matches them all the way in; the
// first group beyond the bound is refused with its position in the syntax
// text, however deep the text goes on.
TEST_F(MatchTest, GroupsNestUpToTheBound)
{
    // For depth d the syntax is "'Deep'", then d copies of " [ 'a'", then d closing brackets and "
    // ';'".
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
    EXPECT_EQ(PrimaryScanner().Token().Typ, ttEndOfFile);

    // Each " [ 'a'" is 6 characters after the 6-character "'Deep'". After 64 groups the text is
    // 390 characters long, so the 65th '[' lies at column 392. That same column is expected at
    // depth 100000, because refusal happens at the first excess group.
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
    EXPECT_EQ(PrimaryScanner().Token().Typ, ttEndOfFile);
    // The reset frees the long chain inside the test body, so its destruction is part of this
    // test.
    rule.reset();
}

TEST(Rule, CheckAndFirstToken)
{
    TRule orphan(nullptr, nullptr);
    // An element built without a scanner cannot be checked and throws.
    EXPECT_THROW(orphan.Check(), std::runtime_error);

    std::unique_ptr<TRule> keyword = TRule::FromSyntax("'Goto'");
    std::unique_ptr<TRule> number = TRule::FromSyntax("n:NUMBER");
    std::unique_ptr<TRule> variable = TRule::FromSyntax("n:VARIABLE");
    // A keyword's first token is compared without regard to case and must match in full; a typed
    // element compares its element name with case; a VARIABLE element does not answer to its name.
    EXPECT_TRUE(keyword->HasFirstToken("GOTO"));
    EXPECT_FALSE(keyword->HasFirstToken("Go"));
    EXPECT_TRUE(number->HasFirstToken("n"));
    EXPECT_FALSE(number->HasFirstToken("N"));
    EXPECT_FALSE(variable->HasFirstToken("n"));

    PrimaryScanner().SetText("goto");
    // Check tests the current token without advancing the scanner, yet a keyword match stores the
    // token as written ("goto") in ResultValue.
    EXPECT_TRUE(keyword->Check());
    EXPECT_EQ(keyword->ResultValue, "goto");
    EXPECT_FALSE(number->Check());
    EXPECT_EQ(PrimaryScanner().Token().Value, "goto"); // nothing consumed
}

} // namespace
