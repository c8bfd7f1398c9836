#include "language/profilfile.h"

#include "foundation/conversions.h"
#include "foundation/textfile.h"

#include <array>
#include <filesystem>
#include <stdexcept>

namespace {

// Names of the token kinds, in the order of TTokenType.
constexpr std::array<const char *, ttNone + 1> TokenTypeNames = {
    "ttToken", "ttParenthesisOpen", "ttParenthesisClose", "ttBraceOpen", "ttBraceClose",
    "ttBracketOpen", "ttBracketClose", "ttComma", "ttColon", "ttEqual",
    "ttSemicolon", "ttLess", "ttGreater", "ttDollar", "ttAmpersand",
    "ttPercent", "ttQuote", "ttDoubleQuoteString", "ttSlash", "ttAsterik",
    "ttPlus", "ttMinus", "ttPipe", "ttQuestion", "ttDot",
    "ttMark", "ttNumber", "ttFloat", "ttEndOfFile", "ttNone"};

// Character classes of the scanner, one bit each.
enum : std::uint8_t {
    ccSpace = 1,      // skipped between tokens, ends a # part
    ccIdentStart = 2, // letters, underscore and the umlauts
    ccDigit = 4,      // 0-9
    ccHex = 8,        // 0-9 A-F a-f
    ccOctal = 16,     // 0-7
    ccBinary = 32     // 0 1
};

constexpr std::array<std::uint8_t, 256> makeClasses()
{
    std::array<std::uint8_t, 256> classes{};
    for (int c : {8, 9, 10, 13, 27, 32})
        classes[c] |= ccSpace;
    for (int c = 'A'; c <= 'Z'; ++c)
        classes[c] |= ccIdentStart;
    for (int c = 'a'; c <= 'z'; ++c)
        classes[c] |= ccIdentStart;
    for (int c : {int('_'), 196, 214, 220, 223, 228, 246, 252})
        classes[c] |= ccIdentStart;
    for (int c = '0'; c <= '9'; ++c)
        classes[c] |= ccDigit | ccHex;
    for (int c = 'A'; c <= 'F'; ++c)
        classes[c] |= ccHex;
    for (int c = 'a'; c <= 'f'; ++c)
        classes[c] |= ccHex;
    for (int c = '0'; c <= '7'; ++c)
        classes[c] |= ccOctal;
    classes['0'] |= ccBinary;
    classes['1'] |= ccBinary;
    return classes;
}

constexpr std::array<std::uint8_t, 256> CharClasses = makeClasses();

inline bool is(char c, std::uint8_t cls)
{
    return (CharClasses[static_cast<unsigned char>(c)] & cls) != 0;
}

// The one-character symbols and their token kinds; ttNone marks characters that
// are not single symbols (string starts, comments, signs and unknown characters).
constexpr std::array<std::uint8_t, 256> makeSymbols()
{
    std::array<std::uint8_t, 256> symbols{};
    symbols.fill(ttNone);
    symbols['!'] = ttMark;
    symbols['$'] = ttDollar;
    symbols['%'] = ttPercent;
    symbols['&'] = ttAmpersand;
    symbols['\''] = ttQuote;
    symbols['('] = ttParenthesisOpen;
    symbols[')'] = ttParenthesisClose;
    symbols['*'] = ttAsterik;
    symbols[','] = ttComma;
    symbols['.'] = ttDot;
    symbols[':'] = ttColon;
    symbols[';'] = ttSemicolon;
    symbols['='] = ttEqual;
    symbols['>'] = ttGreater;
    symbols['?'] = ttQuestion;
    symbols['['] = ttBracketOpen;
    symbols[']'] = ttBracketClose;
    symbols['{'] = ttBraceOpen;
    symbols['|'] = ttPipe;
    symbols['}'] = ttBraceClose;
    return symbols;
}

constexpr std::array<std::uint8_t, 256> Symbols = makeSymbols();

// Removes every CR LF pair from a string token's text.
void removeLineBreaks(std::string &text)
{
    std::size_t out = 0;
    for (std::size_t in = 0; in < text.size(); ++in) {
        if (text[in] == '\r' && in + 1 < text.size() && text[in + 1] == '\n') {
            ++in;
            continue;
        }
        text[out++] = text[in];
    }
    text.resize(out);
}

} // namespace

const char *TokenTypeName(TTokenType type)
{
    const auto index = static_cast<std::size_t>(type);
    return index < TokenTypeNames.size() ? TokenTypeNames[index] : "ttNone";
}

std::string TToken::CapitalValue() const
{
    std::string capital = Value;
    for (char &c : capital)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return capital;
}

std::uint32_t TToken::HashCode() const
{
    return UpperCaseHash(Value);
}

TProfilFile::TProfilFile() = default;

TProfilFile::TProfilFile(const TProfilFile &other)
    : onUnknownSymbol(other.onUnknownSymbol), FToken(other.FToken), FFileName(other.FFileName),
      fMemStream(other.fMemStream), fText(other.fCallersText ? other.fText : std::string_view(fMemStream)),
      fCallersText(other.fCallersText), fRead(other.fRead), fLine(other.fLine), fPosition(other.fPosition)
{
}

TProfilFile &TProfilFile::operator=(const TProfilFile &other)
{
    if (this != &other) {
        TProfilFile copy(other);
        *this = std::move(copy);
    }
    return *this;
}

TProfilFile::TProfilFile(TProfilFile &&other) noexcept
    : onUnknownSymbol(std::move(other.onUnknownSymbol)), FToken(std::move(other.FToken)),
      FFileName(std::move(other.FFileName)), fMemStream(std::move(other.fMemStream)),
      fText(other.fCallersText ? other.fText : std::string_view(fMemStream)), fCallersText(other.fCallersText),
      fRead(other.fRead), fLine(other.fLine), fPosition(other.fPosition)
{
    other.fMemStream.assign(1, '\0');
    other.fText = other.fMemStream;
    other.fCallersText = false;
    other.fRead = 0;
}

TProfilFile &TProfilFile::operator=(TProfilFile &&other) noexcept
{
    if (this == &other)
        return *this;
    onUnknownSymbol = std::move(other.onUnknownSymbol);
    FToken = std::move(other.FToken);
    FFileName = std::move(other.FFileName);
    fMemStream = std::move(other.fMemStream);
    fCallersText = other.fCallersText;
    fText = fCallersText ? other.fText : std::string_view(fMemStream);
    fRead = other.fRead;
    fLine = other.fLine;
    fPosition = other.fPosition;
    other.fMemStream.assign(1, '\0');
    other.fText = other.fMemStream;
    other.fCallersText = false;
    other.fRead = 0;
    return *this;
}

void TProfilFile::SetFileName(const std::string &fileName)
{
    if (fileName.empty()) {
        FFileName = "Editor";
        return;
    }
    // Only a regular file of a bounded size is read: a pipe or a device among
    // the profile files would block the loader or fill the memory.
    std::error_code error;
    if (std::filesystem::is_directory(fileName, error))
        throw std::runtime_error("Datei existiert nicht");
    std::string bytes;
    try {
        bytes = ReadRegularFile(fileName);
    } catch (const ETextFile &unreadable) {
        if (unreadable.reason().empty())
            throw std::runtime_error("Datei existiert nicht");
        throw;
    }
    FFileName = fileName;
    fMemStream = ProfileText(fileName, std::move(bytes));
    Reset();
}

// Profile files are Windows-1252 text. After a UTF-8 byte-order mark the text
// is converted as the script reader converts it; UTF-16 text (a UTF-16
// byte-order mark) cannot be scanned byte by byte and is refused by name.
std::string ProfileText(const std::string &fileName, std::string bytes)
{
    if (bytes.rfind("\xFF\xFE", 0) == 0 || bytes.rfind("\xFE\xFF", 0) == 0)
        throw ETextFile(fileName, Format("it is UTF-16 text (%s); a profile file is Windows-1252 text, or UTF-8 "
                                         "text that starts with a byte-order mark",
                                         bytes[0] == '\xFF' ? "little-endian" : "big-endian"));
    if (bytes.rfind("\xEF\xBB\xBF", 0) != 0)
        return bytes;
    try {
        return DecodeScriptText(bytes).text;
    } catch (const std::runtime_error &error) {
        throw ETextFile(fileName, error.what());
    }
}

void TProfilFile::SetText(std::string_view text)
{
    // Room for the terminating zero that Reset appends, so a large script is
    // not copied twice.
    fMemStream.clear();
    fMemStream.reserve(text.size() + 1);
    fMemStream.assign(text);
    Reset();
}

void TProfilFile::SetTextView(std::string_view text)
{
    std::string(1, '\0').swap(fMemStream);
    fText = text;
    fCallersText = true;
    restart();
}

void TProfilFile::ReleaseText()
{
    std::string(1, '\0').swap(fMemStream);
    fText = fMemStream;
    fCallersText = false;
    fRead = 0;
}

void TProfilFile::Reset()
{
    if (fMemStream.empty() || fMemStream.back() != '\0')
        fMemStream.push_back('\0');
    fText = fMemStream;
    fCallersText = false;
    restart();
}

void TProfilFile::restart()
{
    fRead = 0;
    fLine = 1;
    fPosition = 1;
    NextToken();
}

// The character `ahead` places after the read position; the buffer's closing
// zero byte (and anything past it) reads as 0.
char TProfilFile::peek(std::size_t ahead) const
{
    const std::size_t at = fRead + ahead;
    return at < fText.size() ? fText[at] : '\0';
}

// Consumes one character. A CR ends the line; the LF of a CR LF pair belongs to
// that line end and does not move the column.
void TProfilFile::consume()
{
    const char c = fText[fRead];
    if (c == '\r') {
        ++fLine;
        fPosition = 1;
    } else if (!(c == '\n' && fRead > 0 && fText[fRead - 1] == '\r')) {
        ++fPosition;
    }
    ++fRead;
}

void TProfilFile::match(TTokenType tokenType)
{
    if (FToken.Typ != tokenType)
        throw std::runtime_error(Format("File %s: %s expected, %s found in Line %d col %d", FFileName.c_str(),
                                        TokenTypeName(tokenType), TokenTypeName(FToken.Typ), FToken.Line,
                                        FToken.Position));
    if (FToken.Typ == ttEndOfFile)
        return;
    NextToken();
}

// A // comment runs up to and including the next line feed.
void TProfilFile::skipLineComment()
{
    while (peek() != '\0') {
        const char c = peek();
        consume();
        if (c == '\n')
            return;
    }
}

// A <! comment runs up to and including the next -->.
void TProfilFile::skipTagComment()
{
    consume();
    consume();
    while (peek() != '\0') {
        if (peek() == '-' && peek(1) == '-' && peek(2) == '>') {
            consume();
            consume();
            consume();
            return;
        }
        consume();
    }
}

void TProfilFile::setSymbol(TTokenType type)
{
    FToken.Typ = type;
    FToken.Value.assign(1, peek());
    consume();
}

// Consumes the run of characters of the classes from the read position on;
// none of them ends a line, so the column moves by one per character.
void TProfilFile::consumeRun(std::uint8_t classes)
{
    const std::size_t start = fRead;
    while (fRead < fText.size() && is(fText[fRead], classes))
        ++fRead;
    fPosition += static_cast<int>(fRead - start);
}

// Consumes white space up to the next other character (as consume does, one
// character at a time, but without a call for each blank).
void TProfilFile::skipSpace()
{
    while (fRead < fText.size()) {
        const char c = fText[fRead];
        if (c == ' ' || c == '\t') {
            ++fPosition;
            ++fRead;
        } else if (is(c, ccSpace)) {
            consume();
        } else {
            return;
        }
    }
}

void TProfilFile::scanIdentifier()
{
    const std::size_t start = fRead;
    consumeRun(ccIdentStart | ccDigit);
    FToken.Typ = ttToken;
    FToken.Value.assign(fText.substr(start, fRead - start));
}

// A number: decimal, or hexadecimal, binary or octal after 0x, 0b or 0o
// (lower-case letters only); a point and a further run of digits of the same
// set make it a float. A leading + or - (followed by a decimal digit) makes it
// a signed decimal number, which never has a prefix.
void TProfilFile::scanNumber()
{
    const std::size_t start = fRead;
    std::uint8_t digits = ccDigit;
    if (peek() == '+' || peek() == '-') {
        consume();
    } else if (peek() == '0') {
        const char prefix = peek(1);
        if (prefix == 'x')
            digits = ccHex;
        else if (prefix == 'b')
            digits = ccBinary;
        else if (prefix == 'o')
            digits = ccOctal;
        if (digits != ccDigit) {
            consume();
            consume();
        }
    }
    consumeRun(digits);
    FToken.Typ = ttNumber;
    if (peek() == '.') {
        consume();
        consumeRun(digits);
        FToken.Typ = ttFloat;
    }
    FToken.Value.assign(fText.substr(start, fRead - start));
}

// A double quote, anything up to the next double quote, and that quote.
void TProfilFile::scanQuotedPart(int startLine)
{
    const std::size_t start = fRead;
    consume();
    while (peek() != '"') {
        if (peek() == '\0')
            throw std::runtime_error(Format("String not terminated in Line %d", startLine));
        consume();
    }
    consume();
    FToken.Value.append(fText.substr(start, fRead - start));
}

// A # and everything up to white space, a closing parenthesis or the end.
void TProfilFile::scanHashPart()
{
    const std::size_t start = fRead;
    consume();
    for (char c = peek(); c != '\0' && c != ')' && !is(c, ccSpace); c = peek())
        consume();
    FToken.Value.append(fText.substr(start, fRead - start));
}

// A string token: quoted parts directly after one another, optionally closed by
// one # part; a # part alone is a token as well.
void TProfilFile::scanString()
{
    const int startLine = fLine;
    FToken.Typ = ttDoubleQuoteString;
    FToken.Value.clear();
    while (peek() == '"')
        scanQuotedPart(startLine);
    if (peek() == '#')
        scanHashPart();
    removeLineBreaks(FToken.Value);
}

void TProfilFile::NextToken()
{
    for (;;) {
        skipSpace();
        const char c = peek();
        FToken.Line = fLine;
        FToken.Position = fPosition;
        if (c == '\0') {
            FToken.Typ = ttEndOfFile;
            FToken.Value.clear();
            return;
        }
        if (is(c, ccIdentStart)) {
            scanIdentifier();
            return;
        }
        if (is(c, ccDigit)) {
            scanNumber();
            return;
        }
        switch (c) {
        case '"':
        case '#':
            scanString();
            return;
        case '+':
        case '-':
            if (is(peek(1), ccDigit))
                scanNumber();
            else
                setSymbol(c == '+' ? ttPlus : ttMinus);
            return;
        case '/':
            if (peek(1) == '/') {
                skipLineComment();
                continue;
            }
            setSymbol(ttSlash);
            return;
        case '<':
            if (peek(1) == '!') {
                skipTagComment();
                continue;
            }
            setSymbol(ttLess);
            return;
        default:
            break;
        }
        if (const auto symbol = Symbols[static_cast<unsigned char>(c)]; symbol != ttNone) {
            setSymbol(static_cast<TTokenType>(symbol));
            return;
        }
        // An unknown character is reported and skipped; scanning goes on.
        consume();
        if (onUnknownSymbol)
            onUnknownSymbol(Format("Unknown symbol in stream \"%c\"", c));
    }
}
