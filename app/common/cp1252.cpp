/*
 * Converts between Windows-1252 bytes and Qt's UTF-16 text through a 256-entry table built once
 * from Cp1252ToCodePoint, plus a hash from code unit back to byte for the other direction.
 * DecodeTextFile and EncodeTextFile add the byte-order-mark handling for files. A mark picks UTF-8
 * or UTF-16 and is written back; text without a mark goes through the code page.
 */
#include "app/common/cp1252.h"

#include <QHash>
#include <array>

namespace {

// Unicode of each Windows-1252 byte, from core's table of the code page.
const std::array<char16_t, 256> &Table()
{
    // The lambda fills the table on first call; local static initialisation runs once, even across
    // threads.
    static const std::array<char16_t, 256> table = [] {
        std::array<char16_t, 256> t{};
        for (int i = 0; i < 256; ++i)
            t[i] = static_cast<char16_t>(Cp1252ToCodePoint(static_cast<unsigned char>(i)));
        return t;
    }();
    return table;
}

// Unicode back to the byte; built once from the table.
const QHash<char16_t, char> &ReverseTable()
{
    static const QHash<char16_t, char> reverse = [] {
        QHash<char16_t, char> r;
        for (int i = 0; i < 256; ++i)
            r.insert(Table()[i], static_cast<char>(i));
        return r;
    }();
    return reverse;
}

} // namespace

QString Cp1252ToUnicode(std::string_view bytes)
{
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    for (const char c : bytes)
        text.append(QChar(Table()[static_cast<unsigned char>(c)]));
    return text;
}

std::string UnicodeToCp1252(const QString &text)
{
    // One byte a character: the text is written in place (a script of many
    // thousand lines is converted for every check while typing).
    std::string bytes(static_cast<std::size_t>(text.size()), '\0');
    char *out = bytes.data();
    for (const QChar c : text) {
        // Windows-1252 is ASCII below 0x80.
        if (c.unicode() < 0x80) {
            *out++ = static_cast<char>(c.unicode());
            continue;
        }
        const auto it = ReverseTable().constFind(c.unicode());
        *out++ = it == ReverseTable().constEnd() ? '?' : it.value();
    }
    return bytes;
}

QString DecodeTextFile(const QByteArray &bytes, TTextEncoding *encoding)
{
    TTextEncoding kind = TTextEncoding::cp1252;
    QString text;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        kind = TTextEncoding::utf8Bom;
        text = QString::fromUtf8(bytes.mid(3));
    } else if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        const bool little = bytes.startsWith("\xFF\xFE");
        kind = little ? TTextEncoding::utf16Le : TTextEncoding::utf16Be;
        // i + 1 < size reads whole pairs only, so a trailing odd byte is dropped. For FF FE 41 00
        // the loop runs once with lo 0x41 and hi 0x00, and appends 'A'.
        for (qsizetype i = 2; i + 1 < bytes.size(); i += 2) {
            const auto lo = static_cast<unsigned char>(bytes[little ? i : i + 1]);
            const auto hi = static_cast<unsigned char>(bytes[little ? i + 1 : i]);
            text.append(QChar(static_cast<char16_t>(hi << 8 | lo)));
        }
    } else {
        // With no mark, every byte is read as Windows-1252, UTF-8 without a mark included.
        text = Cp1252ToUnicode(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    }
    if (encoding)
        *encoding = kind;
    return text;
}

QByteArray EncodeTextFile(const QString &text, TTextEncoding encoding)
{
    switch (encoding) {
    case TTextEncoding::utf8Bom:
        return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    case TTextEncoding::utf16Le:
    case TTextEncoding::utf16Be: {
        const bool little = encoding == TTextEncoding::utf16Le;
        QByteArray bytes(little ? "\xFF\xFE" : "\xFE\xFF", 2);
        for (const QChar c : text) {
            const char lo = static_cast<char>(c.unicode() & 0xFF);
            const char hi = static_cast<char>(c.unicode() >> 8);
            bytes.append(little ? lo : hi);
            bytes.append(little ? hi : lo);
        }
        return bytes;
    }
    case TTextEncoding::cp1252:
        break;
    }
    const std::string bytes = UnicodeToCp1252(text);
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}
