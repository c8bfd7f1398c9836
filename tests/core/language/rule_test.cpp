/*
 * Tests TRule::FromSyntax, which turns a command's syntax notation into a chain of rule elements
 * linked through NextRule. The elements are quoted keywords, name:TYPE elements with an optional
 * range or parameter name, and [ ] or { } groups whose own chains hang in OptionalItems. Table
 * cases walk each chain and compare kind, value, parameter name and bounds. Further tests cover
 * XPTR dependencies, nested groups, numbering of elements within a rule, the messages for refused
 * notation, and HasFirstToken matching.
 */
#include "language/rule.h"

#include "foundation/conversions.h"
#include "language/profilfile.h"
#include "language/typecodes.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include <stdexcept>

namespace {

// One element of a chain as the notation should have built it.
struct ElementShape {
    // Either TRule::kKeyword or the element's type code.
    std::uint32_t kind;
    std::string value;
    // The defaults describe an element with no parameter name and an unbounded range.
    std::string paramName = {};
    std::int64_t minValue = std::numeric_limits<std::int64_t>::min();
    std::int64_t maxValue = std::numeric_limits<std::int64_t>::max();
};

struct NotationCase {
    const char *syntax;
    std::vector<ElementShape> chain;
};

// Type names match ignoring case, so "number" gives tcNUMBER. "(a - b)" sets both bounds, while
// STRING's "(4)" sets only the maximum. VALUE upper-cases its parameter name, and PARAMVALUE keeps
// it as written unless a third part follows, which then replaces it upper-cased. An unknown type
// gets the StringHash of its upper-cased name, and an empty syntax yields a null head.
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
    std::unique_ptr<TRule> head = TRule::FromSyntax(GetParam().syntax);
    const TRule *rule = head.get();
    // Walks the chain in step with the expected shapes. A missing built element fails the ASSERT,
    // and an extra one fails the final null check.
    for (const ElementShape &shape : GetParam().chain) {
        ASSERT_NE(rule, nullptr);
        EXPECT_EQ(rule->Kind, shape.kind);
        EXPECT_EQ(rule->FValue, shape.value);
        EXPECT_EQ(rule->ParamName, shape.paramName);
        EXPECT_EQ(rule->iMinValue, shape.minValue);
        EXPECT_EQ(rule->iMaxValue, shape.maxValue);
        rule = rule->NextRule.get();
    }
    EXPECT_EQ(rule, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Syntax, NotationTest, testing::ValuesIn(NotationCases));

TEST(Notation, XptrDependencyAndNestedGroups)
{
    std::unique_ptr<TRule> x = TRule::FromSyntax("x:XPTR:Param1");
    EXPECT_EQ(x->ParamName, "Param1");
    // XPTR copies its parameter name into iTypedependencyItem as well.
    EXPECT_EQ(x->iTypedependencyItem, "Param1");
    EXPECT_EQ(x->ihashDestinationType, 0xFFFFu);

    // The "{ }" inside "[ ]" nests one group in another, and the trailing "{}" is a group element
    // with no chain.
    std::unique_ptr<TRule> a = TRule::FromSyntax("'A' [ ',' b:NUMBER { 'C' } ] {}");
    const TRule *group = a->NextRule.get();
    ASSERT_EQ(group->Kind, TRule::kOptionalGroup);
    ASSERT_EQ(group->OptionalItems.size(), 1u);
    // The inner group is the third element of the outer group's chain: ',' first, then b, then the
    // group.
    const TRule *inner = group->OptionalItems[0]->NextRule->NextRule.get();
    ASSERT_EQ(inner->Kind, TRule::kOptionalGroup);
    EXPECT_EQ(inner->OptionalItems[0]->FValue, "C");
    EXPECT_TRUE(group->NextRule->OptionalItems.empty()); // {} has no chain
}

// Every element of a rule, in its groups' chains too, has a place of its own
// among the rule's elements, and knows the rule's head and its chain's head.
TEST(Notation, ElementsAreNumberedWithinTheirRule)
{
    // Nine elements in all: 'A', the [ ] group, ',', b, the { } group, 'C', 'D', e and the empty
    // {}.
    std::unique_ptr<TRule> a = TRule::FromSyntax("'A' [ ',' b:NUMBER { 'C' 'D' } ] e:LABEL {}");
    std::vector<std::pair<const TRule *, const TRule *>> elements; // element, its chain's head
    // The lambda recurses through its self parameter, recording each element with the head of its
    // chain and descending into every group's chain.
    auto collect = [&](auto &self, const TRule &chain) -> void {
        for (const TRule *element = &chain; element; element = element->NextRule.get()) {
            elements.emplace_back(element, &chain);
            for (const std::unique_ptr<TRule> &group : element->OptionalItems)
                self(self, *group);
        }
    };
    collect(collect, *a);
    ASSERT_EQ(elements.size(), 9u);
    EXPECT_EQ(a->ElementCount, 9u);
    // Each Place must lie below the element count and be taken only once.
    std::vector<bool> placed(elements.size(), false);
    for (const auto &[element, chainHead] : elements) {
        EXPECT_EQ(element->Head, a.get());
        EXPECT_EQ(element->ChainHead, chainHead);
        ASSERT_LT(element->Place, placed.size());
        EXPECT_FALSE(placed[element->Place]) << element->FValue;
        placed[element->Place] = true;
    }
    // another rule's elements are told apart by the head's serial number
    std::unique_ptr<TRule> b = TRule::FromSyntax("'A'");
    EXPECT_NE(b->Serial, a->Serial);
    EXPECT_EQ(b->ElementCount, 1u);
}

struct BadNotationCase { const char *syntax; const char *message; };
// A bare number, a double-quoted string or an unmatched bracket is refused with its column. A
// range written "0-255" fails with a minus expected where a number was found, so ranges need the
// spaced form.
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
    try {
        (void)TRule::FromSyntax(GetParam().syntax);
        // Reached only when no exception is thrown. The expected message is matched as a substring
        // of what().
        ADD_FAILURE() << GetParam().syntax;
    } catch (const std::runtime_error &e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().message), std::string::npos) << e.what();
    }
}
INSTANTIATE_TEST_SUITE_P(Syntax, BadNotationTest, testing::ValuesIn(BadNotationCases));

TEST(Rule, FirstToken)
{
    std::unique_ptr<TRule> keyword = TRule::FromSyntax("'Goto'");
    std::unique_ptr<TRule> number = TRule::FromSyntax("n:NUMBER");
    std::unique_ptr<TRule> variable = TRule::FromSyntax("n:VARIABLE");
    // A keyword matches a first token ignoring case, but only in full, so "Go" fails. A NUMBER
    // element matches its own name case-sensitively, and a VARIABLE element does not match it.
    EXPECT_TRUE(keyword->HasFirstToken("GOTO"));
    EXPECT_FALSE(keyword->HasFirstToken("Go"));
    EXPECT_TRUE(number->HasFirstToken("n"));
    EXPECT_FALSE(number->HasFirstToken("N"));
    EXPECT_FALSE(variable->HasFirstToken("n"));
}

} // namespace
