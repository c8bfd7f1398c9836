#pragma once
// The commands of a scripted debugging session (veltrixc --debug), one a line:
// reading a line into a command, or into the reason it is not one.
#include "debugger/dbgmemory.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

enum class TDebugCommandKind {
    Break,         // break PLACE
    Delete,        // delete PLACE
    DeleteAll,     // delete all
    Run,           // run
    Step,          // step
    Suspend,       // suspend
    Reset,         // reset
    Pc,            // pc PLACE
    Print,         // print NAME [STYLE]
    Set,           // set NAME VALUE
    Bus,           // bus [STYLE]
    ExpectValue,   // expect NAME == VALUE
    ExpectStopped, // expect stopped at PLACE
    Quit,          // quit
};

// A place in the script: a line of the script, a line of an include file
// (FILE:LINE) or a label (:NAME).
struct TDebugPlace {
    std::string text;  // as written
    std::string label; // with its colon, for a label
    std::string file;  // empty for the script
    int line = 0;

    [[nodiscard]] bool isLabel() const { return !label.empty(); }
    friend bool operator==(const TDebugPlace &, const TDebugPlace &) = default;
};

struct TDebugCommand {
    TDebugCommandKind kind = TDebugCommandKind::Quit;
    TDebugPlace place;                 // break, delete, pc, expect stopped at
    std::string name;                  // print, set, expect: the variable
    std::optional<TDisplayStyle> style; // print, bus: the style asked for
    std::string value;                 // set, expect: the value as written (trimmed)

    friend bool operator==(const TDebugCommand &, const TDebugCommand &) = default;
};

// A line that is no command; the message says why.
class EDebugCommand : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The longest command line read, as for a line of a script: far beyond any
// command, small enough that a file without line ends (a device, a binary)
// cannot fill the memory.
inline constexpr std::size_t MaxCommandLineLength = 1024 * 1024;

// Splits a stream of commands into lines as scripts are split: LF, CR LF and a
// lone CR each end a line. A line ended by a CR is handed out at once; an LF
// that follows it is skipped when the next line is read, so a typed line is
// never held back waiting for the next byte.
class TCommandLineReader {
public:
    // nextByte gives the next byte (0 to 255), or -1 at the end of the input;
    // it may throw EDebugCommand when the input cannot be read.
    explicit TCommandLineReader(std::function<int()> nextByte) : FNextByte(std::move(nextByte)) {}

    // The next line without its line end; false at the end of the input.
    // Throws EDebugCommand for a line longer than MaxCommandLineLength: the
    // rest of the input is not read.
    bool next(std::string &line);
    // The number of the line read last (or being read), counting from 1.
    [[nodiscard]] int lineNumber() const { return FLineNumber; }
    // True while not a single byte came from the input.
    [[nodiscard]] bool empty() const { return !FAnyByte; }

private:
    std::function<int()> FNextByte;
    int FLineNumber = 0;
    bool FAfterCr = false;
    bool FAnyByte = false;
    bool FEnded = false;
};

// Reads one line of commands. Nothing for a blank line or a comment (a line
// whose first non-blank character is "#"); throws EDebugCommand for a line
// that is no command. Command words and styles may be written in any case.
[[nodiscard]] std::optional<TDebugCommand> ReadDebugCommand(std::string_view line);

// The text of an expect as its result line names it: "NAME == VALUE" or
// "stopped at PLACE".
[[nodiscard]] std::string ExpectText(const TDebugCommand &command);
