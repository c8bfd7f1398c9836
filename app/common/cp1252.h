#pragma once
// Script text is 8-bit Windows-1252; the windows show Unicode. These convert
// between the two with the code page's table in core and read text files by
// their byte-order mark. Script files are read by core's ReadScriptFile.
#include "foundation/textfile.h"

#include <QByteArray>
#include <QString>

#include <string>
#include <string_view>

[[nodiscard]] QString Cp1252ToUnicode(std::string_view bytes);
// Characters outside Windows-1252 become "?".
[[nodiscard]] std::string UnicodeToCp1252(const QString &text);

// Decodes a file's bytes: UTF-8 or UTF-16 after a byte-order mark, Windows-1252 otherwise.
[[nodiscard]] QString DecodeTextFile(const QByteArray &bytes, TTextEncoding *encoding = nullptr);
// Encodes text for a file in the given kind, byte-order mark included.
[[nodiscard]] QByteArray EncodeTextFile(const QString &text, TTextEncoding encoding);
