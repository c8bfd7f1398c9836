/*
 * Parses debugger script lines: TCommandLineReader cuts a byte stream into lines, and
 * ReadDebugCommand looks the first word up in CommandWords, checks the argument count against that
 * row, then fills a TDebugCommand through readPlace, readStyle or readExpect. A malformed line
 * ends in an EDebugCommand carrying a usage or a reason text. ExpectText turns an expect command
 * back into the text its result names.
 */
#include "debugger/debugcommand.h"

#include "foundation/conversions.h"

#include <charconv>
#include <vector>

namespace {

// The six characters the C locale's isspace accepts.
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// The first word of the text, and the text after it (trimmed).
std::pair<std::string_view, std::string_view> splitWord(std::string_view text)
{
    // Trimming first means leading blanks never give an empty first word, so an empty word means
    // the text was blank.
    text = Trimmed(text);
    std::size_t end = 0;
    while (end < text.size() && !isBlank(text[end]))
        ++end;
    return {text.substr(0, end), Trimmed(text.substr(end))};
}

std::vector<std::string_view> words(std::string_view text)
{
    std::vector<std::string_view> result;
    // Ends at the first empty word, which after trimming happens only when the rest is blank.
    for (auto [word, rest] = splitWord(text); !word.empty(); std::tie(word, rest) = splitWord(rest))
        result.push_back(word);
    return result;
}

// A line number: decimal digits, at least 1.
std::optional<int> lineNumber(std::string_view text)
{
    // The whole text must be consumed; a leading '+' or blank fails, values beyond the int range
    // fail, and a '-' parses but gives a value below 1.
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 1)
        return std::nullopt;
    return value;
}

// LINE, FILE:LINE or :NAME.
TDebugPlace readPlace(std::string_view text)
{
    TDebugPlace place;
    place.text = std::string(text);
    // The label keeps its colon, so ":loop" is stored as ":loop"; a lone ":" is no label and falls
    // through to fail as a line number.
    if (text.size() > 1 && text.front() == ':') {
        place.label = std::string(text);
        return place;
    }
    const std::size_t colon = text.rfind(':');
    if (colon != std::string_view::npos && colon > 0) {
        const auto line = lineNumber(text.substr(colon + 1));
        if (!line)
            throw EDebugCommand("\"" + place.text + "\" is no line number or label");
        place.file = std::string(text.substr(0, colon));
        place.line = *line;
        return place;
    }
    const auto line = lineNumber(text);
    if (!line)
        throw EDebugCommand("\"" + place.text + "\" is no line number or label");
    place.line = *line;
    return place;
}

// The display styles by the names the commands use.
struct TStyleName {
    std::string_view name;
    TDisplayStyle style;
};
constexpr TStyleName StyleNames[] = {
    {"dez", TDisplayStyle::dsDez},
    {"hex", TDisplayStyle::dsHex},
    {"ascii", TDisplayStyle::dsAscii},
    {"float", TDisplayStyle::dsFloat},
};

TDisplayStyle readStyle(std::string_view text, bool floatAllowed)
{
    // With floatAllowed false, "float" passes the name test but not the style test, so it falls
    // through to the error listing three styles.
    for (const TStyleName &row : StyleNames)
        if (SameText(row.name, text) && (floatAllowed || row.style != TDisplayStyle::dsFloat))
            return row.style;
    throw EDebugCommand("unknown style \"" + std::string(text) + (floatAllowed ? "\" (dez, hex, ascii or float)"
                                                                             : "\" (dez, hex or ascii)"));
}

// The commands: name, how many words follow (min, max; -1 for the rest of the line).
struct TCommandWord {
    std::string_view word;
    TDebugCommandKind kind;
    int minimum;
    int maximum;
    std::string_view usage;
};
// A maximum of -1 leaves the count open; set and expect then take the raw rest of the line instead
// of the counted words.
constexpr TCommandWord CommandWords[] = {
    {"break", TDebugCommandKind::Break, 1, 1, "break LINE|:NAME"},
    {"delete", TDebugCommandKind::Delete, 1, 1, "delete LINE|:NAME|all"},
    {"run", TDebugCommandKind::Run, 0, 0, "run"},
    {"step", TDebugCommandKind::Step, 0, 0, "step"},
    {"suspend", TDebugCommandKind::Suspend, 0, 0, "suspend"},
    {"reset", TDebugCommandKind::Reset, 0, 0, "reset"},
    {"pc", TDebugCommandKind::Pc, 1, 1, "pc LINE|:NAME"},
    {"print", TDebugCommandKind::Print, 1, 2, "print NAME [dez|hex|ascii|float]"},
    {"set", TDebugCommandKind::Set, 2, -1, "set NAME VALUE"},
    {"bus", TDebugCommandKind::Bus, 0, 1, "bus [dez|hex|ascii]"},
    {"expect", TDebugCommandKind::ExpectValue, 1, -1, "expect NAME == VALUE | expect stopped at LINE|:NAME"},
    {"quit", TDebugCommandKind::Quit, 0, 0, "quit"},
};

// expect NAME == VALUE, or expect stopped at PLACE.
TDebugCommand readExpect(std::string_view rest, std::string_view usage)
{
    TDebugCommand command;
    // The first "==" decides: the name side must be exactly one word, while the value may hold
    // blanks and further "==", as in "x == 1 == 2" giving "1 == 2".
    const std::size_t equals = rest.find("==");
    if (equals != std::string_view::npos) {
        const std::string_view name = Trimmed(rest.substr(0, equals));
        const std::string_view value = Trimmed(rest.substr(equals + 2));
        if (name.empty() || words(name).size() != 1 || value.empty())
            throw EDebugCommand("usage: " + std::string(usage));
        command.kind = TDebugCommandKind::ExpectValue;
        command.name = std::string(name);
        command.value = std::string(value);
        return command;
    }
    const std::vector<std::string_view> parts = words(rest);
    // Without "==" the only form is the three words "stopped at PLACE", matched in any case.
    if (parts.size() != 3 || !SameText(parts[0], "stopped") || !SameText(parts[1], "at"))
        throw EDebugCommand("usage: " + std::string(usage));
    command.kind = TDebugCommandKind::ExpectStopped;
    command.place = readPlace(parts[2]);
    return command;
}

} // namespace

std::optional<TDebugCommand> ReadDebugCommand(std::string_view line)
{
    const std::string_view text = Trimmed(line);
    // '#' marks a comment only as the first non-blank character; a later '#' is part of the line's
    // words.
    if (text.empty() || text.front() == '#')
        return std::nullopt;
    const auto [word, rest] = splitWord(text);
    const TCommandWord *found = nullptr;
    // The loop keeps the last match, which is the only one, since no two command words are equal
    // in any case.
    for (const TCommandWord &row : CommandWords)
        if (SameText(row.word, word))
            found = &row;
    if (!found)
        throw EDebugCommand("unknown command \"" + std::string(word) + "\"");
    const std::string usage = "usage: " + std::string(found->usage);
    const std::vector<std::string_view> arguments = words(rest);
    const int count = static_cast<int>(arguments.size());
    // Example: "print x hex y" has 3 arguments against print's maximum of 2 and throws the usage.
    if (count < found->minimum || (found->maximum >= 0 && count > found->maximum))
        throw EDebugCommand(usage);

    // expect is handled before the switch because readExpect sets its own kind, ExpectValue or
    // ExpectStopped.
    if (found->kind == TDebugCommandKind::ExpectValue)
        return readExpect(rest, found->usage);
    TDebugCommand command;
    command.kind = found->kind;
    switch (found->kind) {
    case TDebugCommandKind::Break:
    case TDebugCommandKind::Pc:
        command.place = readPlace(arguments[0]);
        break;
    case TDebugCommandKind::Delete:
        // "all" in any case deletes every breakpoint; anything else must be a place.
        if (SameText(arguments[0], "all"))
            command.kind = TDebugCommandKind::DeleteAll;
        else
            command.place = readPlace(arguments[0]);
        break;
    case TDebugCommandKind::Print:
        command.name = std::string(arguments[0]);
        if (count == 2)
            command.style = readStyle(arguments[1], true);
        break;
    case TDebugCommandKind::Bus:
        if (count == 1)
            command.style = readStyle(arguments[0], false);
        break;
    case TDebugCommandKind::Set:
        command.name = std::string(arguments[0]);
        // The value is the rest after the name with its inner blanks kept: "set s 1 2 3" gives "1
        // 2 3".
        command.value = std::string(splitWord(rest).second);
        break;
    default:
        break;
    }
    return command;
}

bool TCommandLineReader::next(std::string &line)
{
    line.clear();
    if (FEnded)
        return false;
    // Raised before reading so that a length error reports the line being read; taken back when
    // the input ends without a further line.
    ++FLineNumber;
    for (;;) {
        const int c = FNextByte();
        if (c < 0) {
            // A last line without its line end still counts; after the last
            // line end there is no further line.
            FEnded = true;
            if (!line.empty())
                return true;
            --FLineNumber;
            return false;
        }
        FAnyByte = true;
        // This LF completes a CR LF whose CR already ended the line, so it is swallowed instead of
        // ending an empty line; any other byte clears the flag.
        if (c == '\n' && FAfterCr) {
            FAfterCr = false;
            continue;
        }
        FAfterCr = false;
        if (c == '\n')
            return true;
        if (c == '\r') {
            FAfterCr = true;
            return true;
        }
        // Tested before appending, so a line of exactly MaxCommandLineLength bytes still fits; the
        // byte after that throws, and FEnded makes later calls return false.
        if (line.size() >= MaxCommandLineLength) {
            FEnded = true;
            throw EDebugCommand(Format("the line is longer than %zu bytes; the commands are not read further",
                                       MaxCommandLineLength));
        }
        line += static_cast<char>(c);
    }
}

// Any kind other than ExpectStopped is shown in the NAME == VALUE form.
std::string ExpectText(const TDebugCommand &command)
{
    if (command.kind == TDebugCommandKind::ExpectStopped)
        return "stopped at " + command.place.text;
    return command.name + " == " + command.value;
}
