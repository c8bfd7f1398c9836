/*
 * Tests how a template's text is parsed into sub-items, which notations are refused, and how TCode
 * lays commands out in an EEPROM image. They also cover how TCode completes commands in Pass2,
 * writes the header and end mark, and maps addresses to lines and back. The parser cases build an
 * item in a fresh compilation and compare each sub-item after the leading LENGTH. The layout cases
 * run twice through CodeTest, once over sub-items and once straight from the template, and expect
 * the same bytes. Every layout follows the same order: InitCoding, then AddAndLayOut per command,
 * then Pass2 and, where the end mark matters, FinishCoding.
 */
#include "compiler/code.h"
#include "compiler/codeitem.h"
#include "compiler/codeitems.h"
#include "compiler/compilation.h"
#include "compiler/eerom.h"
#include "language/codetemplate.h"
#include "language/language.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

using testing::HasSubstr;

namespace {

// One sub-item as the template parser should create it.
struct SubExpect {
    // The kind word the sub-item reports, upper case even where the template wrote it lower, as in
    // t:address.
    std::string kind;
    // The text before the colon, or the constant itself; for LABEL and MINTYPE it repeats the kind
    // word.
    std::string value;
    // Whether the sub-item is always written, written only on an optional line, or written only
    // when its value is given.
    tCodeOption option;
    // The third field of a notation such as dest:XPTR:kind, empty otherwise.
    std::string dependency;
};

struct TemplateCase {
    const char *text;
    std::vector<SubExpect> subs; // after the leading LENGTH
};

// Each case lists every sub-item, so a parser that adds or drops one fails the count check before
// any kind is compared.
const TemplateCase TemplateCases[] = {
    {"0x23 v:VALUE", {{"BYTE", "0x23", coNonOptional, ""}, {"VALUE", "v", coNonOptional, ""}}},
    // a constant without kind is always emitted; with a kind it takes the group's option
    {"0x10 [0x20 o:BYTE 7:WORD]",
     {{"BYTE", "0x10", coNonOptional, ""},
      {"BYTE", "0x20", coNonOptional, ""},
      {"BYTE", "o", coOptional, ""},
      {"WORD", "7", coOptional, ""}}},
    // the option is one value: an inner group ends it for the rest of the outer one
    {"[ {a:BYTE} b:BYTE ] c:BYTE",
     {{"BYTE", "a", coDynOptional, ""}, {"BYTE", "b", coNonOptional, ""}, {"BYTE", "c", coNonOptional, ""}}},
    {":LABEL dest:XPTR:kind t:address",
     {{"LABEL", "LABEL", coNonOptional, ""}, {"XPTR", "dest", coNonOptional, "kind"}, {"ADDRESS", "t", coNonOptional, ""}}},
    {"*mintype(left, right)", {{"MINTYPE", "MINTYPE", coNonOptional, ""}}},
    {"", {}},
};

// A compilation to build code items in.
class CompilationFixture {
protected:
    // Declared before the compilation, which is built from it; members are constructed in
    // declaration order, so this order is needed.
    TLanguage language;
    TCompilation compilation{language};

    // Parses under the command name CMD, which the expected error messages quote, and builds the
    // item with its sub-items in the fixture's compilation.
    std::unique_ptr<TCodeItem> build(const char *codeTemplate)
    {
        return CodeItemFromTemplate(compilation, ReadCodeTemplate(codeTemplate, "CMD"));
    }
};

class CodeTemplateTest : public CompilationFixture, public testing::TestWithParam<TemplateCase> {};

TEST_P(CodeTemplateTest, BuildsSubItemsAfterTheLengthByte)
{
    const auto item = build(GetParam().text);
    // Every item starts with LENGTH, so the count is one more than the listed sub-items; the empty
    // template gives LENGTH alone. ASSERT stops the test before Items is read out of range.
    ASSERT_EQ(item->Count(), GetParam().subs.size() + 1);
    EXPECT_STREQ(item->Items(0).KindWord(), "LENGTH");
    for (std::size_t i = 0; i < GetParam().subs.size(); ++i) {
        const SubExpect &expect = GetParam().subs[i];
        const TSubCodeItem &sub = item->Items(i + 1);
        // The index streamed after each check names the failing sub-item.
        EXPECT_EQ(sub.KindWord(), expect.kind) << i;
        EXPECT_EQ(sub.fValue, expect.value) << i;
        EXPECT_EQ(sub.fOptional, expect.option) << i;
        EXPECT_EQ(sub.TypeDependencySymbol, expect.dependency) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Templates, CodeTemplateTest, testing::ValuesIn(TemplateCases));

class CodeTemplateItemTest : public CompilationFixture, public testing::Test {};

TEST_F(CodeTemplateItemTest, MintypeKeepsItsOperandsUpperCaseAndDuplicates)
{
    // The operands are in mixed case to show that both are stored upper-cased.
    const auto item = build("*MINTYPE(left, Right)");
    // The checks read the duplicate, so they also show that duplicate carries the operands and the
    // size over.
    const auto copy = item->duplicate();
    // The reference cast throws std::bad_cast if the sub-item is of another class, which fails the
    // test.
    const auto &sub = dynamic_cast<const TMinTypeCodeItem &>(copy->Items(1));
    EXPECT_EQ(sub.Symbol1, "LEFT");
    EXPECT_EQ(sub.Symbol2, "RIGHT");
    // Two 2-byte addresses and one type byte, as the MINTYPE cases in codeitems_test write: a
    // length byte 05, then five bytes.
    EXPECT_EQ(sub.iEEROMSize, 5);
}

struct TemplateErrorCase {
    const char *text;
    const char *message;
};

// Each message is matched as a substring, so its leading and trailing spaces are part of what must
// appear.
const TemplateErrorCase TemplateErrorCases[] = {
    {"a:FOO", "type FOO is unknown to Veltrix."},
    {"*BYTE(a, b)", "\"*BYTE( , )\" is not allowed: only MINTYPE takes two operands, code Line for \"CMD\" "},
    {"1 = 2", " \"Stringconstant\" oder \"Number\" oder \"Label\" expected, token \"=\" found code Line for \"CMD\" "},
    {"1 ] 2", " \"Stringconstant\" oder \"Number\" oder \"Label\" expected, token \"]\" found code Line for \"CMD\" "},
    {"[ 1 }", " \"Stringconstant\" oder \"Number\" oder \"Label\" expected, token \"}\" found code Line for \"CMD\" "},
    {"[ 1", "ttBracketClose expected, ttEndOfFile found"},
    {"a 1", "ttColon expected, ttNumber found"},
};

class CodeTemplateErrorTest : public testing::TestWithParam<TemplateErrorCase> {};

TEST_P(CodeTemplateErrorTest, RefusesBadNotation)
{
    // Only ReadCodeTemplate runs: these errors come from parsing, before any item is built.
    try {
        (void)ReadCodeTemplate(GetParam().text, "CMD");
        // Reached only when no error was thrown.
        FAIL() << "no error for " << GetParam().text;
    } catch (const std::runtime_error &e) {
        EXPECT_THAT(e.what(), HasSubstr(GetParam().message));
    }
}

INSTANTIATE_TEST_SUITE_P(Templates, CodeTemplateErrorTest, testing::ValuesIn(TemplateErrorCases));

// Groups only mark the sub-items in them, so they may nest to any depth; the
// innermost group gives the option, and an unclosed one is still refused.
TEST_F(CodeTemplateItemTest, GroupsNestToAnyDepth)
{
    constexpr std::size_t Depth = 100000;
    // The text is 200015 characters: a closing brace for every opening one around "[a:BYTE]", so
    // the groups balance, then " b:BYTE" outside all of them.
    const std::string text = std::string(Depth, '{') + "[a:BYTE]" + std::string(Depth, '}') + " b:BYTE";
    const auto item = build(text.c_str());
    // LENGTH, a and b: braces and brackets add no sub-items of their own.
    ASSERT_EQ(item->Count(), 3u);
    // a sits in the innermost group, the brackets, so it is coOptional although every group around
    // it is a brace group.
    EXPECT_EQ(item->Items(1).fOptional, coOptional);
    EXPECT_EQ(item->Items(2).fOptional, coNonOptional);
    EXPECT_EQ(item->duplicate()->Count(), 3u);

    // Brackets opened and never closed: refused however deep.
    EXPECT_THROW((void)ReadCodeTemplate(std::string(Depth, '[') + "1", "CMD"), std::runtime_error);
}

// A compilation's code list over a fresh image whose bytes are 0xEE, so that
// bytes nobody wrote show.
// Every layout test runs twice: on the sub-items a template made, and straight
// from the template as the compiler lays commands out (the parameter); both
// must give the same image, sizes and map.
class CodeTest : public CompilationFixture, public testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        // 200 filler bytes of 0xEE, so the header and every command written over them stand out
        // and bytes nobody wrote can be seen.
        for (int i = 0; i < 200; ++i)
            image.SetByteIDX(i, 0xEE);
        // A fixed date keeps the header bytes the same on every run, without onNoDateInfo.
        code.ThisDate = {2021, 11, 4, 10, 30, 0};
        // Writes the 9-byte header, so the first command is laid out at address 9.
        code.InitCoding(image);
        code.Add(std::make_unique<TCodeItem>(compilation)); // the placeholder of line 0
    }

    TCodeItem &layOut(const char *codeTemplate, int line, bool optional = false, const char *label = "")
    {
        // true lays out an empty item together with the template; false lays out the sub-items
        // build made.
        const bool fromTemplate = GetParam();
        auto item = fromTemplate ? std::make_unique<TCodeItem>(compilation) : build(codeTemplate);
        item->LineNumber = line;
        item->LabelName = label;
        // Line, label and option are set before layout, which reads them.
        item->OptionalCodeCreation = optional;
        if (!fromTemplate)
            return code.AddAndLayOut(std::move(item));
        // Pushed before the call so the reference handed on stays valid; push_back on a deque
        // never moves existing elements.
        templates.push_back(ReadCodeTemplate(codeTemplate, "CMD"));
        return code.AddAndLayOut(std::move(item), templates.back());
    }

    std::deque<TCodeTemplate> templates; // as the language keeps them: they stay

    // Adds an element symbol whose Value a sub-item of that name writes; the non-empty default
    // ReferenceValue is what dynamic-optional sub-items take as a given value.
    TSymbol &element(const char *name, std::int64_t value, const char *reference = "x")
    {
        TSymbol *symbol = compilation.SymbolTable().add(std::make_unique<TIntVarSymbol>(name));
        symbol->Value = value;
        symbol->ReferenceValue = reference;
        return *symbol;
    }

    // Image bytes from "from" up to but not including "to", as upper-case hex each followed by a
    // space, the form BinCodeString uses.
    std::string bytes(int from, int to) const
    {
        std::string text;
        for (int i = from; i < to; ++i)
            text += Format("%02X ", image.GetByteIdx(i));
        return text;
    }

    // Declared before code; code is bound to the compilation, and InitCoding ties it to this image
    // in SetUp.
    TEEROM image;
    TCode code{compilation};
};

TEST_P(CodeTest, LaysOutAValueCommandAndStartsTheNextBehindIt)
{
    element("v", 0x1234);
    // 0x23 as one byte and v as a big-endian word, 12 34; with the length byte that makes 4 bytes
    // from address 9, so the next command starts at 13.
    const TCodeItem &item = layOut("0x23 v:WORD", 1);
    code.Pass2();
    EXPECT_EQ(item.Address, 9);
    EXPECT_EQ(item.CodeLength, 4);
    EXPECT_EQ(code.NextCodeAddress(), 13);
    EXPECT_EQ(item.BinCodeString(image), "03 23 12 34 ");
}

TEST_P(CodeTest, LabelOnlyCommandHasNoCodeAndNamesTheNextAddress)
{
    // The symbol's name carries the colon; the item's LabelName does not.
    compilation.SymbolTable().add(std::make_unique<TLabelSymbol>(":Start"));
    layOut("0x01", 1);
    const TCodeItem &labelled = layOut(":LABEL", 2, false, "Start");
    const TCodeItem &next = layOut("0x02", 3);
    code.Pass2();
    // FinishCoding writes the end mark FF behind the last command: 01 01 at 9, 01 02 at 11, FF at
    // 13.
    code.FinishCoding();
    EXPECT_EQ(labelled.CodeLength, 0);
    EXPECT_EQ(labelled.BinCodeString(image), "");
    // The label line laid out no bytes, so its label takes 11, the address of the command after
    // it.
    EXPECT_EQ(compilation.SymbolTable().lookup(":Start")->Value, next.Address);
    EXPECT_EQ(bytes(9, 14), "01 01 01 02 FF ");
    // A line holding only a label has no address in the map.
    EXPECT_EQ(code.Line2Address(2), NoAddress);
}

TEST_P(CodeTest, OptionalSubItemsFollowTheLastOptionalGroup)
{
    element("o", 0x55);
    const TCodeItem &without = layOut("0x10 [0x20 o:BYTE]", 1, false);
    // The same template again: the optional line adds o's byte 55, and the length byte counts it.
    const TCodeItem &with = layOut("0x10 [0x20 o:BYTE]", 2, true);
    code.Pass2();
    // 0x20 has no kind, so it is written although it sits in the optional group.
    EXPECT_EQ(without.BinCodeString(image), "02 10 20 ");
    EXPECT_EQ(with.BinCodeString(image), "03 10 20 55 ");
}

TEST_P(CodeTest, DynamicOptionalSubItemCountsAGivenValueOnce)
{
    // An empty ReferenceValue means a is not given, so the first command writes only 0x01.
    TSymbol &a = element("a", 7, "");
    const TCodeItem &absent = layOut("{a:BYTE} 0x01", 1);
    a.ReferenceValue = "7";
    // With a given, the first {a:BYTE} writes 07 and the second writes nothing: two bytes after
    // the length byte, not three.
    const TCodeItem &given = layOut("{a:BYTE} {a:BYTE} 0x01", 2);
    code.Pass2();
    EXPECT_EQ(absent.BinCodeString(image), "01 01 ");
    EXPECT_EQ(given.BinCodeString(image), "02 07 01 ");
    // Layout emptied the reference, which is why the second {a:BYTE} found no value.
    EXPECT_EQ(a.ReferenceValue, "");
}

TEST_P(CodeTest, HeaderAndEndMarkOfAnEmptyScript)
{
    // InitCoding reads this value: it shows as 01 23 at bytes 7 and 8.
    compilation.CodingState().UserRamUsage = 0x0123; // the previous compilation's size goes in first
    code.InitCoding(image);
    EXPECT_EQ(bytes(0, 9), "08 17 00 20 21 11 04 01 23 ");
    // SetUserRamUsage rewrites those two bytes as 00 04, and FinishCoding adds FF at 9.
    code.SetUserRamUsage(4);
    code.FinishCoding();
    EXPECT_EQ(bytes(0, 10), "08 17 00 20 21 11 04 00 04 FF ");
    // The 9-byte header plus the end mark.
    EXPECT_EQ(image.UseSize(), 10);
}

TEST_P(CodeTest, ZeroDateIsReplacedByTodayAfterTellingTheCaller)
{
    // ThisDate is never set on this TCode, and InitCoding reports that through onNoDateInfo before
    // filling it in.
    TCode other(compilation);
    bool told = false;
    other.onNoDateInfo = [&] { told = true; };
    other.InitCoding(image);
    EXPECT_TRUE(told);
    EXPECT_FALSE(other.ThisDate.isZero());
    // Byte 3 is a date byte; 0x20 matches the dated header in HeaderAndEndMarkOfAnEmptyScript, so
    // a date was written over the filler.
    EXPECT_EQ(image.GetByteIdx(3), 0x20);
}

TEST_P(CodeTest, AddressMapFindsOnlyCommandStarts)
{
    EXPECT_EQ(code.Address2Line(9), NoLine); // nothing laid out yet
    // Three bytes, 02 01 02, at 9 to 11.
    layOut("0x01 0x02", 3);
    layOut(":LABEL", 4); // no code
    // The next free address is 12: the label line took none.
    layOut("0x03", 5);
    layOut("0x04", 5);   // a second command on the same line: the first one answers
    code.Pass2();
    EXPECT_EQ(code.Address2Line(0), 0);
    EXPECT_EQ(code.Address2Line(9), 3);
    EXPECT_EQ(code.Address2Line(10), NoLine);
    EXPECT_EQ(code.Address2Line(12), 5);
    // Far outside the 16-bit range: no line and no error.
    EXPECT_EQ(code.Address2Line(70000), NoLine);
    EXPECT_EQ(code.Line2Address(3), 9);
    EXPECT_EQ(code.Line2Address(4), -2);
    EXPECT_EQ(code.Line2Address(5), 12);
    EXPECT_EQ(code.Line2Address(0), -2); // the placeholder has no code
    EXPECT_EQ(code.Line2BincodeString(3), "02 01 02 ");
    EXPECT_EQ(code.Line2BincodeString(5), "01 03 ");
    EXPECT_EQ(code.Line2BincodeString(4), "");
    layOut("0x05", 6); // the map follows later commands
    EXPECT_EQ(code.Line2Address(6), 16);
    EXPECT_EQ(code.Address2Line(16), 6);
    layOut("0x06", 2); // lines need not come in order
    layOut("0x07", 2);
    EXPECT_EQ(code.Line2Address(2), 18);
    EXPECT_EQ(code.Line2Address(6), 16);
    EXPECT_EQ(code.Address2Line(18), 2);
    EXPECT_EQ(code.Address2Line(20), 2);
    // The lines with code in order, each with the command Line2Address names.
    std::vector<std::pair<std::int32_t, std::int32_t>> lines;
    code.ForEachLineWithCode([&](std::int32_t line, const TCodeItem &item) { lines.emplace_back(line, item.Address); });
    EXPECT_EQ(lines, (std::vector<std::pair<std::int32_t, std::int32_t>>{{2, 18}, {3, 9}, {5, 12}, {6, 16}}));
}

TEST_P(CodeTest, BinCodeStringShowsTheCommandBytes)
{
    element("b", 255);
    // Laid out at 9 to 12, so the image's stored bytes end at 13.
    const TCodeItem &item = layOut("0x23 0 b:BYTE", 1);
    code.Pass2();
    EXPECT_EQ(item.BinCodeString(image), "03 23 00 FF ");
    // Beyond the image's stored bytes: 0 just behind them, an error further on.
    image.iStream.SetSize(12);
    // Size 12 leaves byte 12 just behind the stored bytes, where it reads as 00.
    EXPECT_EQ(item.BinCodeString(image), "03 23 00 00 ");
    image.iStream.SetSize(11);
    // Size 11 puts byte 12 one further out, and BinCodeString throws.
    EXPECT_THROW((void)item.BinCodeString(image), std::runtime_error);
}

TEST_P(CodeTest, DuplicateLeavesLineLabelAndOptionBehind)
{
    // build gives the item with its sub-items; the three fields set next belong to a line, not to
    // the template.
    auto templ = build("0x01");
    templ->LineNumber = 7;
    templ->LabelName = "X";
    templ->OptionalCodeCreation = true;
    const auto copy = templ->duplicate();
    EXPECT_EQ(copy->LineNumber, 0);
    EXPECT_EQ(copy->LabelName, "");
    EXPECT_FALSE(copy->OptionalCodeCreation);
    ASSERT_EQ(copy->Count(), 2u);
    // The sub-items belong to the copy, not to the item they were copied from.
    EXPECT_EQ(copy->Items(1).FOwner, copy.get());
}

TEST_P(CodeTest, CodeBeyondSixteenBitAddressesIsRefused)
{
    // Length byte plus three bytes from 65534 would reach 65537, past 65535; the error may come
    // from layout or from Pass2, so both are inside the block.
    compilation.CodingState().NextCodeAddress = 65534;
    EXPECT_THROW(
        {
            layOut("0x01 0x02 0x03", 1);
            code.Pass2();
        },
        std::runtime_error);
    // Layout starting at 65536 is refused at once, with this exact message.
    compilation.CodingState().NextCodeAddress = 65536;
    try {
        layOut("0x01", 2);
        FAIL();
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ(e.what(), "TIndexStream: Index 65536 exceeds 65535");
    }
    // Byte 0 still holds the header's first byte, so nothing was written at a wrapped address.
    EXPECT_EQ(image.GetByteIdx(0), 0x08); // nothing wrapped to the start
}

// Names the two runs, so a failure shows which layout path broke.
INSTANTIATE_TEST_SUITE_P(Layouts, CodeTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool> &info) { return info.param ? "FromTemplate" : "FromSubItems"; });

} // namespace
