#include "compiler/code.h"
#include "compiler/codeitem.h"
#include "compiler/codeitems.h"
#include "compiler/compilation.h"
#include "compiler/eerom.h"
#include "language/codetemplate.h"
#include "language/language.h"
#include "language/typecodes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using testing::HasSubstr;

namespace {

// A symbol a case sets up: a variable, a label or an element symbol.
struct Sym {
    // Variable makes a TVariableSymbol, Label a TLabelSymbol and Element a TIntVarSymbol; every
    // field below is copied into the symbol whatever the kind.
    enum Kind { Variable, Label, Element } kind;
    const char *name;
    std::uint32_t type = 0;      // variable type
    std::int64_t value = 0;      // address or value
    const char *reference = "";  // ReferenceValue
    const char *string = "";     // StringValue
    // An element's Index, added to the variable's address: buf at 20 with index 2 gives 0x16.
    std::int32_t index = 0;
    // An element's ParamName: a parameter keyword for VALUE, or for XPTR the name of the element
    // whose reference names the parameter.
    const char *paramName = "";
};

// A variable of a given type at an address.
Sym var(const char *name, std::uint32_t type, std::int64_t address)
{
    return {Sym::Variable, name, type, address};
}
// A label; its name keeps the colon.
Sym label(const char *name, std::int64_t address) { return {Sym::Label, name, tcLABEL, address}; }
// An element symbol: reference is what the operand names (a label, a variable or a literal); the
// other arguments fill the Sym fields of the same names.
Sym elem(const char *name, const char *reference, std::int64_t value = 0, const char *string = "", std::int32_t index = 0,
         const char *paramName = "")
{
    return {Sym::Element, name, 0, value, reference, string, index, paramName};
}

struct KindCase {
    const char *title;
    const char *codeTemplate;
    std::vector<Sym> symbols;
    // Worked MINTYPE case: lv, a LONG at 4, and wv, a WORD at 8, give 00 06 and 00 08. lv's
    // address moves up by 2 to the word width, and the type byte follows.
    const char *bytes;        // the command's bytes after completion ("" when an error is expected)
    // Compared exactly, and in error cases too, so an error case also lists the messages sent
    // before the throw.
    const char *messages;     // notes (N:) and warnings (W:), each ended by "|"
    const char *error = "";   // part of the expected error message
    // Cleared by the "while inserting" cases: there an unknown label or variable is passed over,
    // and its two bytes stay EE EE.
    bool variablesMustExist = true;
};

// Warning texts of the pointer adjustments.
const char *const ByteFromLongWarning =
    "W:\r\nhigher 3 bytes of variable lv are not changed \r\nbecause variable is of type \"LONG\" and required type is \"Byte\"|";
// Matched in full, each starting W: and ending with |, the form Recorder writes.
const char *const ByteFromWordWarning =
    "W:higher byte of variable wv is not changed \r\nbecause variable is of type \"Word\" and required type is \"Byte\"|";
const char *const WordFromLongWarning =
    "W:\r\nhigher 2 bytes of variable lv are not changed \r\nbecause variable is of type \"LONG\" and required type is \"WORD\"|";

// Worked pointer cases: lv is a LONG at 10. A byte pointer gets 10 + 3 = 0x0D and a word pointer
// 10 + 2 = 0x0C; from a WORD at 10 a byte pointer gets 0x0B. The destination's last byte thus
// lines up with the variable's last byte. Going wider moves the other way: byte to word 10 - 1 =
// 9, word to long 10 - 2 = 8, byte to long 10 - 3 = 7. SPTR keeps the address, and a number such
// as 300 is written as 01 2C.
const KindCase KindCases[] = {
    // constants and element values
    {"hex constant", "10", {}, "01 10 ", ""},
    {"prefixed constant", "0x10 5:WORD 1:LONG", {}, "07 10 00 05 00 00 00 01 ", ""},
    {"dollar constants", "$10 $1F:WORD $A", {}, "04 10 00 1F 0A ", ""},
    {"byte value", "b:BYTE", {elem("b", "200", 200)}, "01 C8 ", ""},
    {"negative byte", "b:BYTE", {elem("b", "-1", -1)}, "01 FF ", ""},
    {"byte out of range", "b:BYTE", {elem("b", "256", 256)}, "", "", "Value \"256\" is out of possible range 0-255!"},
    {"word out of range", "w:WORD", {elem("w", "65536", 65536)}, "", "", "Value \"65536\" is out of possible range 0-65535!"},
    {"long unchecked", "l:LONG", {elem("l", "x", 0x1122334455LL)}, "04 22 33 44 55 ", ""},
    // parameter values sized by the catalogue
    {"value sized by parameter", "v:VALUE", {elem("v", "7", 7, "", 0, "SPEED")}, "02 00 07 ", ""},
    {"value sized by its own type", "v:VALUE", {elem("v", "FAST", 3, "", 0, "SPEED")}, "01 03 ", ""},
    {"value without parameter", "v:VALUE", {elem("v", "7", 7)}, "", "", "Can not produce code without an Parameter Name!."},
    {"parameter", "p:PARAMETER", {elem("p", "", 5)}, "02 00 05 ", ""},
    {"missing parameter element", "p:PARAMETER", {}, "", "", "Parameter element \"p\" does not exist."},
    {"missing parameter value", "pv:PARAMVALUE", {}, "02 00 00 ", ""},
    // labels
    {"backward label", "t:ADDRESS", {label(":Back", 0x0042), elem("t", ":Back")}, "02 00 42 ", ""},
    {"reset label", "t:ADDRESS", {elem("t", ":HardwareReset")}, "02 FF FE ", ""},
    {"undefined label", "t:ADDRESS", {elem("t", ":Nowhere")}, "", "", "Label \":Nowhere\" was not defined."},
    {"label operand missing", "t:ADDRESS", {}, "", "", "Operand \"t\" does not name a label."},
    {"label while inserting", "t:ADDRESS", {elem("t", ":Nowhere")}, "02 EE EE ", "", "", false},
    // pointer adjustments
    {"byte from long", "p:BPTR", {var("lv", tcLONG, 10), elem("p", "lv")}, "02 00 0D ", ByteFromLongWarning},
    {"byte from word", "p:BPTR", {var("wv", tcWORD, 10), elem("p", "wv")}, "02 00 0B ", ByteFromWordWarning},
    {"byte from buffer element", "p:BPTR", {var("buf", tcBUFFER, 20), elem("p", "buf", 0, "", 2)}, "02 00 16 ", ""},
    {"word from long", "p:WPTR", {var("lv", tcLONG, 10), elem("p", "lv")}, "02 00 0C ", WordFromLongWarning},
    {"word from byte",
     "p:WPTR",
     {var("bv", tcBYTE, 10), elem("p", "bv")},
     "02 00 09 ",
     "N:higher byte of variable bv may be changed \r\nbut is not evaluated in any further operations, \r\nbecause "
     "required type is \"WORD\" and variable type is \"Byte\".|"},
    {"word from buffer", "p:WPTR", {var("buf", tcBUFFER, 10), elem("p", "buf")}, "02 00 09 ",
     "N:higher byte of variable buf may be changed \r\nbut is not evaluated in any further operations, \r\nbecause "
     "required type is \"WORD\" and variable type is \"Byte\".|"},
    {"long from word", "p:LPTR", {var("wv", tcWORD, 10), elem("p", "wv")}, "02 00 08 ",
     "W:Use a word variable as a long value ; it's normaly NOT safe.|"},
    {"long from byte", "p:LPTR", {var("bv", tcBYTE, 10), elem("p", "bv")}, "02 00 07 ",
     "W:Use a byte or buffer variable as a long value; it's normaly NOT safe.|"},
    {"long from buffer", "p:LPTR", {var("buf", tcBUFFER, 10), elem("p", "buf")}, "02 00 07 ",
     "W:Use a byte or buffer variable as a long value; it's normaly NOT safe.|"},
    {"same width", "p:WPTR", {var("wv", tcWORD, 10), elem("p", "wv")}, "02 00 0A ", ""},
    {"string pointer", "p:SPTR", {var("lv", tcLONG, 10), elem("p", "lv")}, "02 00 0A ", ""},
    {"string pointer number", "p:SPTR", {elem("p", "300")}, "02 01 2C ", ""},
    // an operand that carries a constant has no address
    {"operand without variable", "p:WPTR", {elem("p", "", 0, "\"abc\"")}, "", "",
     "Operand \"p\" does not name a variable (\"\"abc\"\" found)."},
    {"operand while inserting", "p:BPTR", {elem("p", "undeclared")}, "02 EE EE ", "", "", false},
    // XPTR: destination type from the parameter that the line chose
    {"xptr word from long", "x:XPTR",
     {var("lv", tcLONG, 10), elem("k", "MODE"), elem("x", "lv", 0, "", 0, "k")}, "02 00 0C ",
     "N:\r\nhigher 2 bytes of variable lv are not changed \r\nbecause variable is of type \"LONG\" and required type is "
     "\"WORD\"|"},
    {"xptr byte from long", "x:XPTR",
     {var("lv", tcLONG, 10), elem("k", "FLAG"), elem("x", "lv", 0, "", 0, "k")}, "02 00 0D ",
     "N:higher 3 bytes of variable lv are not changed \r\nbecause variable is of type \"LONG\" and required type is "
     "\"BYTE\" (Parameter \"FLAG\")|"},
    {"xptr byte from word", "x:XPTR",
     {var("wv", tcWORD, 10), elem("k", "FLAG"), elem("x", "wv", 0, "", 0, "k")}, "02 00 0B ",
     "N:higher byte of variable wv is not changed \r\nbecause variable is of type \"Word\" and required type is \"Byte\"|"},
    {"xptr word from buffer", "x:XPTR",
     {var("buf", tcBUFFER, 10), elem("k", "MODE"), elem("x", "buf", 0, "", 0, "k")}, "", "",
     "\r\nVariable \"buf\" is actualy a \"Buffer\" variable and must be a WORD variable,\r\nbecause parameter \"Mode\" "
     "requires a WORD value."},
    {"xptr long from word", "x:XPTR",
     {var("wv", tcWORD, 10), elem("k", "COUNT"), elem("x", "wv", 0, "", 0, "k")}, "", "",
     "\r\nVariable \"wv\" is actualy a \"WORD\" variable and must be a LONG variable,\r\nbecause parameter \"Count\" "
     "requires a LONG value."},
    {"xptr long", "x:XPTR", {var("lv", tcLONG, 10), elem("k", "COUNT"), elem("x", "lv", 0, "", 0, "k")}, "02 00 0A ", ""},
    {"xptr without parameter", "x:XPTR", {var("lv", tcLONG, 10), elem("x", "lv")}, "", "",
     "Destination variable not found"},
    {"xptr undeclared", "x:XPTR", {elem("k", "MODE"), elem("x", "zz", 0, "", 0, "k")}, "", "",
     "Symbol for Variable \"zz\" not found."},
    {"xptr element missing", "x:XPTR", {}, "", "", "Variable symbol for  not found."},
    // MINTYPE: two addresses in the common type and the type byte
    {"long and word", "*MINTYPE(a, b)", {var("lv", tcLONG, 4), var("wv", tcWORD, 8), elem("a", "lv"), elem("b", "wv")},
     "05 00 06 00 08 01 ", "W:It's dangerous to compare variables with different types|"},
    {"buffer and long", "*MINTYPE(a, b)",
     {var("buf", tcBUFFER, 4), var("lv", tcLONG, 8), elem("a", "buf", 0, "", 1), elem("b", "lv")},
     "05 00 05 00 0B 00 ", "W:Avoid to use buffer variable in a compare operation|"},
    {"two floats", "*MINTYPE(a, b)", {var("f", tcFLOAT, 4), var("g", tcFLOAT, 8), elem("a", "f"), elem("b", "g")},
     "05 00 04 00 08 03 ", ""},
    {"long and float", "*MINTYPE(a, b)", {var("f", tcFLOAT, 4), var("lv", tcLONG, 8), elem("a", "f"), elem("b", "lv")},
     "05 00 04 00 08 02 ", "W:It's dangerous to compare variables with different types|"},
    {"missing operand element", "*MINTYPE(a, b)", {elem("b", "x")}, "", "", "1. Symbol \"A\" does not exist"},
    {"undeclared operand", "*MINTYPE(a, b)", {var("lv", tcLONG, 4), elem("a", "lv"), elem("b", "nope")}, "", "",
     "Variable 2 \"nope\" does not exist"},
    // STRING to each destination type
    {"text without destination", "s:STRING", {elem("s", "Hi", 0, "\"Hi\"")}, "02 48 69 ", ""},
    {"word text", "s:STRING:d", {var("wv", tcWORD, 4), elem("d", "wv"), elem("s", "AB", 0, "\"AB\"")}, "02 41 42 ", ""},
    {"word text too long", "s:STRING:d", {var("wv", tcWORD, 4), elem("d", "wv"), elem("s", "ABC", 0, "\"ABC\"")}, "", "",
     "Line 5\r\nSize of assigned String must be exactly 2 character for variable \"wv\""},
    {"word number too big", "s:STRING:d", {var("wv", tcWORD, 4), elem("d", "wv"), elem("s", "70000", 0, "70000")}, "", "",
     "Line 5\r\nValue \"70000\" exceeds range of variable \"wv\" (0-65535)"},
    {"word negative number", "s:STRING:d", {var("wv", tcWORD, 4), elem("d", "wv"), elem("s", "-1", 0, "-1")}, "02 FF FF ",
     ""},
    {"byte text", "s:STRING:d", {var("bv", tcBYTE, 4), elem("d", "bv"), elem("s", "A", 0, "\"A\"")}, "01 41 ", ""},
    {"byte text too long", "s:STRING:d", {var("bv", tcBYTE, 4), elem("d", "bv"), elem("s", "AB", 0, "\"AB\"")}, "", "",
     "Line 5\r\nSize of assigned String may only be 1 character for variable \"bv\""},
    {"byte number too big", "s:STRING:d", {var("bv", tcBYTE, 4), elem("d", "bv"), elem("s", "256", 0, "256")}, "", "",
     "Line 5\r\nValue \"256\" exceeds range of variable \"bv\" (0-255)"},
    {"long text", "s:STRING:d", {var("lv", tcLONG, 4), elem("d", "lv"), elem("s", "ABCD", 0, "\"ABCD\"")},
     "04 41 42 43 44 ", ""},
    {"long short text", "s:STRING:d", {var("lv", tcLONG, 4), elem("d", "lv"), elem("s", "AB", 0, "\"AB\"")}, "", "",
     "Line 5: Size of assigned String may only be 4 character for variable \"lv\""},
    {"long number", "s:STRING:d", {var("lv", tcLONG, 4), elem("d", "lv"), elem("s", "4294967295", 0, "4294967295")},
     "04 FF FF FF FF ", ""},
    {"long number too big", "s:STRING:d",
     {var("lv", tcLONG, 4), elem("d", "lv"), elem("s", "4294967296", 0, "4294967296")}, "", "",
     "Line 5\r\nValue \"4294967296\" exceeds range of variable \"lv\" (0-4294967295)"},
    {"float number", "s:STRING:d", {var("f", tcFLOAT, 4), elem("d", "f"), elem("s", "1.5", 0, "1.5")}, "04 3F C0 00 00 ", ""},
    {"float text", "s:STRING:d", {var("f", tcFLOAT, 4), elem("d", "f"), elem("s", "x", 0, "\"x\"")}, "", "",
     "Line 5\r\nvariable \"f\" allows only float values!"},
    {"buffer text", "s:STRING:d", {var("buf", tcBUFFER, 4), elem("d", "buf"), elem("s", "abc", 0, "\"abc\"")},
     "03 61 62 63 ", ""},
    {"buffer number", "s:STRING:d", {var("buf", tcBUFFER, 4), elem("d", "buf"), elem("s", "65", 0, "65")}, "01 41 ", ""},
    {"buffer number too big", "s:STRING:d", {var("buf", tcBUFFER, 4), elem("d", "buf"), elem("s", "300", 0, "300")}, "",
     "", "Line 5: Value 300 out of range for variable buf.\r\n"},
};

// Collects notes and warnings in the form of the cases' messages field, so one string compares
// them all, order included.
class Recorder : public ICompilerMessages {
public:
    void Note(const std::string &text) override { log += "N:" + text + "|"; }
    void Warning(const std::string &text) override { log += "W:" + text + "|"; }
    std::string log;
};

// Runs one command through layout (pass 1) and completion (pass 2) as the
// compiler does, over an image whose unwritten bytes read 0xEE.
class CodeItemKindsTest : public testing::TestWithParam<KindCase> {
protected:
    void SetUp() override
    {
        // Messages go to the recorder before any pass runs.
        compilation.CompileState().Messages = &recorder;
        // Worked XPTR case: element k names MODE, width 2, so a LONG lv at 10 is pointed to at
        // 0x0C. FLAG, width 1, gives 0x0D. COUNT, width 4, refuses a WORD variable.
        addParameter("SPEED", "Speed", 2);
        addParameter("MODE", "Mode", 2);
        addParameter("FLAG", "Flag", 1);
        addParameter("COUNT", "Count", 4);
        // A value item FAST of parameter SPEED typed tcBYTE: a VALUE operand naming it takes one
        // byte, while 7 takes SPEED's two, giving 02 00 07.
        auto fast = std::make_unique<TValueItem>();
        fast->SetSyntaxString("'FAST'");
        fast->Parameter = "SPEED";
        fast->iTypeHashCode = tcBYTE;
        language.ScriptItems().Add(std::move(fast));
        // 40 filler bytes, enough for the header and one short command; operand bytes left
        // unwritten read EE.
        for (int i = 0; i < 40; ++i)
            image.SetByteIDX(i, 0xEE);
    }
    // The width becomes iValueType; SetSyntaxString takes the keyword in single quotes.
    void addParameter(const char *keyword, const char *name, std::uint32_t width)
    {
        auto parameter = std::make_unique<TParameterItem>();
        parameter->SetSyntaxString(std::string("'") + keyword + "'");
        parameter->sName = name;
        parameter->iValueType = width;
        language.ScriptItems().Add(std::move(parameter));
    }

    void addSymbol(const Sym &s)
    {
        std::unique_ptr<TSymbol> symbol;
        switch (s.kind) {
        case Sym::Variable:
            symbol = std::make_unique<TVariableSymbol>(s.name);
            break;
        case Sym::Label:
            symbol = std::make_unique<TLabelSymbol>(s.name);
            break;
        case Sym::Element:
            symbol = std::make_unique<TIntVarSymbol>(s.name);
            break;
        }
        // Every field is copied whatever the kind, so a variable's type and an element's reference
        // land in the same symbol fields.
        symbol->iTypeHashCode = s.type;
        symbol->Value = s.value;
        symbol->ReferenceValue = s.reference;
        symbol->StringValue = s.string;
        symbol->Index = s.index;
        symbol->ParamName = s.paramName;
        // The table takes ownership of the symbol.
        compilation.SymbolTable().add(std::move(symbol));
    }

    // The command's bytes, or "error: " and the message.
    std::string compile(const KindCase &c, TCode &code)
    {
        // Symbols go in before the command is laid out, since missing ones already raise errors in
        // pass 1.
        for (const Sym &s : c.symbols)
            addSymbol(s);
        // A case with false lays out as if inserting, where unknown operands are passed over.
        compilation.CompileState().iVariablesMustExist = c.variablesMustExist;
        try {
            // A set date keeps InitCoding from taking today's date.
            code.ThisDate = {2024, 1, 2};
            code.InitCoding(image);
            // Kept in the member, not a local, so it outlives the layout and Pass2 of the item
            // built from it.
            codeTemplate = ReadCodeTemplate(c.codeTemplate, "CMD");
            // The flag chooses between an empty item completed from the template and the sub-items
            // CodeItemFromTemplate builds.
            auto item = fromTemplate ? std::make_unique<TCodeItem>(compilation)
                                     : CodeItemFromTemplate(compilation, codeTemplate);
            item->LineNumber = 5;
            // Pass numbers are set by hand around layout and completion; error texts carry them,
            // as MessagesCarryThePass checks.
            compilation.CompileState().FPass = 1;
            TCodeItem &laid = fromTemplate ? code.AddAndLayOut(std::move(item), codeTemplate)
                                           : code.AddAndLayOut(std::move(item));
            compilation.CompileState().FPass = 2;
            code.Pass2();
            // Only this command's bytes, length byte first.
            return laid.BinCodeString(image);
        } catch (const std::runtime_error &e) {
            return std::string("error: ") + e.what();
        }
    }

    // The bytes, messages or error of the case's command.
    void check(const KindCase &c)
    {
        // A fresh TCode per case, bound to the fixture's compilation.
        TCode code(compilation);
        const std::string result = compile(c, code);
        // A case with an error compares a substring of the message; otherwise the bytes must match
        // exactly.
        if (*c.error) {
            EXPECT_THAT(result, HasSubstr(c.error)) << c.title;
        } else {
            EXPECT_EQ(result, c.bytes) << c.title;
        }
        // Checked in both branches, so no case may send a message it does not list.
        EXPECT_EQ(recorder.log, c.messages) << c.title;
    }

    Recorder recorder;
    TLanguage language;
    TCompilation compilation{language};
    TEEROM image;
    // Set in the fixture's constructor by CodeItemKindsFromTemplateTest, and per round by
    // LengthByteLimit.
    bool fromTemplate = false;  // lay the command out straight from its template, as the compiler does
    TCodeTemplate codeTemplate; // the template of the last command, kept as the language keeps it
};

TEST_P(CodeItemKindsTest, WritesBytesAndMessages)
{
    // One table row per test instance.
    check(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Kinds, CodeItemKindsTest, testing::ValuesIn(KindCases));

// The compiler lays a command out straight from its template, without the
// sub-items that end in pass 1: the same bytes, messages and errors.
class CodeItemKindsFromTemplateTest : public CodeItemKindsTest {
protected:
    // Only the flag differs; compile reads it to choose the AddAndLayOut overload that takes a
    // template.
    CodeItemKindsFromTemplateTest() { fromTemplate = true; }
};

TEST_P(CodeItemKindsFromTemplateTest, WritesBytesAndMessages)
{
    check(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Kinds, CodeItemKindsFromTemplateTest, testing::ValuesIn(KindCases));

// A plain fixture over the same setup, for tests outside the table.
class CodeItemTest : public CodeItemKindsTest {};

// The length byte counts the bytes after it; a command holds at most 256 bytes.
// So for a command laid out straight from its template, whose length byte is no sub-item.
TEST_F(CodeItemTest, LengthByteLimit)
{
    // Runs once over sub-items and once straight from the template, with the same limits.
    for (const bool direct : {false, true}) {
        fromTemplate = direct;
        // Each round starts from an empty table, since compile enters s again.
        compilation.SymbolTable().clear();
        TCode code(compilation);
        // 255 characters fill a command to the limit: the length byte FF counts 255 bytes, 256
        // with itself.
        const std::string text255(255, 'a');
        const std::string text299(299, 'a');
        const KindCase fits{"256 bytes", "s:STRING", {elem("s", text255.c_str(), 0, "\"x\"")}, "", ""};
        EXPECT_EQ(compile(fits, code).substr(0, 6), "FF 78 ") << direct;
        // Item 0 is the command itself, as this TCode was given no placeholder.
        EXPECT_EQ(code.Items(0).CodeLength, 256) << direct;

        compilation.SymbolTable().clear();
        TCode other(compilation);
        // 299 characters make 300 bytes with the length byte, over the 256 limit; the size is
        // refused in pass 2.
        const KindCase tooLong{"300 bytes", "s:STRING", {elem("s", text299.c_str(), 0, "\"x\"")}, "", ""};
        EXPECT_EQ(compile(tooLong, other),
                  "error: Pass 2 - Size (300) of command exceeds maximum size (256) of a command!")
            << direct;
    }
}

// A label is found by a command laid out before it once the code is completed.
TEST_F(CodeItemTest, ForwardLabelIsResolvedInCompletion)
{
    // The element names :Later before any label of that name exists.
    addSymbol(elem("t", ":Later"));
    TCode code(compilation);
    code.ThisDate = {2024, 1, 2};
    code.InitCoding(image);
    compilation.CompileState().FPass = 1;
    // 0x07 plus a 2-byte address makes a 4-byte command at 9, so the next command starts at 13.
    auto jump = CodeItemFromTemplate(compilation, ReadCodeTemplate("0x07 t:ADDRESS", "JUMP"));
    TCodeItem &first = code.AddAndLayOut(std::move(jump));
    compilation.SymbolTable().add(std::make_unique<TLabelSymbol>(":Later")); // the parser adds it on its line
    auto target = CodeItemFromTemplate(compilation, ReadCodeTemplate(":LABEL 0x01", "NOP"));
    target->LabelName = "Later";
    TCodeItem &second = code.AddAndLayOut(std::move(target));
    compilation.CompileState().FPass = 2;
    code.Pass2();
    // 13 = 9 + 4; Pass2 fills in the jump's address bytes, 00 0D.
    EXPECT_EQ(second.Address, 13);
    EXPECT_EQ(first.BinCodeString(image), "03 07 00 0D ");
    EXPECT_EQ(code.Address2Line(13), 0);
}

// A pointer operand writes the address of the variable its element named when
// the line was matched; a table cleared and filled again between the passes
// gives the variable declared anew, not the one that is gone.
TEST_F(CodeItemTest, PointerWritesTheVariableMatchingFound)
{
    // The first round keeps the symbols; the second replaces lv with Lv at another address after
    // layout.
    for (const bool clearedBetween : {false, true}) {
        compilation.SymbolTable().clear();
        addSymbol(var("lv", tcLONG, 0x0123));
        addSymbol(elem("p", "LV"));
        // Set by hand, as line matching would: p's element points at lv.
        compilation.SymbolTable().lookup("p")->Variable = compilation.SymbolTable().lookup("lv");
        TCode code(compilation);
        code.ThisDate = {2024, 1, 2};
        code.InitCoding(image);
        compilation.CompileState().FPass = 1;
        const TCodeTemplate copy = ReadCodeTemplate("0x09 p:LPTR", "COPY");
        // Laid out from the template, so the pointer is resolved in Pass2, after any refill.
        TCodeItem &laid = code.AddAndLayOut(std::make_unique<TCodeItem>(compilation), copy);
        if (clearedBetween) {
            compilation.SymbolTable().clear();
            // Spelt Lv, unlike lv and the element's LV, and still found by Pass2, which writes 04
            // 56.
            addSymbol(var("Lv", tcLONG, 0x0456));
        }
        compilation.CompileState().FPass = 2;
        code.Pass2();
        EXPECT_EQ(laid.BinCodeString(image), clearedBetween ? "03 09 04 56 " : "03 09 01 23 ") << clearedBetween;
    }
}

// Errors of layout carry the pass-1 prefix, errors of completion the pass-2 one.
TEST_F(CodeItemTest, MessagesCarryThePass)
{
    TCode code(compilation);
    // 256 is out of a byte's range, which layout already finds, so the message names pass 1.
    const KindCase byteCase{"byte", "b:BYTE", {elem("b", "256", 256)}, "", ""};
    EXPECT_THAT(compile(byteCase, code), HasSubstr("error: Pass 1 - Line "));
    compilation.SymbolTable().clear();
    TCode other(compilation);
    // An undefined label is looked up only in completion, so the message names pass 2.
    const KindCase labelCase{"label", "t:ADDRESS", {elem("t", ":None")}, "", ""};
    EXPECT_EQ(compile(labelCase, other), "error: Pass 2 - Label \":None\" was not defined.");
}

} // namespace
