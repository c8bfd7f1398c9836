#include "foundation/textfile.h"

#include "foundation/conversions.h"

#include <array>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// The characters of the bytes 0x80 to 0x9F; the rest of the code page equals
// the first 256 Unicode characters.
constexpr std::array<char32_t, 32> High80To9F = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98-9F
};

std::string openMessage(const std::string &path, const std::string &reason)
{
    return reason.empty() ? Format("Cannot open file \"%s\"", path.c_str())
                          : Format("Cannot read file \"%s\": %s", path.c_str(), reason.c_str());
}

// The line (from 1) that the next character of a text would stand in; CR LF,
// LF and CR each end a line.
int nextLine(std::string_view text)
{
    int line = 1;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')))
            ++line;
    return line;
}

// A size as the messages give it: in MiB when it is a whole number of them.
std::string sizeText(std::uintmax_t bytes)
{
    constexpr std::uintmax_t MiB = 1024 * 1024;
    return bytes % MiB == 0 ? Format("%ju MiB", bytes / MiB) : Format("%ju bytes", bytes);
}

[[noreturn]] void refuse(const std::string &reason) { throw std::runtime_error(reason); }

// Appends a decoded character as its Windows-1252 byte.
void appendCharacter(std::string &text, char32_t code)
{
    if (code == 0)
        refuse(Format("line %d holds a zero byte, which a script cannot contain", nextLine(text)));
    const std::optional<unsigned char> byte = CodePointToCp1252(code);
    if (!byte)
        refuse(Format("line %d holds the character U+%04X, which Windows-1252 cannot represent", nextLine(text),
                      static_cast<unsigned>(code)));
    text.push_back(static_cast<char>(*byte));
}

// UTF-8 without its byte-order mark. Overlong forms, surrogates and values
// beyond U+10FFFF are malformed.
std::string decodeUtf8(std::string_view bytes)
{
    std::string text;
    text.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        int length = 0;
        char32_t code = 0;
        if (lead < 0x80) {
            length = 1;
            code = lead;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            code = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            code = lead & 0x07;
        }
        bool valid = length > 0 && i + static_cast<std::size_t>(length) <= bytes.size();
        for (int k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + static_cast<std::size_t>(k)]);
            valid = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        static constexpr char32_t lowest[] = {0, 0, 0x80, 0x800, 0x10000};
        valid = valid && code >= lowest[length] && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
        if (!valid)
            refuse(Format("line %d is not valid UTF-8", nextLine(text)));
        appendCharacter(text, code);
        i += static_cast<std::size_t>(length);
    }
    return text;
}

// UTF-16 without its byte-order mark; a pair of surrogates is one character.
std::string decodeUtf16(std::string_view bytes, bool littleEndian)
{
    if (bytes.size() % 2 != 0)
        refuse("the UTF-16 text ends in the middle of a character");
    auto unitAt = [&](std::size_t i) {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        return static_cast<char32_t>(littleEndian ? (second << 8 | first) : (first << 8 | second));
    };
    std::string text;
    text.reserve(bytes.size() / 2);
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        char32_t code = unitAt(i);
        if (code >= 0xD800 && code <= 0xDFFF) {
            const bool paired = code <= 0xDBFF && i + 3 < bytes.size() && unitAt(i + 2) >= 0xDC00 &&
                                unitAt(i + 2) <= 0xDFFF;
            if (!paired)
                refuse(Format("line %d is not valid UTF-16", nextLine(text)));
            code = 0x10000 + ((code - 0xD800) << 10) + (unitAt(i + 2) - 0xDC00);
            i += 2;
        }
        appendCharacter(text, code);
    }
    return text;
}

} // namespace

ETextFile::ETextFile(std::string path, std::string reason)
    : std::runtime_error(openMessage(path, reason)), FPath(std::move(path)), FReason(std::move(reason))
{
}

std::string ReadRegularFile(const std::string &path, std::uintmax_t maxSize)
{
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (error || !fs::exists(status))
        throw ETextFile(path, {});
    if (fs::is_directory(status))
        throw ETextFile(path, "it is a directory");
    if (!fs::is_regular_file(status))
        throw ETextFile(path, "it is not a regular file (a device, a pipe or a socket)");
    const std::uintmax_t size = fs::file_size(path, error);
    if (!error && size > maxSize)
        throw ETextFile(path, Format("it is larger than %s (%ju bytes)", sizeText(maxSize).c_str(), size));

    errno = 0;
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw ETextFile(path, errno != 0 ? std::generic_category().message(errno) : std::string());
    // Read in pieces up to the limit: the size the file system gave may be out
    // of date, or 0 for files whose content is made when read.
    std::string contents;
    if (!error)
        contents.reserve(static_cast<std::size_t>(size)); // one block, not one per doubling
    std::array<char, 65536> piece; // filled by each read
    while (file) {
        file.read(piece.data(), static_cast<std::streamsize>(piece.size()));
        contents.append(piece.data(), static_cast<std::size_t>(file.gcount()));
        if (contents.size() > maxSize)
            throw ETextFile(path, Format("it is larger than %s", sizeText(maxSize).c_str()));
    }
    if (file.bad())
        throw ETextFile(path, "the file could not be read to its end");
    return contents;
}

namespace {

bool hasByteOrderMark(std::string_view bytes)
{
    return bytes.substr(0, 3) == "\xEF\xBB\xBF" || bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF";
}

// Bytes without a byte-order mark are Windows-1252 text as they are, unless
// they hold a zero byte.
void checkPlainText(std::string_view bytes)
{
    if (const std::size_t zero = bytes.find('\0'); zero != std::string_view::npos)
        refuse(Format("line %d holds a zero byte, which a script cannot contain", nextLine(bytes.substr(0, zero))));
}

} // namespace

TScriptText DecodeScriptText(std::string_view bytes)
{
    TScriptText result;
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        result.encoding = TTextEncoding::utf8Bom;
        result.text = decodeUtf8(bytes.substr(3));
    } else if (bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF") {
        const bool littleEndian = bytes[0] == '\xFF';
        result.encoding = littleEndian ? TTextEncoding::utf16Le : TTextEncoding::utf16Be;
        result.text = decodeUtf16(bytes.substr(2), littleEndian);
    } else {
        checkPlainText(bytes);
        result.text.assign(bytes);
    }
    return result;
}

// Plain bytes become the text without being copied.
TScriptText ReadScriptFile(const std::string &path)
{
    std::string bytes = ReadRegularFile(path);
    try {
        if (hasByteOrderMark(bytes))
            return DecodeScriptText(bytes);
        checkPlainText(bytes);
        TScriptText result;
        result.text = std::move(bytes);
        return result;
    } catch (const std::runtime_error &error) {
        throw ETextFile(path, error.what());
    }
}

char32_t Cp1252ToCodePoint(unsigned char byte)
{
    return byte >= 0x80 && byte <= 0x9F ? High80To9F[byte - 0x80] : static_cast<char32_t>(byte);
}

std::optional<unsigned char> CodePointToCp1252(char32_t code)
{
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF))
        return static_cast<unsigned char>(code);
    for (std::size_t i = 0; i < High80To9F.size(); ++i)
        if (High80To9F[i] == code)
            return static_cast<unsigned char>(0x80 + i);
    return std::nullopt;
}
