/*
 * Turns veltrixc's argument list into a TCliOptions and checks the date, epoch and timeout texts
 * it carries. ParseCommandLine hands each argument to readArgument. readArgument uses
 * splitArgument to find a value written into the same argument, and takesValue to decide whether
 * the next argument is the value. It then passes the pair to applyValue, or a bare word to
 * applyWord. A failing argument does not stop the loop: only the first message is kept, and it is
 * thrown as ECommandLine together with everything read. Only when every argument was read cleanly
 * does checkCombinations refuse options that need or exclude each other.
 */
#include "clioptions.h"

#include <algorithm>
#include <cctype>
#include <ctime>
#include <stdexcept>

const char *UsageText()
{
    // One literal built by adjacent-string concatenation, so the returned pointer stays valid for
    // the whole program.
    return "usage: veltrixc [options] SCRIPT\n"
           "  --config DIR        a profile directory; repeatable, searched in the given order\n"
           "                      (default: config/ beside the program)\n"
           "  -I, --include DIR   include path list entry; repeatable, in order\n"
           "  -o, --output FILE   write the compiled script (.ocs) when there are no errors\n"
           "  --precompiled FILE  write the precompiled text that was compiled\n"
           "  --no-precompile     \"Enable precompile\" off\n"
           "  --no-auto-types     \"Automatic type handling\" off (selects profile.xml)\n"
           "  --no-notes          notes are counted, not listed\n"
           "  --no-warnings       warnings are counted, not listed\n"
           "  --device-info FILE  the bytes of a device information block; its device is the target\n"
           "  --date YYYY-MM-DD   compilation date for the header (default SOURCE_DATE_EPOCH, else today)\n"
           "  --map               one line per precompiled line with code: LINE<TAB>0xAAAA<TAB>BYTES\n"
           "  --source-map        one line per precompiled line: PRELINE<TAB>FILE<TAB>LINE, where it came from\n"
           "  --profile-log       the profile loader's log lines to standard error\n"
           "  --check-profiles    load the profile set and list its problems\n"
           "  --port PORT         a serial port name or path, or \"simulator\"\n"
           "  --info              with --port: read the device information block and print its lines\n"
           "  --download          with --port: compile SCRIPT, read the device info, download the image\n"
           "  --program           with --download: then store it permanently\n"
           "  --debug             with --port: compile, download and debug SCRIPT, driven by commands\n"
           "                      (break, delete, run, step, suspend, reset, pc, print, set, bus,\n"
           "                      expect, quit; one a line)\n"
           "  --commands FILE     with --debug: read the commands from FILE (default standard input)\n"
           "  --timeout S         with --debug: the longest wait in seconds (default 10, at most 31536000)\n"
           "                      for a stop (at the start, after run, step, suspend or pc) and for\n"
           "                      the device to restart after reset; after run it prints \"timeout\",\n"
           "                      else it is a device fault. Other waits have limits of their own:\n"
           "                      4 s for the device information, 5 s for a memory or bus read (the\n"
           "                      reads after a stop or a set S + 60 s in all), 2 s for each block\n"
           "                      of the download and 20 ms a byte plus 15 s for its verdict\n"
           "  --junit FILE        with --debug: also write the expect results as JUnit XML\n"
           "  --help, --version\n"
           "exit status: 0 no errors; 1 compile or device errors; 2 bad usage, unreadable\n"
           "file or a profile set that failed to load\n";
}

std::optional<TCodeDate> ParseDate(const std::string &text)
{
    // The shape is checked first: exactly ten characters with dashes at positions 4 and 7, so a
    // one-digit month or a trailing character fails before any digit is read.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    // Every other position must be a digit, which also keeps std::stoi away from signs and spaces,
    // so it cannot throw here.
    for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (!std::isdigit(static_cast<unsigned char>(text[i])))
            return std::nullopt;
    TCodeDate date;
    date.Year = std::stoi(text.substr(0, 4));
    date.Month = std::stoi(text.substr(5, 2));
    date.Day = std::stoi(text.substr(8, 2));
    // Year 0000, month 00 or 13 and day 00 are refused here; the upper bound for the day depends
    // on the month.
    if (date.Year < 1 || date.Month < 1 || date.Month > 12 || date.Day < 1)
        return std::nullopt;
    static constexpr int daysInMonth[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Gregorian rule: a year divisible by 100 but not by 400 is not a leap year, so its February
    // keeps 28 days.
    const bool leapYear = (date.Year % 4 == 0 && date.Year % 100 != 0) || date.Year % 400 == 0;
    // Day 29 of month 02 passes only in a leap year; the month indexes the table from 0.
    const int lastDay = daysInMonth[date.Month - 1] + (date.Month == 2 && leapYear ? 1 : 0);
    if (date.Day > lastDay)
        return std::nullopt;
    return date;
}

std::optional<TCodeDate> DateFromEpoch(const std::string &seconds)
{
    // An empty value is refused rather than read as second zero.
    if (seconds.empty())
        return std::nullopt;
    // Only digits are allowed, so a sign, space or decimal point refuses the value and a negative
    // epoch never reaches the conversion.
    for (char c : seconds)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return std::nullopt;
    // Beyond the year 9999 the header's four date digits cannot hold the date.
    if (seconds.size() > 12 || std::stoll(seconds) > 253402300799LL)
        return std::nullopt;
    // The checks above allow at most 12 digits, so std::stoll cannot overflow.
    const std::time_t time = static_cast<std::time_t>(std::stoll(seconds));
    // The reentrant forms fill utc rather than a shared buffer; the branch exists because their
    // argument order and return value differ by platform.
    std::tm utc{};
#if defined(_WIN32)
    if (gmtime_s(&utc, &time) != 0)
        return std::nullopt;
#else
    if (!gmtime_r(&time, &utc))
        return std::nullopt;
#endif
    // tm_year counts from 1900 and tm_mon from 0, hence the offsets; the time of day is kept,
    // while ParseDate fills only Year, Month and Day.
    return TCodeDate{utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec};
}

std::optional<std::int64_t> ParseSeconds(const std::string &text)
{
    // Digits with at most one decimal point; whole milliseconds count.
    std::int64_t ms = 0;
    // Stays -1 until a decimal point is seen, then counts the fractional digits taken, at most 3.
    int fraction = -1;
    bool digits = false;
    for (char c : text) {
        // A second '.' fails this test and reaches the final else, so "1.2.3" is refused.
        if (c == '.' && fraction < 0) {
            fraction = 0;
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            digits = true;
            if (fraction < 0) {
                ms = ms * 10 + (c - '0');
                // Checked while the whole seconds are read, so a long digit string stops before ms
                // can overflow.
                if (ms > MaxTimeoutSeconds)
                    return std::nullopt;
            } else if (fraction < 3) {
                // Digits after the third decimal are accepted but dropped: "1.23456" gives 1234
                // ms.
                ++fraction;
                ms = ms * 10 + (c - '0');
            }
        } else {
            return std::nullopt;
        }
    }
    // Scales by the missing decimal places: "2" gives 2000, "2.5" gives 2500, "0.05" gives 50.
    for (int i = std::max(fraction, 0); i < 3; ++i)
        ms *= 10;
    // Refuses "." alone, values that truncate to zero such as "0.0004", and anything above a year.
    if (!digits || ms <= 0 || ms > MaxTimeoutSeconds * 1000)
        return std::nullopt;
    return ms;
}

namespace {

// Options that switch something on or off.
struct TSwitch {
    const char *name;
    // A pointer to a bool member, so one loop in applyWord can set whichever field the table row
    // names.
    bool TCliOptions::*field;
    // false for the --no- forms, which turn off fields that default to true; true for the rest.
    bool value;
};
constexpr TSwitch Switches[] = {
    {"--no-precompile", &TCliOptions::enablePrecompile, false},
    {"--no-auto-types", &TCliOptions::newMath, false},
    {"--no-notes", &TCliOptions::showNotes, false},
    {"--no-warnings", &TCliOptions::showWarnings, false},
    {"--map", &TCliOptions::map, true},
    {"--source-map", &TCliOptions::sourceMap, true},
    {"--profile-log", &TCliOptions::profileLog, true},
    {"--check-profiles", &TCliOptions::checkProfiles, true},
    {"--info", &TCliOptions::info, true},
    {"--download", &TCliOptions::download, true},
    {"--program", &TCliOptions::program, true},
    {"--debug", &TCliOptions::debug, true},
    {"--help", &TCliOptions::help, true},
    {"-h", &TCliOptions::help, true},
    {"--version", &TCliOptions::version, true},
};

// Options whose value is a file, folder or port name taken as it is.
struct TNameOption {
    const char *name;
    // A repeated option overwrites the earlier value, so the last one wins.
    std::string TCliOptions::*field;
};
constexpr TNameOption NameOptions[] = {
    {"-o", &TCliOptions::output},
    {"--output", &TCliOptions::output},
    {"--precompiled", &TCliOptions::precompiledFile},
    {"--device-info", &TCliOptions::deviceInfoFile},
    {"--port", &TCliOptions::port},
    {"--commands", &TCliOptions::commandsFile},
    {"--junit", &TCliOptions::junitFile},
};

// Options that take a value, with their short forms.
bool takesValue(const std::string &name)
{
    // Must list every name that NameOptions or applyValue handles; if a name is missing, it is
    // treated as an unknown option.
    return name == "--config" || name == "-I" || name == "--include" || name == "-o" || name == "--output" ||
           name == "--precompiled" || name == "--device-info" || name == "--date" || name == "--port" ||
           name == "--commands" || name == "--timeout" || name == "--junit";
}

// The option's name and the value written into the same argument: --name=value,
// or -Ivalue and -ovalue.
std::pair<std::string, std::optional<std::string>> splitArgument(const std::string &argument)
{
    // Only long options take "=value"; the split is at the first '=', so the value may itself
    // contain '='.
    if (argument.rfind("--", 0) == 0 && argument.find('=') != std::string::npos) {
        const std::size_t equals = argument.find('=');
        return {argument.substr(0, equals), argument.substr(equals + 1)};
    }
    // "-Ipath" gives ("-I", "path") and "-oout.ocs" gives ("-o", "out.ocs"); a bare "-I" or "-o"
    // waits for the next argument.
    if (argument.size() > 2 && (argument.rfind("-I", 0) == 0 || argument.rfind("-o", 0) == 0) && argument[1] != '-')
        return {argument.substr(0, 2), argument.substr(2)};
    return {argument, std::nullopt};
}

// An option that takes a value, with its value.
void applyValue(const std::string &name, const std::string &value, TCliOptions &options, bool &timeoutGiven)
{
    // Name options are stored exactly as given, with no check on the path.
    for (const TNameOption &option : NameOptions) {
        if (name == option.name) {
            options.*option.field = value;
            return;
        }
    }
    if (name == "--config") {
        // Repeatable options append, so command-line order becomes search order.
        options.configDirs.push_back(value);
    } else if (name == "-I" || name == "--include") {
        options.includeDirs.push_back(value);
    } else if (name == "--timeout") {
        const std::optional<std::int64_t> ms = ParseSeconds(value);
        if (!ms)
            throw std::invalid_argument("--timeout needs a number of seconds above 0 and at most " +
                                        std::to_string(MaxTimeoutSeconds) + " (a year), not \"" + value + "\"");
        // Stored in milliseconds; timeoutGiven is needed because a value equal to the 10000
        // default cannot show that --timeout was written.
        options.timeoutMs = *ms;
        timeoutGiven = true;
    } else if (name == "--date") {
        // On a bad date the field is left empty before throwing, and the options still travel in
        // ECommandLine.
        options.date = ParseDate(value);
        if (!options.date)
            throw std::invalid_argument("--date needs a date YYYY-MM-DD, not \"" + value + "\"");
    }
}

// A switch, an unknown option, or the SCRIPT.
void applyWord(const std::string &name, TCliOptions &options)
{
    // Switches are matched before the unknown-option test, so "-h" is not refused for its leading
    // dash.
    for (const TSwitch &option : Switches) {
        if (name == option.name) {
            options.*option.field = option.value;
            return;
        }
    }
    // A lone "-" is not taken as an option; it becomes the SCRIPT.
    if (name.size() > 1 && name[0] == '-')
        throw std::invalid_argument("unknown option " + name);
    // A second plain word is refused instead of replacing the first.
    if (!options.script.empty())
        throw std::invalid_argument("more than one SCRIPT given");
    options.script = name;
}

// Reads the argument at i (and the value after it, which i then points to).
void readArgument(const std::vector<std::string> &arguments, std::size_t &i, TCliOptions &options,
                  bool &timeoutGiven)
{
    auto [name, value] = splitArgument(arguments[i]);
    // The next argument is the value even when it starts with '-': "-o --map" writes to a file
    // named "--map".
    if (takesValue(name) && !value) {
        if (i + 1 >= arguments.size())
            throw std::invalid_argument("option " + name + " needs a value");
        value = arguments[++i];
    } else if (!takesValue(name) && value) {
        throw std::invalid_argument("option " + name + " takes no value");
    }
    if (value)
        applyValue(name, *value, options, timeoutGiven);
    else
        applyWord(name, options);
}

// Options that need or exclude each other.
void checkCombinations(TCliOptions &options, bool timeoutGiven)
{
    // Each refusal throws, so the options are moved into the exception at most once.
    const auto refuse = [&options](const char *message) { throw ECommandLine(message, std::move(options)); };
    if (options.program && !options.download)
        refuse("--program needs --download");
    if ((options.info || options.download) && options.port.empty())
        refuse("--info and --download need --port");
    if (options.debug && options.port.empty())
        refuse("--debug needs --port");
    if (options.debug && (options.info || options.download))
        refuse("--debug downloads the script itself; it takes no --info, --download or --program");
    // Any of these without --debug is refused, since only --debug uses them.
    if (!options.debug && (!options.commandsFile.empty() || timeoutGiven || !options.junitFile.empty()))
        refuse("--commands, --timeout and --junit need --debug");
}

} // namespace

TCliOptions ParseCommandLine(const std::vector<std::string> &arguments)
{
    TCliOptions options;
    bool timeoutGiven = false;
    // Keeps only the first message; later failures are dropped.
    std::optional<std::string> mistake; // the first one
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        try {
            // readArgument may advance i past a value it consumed; the loop's ++i then moves to
            // the next argument.
            readArgument(arguments, i, options, timeoutGiven);
        } catch (const std::invalid_argument &error) {
            // Arguments after a mistake are still applied, so a later --junit reaches the options
            // carried by ECommandLine.
            if (!mistake)
                mistake = error.what();
        }
    }
    if (mistake)
        throw ECommandLine(*mistake, std::move(options));
    // Reached only when every argument was read without error.
    checkCombinations(options, timeoutGiven);
    return options;
}
