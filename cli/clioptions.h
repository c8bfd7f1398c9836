#pragma once
// The command line of veltrixc: compile options, device options and the
// reading of argv into them.
#include <cstdint>
#include <optional>
#include <string>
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

// Reads the arguments; throws std::invalid_argument with the message for bad usage.
[[nodiscard]] TCliOptions ParseCommandLine(const std::vector<std::string> &arguments);

// A date "YYYY-MM-DD"; nothing for any other text.
[[nodiscard]] std::optional<TCodeDate> ParseDate(const std::string &text);
// The UTC date of a SOURCE_DATE_EPOCH value; nothing when it is not a number.
[[nodiscard]] std::optional<TCodeDate> DateFromEpoch(const std::string &seconds);

// Seconds (digits, with a decimal point if wanted) as milliseconds; nothing
// for any other text, for 0 and for more than a year.
[[nodiscard]] std::optional<std::int64_t> ParseSeconds(const std::string &text);

// The usage text printed by --help.
[[nodiscard]] const char *UsageText();
