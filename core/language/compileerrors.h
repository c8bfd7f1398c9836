#pragma once
// The exceptions of the language definition and the compiler (ECompile,
// EScriptError): their message is the complete text the user reads. A script
// error names the pass of the compilation and where the scanner stands.
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

#include "foundation/conversions.h"

class TProfilFile;

// Turns a message argument into what the printf-style Format expects:
// texts become C strings (valid for the whole throw expression), numbers pass.
inline const char *FmtArg(const std::string &text) { return text.c_str(); }
inline const char *FmtArg(const char *text) { return text; }
template <typename T>
    requires std::is_arithmetic_v<T> || std::is_enum_v<T>
T FmtArg(T value) { return value; }

// Formats a message whose format text is only known at run time.
template <typename... Args>
std::string FormatMessage(const std::string &format, const Args &...args)
{
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
#endif
    if constexpr (sizeof...(Args) == 0)
        return Format("%s", format.c_str());
    else
        return Format(format.c_str(), FmtArg(args)...);
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
}

// Where a script error is found: the pass of the running (or last) compilation
// and the scanner that reads the script.
class IScriptErrorPlace {
public:
    virtual ~IScriptErrorPlace() = default;
    // 1 and 2 put their pass into the message; any other pass puts none.
    [[nodiscard]] virtual int Pass() const = 0;
    [[nodiscard]] virtual const TProfilFile &Scanner() const = 0;
};

// The line and column of the script text that a message names in its text
// ("Line 6, column 6: ..."); 0 when it names none.
struct TNamedPosition {
    int Line = 0;
    int Column = 0;
};

// A compilation error; the message is the complete text and ends with CR LF.
class ECompile : public std::runtime_error {
public:
    explicit ECompile(const std::string &message, TNamedPosition named = {})
        : std::runtime_error(message), FNamed(named)
    {
    }
    [[nodiscard]] const TNamedPosition &Named() const { return FNamed; }

    // The text with CR LF appended.
    [[nodiscard]] static ECompile Create(std::string_view text);
    // The format with CR LF appended, then filled with the arguments.
    template <typename... Args>
    [[nodiscard]] static ECompile CreateFmt(const char *format, const Args &...args)
    {
        return ECompile(FormatMessage(std::string(format) + "\r\n", args...));
    }

private:
    TNamedPosition FNamed;
};

// An error in the script text; the message carries the pass and the position
// of the scanner where the error was found.
class EScriptError : public std::runtime_error {
public:
    explicit EScriptError(const std::string &message, TNamedPosition named = {})
        : std::runtime_error(message), FNamed(named)
    {
    }
    // The scanner position the message names (none for the pass 2 form).
    [[nodiscard]] const TNamedPosition &Named() const { return FNamed; }

    // "Line l, column c: " + text + CR LF, c being the column where the
    // scanner's current token starts. The text is taken literally.
    [[nodiscard]] static EScriptError Create(const IScriptErrorPlace &place, std::string_view text);
    // Pass 1: "Pass 1 - Line l, column c: " + format + CR LF; pass 2: "Pass 2 - "
    // + format; otherwise the bare format; then filled with the arguments.
    template <typename... Args>
    [[nodiscard]] static EScriptError CreateFmt(const IScriptErrorPlace &place, const char *format,
                                                const Args &...args)
    {
        TNamedPosition named;
        const std::string prefixed = PrefixedFormat(place, format, named);
        return EScriptError(FormatMessage(prefixed, args...), named);
    }

private:
    [[nodiscard]] static std::string PrefixedFormat(const IScriptErrorPlace &place, const char *format,
                                                    TNamedPosition &named);
    TNamedPosition FNamed;
};
