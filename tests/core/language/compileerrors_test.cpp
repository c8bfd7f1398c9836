#include "language/compileerrors.h"
#include "foundation/conversions.h"
#include "language/typecodes.h"
#include "language/profilfile.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A compilation's pass and scanner as script errors see them.
class CompileErrorsTest : public testing::Test, public IScriptErrorPlace {
protected:
    [[nodiscard]] int Pass() const override { return pass; }
    [[nodiscard]] const TProfilFile &Scanner() const override { return scanner; }

    int pass = 0;
    TProfilFile scanner;
};

TEST_F(CompileErrorsTest, ECompileAppendsLineEnd)
{
    EXPECT_STREQ(ECompile::Create("Bad").what(), "Bad\r\n");
    EXPECT_STREQ(ECompile::CreateFmt("Variable \"%s\" already declared", std::string("x")).what(),
                 "Variable \"x\" already declared\r\n");
    EXPECT_STREQ(ECompile::CreateFmt("Script (%d bytes) exceeds target limits (%d byte).", 120, 100).what(),
                 "Script (120 bytes) exceeds target limits (100 byte).\r\n");
}

TEST_F(CompileErrorsTest, ScriptErrorPrefixDependsOnPass)
{
    struct Case { int pass; std::string expected; };
    const Case cases[] = {
        {2, "Pass 2 - Unknown command \"FOO\""},
        {3, "Unknown command \"FOO\""},
        {0, "Unknown command \"FOO\""},
    };
    for (const Case &c : cases) {
        pass = c.pass;
        EXPECT_EQ(EScriptError::CreateFmt(*this, "Unknown command \"%s\"", "FOO").what(), c.expected) << c.pass;
    }
}

TEST_F(CompileErrorsTest, ScriptErrorsCarryTheScannerPosition)
{
    // The current token FOO starts at line 2, column 3; the scanner stands behind it.
    scanner.SetText("a\r\n  FOO bar");
    scanner.match(ttToken);
    pass = 1;
    EXPECT_STREQ(EScriptError::CreateFmt(*this, "Unknown command \"%s\"", "FOO").what(),
                 "Pass 1 - Line 2, column 6: Unknown command \"FOO\"\r\n");
    EXPECT_STREQ(EScriptError::Create(*this, "Value out of valid range").what(),
                 "Line 2, column 3: Value out of valid range\r\n");
    // The position a message names is kept beside its text, for the source map.
    const EScriptError pass1 = EScriptError::CreateFmt(*this, "Unknown command \"%s\"", "FOO");
    EXPECT_EQ(pass1.Named().Line, 2);
    EXPECT_EQ(pass1.Named().Column, 6);
    const EScriptError created = EScriptError::Create(*this, "Value out of valid range");
    EXPECT_EQ(created.Named().Line, 2);
    EXPECT_EQ(created.Named().Column, 3);
    pass = 2;
    EXPECT_EQ(EScriptError::CreateFmt(*this, "Unknown command \"%s\"", "FOO").Named().Line, 0);
}

TEST_F(CompileErrorsTest, ScriptErrorTextIsTakenLiterally)
{
    // A keyword such as % in a value list must not be read as a conversion.
    const std::string message = EScriptError::Create(*this, "  - %s\r\n").what();
    EXPECT_NE(message.find("  - %s\r\n\r\n"), std::string::npos);
}

// A type as a profile or script names it: its size and the name messages give it.
struct TypeCodeCase { const char *keyword; std::uint8_t size; const char *name; };
const TypeCodeCase TypeCodeCases[] = {
    {"LONG", 4, "LONG"},     {"WORD", 2, "WORD"}, {"BYTE", 1, "BYTE"},    {"FLOAT", 4, "unknown"},
    {"BUFFER", 0, "BUFFER"}, {"BPTR", 0, "BPTR"}, {"XPTR", 0, "XPTR"},    {"VOID", 0, "unknown"},
    {"LABEL", 0, "unknown"}, {"long", 0, "unknown"}, // codes are hashes of the upper-case keyword
};
class TypeCodeTest : public testing::TestWithParam<TypeCodeCase> {};
TEST_P(TypeCodeTest, SizeAndName)
{
    const std::uint32_t code = StringHash(GetParam().keyword);
    EXPECT_EQ(VariableSizeFromTypeHashcode(code), GetParam().size);
    EXPECT_EQ(TypeNameFromHashCode(code), GetParam().name);
}
INSTANTIATE_TEST_SUITE_P(Keywords, TypeCodeTest, testing::ValuesIn(TypeCodeCases));

// The compiler compares the hashes of the keywords it reads with the codes.
TEST(TypeCodes, AreTheKeywordHashes)
{
    for (const TTypeCodeRow &row : TypeCodeTable) {
        if (row.name) {
            EXPECT_EQ(StringHash(row.name), row.code) << row.name;
        }
    }
    EXPECT_EQ(StringHash("FLOAT"), tcFLOAT);
    EXPECT_EQ(StringHash("PARAMVALUE"), tcPARAMVALUE);
    EXPECT_EQ(StringHash("VARIABLE"), tcVARIABLE);
    EXPECT_EQ(StringHash("ADDRESS"), tcADDRESS);
    EXPECT_EQ(StringHash("LABEL"), tcLABEL);
}

} // namespace
