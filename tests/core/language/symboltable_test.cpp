/*
 * Checks the symbol table: what a cleared table holds, how add refuses names, lookup with and
 * without case, the texts and kinds that symbols report, and type names from type codes. It also
 * checks how many bytes an element symbol takes, worked out against a small script item catalogue.
 * Each TSymbolTable test starts from clear, which refills the table with its seven built-in
 * symbols.
 */
#include "language/symboltable.h"

#include "language/typecodes.h"
#include "language/scriptitemlist.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// The tests below count on clear restoring the seven built-in symbols, so every test starts from
// them.
class SymbolTableTest : public testing::Test {
protected:
    void SetUp() override { table.clear(); }
    TSymbolTable table;
};

// clear drops the added x and restores the built-ins in a fixed order: the five type names, then
// VOID, then ":HardwareReset". TypeIdentifier lists only the five types. A lookup without the
// second argument ignores case, so "void" finds VOID.
TEST_F(SymbolTableTest, FreshTableHoldsTypesVoidAndHardwareReset)
{
    table.add(std::make_unique<TIntVarSymbol>("x"));
    table.clear();
    const char *names[] = {"BYTE", "LONG", "WORD", "BUFFER", "FLOAT", "VOID", ":HardwareReset"};
    ASSERT_EQ(table.Count(), 7);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(table.GetItems(i)->Name, names[i]);
    EXPECT_TRUE(table.Variables().empty());
    EXPECT_EQ(table.TypeIdentifier(), (std::vector<std::string>{"BYTE", "LONG", "WORD", "BUFFER", "FLOAT"}));
    EXPECT_EQ(table.lookup("void")->Value, 0xFFFF);
    EXPECT_EQ(table.lookup("void")->iTypeHashCode, tcVOID);
    EXPECT_EQ(table.lookup(":hardwarereset")->Value, 0xFFFE);
    EXPECT_EQ(table.lookup("x"), nullptr);
}

// The duplicate check ignores case ("byte" clashes with BYTE), and the message repeats the name as
// it was given. A refused add leaves the count at the seven built-ins.
TEST_F(SymbolTableTest, AddRefusesEmptyAndDuplicateNames)
{
    struct Case { std::string name; std::string message; };
    const Case cases[] = {
        {"", "can not add empty symbol"},
        {"byte", "Symbol byte already registered"},
    };
    for (const Case &c : cases) {
        try {
            table.add(std::make_unique<TIntVarSymbol>(c.name));
            ADD_FAILURE() << c.name;
        } catch (const std::runtime_error &e) {
            EXPECT_STREQ(e.what(), c.message.c_str());
        }
        EXPECT_EQ(table.Count(), 7);
    }
}

// Passing true ignores case; passing false requires an exact match.
TEST_F(SymbolTableTest, LookupIgnoresCaseOnlyWhenAsked)
{
    EXPECT_EQ(table.lookup("word", true)->Name, "WORD");
    EXPECT_EQ(table.lookup("word", false), nullptr);
    EXPECT_EQ(table.lookup("WORD", false)->Name, "WORD");
}

// Variables lists only variable symbols, in table order, so the label is left out. A variable's
// text has two blanks before "Adresse" and a label's text has one; both show the address as four
// hex digits. A type symbol's text is just its name.
TEST_F(SymbolTableTest, VariablesInTableOrderAndTexts)
{
    auto *x = static_cast<TVariableSymbol *>(table.add(std::make_unique<TVariableSymbol>("x")));
    x->Value = 6;
    table.add(std::make_unique<TVariableSymbol>("b"));
    auto *label = table.add(std::make_unique<TLabelSymbol>(":L1"));
    label->Value = 0x12;
    EXPECT_EQ(table.Variables(), (std::vector<std::string>{"x", "b"}));
    EXPECT_EQ(x->GetText(), "x,  Adresse 0x0006");
    EXPECT_EQ(label->GetText(), ":L1, Adresse 0x0012");
    EXPECT_EQ(x->GetSymType(), "Variable");
    EXPECT_EQ(label->GetSymType(), "Label");
    EXPECT_EQ(table.lookup("void")->GetSymType(), "TIntVarSymbol");
    EXPECT_EQ(table.lookup("byte")->GetText(), "BYTE");
}

// Added symbols follow the seven built-ins, so "s0" sits at index 7. With 10000 entries, lookup
// still ignores case and answers with the first match.
TEST_F(SymbolTableTest, ManySymbolsKeepFirstMatchLookups)
{
    for (int i = 0; i < 10000; ++i)
        table.add(std::make_unique<TIntVarSymbol>("s" + std::to_string(i)));
    EXPECT_EQ(table.lookup("S9999")->Name, "s9999");
    EXPECT_EQ(table.GetItems(7)->Name, "s0");
}

struct TypeStringCase { std::uint32_t code; const char *text; };
// GetTypeString names the five types from their codes; any other code, 0 included, gives "unknown
// Type".
const TypeStringCase TypeStringCases[] = {
    {752, "LONG"}, {763, "WORD"}, {772, "BYTE"}, {1139, "FLOAT"}, {1563, "BUFFER"}, {1060, "unknown Type"}, {0, "unknown Type"},
};
class TypeStringTest : public testing::TestWithParam<TypeStringCase> {};
TEST_P(TypeStringTest, NamesTheType)
{
    TIntVarSymbol symbol("s");
    symbol.iTypeHashCode = GetParam().code;
    EXPECT_EQ(symbol.GetTypeString(), GetParam().text);
}
INSTANTIATE_TEST_SUITE_P(Codes, TypeStringTest, testing::ValuesIn(TypeStringCases));

// Sizes of element symbols in the image, against a catalogue with a WORD
// parameter MODE and a BYTE value FAST of parameter Mode.
struct SizeCase {
    // Labels the case in failure output.
    const char *what;
    bool isParameter, isValue;
    const char *reference, *paramName;
    // The numeric value that goes with a number given as the reference.
    std::int64_t value;
    // The size the symbol carries itself; only the unknown-parameter case shows it deciding the
    // result.
    std::uint8_t valueSize;
    // The expected byte count from GetEEROMSize.
    int size;
};
// An element that is neither a parameter nor a value takes 2 bytes. A catalogue parameter takes
// its item's type size: MODE is a WORD, so 2. A name not in the catalogue falls back to
// iValueSize, so OTHER gives 4. A value keyword found under its parameter takes that value's size:
// "fast" is a BYTE, so 1. For a number, the value decides: 255 and -1 take 1 byte, 300 and 0x1FF
// take 2, and 65536 takes 4.
const SizeCase SizeCases[] = {
    {"plain element", false, false, "", "", 0, 0, 2},
    {"value only", false, true, "FAST", "Mode", 0, 0, 0},
    {"parameter without text", true, false, "", "", 0, 4, 0},
    {"catalogue parameter", true, false, "MODE", "", 0, 4, 2},
    {"unknown parameter", true, false, "OTHER", "", 0, 4, 4},
    {"catalogue value", true, true, "fast", "Mode", 0, 0, 1},
    {"unknown keyword value", true, true, "SLOW", "Mode", 0, 0, 0},
    {"number of known parameter", true, true, "300", "MODE", 300, 0, 2},
    {"number 300", true, true, "300", "X", 300, 0, 2},
    {"number 65536", true, true, "65536", "X", 65536, 0, 4},
    {"number 255", true, true, "255", "X", 255, 0, 1},
    {"number -1", true, true, "-1", "X", -1, 0, 1},
    {"hex number", true, true, "0x1FF", "X", 0x1FF, 0, 2},
};
// The catalogue is filled with Add alone and never reindexed; GetEEROMSize still finds MODE and
// FAST in it.
class EEROMSizeTest : public testing::TestWithParam<SizeCase> {
protected:
    void SetUp() override
    {
        auto mode = std::make_unique<TParameterItem>();
        mode->SetSyntaxString("'MODE'");
        mode->iTypeHashCode = tcWORD;
        catalogue.Add(std::move(mode));
        auto fast = std::make_unique<TValueItem>();
        fast->SetSyntaxString("'FAST'");
        fast->Parameter = "Mode";
        fast->iTypeHashCode = tcBYTE;
        catalogue.Add(std::move(fast));
    }

    TScriptItemList catalogue;
};
TEST_P(EEROMSizeTest, FollowsCatalogueOrValue)
{
    const SizeCase &c = GetParam();
    TIntVarSymbol symbol("e");
    symbol.isParameter = c.isParameter;
    symbol.isValue = c.isValue;
    symbol.ReferenceValue = c.reference;
    symbol.ParamName = c.paramName;
    symbol.Value = c.value;
    symbol.iValueSize = c.valueSize;
    EXPECT_EQ(symbol.GetEEROMSize(catalogue), c.size) << c.what;
}
INSTANTIATE_TEST_SUITE_P(Symbols, EEROMSizeTest, testing::ValuesIn(SizeCases));

} // namespace
