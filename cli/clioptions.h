#pragma once
// The command line of veltrixc: compile options, device options and the
// reading of argv into them.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "compiler/code.h"

// Exit statuses of veltrixc.
inline constexpr int ExitOk = 0;       // no errors
inline constexpr int ExitErrors = 1;   // compile or device errors
inline constexpr int ExitUsage = 2;    // bad usage, unreadable file, profile set failed to load

struct TCliOptions {
    std::string script;                   // SCRIPT
    std::vector<std::string> configDirs;  // --config, in search order
    std::vector<std::string> includeDirs; // -I, --include
    std::string output;                   // -o, --output
    std::string precompiledFile;          // --precompiled
    bool enablePrecompile = true;         // --no-precompile
    bool newMath = true;                  // --no-auto-types
    bool showNotes = true;                // --no-notes
    bool showWarnings = true;             // --no-warnings
    std::string deviceInfoFile;           // --device-info
    std::optional<TCodeDate> date;        // --date, else SOURCE_DATE_EPOCH, else today
    bool map = false;                     // --map
    bool sourceMap = false;               // --source-map
    bool profileLog = false;              // --profile-log
    bool checkProfiles = false;           // --check-profiles
    // Device options; cli/device.cpp acts on them.
    std::string port;                     // --port
    bool info = false;                    // --info
    bool download = false;                // --download
    bool program = false;                 // --program
    bool debug = false;                   // --debug
    std::string commandsFile;             // --commands (default standard input)
    std::int64_t timeoutMs = 10000;       // --timeout, in milliseconds
    std::string junitFile;                // --junit
    bool help = false;
    bool version = false;
};

// Bad usage: the message of the first mistake, and the options as far as they
// could be read (every argument is looked at, so that a --junit given after a
// mistake is known all the same).
class ECommandLine : public std::invalid_argument {
public:
    ECommandLine(const std::string &message, TCliOptions options)
        : std::invalid_argument(message), FOptions(std::move(options))
    {
    }
    [[nodiscard]] const TCliOptions &options() const { return FOptions; }

private:
    TCliOptions FOptions;
};

// Reads the arguments; throws ECommandLine for bad usage.
[[nodiscard]] TCliOptions ParseCommandLine(const std::vector<std::string> &arguments);

// A date "YYYY-MM-DD"; nothing for any other text.
[[nodiscard]] std::optional<TCodeDate> ParseDate(const std::string &text);
// The UTC date of a SOURCE_DATE_EPOCH value; nothing when it is not a number.
[[nodiscard]] std::optional<TCodeDate> DateFromEpoch(const std::string &seconds);

// The longest --timeout: a year.
inline constexpr std::int64_t MaxTimeoutSeconds = 86400LL * 365;

// Seconds (digits, with a decimal point if wanted) as milliseconds; nothing
// for any other text, for 0 and for more than MaxTimeoutSeconds.
[[nodiscard]] std::optional<std::int64_t> ParseSeconds(const std::string &text);

// The usage text printed by --help.
[[nodiscard]] const char *UsageText();
