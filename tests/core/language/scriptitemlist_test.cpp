/*
 * Checks the catalogue of script items: how a statement's first word finds its command, how
 * parameters and values are found through their owner's name, how subsets by class name reference
 * the catalogue's items, and how lookups follow syntax set or changed after an item was added. The
 * fixture builds one small catalogue before each test and calls Reindex last. Later tests build
 * their own lists to check syntax setters, lists that reference another list's items, and the
 * first-match rule over many repeated keywords.
 */
#include "language/scriptitemlist.h"

#include "language/rule.h"

#include <gtest/gtest.h>

namespace {

// The item gets its name and syntax before Add takes ownership of it. The pointer Add returns is
// cast back to Item so callers can set fields of that kind, such as Command or Parameter.
template <typename Item>
Item *AddItem(TScriptItemList &list, std::string_view name, std::string_view syntax)
{
    auto item = std::make_unique<Item>();
    item->SetName(name);
    item->SetSyntaxString(syntax);
    return static_cast<Item *>(list.Add(std::move(item)));
}

// A small catalogue: two commands with the same keyword, a command that starts
// with a number element, parameters of SET and values of MODE.
class ScriptItemListTest : public testing::Test {
protected:
    // The order of adding matters: "Goto first" comes before "Goto second", so every lookup by
    // that keyword answers with the first. The owner names differ only in case ("Set" against
    // "SET", "Mode" against "MODE") so the tests can show which lookups compare owners exactly and
    // which ignore case.
    void SetUp() override
    {
        gotoFirst = AddItem<TCommandItem>(list, "Goto first", "'GOTO' dest:ADDRESS");
        gotoFirst->SetUrlHelp("goto.htm");
        AddItem<TCommandItem>(list, "Goto second", "'Goto' dest:ADDRESS");
        numbered = AddItem<TCommandItem>(list, "Numbered", "n:NUMBER 'x'");
        set = AddItem<TCommandItem>(list, "Set", "'SET' p:PARAMETER v:VALUE");
        mode = AddItem<TParameterItem>(list, "Mode param", "'MODE'");
        mode->Command = "Set";
        speed = AddItem<TParameterItem>(list, "Speed param", "'SPEED'");
        speed->Command = "OTHER";
        fast = AddItem<TValueItem>(list, "Fast value", "'FAST'");
        fast->Parameter = "Mode";
        slow = AddItem<TValueItem>(list, "Slow value", "'SLOW'");
        slow->Parameter = "MODE";
        list.Reindex();
    }

    // The list owns the items; the pointers below point into it and stay valid only while it
    // lives.
    TScriptItemList list;
    TCommandItem *gotoFirst = nullptr, *numbered = nullptr, *set = nullptr;
    TParameterItem *mode = nullptr, *speed = nullptr;
    TValueItem *fast = nullptr, *slow = nullptr;
};

// The word is taken after leading blanks, and keywords compare without case. "n 5" matches an item
// whose syntax starts with a number element named n.
TEST_F(ScriptItemListTest, FindItemTakesTheFirstWordAndTheFirstCommand)
{
    struct Case { std::string_view text; TCommandItem *expected; };
    const Case cases[] = {
        {"   goto :Label", gotoFirst}, // blanks, lower case, operands
        {"GOTO", gotoFirst},           // the first of two with this keyword
        {"n 5", numbered},             // number element named like the word
        {"set", set},
    };
    // Streaming the text names the failing case in the test output.
    for (const Case &c : cases)
        EXPECT_EQ(list.FindItem(c.text), c.expected) << c.text;
    EXPECT_EQ(list.FindItem("N"), nullptr);    // element names compare exactly
    EXPECT_EQ(list.FindItem("MODE"), nullptr); // a parameter is not a command
    EXPECT_EQ(list.FindItem(""), nullptr);
}

// GetParamItem matches only parameter items. GetValueItem finds fast under "Mode" but not under
// "MODE", because fast's Parameter is exactly "Mode". GetURL answers with gotoFirst's page, since
// that item comes first for its keyword. ParamNameByText also matches a command's number element.
TEST_F(ScriptItemListTest, ParameterAndValueLookups)
{
    EXPECT_EQ(list.GetParamItem("mode 3"), mode);
    EXPECT_EQ(list.GetParamItem("goto"), nullptr);
    EXPECT_EQ(list.GetValueItem(" fast", "Mode"), fast);
    EXPECT_EQ(list.GetValueItem("fast", "MODE"), nullptr); // parameter name compared exactly
    EXPECT_EQ(list.GetURL("Goto"), "goto.htm");
    EXPECT_EQ(list.GetURL("nothing"), "");
    EXPECT_EQ(list.ParamNameByText("speed"), "Speed param");
    EXPECT_EQ(list.ParamNameByText("n"), "Numbered"); // the first syntax item's text of any kind
}

// The class name is matched without case, and a class with no items gives nullptr rather than an
// empty list. ValuesToParam("mode") keeps both fast ("Mode") and slow ("MODE"), while "speed"
// drops both. ParamsToCommand keeps mode, whose Command "Set" matches "SET" without case, and
// drops speed.
TEST_F(ScriptItemListTest, SubsetsReferenceTheItemsInOrder)
{
    std::unique_ptr<TScriptItemList> values = list.SubsetByClassname("tvalueitem");
    ASSERT_NE(values, nullptr);
    ASSERT_EQ(values->Count(), 2);
    EXPECT_EQ(values->GetItems(0), fast);
    EXPECT_EQ(list.SubsetByClassname("TNothing"), nullptr);

    values->ValuesToParam("mode"); // ignoring case, unlike GetValueItem
    EXPECT_EQ(values->Count(), 2);
    values->ValuesToParam("speed");
    EXPECT_EQ(values->Count(), 0);

    std::unique_ptr<TScriptItemList> params = list.SubsetByClassname("TParameterItem");
    params->ParamsToCommand("SET");
    ASSERT_EQ(params->Count(), 1);
    EXPECT_EQ(params->GetItems(0), mode);
    EXPECT_EQ(list.Count(), 8); // the catalogue itself is untouched
}

// Owners are matched without case. Values come back in the order they were added.
TEST_F(ScriptItemListTest, ParametersAndValuesByOwner)
{
    EXPECT_EQ(list.ParametersOfCommand("set"), std::vector<const TParameterItem *>{mode});
    EXPECT_EQ(list.ValuesOfParameter("mode"), (std::vector<const TValueItem *>{fast, slow}));
    EXPECT_TRUE(list.ValuesOfParameter("none").empty());
}

// An item with no syntax has no keyword, so it cannot be found. Setting its syntax later is enough
// for FindItem to see it, with no call to Reindex. A later item with the same keyword does not
// take the place of the earlier one.
TEST_F(ScriptItemListTest, LookupsSeeSyntaxChangesAfterAdding)
{
    ASSERT_EQ(list.FindItem("JUMP"), nullptr);
    auto item = std::make_unique<TCommandItem>();
    TBaseScriptItem *jump = list.Add(std::move(item));
    EXPECT_EQ(list.FindItem("JUMP"), nullptr);
    jump->SetSyntaxString("'Jump'");
    EXPECT_EQ(list.FindItem("jump"), jump);
    AddItem<TCommandItem>(list, "later jump", "'JUMP'"); // appended to a built index
    AddItem<TCommandItem>(list, "hop", "'HOP'");
    EXPECT_EQ(list.FindItem("jump"), jump);
    EXPECT_EQ(list.FindItem("hop")->sName, "hop");
}

// A look-up after a syntax change leaves the list as it is: the parameters
// and values handed out before stay valid and complete.
TEST_F(ScriptItemListTest, LookupsAfterSyntaxChangesKeepTheListsHandedOut)
{
    // The vectors are held by reference across the syntax change and the lookups after it, and
    // they still hold the same items afterwards.
    const std::vector<const TParameterItem *> &params = list.ParametersOfCommand("SET");
    const std::vector<const TValueItem *> &values = list.ValuesOfParameter("Mode");
    set->SetSyntaxString("'ASSIGN' p:PARAMETER v:VALUE");
    EXPECT_EQ(list.FindItem("assign"), set);
    EXPECT_EQ(list.FindItem("set"), nullptr);
    EXPECT_EQ(list.GetParamItem("mode"), mode);
    EXPECT_EQ(params, std::vector<const TParameterItem *>{mode});
    EXPECT_EQ(values, (std::vector<const TValueItem *>{fast, slow}));
    EXPECT_EQ(list.ValueItemCount(), 2u);
}

// SetSyntaxString keeps only the parsed rule, so SyntaxString reads back empty. The keyword keeps
// the case it was written in. SetName cuts a 300-character name to 255.
TEST(ScriptItem, SettersKeepParsedResultsOnly)
{
    TCommandItem item;
    item.SetSyntaxString("'Goto' dest:ADDRESS");
    EXPECT_EQ(item.SyntaxString(), "");
    ASSERT_NE(item.SyntaxRule, nullptr);
    EXPECT_EQ(item.Keyword(), "Goto");
    EXPECT_FALSE(item.hasCode());
    item.SetName(std::string(300, 'n'));
    EXPECT_EQ(item.sName.size(), 255u);
}

// Subsets and lists that reference the items of another list see the syntax
// changes of those items too.
TEST(ScriptItem, ReferencingListsSeeSyntaxChanges)
{
    // The subset and "both" only reference items owned by first and second. A syntax change made
    // through the item itself is seen by every list that holds it.
    TScriptItemList first, second;
    TBaseScriptItem *a = AddItem<TCommandItem>(first, "a", "'A'");
    TBaseScriptItem *b = AddItem<TCommandItem>(second, "b", "'B'");
    std::unique_ptr<TScriptItemList> subset = first.SubsetByClassname("TCommandItem");
    TScriptItemList both;
    both.AddRef(a);
    both.AddRef(b);
    ASSERT_EQ(subset->FindItem("A"), a);
    ASSERT_EQ(both.FindItem("B"), b);

    a->SetSyntaxString("'AA'");
    b->SetSyntaxString("'BB'");
    EXPECT_EQ(first.FindItem("AA"), a);
    EXPECT_EQ(subset->FindItem("AA"), a);
    EXPECT_EQ(subset->FindItem("A"), nullptr);
    EXPECT_EQ(both.FindItem("AA"), a);
    EXPECT_EQ(both.FindItem("BB"), b);
    EXPECT_EQ(both.FindItem("B"), nullptr);
}

// Keywords repeat every 1000 items: item 999 and item 1999 both get CMD999. The lookup answers
// with item "999", the one added first.
TEST(ScriptItem, LargeCatalogueFindsTheFirstOfEachKeyword)
{
    TScriptItemList list;
    for (int i = 0; i < 2000; ++i)
        AddItem<TCommandItem>(list, std::to_string(i), "'CMD" + std::to_string(i % 1000) + "'");
    EXPECT_EQ(list.FindItem("cmd999")->sName, "999");
    EXPECT_EQ(list.FindItem("CMD0")->sName, "0");
}

} // namespace
