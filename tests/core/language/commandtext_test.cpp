// Command text of a catalogue item: GetText from the element symbols and DefaultText.
#include <gtest/gtest.h>

#include "language/compileerrors.h"
#include "language/elementsymbols.h"
#include "language/language.h"
#include "language/typecodes.h"

namespace {

class CommandTextTest : public testing::Test {
protected:
    TSymbol &symbol(const std::string &name, const std::string &reference)
    {
        TSymbol *found = elements.Symbols().lookup(name, true);
        if (!found)
            found = elements.Symbols().add(std::make_unique<TIntVarSymbol>(name));
        found->ReferenceValue = reference;
        return *found;
    }
    TSymbol &variable(const std::string &name, std::uint32_t type)
    {
        TSymbol *added = elements.Symbols().add(std::make_unique<TVariableSymbol>(name));
        added->iTypeHashCode = type;
        return *added;
    }
    std::string text(const std::string &syntax)
    {
        TCommandItem item;
        item.SetSyntaxString(syntax);
        return item.GetText(elements);
    }

    TLanguage language;
    TElementSymbols elements{language};
};

TEST_F(CommandTextTest, UnboundElementsAndKeywordsShowTheirOwnText)
{
    EXPECT_EQ(text("'Goto' dest:ADDRESS ';'"), "Goto dest ; ");
    symbol("dest", ":Loop");
    EXPECT_EQ(text("'Goto' dest:ADDRESS ';'"), "Goto :Loop ; ");
}

TEST_F(CommandTextTest, BufferIndexAndDestinationType)
{
    variable("buf", tcBUFFER).Index = 3;
    variable("w", tcWORD).ihashDestType = tcWORD;
    variable("q", tcLONG).ihashDestType = tcBPTR;
    symbol("a", "buf");
    symbol("b", "w");
    symbol("c", "q");
    EXPECT_EQ(text("'Copy' a:BPTR b:WPTR c:LPTR"), "Copy buf[3] WORD(w) ???(q) ");
}

TEST_F(CommandTextTest, StringsAreWrittenAsLiteralsAndOptionalGroupsAreLeftOut)
{
    symbol("s", "Hi\r");
    EXPECT_EQ(text("'Name' s:STRING [ ',' n:NUMBER ]"), "Name \"Hi\"#13 ");
}

TEST_F(CommandTextTest, NumberTextSetsAnUnsetValue)
{
    TSymbol &n = symbol("n", "42");
    (void)text("'Delay' n:NUMBER");
    EXPECT_EQ(n.Value, 42);
    n.ReferenceValue = "7";
    (void)text("'Delay' n:NUMBER");
    EXPECT_EQ(n.Value, 42);
}

TEST_F(CommandTextTest, UnknownElementKindIsAnError)
{
    try {
        (void)text("'Odd' x:SOMETHING");
        FAIL();
    } catch (const EScriptError &error) {
        EXPECT_STREQ(error.what(), "BaseScriptItem.GetText, not implemented");
    }
}

TEST_F(CommandTextTest, DefaultTextBindsTheFirstValueOfEachName)
{
    TCommandItem item;
    item.SetSyntaxString("'Delay' '(' ms:NUMBER ')' unit:VALUE");
    item.DefaultValues = {"ms=100", "UNIT=sec", "MS=5"};
    symbol("unit", "old");
    EXPECT_EQ(item.DefaultText(elements), "Delay ( 100 ) sec ");
    EXPECT_STREQ(elements.Symbols().lookup("ms", true)->ClassName(), "TIntVarSymbol");
}

// What one command text binds stays in its element symbols: another set
// shows the elements' own names, and the item keeps its defaults.
TEST_F(CommandTextTest, ElementSymbolsOfTheirOwnShareNothing)
{
    TCommandItem item;
    item.SetSyntaxString("'Delay' '(' ms:NUMBER ')'");
    item.DefaultValues = {"ms=100"};
    EXPECT_EQ(item.DefaultText(elements), "Delay ( 100 ) ");
    TElementSymbols other(language);
    EXPECT_EQ(item.GetText(other), "Delay ( ms ) ");
    EXPECT_EQ(other.Symbols().lookup("ms", true), nullptr);
    EXPECT_EQ(item.DefaultValues, std::vector<std::string>{"ms=100"});
}

} // namespace
