// The variable list, number recognition and generated constants.
#include "precompilerfixture.h"

namespace {

struct VarCase {
    std::string text;
    std::vector<std::string> names;
    std::vector<std::string> types;
    std::vector<int> sizes;
};

// Types keep the text after the colon, leading space included; buffers become BUFFER with the
// bracketed count as size, or 0 without one. A list such as "a, b" stays one entry with its spaces
// dropped, unknown types get size 0, a label before VAR is passed over, and a declaration lacking
// a name, a colon or its semicolon adds nothing.
const VarCase VarCases[] = {
    {"VAR counter : word;", {"counter"}, {" word"}, {2}},
    {"VAR buf : buffer[32];", {"buf"}, {"BUFFER"}, {32}},
    {"var noSize : Buffer;", {"noSize"}, {"BUFFER"}, {0}},
    {"var a, b : byte;", {"a,b"}, {" byte"}, {1}},
    {"VAR x : long; VAR y : float;\r\nVAR z:mystruct;", {"x", "y", "z"}, {" long", " float", "mystruct"}, {4, 4, 0}},
    {"VAR w : LONGWORD;", {"w"}, {" LONGWORD"}, {4}},  // a later match wins
    {"VAR : byte;\r\nVAR x byte;\r\nVAR q : byte", {}, {}, {}},
    {"start: VAR k : byte;", {"k"}, {" byte"}, {1}},
};

class ScanVarsTest : public PrecompilerFixture, public testing::WithParamInterface<VarCase> {};

TEST_P(ScanVarsTest, BuildsVariableList)
{
    pre.workLines = Tprecompile::SplitLines(GetParam().text);
    pre.scanvars();
    EXPECT_EQ(pre.varnames, GetParam().names);
    EXPECT_EQ(pre.vartypes, GetParam().types);
    EXPECT_EQ(pre.varsizes, GetParam().sizes);
}

INSTANTIATE_TEST_SUITE_P(Declarations, ScanVarsTest, testing::ValuesIn(VarCases));

struct NumberCase {
    std::string text;
    int kind;
    std::uint32_t value;  // for kinds 1, 3, 4
};

// Kind 1 is decimal, 2 real with dot or comma, 3 hex and 4 binary, each only with a lower-case
// prefix, and 0 anything else. Spaces inside are skipped, so " 1 2 " reads 12, and negatives wrap
// to 32 bits: -1 gives 0xFFFFFFFF. A bare "0b" still counts as binary with value 0.
const NumberCase NumberCases[] = {
    {"5", 1, 5},          {"-1", 1, 0xFFFFFFFFu}, {"+7", 1, 7},         {" 1 2 ", 1, 12},
    {"2147483647", 1, 2147483647u}, {"-2147483648", 1, 0x80000000u},
    {"1.5", 2, 0},        {"1,5", 2, 0},          {"-.5", 2, 0},        {"1.2.3", 0, 0},
    {".", 0, 0},          {"0x1F", 3, 31},        {"0xFFFFFFFF", 3, 0xFFFFFFFFu},
    {"0X1F", 0, 0},       {"0x1G", 0, 0},         {"0b101", 4, 5},      {"0b", 4, 0},
    {"0B101", 0, 0},      {"0b102", 0, 0},        {"abc", 0, 0},        {"", 0, 0},
};

class IsNumberTest : public PrecompilerFixture, public testing::WithParamInterface<NumberCase> {};

TEST_P(IsNumberTest, Classifies)
{
    EXPECT_EQ(pre.isnumber(GetParam().text), GetParam().kind);
    // Only the integer kinds are checked against lastIntegerValue.
    if (GetParam().kind != 0 && GetParam().kind != 2) {
        EXPECT_EQ(pre.lastIntegerValue, GetParam().value);
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, IsNumberTest, testing::ValuesIn(NumberCases));

class VariablesTest : public PrecompilerFixture {
protected:
    void declare(const std::string &text)
    {
        pre.workLines = Tprecompile::SplitLines(text);
        pre.scanvars();
    }
    // replace_const rewrites its argument in place, hence the copy taken by value and returned.
    std::string replaced(std::string text, int width)
    {
        pre.replace_const(text, width);
        return text;
    }
};

TEST_F(VariablesTest, NumbersThatDoNotConvertRaise)
{
    // A lone sign or prefix, a decimal beyond the signed 32-bit range (2147483648, while
    // -2147483648 passes) and hex beyond 32 bits all throw rather than classify as 0.
    for (const char *text : {"+", "-", "0x", "2147483648", "99999999999", "0x100000000"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW((void)pre.isnumber(text), std::runtime_error);
    }
}

TEST_F(VariablesTest, OversizedBufferRaises)
{
    pre.workLines = {"VAR b : buffer[99999999999];"};
    EXPECT_THROW(pre.scanvars(), std::runtime_error);
}

TEST_F(VariablesTest, TypeOfVariable)
{
    // Look-ups ignore case and take the last declaration, strip a subscript, and give CONST for
    // anything undeclared, numbers included.
    declare("VAR x : byte; VAR buf : buffer[8];\r\nVAR X : word;");
    EXPECT_EQ(pre.get_type_from_var("x"), " word");  // the last declaration wins
    EXPECT_EQ(pre.get_type_from_var("BUF[3]"), "BUFFER");
    EXPECT_EQ(pre.get_type_from_var("y"), "CONST");
    EXPECT_EQ(pre.get_type_from_var("5"), "CONST");
}

TEST_F(VariablesTest, FormatOfType)
{
    // Case and leading space are ignored; any other type, CONST included, has format -1.
    EXPECT_EQ(Tprecompile::get_format_from_type(" float"), 3);
    EXPECT_EQ(Tprecompile::get_format_from_type("LONGWORD"), 2);
    EXPECT_EQ(Tprecompile::get_format_from_type(" Word"), 1);
    EXPECT_EQ(Tprecompile::get_format_from_type("byte"), 0);
    EXPECT_EQ(Tprecompile::get_format_from_type("CONST"), -1);
}

TEST_F(VariablesTest, ConstantsAreGeneratedAndShared)
{
    // Constants are shared by text and width: "05" gets a new one though it equals 5. Width 5
    // picks the smallest fitting type (300 word, 255 byte, -1, read as 0xFFFFFFFF, long), reals
    // ignore width, and width 3 or a non-number leaves the text. Each type counts on its own, byte
    // 1 to 3, word 1 and 2, and every constant also joins varnames.
    declare("VAR v : byte;");
    EXPECT_EQ(replaced("5", 1), "_constbyte_1");
    EXPECT_EQ(replaced("5", 1), "_constbyte_1");
    EXPECT_EQ(replaced("5", 2), "_constword_1");
    EXPECT_EQ(replaced("05", 1), "_constbyte_2");  // another constant text
    EXPECT_EQ(replaced("300", 5), "_constword_2");
    EXPECT_EQ(replaced("255", 5), "_constbyte_3");
    EXPECT_EQ(replaced("-1", 5), "_constlong_1");
    EXPECT_EQ(replaced("70000", 4), "_constlong_2");
    EXPECT_EQ(replaced("1,5", 1), "_constreal_1");
    EXPECT_EQ(replaced("1.5", 4), "_constreal_2");
    EXPECT_EQ(replaced("7", 3), "7");     // no constant of that width
    EXPECT_EQ(replaced("v", 1), "v");     // a variable stays
    EXPECT_EQ(replaced("abc", 1), "abc"); // not a number
    EXPECT_EQ(pre.lastgenvar, "_constreal_2");
    EXPECT_EQ(pre.generatedDeclarations.front(), "var _constbyte_1 : Byte; MoveConst(_constbyte_1,5);\r\n");
    EXPECT_EQ(pre.generatedDeclarations[2], "var _constbyte_2 : Byte; MoveConst(_constbyte_2,05);\r\n");
    EXPECT_EQ(pre.generatedDeclarations.back(), "var _constreal_2 : Float; MoveConst(_constreal_2,1.5);\r\n");
    EXPECT_EQ(pre.addivals.back(), "1.5");
    EXPECT_EQ(pre.get_type_from_var("_constword_1"), "WORD");
    EXPECT_EQ(pre.varnames.size(), 1u + pre.generatedDeclarations.size());
}

TEST_F(VariablesTest, TooManyConstantBytesAreReported)
{
    // 1024 constants raise nothing; the 1025th pushes the reported count to 4100 yet is still
    // generated.
    for (int i = 0; i < 1024; ++i)
        (void)replaced(std::to_string(i), 4);
    EXPECT_TRUE(messages.Messages.empty());
    (void)replaced("1024", 4);
    EXPECT_EQ(messages.Messages, std::vector<std::string>{" Too much Constants defined: 4100"});
    EXPECT_EQ(pre.generatedDeclarations.size(), 1025u);  // generated all the same
}

TEST_F(VariablesTest, VariableLimitIsAnErrorNotACrash)
{
    std::string text;
    // Two declarations past the limit: the list stops at MaxPrecompilerVariables with one error
    // recorded, and a later generated constant throws the same text without the [Error] prefix.
    for (std::size_t i = 0; i < MaxPrecompilerVariables + 2; ++i)
        text += "VAR v" + std::to_string(i) + " : byte;\r\n";
    declare(text);
    EXPECT_EQ(pre.varnames.size(), MaxPrecompilerVariables);
    EXPECT_EQ(pre.preErrors, std::vector<std::string>{
                                 "[Error] Too many variables (declared and generated constants): the limit is 1501"});
    try {
        (void)replaced("5", 1);
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ(e.what(), "Too many variables (declared and generated constants): the limit is 1501");
    }
}

struct PlacementCase {
    std::string text;
    std::string expected;
};

// Generated declarations go after the last header line (ScriptName, scriptauthor and
// DeclareCustom, in any case), or first when there is none. Lines left as written gain a space
// before their CRLF, the rewritten statement loses the space after its comma, and Baudrate takes a
// word constant, Parity a byte one.
const PlacementCase PlacementCases[] = {
    {"ScriptName x;\r\nfoo;\r\nDeclareCustom y;\r\nSetByVar(Baudrate, 5);",
     "ScriptName x; \r\nfoo; \r\nDeclareCustom y; \r\nvar _constword_1 : Word; MoveConst(_constword_1,5);\r\n"
     "SetByVar(Baudrate,_constword_1);\r\n"},
    {"foo;\r\nSetByVar(Baudrate, 5);",
     "var _constword_1 : Word; MoveConst(_constword_1,5);\r\nfoo; \r\nSetByVar(Baudrate,_constword_1);\r\n"},
    {"scriptauthor me;\r\nscriptNAME x;\r\nSetByVar(Parity, 0x1);",
     "scriptauthor me; \r\nscriptNAME x; \r\nvar _constbyte_1 : Byte; MoveConst(_constbyte_1,0x1);\r\n"
     "SetByVar(Parity,_constbyte_1);\r\n"},
};

class PlacementTest : public PrecompilerFixture, public testing::WithParamInterface<PlacementCase> {};

TEST_P(PlacementTest, DeclarationsFollowScriptHeader)
{
    EXPECT_EQ(expand(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Scripts, PlacementTest, testing::ValuesIn(PlacementCases));

TEST_F(VariablesTest, OnlyFiveDeclareCustomLinesCount)
{
    std::string text = "SetByVar(Parity, 1);\r\n";
    for (int i = 0; i < 7; ++i)
        text += "DeclareCustom c" + std::to_string(i) + ";\r\n";
    pre.ExpandStatements(text);
    // Lines 0 to 5 (the SetByVar line and five DeclareCustom lines) stay in front.
    std::size_t seventh = 0;
    // Step past six CRLFs to the start of the seventh line, where the declaration must stand.
    for (int i = 0; i < 6; ++i)
        seventh = pre.expandedText.find("\r\n", seventh) + 2;
    EXPECT_EQ(pre.expandedText.substr(seventh, pre.expandedText.find("\r\n", seventh) + 2 - seventh),
              "var _constbyte_1 : Byte; MoveConst(_constbyte_1,1);\r\n");
}

} // namespace
