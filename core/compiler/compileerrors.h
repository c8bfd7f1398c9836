#pragma once
// The compiler's exceptions (ECompile, EScriptError) and the compile state that
// the parser, the code items and the driver share: current pass, whether
// variables must be declared, the line being compiled, and the note/warning sink.
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

#include "foundation/conversions.h"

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

// A compilation error; the message is the complete text and ends with CR LF.
class ECompile : public std::runtime_error {
public:
    explicit ECompile(const std::string &message) : std::runtime_error(message) {}

    // The text with CR LF appended.
    [[nodiscard]] static ECompile Create(std::string_view text);
    // The format with CR LF appended, then filled with the arguments.
    template <typename... Args>
    [[nodiscard]] static ECompile CreateFmt(const char *format, const Args &...args)
    {
        return ECompile(FormatMessage(std::string(format) + "\r\n", args...));
    }
};

// An error in the script text; the message carries the pass and the position
// of the primary scanner where the error was found.
class EScriptError : public std::runtime_error {
public:
    explicit EScriptError(const std::string &message) : std::runtime_error(message) {}

    // "Line l, column c: " + text + CR LF, c being the column where the current
    // token starts. The text is taken literally.
    [[nodiscard]] static EScriptError Create(std::string_view text);
    // Pass 1: "Pass 1 - Line l, column c: " + format + CR LF; pass 2: "Pass 2 - "
    // + format; otherwise the bare format; then filled with the arguments.
    template <typename... Args>
    [[nodiscard]] static EScriptError CreateFmt(const char *format, const Args &...args)
    {
        return EScriptError(FormatMessage(PrefixedFormat(format), args...));
    }

private:
    [[nodiscard]] static std::string PrefixedFormat(const char *format);
};

// Receives the compiler's notes and warnings (the driver counts and lists them).
class ICompilerMessages {
public:
    virtual ~ICompilerMessages() = default;
    virtual void Note(const std::string &text) = 0;
    virtual void Warning(const std::string &text) = 0;
};

// State of the running (or last) compilation that every compiler part reads.
struct TCompileState {
    int FPass = 0;                        // current pass 0..3
    bool iVariablesMustExist = true;      // false while inserting single commands
    int SourceLine = 0;                   // line the current messages refer to
    ICompilerMessages *Messages = nullptr; // where notes and warnings go; none if unset

    // Back to the start-up state (pass 0, variables must exist, no sink).
    void clear() { *this = TCompileState(); }
};

TCompileState &CompileState();

// Forward a note or a warning to the compile state's sink; nothing happens if none is set.
void CompilerNote(const std::string &text);
void CompilerWarning(const std::string &text);
