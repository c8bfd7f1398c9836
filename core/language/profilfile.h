#pragma once
// The one lexical scanner of the system: profile files, syntax strings, code
// templates and script lines become a stream of tokens with one token of lookahead.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// Token kinds; messages name them (TokenTypeName).
enum TTokenType {
    ttToken,             // identifiers
    ttParenthesisOpen,   // (
    ttParenthesisClose,  // )
    ttBraceOpen,         // {
    ttBraceClose,        // }
    ttBracketOpen,       // [
    ttBracketClose,      // ]
    ttComma,             // ,
    ttColon,             // :
    ttEqual,             // =
    ttSemicolon,         // ;
    ttLess,              // < not followed by !
    ttGreater,           // >
    ttDollar,            // $
    ttAmpersand,         // &
    ttPercent,           // %
    ttQuote,             // apostrophe
    ttDoubleQuoteString, // string tokens, starting with a double quote or #
    ttSlash,             // / not followed by /
    ttAsterik,           // *
    ttPlus,              // + not followed by a digit
    ttMinus,             // - not followed by a digit
    ttPipe,              // |
    ttQuestion,          // ?
    ttDot,               // .
    ttMark,              // !
    ttNumber,            // integer numbers
    ttFloat,             // numbers with a decimal point
    ttEndOfFile,         // end of the text
    ttNone               // no token yet
};

// The name of a token kind as messages print it ("ttToken").
[[nodiscard]] const char *TokenTypeName(TTokenType type);

// The current token of a scanner.
struct TToken {
    TTokenType Typ = ttNone;
    std::string Value;  // the text as written (string tokens without CR LF pairs)
    int Line = 0;       // line of the first character, from 1
    int Position = 0;   // column of the first character, from 1

    // Value with a-z upper-cased.
    [[nodiscard]] std::string CapitalValue() const;
    // StringHash of CapitalValue; parsers compare keywords through it.
    [[nodiscard]] std::uint32_t HashCode() const;
};

// The text of a profile file's bytes: Windows-1252 as they are, UTF-8 after a
// byte-order mark converted to Windows-1252 without the mark. Throws ETextFile
// for UTF-16 text and for UTF-8 that cannot be converted.
[[nodiscard]] std::string ProfileText(const std::string &fileName, std::string bytes);

class TProfilFile {
public:
    TProfilFile();
    // A copy scans its own copy of the text, or the same caller's text.
    TProfilFile(const TProfilFile &other);
    TProfilFile &operator=(const TProfilFile &other);
    TProfilFile(TProfilFile &&other) noexcept;
    TProfilFile &operator=(TProfilFile &&other) noexcept;

    // An empty name only selects "Editor"; otherwise the file's text is loaded
    // (see ProfileText) and scanning restarts. Throws "Datei existiert nicht"
    // for a missing file or a folder, and ETextFile for a file that is no
    // regular file, too large, or in an encoding that cannot be read.
    void SetFileName(const std::string &fileName);
    // Replaces the text (the file name is kept) and restarts scanning.
    void SetText(std::string_view text);
    // The same without a copy: the scanner reads the caller's text, which
    // must stay as it is until the scanner gets another text or ReleaseText.
    void SetTextView(std::string_view text);
    // Lets go of the text: the current token, line and column stay, and
    // scanning on finds the end of the text.
    void ReleaseText();
    // Starts over at the first character and scans the first token.
    void Reset();
    // Scans the next token into the current token.
    void NextToken();
    // Checks the current token's kind and advances (never past the end).
    void match(TTokenType tokenType);

    [[nodiscard]] const TToken &Token() const { return FToken; }
    [[nodiscard]] const std::string &FileName() const { return FFileName; }
    // Line and column of the first character not yet consumed.
    [[nodiscard]] int Line() const { return fLine; }
    [[nodiscard]] int Column() const { return fPosition; }
    [[nodiscard]] std::string_view Text() const { return fText; }

    // Receives "Unknown symbol in stream ..." messages; scanning goes on after them.
    std::function<void(const std::string &message)> onUnknownSymbol;

    // The current token; callers read it and advance only through match.
    TToken FToken;

private:
    // Scanning from the first character of the text on.
    void restart();
    [[nodiscard]] char peek(std::size_t ahead = 0) const;
    void consume();
    void consumeRun(std::uint8_t classes);
    void skipSpace();
    void skipLineComment();
    void skipTagComment();
    void scanIdentifier();
    void scanNumber();
    void scanString();
    void scanQuotedPart(int startLine);
    void scanHashPart();
    void setSymbol(TTokenType type);

    std::string FFileName = "Editor";
    std::string fMemStream = std::string(1, '\0'); // the text unless it is the caller's
    std::string_view fText = fMemStream;           // the text being scanned
    bool fCallersText = false;                     // fText is the caller's (SetTextView)
    std::size_t fRead = 0; // read position: the first character not yet consumed
    int fLine = 1;
    int fPosition = 1;
};
