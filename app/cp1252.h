#pragma once
// Script text is 8-bit Windows-1252; the windows show Unicode. These convert
// between the two with our own table and read text files by their byte-order mark.
#include <QByteArray>
#include <QString>

#include <string>
#include <string_view>

// The kind of text a file held when it was read; it is written back the same way.
enum class TTextEncoding { cp1252, utf8Bom, utf16Le, utf16Be };

[[nodiscard]] QString Cp1252ToUnicode(std::string_view bytes);
// Characters outside Windows-1252 become "?".
[[nodiscard]] std::string UnicodeToCp1252(const QString &text);

// Decodes a file's bytes: UTF-8 or UTF-16 after a byte-order mark, Windows-1252 otherwise.
[[nodiscard]] QString DecodeTextFile(const QByteArray &bytes, TTextEncoding *encoding = nullptr);
// Encodes text for a file in the given kind, byte-order mark included.
[[nodiscard]] QByteArray EncodeTextFile(const QString &text, TTextEncoding encoding);
