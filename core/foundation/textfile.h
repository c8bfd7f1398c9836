#pragma once
// Reading the system's text files the same way in every program: scripts,
// include files and profile files are regular files of a bounded size, and a
// script's text reaches the compiler as the Windows-1252 bytes it works on,
// whatever byte-order mark the file starts with.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

// The largest text file read: far beyond any script, small enough that a wrong
// file (a disk image, a log) cannot exhaust the machine's memory.
inline constexpr std::uintmax_t MaxTextFileSize = 64ull * 1024 * 1024;

// A file that cannot be read as text. With an empty reason the file could not
// be opened (what() is "Cannot open file "PATH""); otherwise what() is
// "Cannot read file "PATH": REASON".
class ETextFile : public std::runtime_error {
public:
    ETextFile(std::string path, std::string reason);
    [[nodiscard]] const std::string &path() const { return FPath; }
    [[nodiscard]] const std::string &reason() const { return FReason; }

private:
    std::string FPath;
    std::string FReason;
};

// The kind of text a script file held; the editor writes it back the same way.
enum class TTextEncoding { cp1252, utf8Bom, utf16Le, utf16Be };

// A script file's text as Windows-1252 bytes (without its byte-order mark).
struct TScriptText {
    std::string text;
    TTextEncoding encoding = TTextEncoding::cp1252;
};

// The bytes of a regular file of at most maxSize bytes. A directory, a device,
// a pipe or a larger file is refused before anything is read, so a wrong name
// can neither block nor fill the memory. Throws ETextFile.
[[nodiscard]] std::string ReadRegularFile(const std::string &path, std::uintmax_t maxSize = MaxTextFileSize);

// A script file's bytes as text: after a UTF-8 or UTF-16 byte-order mark the
// characters are converted to Windows-1252; without one the bytes are
// Windows-1252 already. Throws std::runtime_error, its message the reason, for
// a zero byte (the compiler's text ends at one), a malformed sequence, or a
// character that Windows-1252 does not have, so that no file is compiled other
// than it reads.
[[nodiscard]] TScriptText DecodeScriptText(std::string_view bytes);

// ReadRegularFile and DecodeScriptText of a script or include file; throws ETextFile.
[[nodiscard]] TScriptText ReadScriptFile(const std::string &path);

// The Unicode character of a Windows-1252 byte. The five bytes the code page
// leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for the control
// characters of the same value.
[[nodiscard]] char32_t Cp1252ToCodePoint(unsigned char byte);
// The Windows-1252 byte of a Unicode character; nothing when the code page lacks it.
[[nodiscard]] std::optional<unsigned char> CodePointToCp1252(char32_t code);
