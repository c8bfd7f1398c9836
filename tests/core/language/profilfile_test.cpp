/*
 * Tests the profile scanner. After SetText, SetTextView or SetFileName, FToken holds the current
 * token, and match checks the expected kind before moving to the next token, throwing
 * runtime_error on a mismatch. A table of texts pins down how comments, tokens, numbers in several
 * bases, signed numbers, strings with #codes and punctuation are split, and which characters are
 * skipped. Further tests cover line and column counting, error messages, file names, reading the
 * caller's text in place, and copying or moving a scanner.
 */
#include "language/profilfile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct Scanned {
    TTokenType typ;
    std::string value;
    bool operator==(const Scanned &) const = default;
};

// gtest finds PrintTo by name and type, so failed comparisons print kind names instead of raw
// bytes.
void PrintTo(const Scanned &s, std::ostream *os) { *os << TokenTypeName(s.typ) << " '" << s.value << "'"; }

// Scans the whole text and collects the tokens before the end of the text.
std::vector<Scanned> scanAll(TProfilFile &scanner, std::string_view text)
{
    std::vector<Scanned> tokens;
    scanner.SetText(text);
    while (scanner.FToken.Typ != ttEndOfFile) {
        tokens.push_back({scanner.FToken.Typ, scanner.FToken.Value});
        scanner.match(scanner.FToken.Typ);
    }
    return tokens;
}

// A string_view lets a case hold a zero byte.
struct TokenCase {
    std::string_view text;
    std::vector<Scanned> tokens;
};

// Both comment forms run to "-->" or the line end and may stay open at the end. A sign joins a
// following digit, even after a token as in "a+1", but not across a space, and not into a base
// prefix ("-0x10"). Only lower-case prefixes count, a digit outside the base ends the number, and
// a float takes one dot. A #code touching a string joins it, a doubled quote stays inside, and CR
// LF inside a string is dropped while a lone CR or LF is kept. "~", "@" and backslash are skipped,
// and a zero byte ends the text.
const TokenCase TokenCases[] = {
    {"x // c\r\ny", {{ttToken, "x"}, {ttToken, "y"}}},
    {"<!-- c -->< a", {{ttLess, "<"}, {ttToken, "a"}}},
    {"<!-- c --><a", {{ttLess, "<"}, {ttToken, "a"}}},
    {"a <!-- never closed", {{ttToken, "a"}}},
    {"a // never closed", {{ttToken, "a"}}},
    {"_\xC4x9 \xFC", {{ttToken, "_\xC4x9"}, {ttToken, "\xFC"}}},
    {"0x1F 0b101 0o17", {{ttNumber, "0x1F"}, {ttNumber, "0b101"}, {ttNumber, "0o17"}}},
    {"0X1F", {{ttNumber, "0"}, {ttToken, "X1F"}}},
    {"0b12", {{ttNumber, "0b1"}, {ttNumber, "2"}}},
    {"12.5 12. 1.2.3", {{ttFloat, "12.5"}, {ttFloat, "12."}, {ttFloat, "1.2"}, {ttDot, "."}, {ttNumber, "3"}}},
    {"-7 +3.5 -0x10", {{ttNumber, "-7"}, {ttFloat, "+3.5"}, {ttNumber, "-0"}, {ttToken, "x10"}}},
    {"a+1", {{ttToken, "a"}, {ttNumber, "+1"}}},
    {"+ 1 - a", {{ttPlus, "+"}, {ttNumber, "1"}, {ttMinus, "-"}, {ttToken, "a"}}},
    {"\"AB\"#13#10", {{ttDoubleQuoteString, "\"AB\"#13#10"}}},
    {"\"AB\" #13", {{ttDoubleQuoteString, "\"AB\""}, {ttDoubleQuoteString, "#13"}}},
    {"\"a\"\"b\"x", {{ttDoubleQuoteString, "\"a\"\"b\""}, {ttToken, "x"}}},
    {"#13)", {{ttDoubleQuoteString, "#13"}, {ttParenthesisClose, ")"}}},
    {"#1\"x\"#2 y", {{ttDoubleQuoteString, "#1\"x\"#2"}, {ttToken, "y"}}},
    {"\"a\r\nb\rc\nd\"", {{ttDoubleQuoteString, "\"ab\rc\nd\""}}},
    {"\"a#b\"", {{ttDoubleQuoteString, "\"a#b\""}}},
    {"(){}[],:=;<>$&%'/*|?.!",
     {{ttParenthesisOpen, "("}, {ttParenthesisClose, ")"}, {ttBraceOpen, "{"}, {ttBraceClose, "}"},
      {ttBracketOpen, "["}, {ttBracketClose, "]"}, {ttComma, ","}, {ttColon, ":"}, {ttEqual, "="},
      {ttSemicolon, ";"}, {ttLess, "<"}, {ttGreater, ">"}, {ttDollar, "$"}, {ttAmpersand, "&"},
      {ttPercent, "%"}, {ttQuote, "'"}, {ttSlash, "/"}, {ttAsterik, "*"}, {ttPipe, "|"},
      {ttQuestion, "?"}, {ttDot, "."}, {ttMark, "!"}}},
    {"a\xA7~@\\b", {{ttToken, "a"}, {ttToken, "b"}}},
    {std::string_view("a\0b", 3), {{ttToken, "a"}}},
};

class TokenSequenceTest : public testing::TestWithParam<TokenCase> {};

TEST_P(TokenSequenceTest, Scans)
{
    TProfilFile scanner;
    const auto &c = GetParam();
    EXPECT_EQ(scanAll(scanner, c.text), c.tokens);
}

INSTANTIATE_TEST_SUITE_P(Texts, TokenSequenceTest, testing::ValuesIn(TokenCases));

// Names are checked at the first, middle and last kinds, catching a name table out of step with
// the enum order.
TEST(ProfilFile, TokenNamesFollowTheKindOrder)
{
    EXPECT_STREQ(TokenTypeName(ttToken), "ttToken");
    EXPECT_STREQ(TokenTypeName(ttSemicolon), "ttSemicolon");
    EXPECT_STREQ(TokenTypeName(ttDoubleQuoteString), "ttDoubleQuoteString");
    EXPECT_STREQ(TokenTypeName(ttAsterik), "ttAsterik");
    EXPECT_STREQ(TokenTypeName(ttNumber), "ttNumber");
    EXPECT_STREQ(TokenTypeName(ttEndOfFile), "ttEndOfFile");
    EXPECT_STREQ(TokenTypeName(ttNone), "ttNone");
}

TEST(ProfilFile, CountsLinesAtCarriageReturnsAndColumnsFromOne)
{
    TProfilFile scanner;
    scanner.SetText("x // c\r\ny\r  \"a\r\nb\" z");
    EXPECT_EQ(scanner.FToken.Line, 1);
    EXPECT_EQ(scanner.FToken.Position, 1);
    EXPECT_EQ(scanner.Column(), 2);
    scanner.match(ttToken);
    EXPECT_EQ(scanner.FToken.Value, "y");
    EXPECT_EQ(scanner.FToken.Line, 2);
    EXPECT_EQ(scanner.FToken.Position, 1);
    scanner.match(ttToken);
    EXPECT_EQ(scanner.FToken.Line, 3);
    EXPECT_EQ(scanner.FToken.Position, 3);
    EXPECT_EQ(scanner.Line(), 4);
    EXPECT_EQ(scanner.Column(), 3);
    scanner.match(ttDoubleQuoteString);
    EXPECT_EQ(scanner.FToken.Line, 4);
    EXPECT_EQ(scanner.FToken.Position, 4);
    // The current column minus the token's length is where the token starts.
    EXPECT_EQ(scanner.Column() - static_cast<int>(scanner.FToken.Value.size()), 4);
}

TEST(ProfilFile, LoneLineFeedDoesNotStartALine)
{
    TProfilFile scanner;
    scanner.SetText("a\nb");
    scanner.match(ttToken);
    EXPECT_EQ(scanner.FToken.Line, 1);
    EXPECT_EQ(scanner.FToken.Position, 3);
}

TEST(ProfilFile, MatchReportsExpectedAndFoundKinds)
{
    TProfilFile scanner;
    scanner.SetText("\r  42");
    try {
        scanner.match(ttToken);
        FAIL() << "no exception";
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ(e.what(), "File Editor: ttToken expected, ttNumber found in Line 2 col 3");
    }
}

TEST(ProfilFile, MatchStaysAtTheEnd)
{
    TProfilFile scanner;
    scanner.SetText("a");
    scanner.match(ttToken);
    scanner.match(ttEndOfFile);
    // Matching the end again keeps the end, so a caller may call match past it.
    scanner.match(ttEndOfFile);
    EXPECT_EQ(scanner.FToken.Typ, ttEndOfFile);
}

TEST(ProfilFile, UnterminatedStringNamesItsStartLine)
{
    TProfilFile scanner;
    try {
        scanner.SetText("a\r\nb\r\n  \"open\r\nmore");
        scanner.match(ttToken);
        scanner.match(ttToken);
        FAIL() << "no exception";
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ(e.what(), "String not terminated in Line 3");
    }
}

TEST(ProfilFile, UnknownCharactersAreReportedAndSkipped)
{
    TProfilFile scanner;
    std::vector<std::string> messages;
    // Each skipped character is reported once, in text order, and scanning goes on.
    scanner.onUnknownSymbol = [&](const std::string &m) { messages.push_back(m); };
    EXPECT_EQ(scanAll(scanner, "~a\xA7"), (std::vector<Scanned>{{ttToken, "a"}}));
    EXPECT_EQ(messages, (std::vector<std::string>{"Unknown symbol in stream \"~\"", "Unknown symbol in stream \"\xA7\""}));
}

TEST(ProfilFile, HashCodeIgnoresCase)
{
    TProfilFile scanner;
    scanner.SetText("long");
    // CapitalValue upper-cases the token text; the hash is pinned to a fixed number for "long".
    EXPECT_EQ(scanner.FToken.CapitalValue(), "LONG");
    EXPECT_EQ(scanner.FToken.HashCode(), 752u);
}

TEST(ProfilFile, FileNames)
{
    TProfilFile scanner;
    scanner.SetText("a");
    // An empty name keeps the text already set and reports "Editor" as the file name.
    scanner.SetFileName("");
    EXPECT_EQ(scanner.FileName(), "Editor");
    EXPECT_EQ(scanner.FToken.Value, "a");
    // A missing file throws with a fixed message, checked below.
    EXPECT_THROW(scanner.SetFileName("/nonexistent/profile.xml"), std::runtime_error);
    try {
        scanner.SetFileName("/nonexistent/profile.xml");
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ(e.what(), "Datei existiert nicht");
    }

    const std::string path = testing::TempDir() + "profilfile_test.xml";
    std::ofstream(path, std::ios::binary) << "<a>";
    // The file is read at once, so its first token is current right after SetFileName.
    scanner.SetFileName(path);
    EXPECT_EQ(scanner.FileName(), path);
    EXPECT_EQ(scanner.FToken.Typ, ttLess);
    std::remove(path.c_str());
}

} // namespace

// The scanner may read the caller's text in place: the same tokens as from its
// own copy; once let go, it keeps its place and finds only the end.
TEST(ProfilFile, ReadsTheCallersTextInPlaceUntilLetGo)
{
    std::string text = "Move(a, 1);\r\nb";
    TProfilFile scanner;
    // The view reads the caller's string, which must stay alive and unchanged until ReleaseText.
    scanner.SetTextView(text);
    EXPECT_EQ(scanner.FToken.Value, "Move");
    scanner.match(ttToken);
    scanner.match(ttParenthesisOpen);
    EXPECT_EQ(scanner.FToken.Value, "a");
    // After release the current token stays; the next match finds only the end, and a later
    // SetText works normally.
    scanner.ReleaseText();
    text.assign(text.size(), 'x'); // the caller's text is theirs again
    EXPECT_EQ(scanner.FToken.Value, "a");
    EXPECT_EQ(scanner.FToken.Line, 1);
    scanner.match(ttToken);
    EXPECT_EQ(scanner.FToken.Typ, ttEndOfFile);
    scanner.SetText("c");
    EXPECT_EQ(scanner.FToken.Value, "c");
}

// A copied or moved scanner reads its own copy of its own text: a new text for
// the original, or the original's end, does not change what the copy reads.
TEST(ProfilFile, CopiesAndMovesScanTheirOwnText)
{
    TProfilFile original;
    original.SetText("one two three");
    // The copies are taken before original advances, so they start at "one". moved takes
    // original's place at "two", and original is then reused without affecting any of them.
    TProfilFile copy = original;
    TProfilFile assigned;
    assigned = original;
    original.match(ttToken);
    TProfilFile moved = std::move(original);
    original.SetText("other words here"); // NOLINT(bugprone-use-after-move): reused after the move
    for (TProfilFile *scanner : {&copy, &assigned}) {
        EXPECT_EQ(scanner->FToken.Value, "one");
        scanner->match(ttToken);
        EXPECT_EQ(scanner->FToken.Value, "two");
    }
    EXPECT_EQ(moved.FToken.Value, "two");
    moved.match(ttToken);
    EXPECT_EQ(moved.FToken.Value, "three");
    TProfilFile moveAssigned;
    moveAssigned = std::move(moved);
    moveAssigned.match(ttToken);
    EXPECT_EQ(moveAssigned.FToken.Typ, ttEndOfFile);
}
