// Statement expansion: logical lines, by-reference operands, the compound
// commands and their notes and errors.
#include <algorithm>

#include "precompilerfixture.h"

namespace {

using Lines = std::vector<std::string>;

// One row of the expansion table: the script text, the value given to pre.NewMath, the whole
// expanded text and the exact error and note lists, each compared in full and in order.
struct ExpansionCase {
    const char *name;
    std::string text;
    // With this false, IF and CALCULATE pass through unchanged and number operands stay as
    // written, while XIF, XCALCULATE and SetByVar are still expanded, as the cases show.
    bool newMath;
    std::string expected;
    // Compared with pre.preErrors; an empty list means the case must raise none.
    Lines errors;
    // Compared with pre.prewarnings; notes never stop the expansion, so their cases still expect
    // the full text.
    Lines notes;
};

// A shared declaration line for the CALCULATE cases: two byte operands and a word result.
const std::string ByteAByteBWordR = "VAR a : byte; VAR b : byte; VAR r : word;\r\n";
// The same line as it comes back: each expanded statement line gains a blank before its CR LF.
const std::string ByteAByteBWordROut = "VAR a : byte; VAR b : byte; VAR r : word; \r\n";

// Where a case expects an error, the expected text holds only the lines before the failing
// statement. For example, IfTooShortStopsExpansion keeps "x; \r\n" and drops "y;".
const ExpansionCase ExpansionCases[] = {
    // IF and XIF
    {"IfGetsOperandTypes", "VAR a : byte;\r\nIF a > 5 THEN GOTO done;", true,
     "VAR a : byte; \r\nIF a > 5 THEN GOTO done  ,  BYTE CONST ; \r\n", {}, {}},
    {"IfUnchangedWithoutAutomaticTypes", "VAR a : byte;\r\nIF a > 5 THEN GOTO done;", false,
     "VAR a : byte; \r\nIF a > 5 THEN GOTO done; \r\n", {}, {}},
    {"XifExpandedWithoutAutomaticTypes", "VAR a : word; VAR b : long;\r\nxif a > b THEN x ELSE y;", false,
     "VAR a : word; VAR b : long; \r\nxif a > b THEN x ELSE y  ,  WORD  ,  LONG ; \r\n", {}, {}},
    {"IfWithLongElseGetsNoTypes", "IF a = b THEN GOTO x ELSE GOTO y;", true,
     "IF a = b THEN GOTO x ELSE GOTO y ; \r\n", {}, {}},
    {"IfBufferTakesOtherType", "VAR buf : buffer[4]; VAR w : word;\r\nIF buf = w THEN GOTO x;", true,
     "VAR buf : buffer[4]; VAR w : word; \r\nIF buf = w THEN GOTO x  ,  WORD  ,  WORD ; \r\n", {}, {}},
    {"IfTwoBuffersCompareBytes", "VAR buf : buffer[4];\r\nIF buf = buf THEN GOTO x;", true,
     "VAR buf : buffer[4]; \r\nIF buf = buf THEN GOTO x  , BYTE  , BYTE ; \r\n", {}, {}},
    {"IfTooShortStopsExpansion", "x;\r\nIF a;\r\ny;", true, "x; \r\n",
     {"[Error] Line 2 - Syntax-error on command IF"}, {}},

    // CALCULATE, XCALCULATE and their notes
    {"XcalculateGetsTypes", ByteAByteBWordR + "XCALCULATE(a, b, +, r);", false,
     ByteAByteBWordROut + "XCALCULATE(a , b , + , r ,  BYTE ,  BYTE ,  WORD); \r\n", {}, {}},
    {"ResultMayExceedRange", "VAR a : word; VAR b : byte; VAR r : byte;\r\nXCALCULATE(a, b, +, r);", true,
     "VAR a : word; VAR b : byte; VAR r : byte; \r\nXCALCULATE(a , b , + , r ,  WORD ,  BYTE ,  BYTE); \r\n", {},
     {"[Note] Line 2  Result may exceed range of Variable: r"}},
    {"FloatVariableExpected", "VAR f : float; VAR b : byte; VAR r : byte;\r\nXCALCULATE(f, b, add, r);", true,
     "VAR f : float; VAR b : byte; VAR r : byte; \r\nXCALCULATE(f , b , add , r ,  FLOAT ,  BYTE ,  BYTE); \r\n",
     {}, {"[Note] Line 2  Float variable expected: r"}},
    {"RolNotWithFloats", "VAR f : float; VAR g : float;\r\nXCALCULATE(f, f, rol, g);", true,
     "VAR f : float; VAR g : float; \r\nXCALCULATE(f , f , rol , g ,  FLOAT ,  FLOAT ,  FLOAT); \r\n", {},
     {"[Note] Line 2 Operation not possible with float variables"}},
    {"RorNotWithFloats", "VAR f : float; VAR b : byte;\r\nXCALCULATE(f, f, ror, b);", true,
     "VAR f : float; VAR b : byte; \r\nXCALCULATE(f , f , ror , b ,  FLOAT ,  FLOAT ,  BYTE); \r\n", {},
     {"[Note] Line 2 Operation not possible with float variables ", "[Note] Line 2  Float variable expected: b"}},
    {"MulIntoEqualWidth", "VAR a : byte; VAR r : byte;\r\nXCALCULATE(a, a, mul, r);", true,
     "VAR a : byte; VAR r : byte; \r\nXCALCULATE(a , a , mul , r ,  BYTE ,  BYTE ,  BYTE); \r\n", {},
     {"[Note] Line 2  Result may exceed range of Variable: r"}},
    {"MulIntoWiderNoNote", ByteAByteBWordR + "XCALCULATE(a, b, mul, r);", true,
     ByteAByteBWordROut + "XCALCULATE(a , b , mul , r ,  BYTE ,  BYTE ,  WORD); \r\n", {}, {}},
    {"MulIntoNarrowerNotesTwice", "VAR a : word; VAR r : byte;\r\nXCALCULATE(a, a, mul, r);", true,
     "VAR a : word; VAR r : byte; \r\nXCALCULATE(a , a , mul , r ,  WORD ,  WORD ,  BYTE); \r\n", {},
     {"[Note] Line 2  Result may exceed range of Variable: r", "[Note] Line 2  Result may exceed range of Variable: r"}},
    {"ShiftKeepsFirstOperandWidth", "VAR a : byte; VAR b : word; VAR r : byte;\r\nXCALCULATE(a, b, shl, r);", true,
     "VAR a : byte; VAR b : word; VAR r : byte; \r\nXCALCULATE(a , b , shl , r ,  BYTE ,  WORD ,  BYTE); \r\n", {},
     {}},
    {"ShiftOfWiderOperand", "VAR a : long; VAR r : byte;\r\nXCALCULATE(a, 1, shl, r);", true,
     "VAR a : long; VAR r : byte; \r\nXCALCULATE(a , 1 , shl , r ,  LONG , CONST ,  BYTE); \r\n", {},
     {"[Note] Line 2  Result may exceed range of Variable: r"}},
    {"BufferResultTakesOperandType",
     "VAR buf : buffer[4]; VAR b : word; VAR d : buffer[2];\r\nXCALCULATE(buf, b, add, d);", true,
     "VAR buf : buffer[4]; VAR b : word; VAR d : buffer[2]; \r\nXCALCULATE(buf , b , add , d ,  WORD ,  WORD , WORD); \r\n",
     {}, {}},
    {"CalculateUnchangedWithoutAutomaticTypes", "CALCULATE(a, b, +, r);", false, "CALCULATE(a, b, +, r); \r\n", {},
     {}},
    {"CalculateWithSixPartsGetsNoTypes", "CALCULATE(a, b, +, r, x);", true, "CALCULATE(a , b , + , r , x); \r\n", {},
     {}},
    {"CalculateMissingParameter", "XCALCULATE(a, b, +);", true, "",
     {"[Error] Line 1 - Missing parameter for command XCALCULATE"}, {}},

    // SETBYVAR
    {"SetByVarMakesConstantWithoutAutomaticTypes", "SetByVar(Baudrate, 5, 7);", false,
     "var _constword_1 : Word; MoveConst(_constword_1,5);\r\nSetByVar(Baudrate,_constword_1);\r\n", {}, {}},
    {"SetByVarMissingValue", "SetByVar(Baudrate);\r\nx;", true, "",
     {"[Error] Line 1 - Missing parameter for command SetByVar"}, {}},
    {"SetByVarUnknownParameter", "a;\r\nSetByVar(Nope, 5);", true, "a; \r\n",
     {"[Error] Line 2 - Unknown parameter \"Nope\" for command SetByVar"}, {}},

    // external commands
    {"ExternalGetsOperandSizes", "VAR v : long;\r\nExtCall(v, 7);", true,
     "VAR v : long; \r\nExtCall(v , 7 , 4 , 0) ; \r\n", {}, {}},
    {"ExternalSizeOfLastMatchingVariable", "VAR v : long; VAR vv : word;\r\nExtCall(vv[2]);", true,
     "VAR v : long; VAR vv : word; \r\nExtCall(vv[2] , 2) ; \r\n", {}, {}},
    {"ExternalSizeOfLastMatchingVariableReversed", "VAR vv : word; VAR V : long;\r\nextcall(vv[2]);", true,
     "VAR vv : word; VAR V : long; \r\nextcall(vv[2] , 4) ; \r\n", {}, {}},
    {"ExternalMissingParameter", "ExtCall;", true, "", {"[Error] Line 1 - Missing parameter for command ExtCall"},
     {}},

    // by-reference operands
    {"NumberForWordOperand", "VAR x : word;\r\nMoveW(x, 300);", true,
     "var _constword_1 : Word; MoveConst(_constword_1,300);\r\nVAR x : word; \r\nMoveW(x, _constword_1); \r\n", {},
     {}},
    {"ByReferenceOnlyWithAutomaticTypes", "MoveW(x, 300);", false, "MoveW(x, 300); \r\n", {}, {}},
    {"SmallestWidthOperand", "MoveAny(dst, -1);", true,
     "var _constlong_1 : Long; MoveConst(_constlong_1,-1);\r\nMoveAny(dst, _constlong_1); \r\n", {}, {}},
    {"EveryByReferenceOperandReplaced", "moveb 5 6; MoveB 5 5;", true,
     "var _constbyte_1 : Byte; MoveConst(_constbyte_1,5);\r\nvar _constbyte_2 : Byte; MoveConst(_constbyte_2,6);\r\n"
     "moveb _constbyte_1 _constbyte_2; MoveB _constbyte_1 _constbyte_1; \r\n",
     {}, {}},
    // Messages name the line of the precompiled text: below generated
    // declarations that moved it down.
    {"NoteNamesLineBelowGeneratedConstants", "VAR x : word; VAR r : byte;\r\nMoveW(x, 300);\r\nXCALCULATE(x, x, +, r);",
     true,
     "var _constword_1 : Word; MoveConst(_constword_1,300);\r\nVAR x : word; VAR r : byte; \r\n"
     "MoveW(x, _constword_1); \r\nXCALCULATE(x , x , + , r ,  WORD ,  WORD ,  BYTE); \r\n",
     {}, {"[Note] Line 4  Result may exceed range of Variable: r"}},
    {"ErrorNamesLineBelowGeneratedConstants", "VAR x : word;\r\nMoveW(x, 300);\r\nSetByVar(Baudrate);", true,
     "var _constword_1 : Word; MoveConst(_constword_1,300);\r\nVAR x : word; \r\nMoveW(x, _constword_1); \r\n",
     {"[Error] Line 4 - Missing parameter for command SetByVar"}, {}},
    {"UnconvertibleNumberIsLineError", "MoveW(x, 99999999999);", true, "",
     {"[Error] Line 1 - '99999999999' is not a valid integer value"}, {}},

    // logical lines
    {"TwoStatementsOneLine", "a := 1; b := 2;", true, "a := 1; b := 2; \r\n", {}, {}},
    {"IfOverThreeLinesBecomesOneLine", "VAR a : byte;\r\nIF a > 5 \r\n THEN GOTO done // why\r\n ;\r\nx;", true,
     "VAR a : byte; \r\nIF a > 5 THEN GOTO done  ,  BYTE CONST ; \r\nx; \r\n", {}, {}},
    {"IfInCommentIsOrdinaryLine", "x := 1; // IF\r\ny;", true, "x := 1; // IF\r\ny; \r\n", {}, {}},
    {"IfInsideWordJoinsLines", "shift := 1\r\ny;\r\nz;", true, "shift := 1y; \r\nz; \r\n", {}, {}},
    {"QuotedSemicolonStaysInStatement", "Print(\"a;b\"); x;", true, "Print(\"a;b\"); x; \r\n", {}, {}},
    {"EmptyLinesStay", "a;\r\n\r\nb;", true, "a; \r\n\r\nb; \r\n", {}, {}},
    {"ErrorLineCountsLogicalLines", "IF a\r\n > 5 THEN x;\r\nSetByVar(Baudrate);", true,
     "IF a > 5 THEN x CONST CONST ; \r\n", {"[Error] Line 2 - Missing parameter for command SetByVar"}, {}},
};

// Each TEST_P instance builds a fresh fixture, so pre starts with empty error, note and
// declaration lists for every case.
class ExpansionTest : public PrecompilerFixture, public testing::WithParamInterface<ExpansionCase> {};

// Runs one table row through expand and checks the text, the errors and the notes together.
TEST_P(ExpansionTest, Expands)
{
    // Set before expand because it decides whether operand types are added and whether number
    // operands become generated constants.
    pre.NewMath = GetParam().newMath;
    // expand returns the precompiled text. Generated constant declarations come first, each on its
    // own line above the script's lines.
    EXPECT_EQ(expand(GetParam().text), GetParam().expected);
    EXPECT_EQ(pre.preErrors, GetParam().errors);
    EXPECT_EQ(pre.prewarnings, GetParam().notes);
}

// The lambda names each instance after its case, so every name in the table must be unique and
// made only of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Statements, ExpansionTest, testing::ValuesIn(ExpansionCases),
                         [](const auto &info) { return std::string(info.param.name); });

// handleIf takes one logical line with its leading LF and trailing CR. It drops each // comment up
// to the line's CR, removes the line breaks and strips the outer LF and CR.
TEST(HandleIfTest, JoinsLinesAndDropsComments)
{
    // Traced: "IF a " and " > b " lose their comments and CR LF, then " THEN x;" follows. Each
    // join leaves two blanks where a comment and a break stood.
    EXPECT_EQ(Tprecompile::handleIf("\nIF a // c\r\n > b //\r\n THEN x;\r"), "IF a  > b  THEN x;");
}

// A fixture for tests that call expand more than once on the same precompiler.
class ExpansionRunTest : public PrecompilerFixture {};

// Constant numbers are counted per run of expand, not per precompiler.
TEST_F(ExpansionRunTest, ConstantNumberingStartsAgainEveryRun)
{
    // With automatic types off, only SetByVar makes a constant here, so each run generates exactly
    // one declaration.
    pre.NewMath = false;
    (void)expand("SetByVar(Baudrate, 1);");
    // The second run must produce _constword_1 again, not _constword_2. It holds the value 2, so
    // the first run's declaration is not reused either.
    EXPECT_EQ(expand("SetByVar(Baudrate, 2);"),
              "var _constword_1 : Word; MoveConst(_constword_1,2);\r\nSetByVar(Baudrate,_constword_1);\r\n");
}

// A script of 20,000 lines checks that expansion keeps its error-free result and its constant
// count at this size.
TEST_F(ExpansionRunTest, LargeScriptExpands)
{
    // The first 500 lines declare the word variables v0 to v499 that the MoveW lines use.
    std::string text;
    // Each declaration ends in CR LF, so every input line ends in a CR.
    for (int i = 0; i < 500; ++i)
        text += "VAR v" + std::to_string(i) + " : word;\r\n";
    for (int i = 500; i < 20000; ++i)
        text += "MoveW(v" + std::to_string(i % 500) + ", " + std::to_string(i % 700) + ");\r\n";
    (void)expand(text);
    // No line may fail, or the expansion would stop early and the counts below would not hold.
    EXPECT_TRUE(pre.preErrors.empty());
    // Equal values share one constant, as MoveB with 5 twice shows in the table. So the 19,500
    // MoveW lines need only one declaration per distinct value, and i % 700 gives exactly 700 of
    // them.
    EXPECT_EQ(pre.generatedDeclarations.size(), 700u);
    // The 700 extra CRs are those ending the generated declaration lines. Every one of those lines
    // is a single "var ... MoveConst(...);" line closed by CR LF.
    EXPECT_EQ(std::count(pre.expandedText.begin(), pre.expandedText.end(), '\r'), 20001 + 700);
}

} // namespace
