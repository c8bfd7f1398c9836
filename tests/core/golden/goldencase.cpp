// Reading and writing the expectation lines of golden scripts.
#include "goldencase.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Every expectation line starts with this marker at its first column.
constexpr std::string_view Marker = "//>";

std::string ReadText(const fs::path &file)
{
    // The file is read in binary mode so CR LF line ends reach FileLines intact. A file that
    // cannot be opened gives an empty text, and so no lines.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The lines of a file with their line ends (LF or CR LF) removed.
std::vector<std::string> FileLines(const fs::path &file)
{
    // SplitLines cuts only at LF, and the loop below drops one trailing CR from each line. So
    // "a\r\nb\r\n" gives "a" and "b".
    std::vector<std::string> lines = SplitLines(ReadText(file));
    for (std::string &line : lines)
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
    return lines;
}

// Stream extraction splits at any whitespace, so runs of blanks or tabs count as one separator. A
// blank text gives no words.
std::vector<std::string> Words(const std::string &text)
{
    std::istringstream in(text);
    return {std::istream_iterator<std::string>(in), std::istream_iterator<std::string>()};
}

// Hexadecimal byte pairs separated by blanks; false on anything else.
bool ParseBytes(const std::string &text, std::vector<std::uint8_t> &bytes)
{
    // Each word must be exactly two hex digits in either case, so "0a FF" gives 10 and 255, while
    // "A" or "0A0B" gives false. Bytes read before a bad word stay appended. An empty text returns
    // true and adds nothing.
    for (const std::string &word : Words(text)) {
        if (word.size() != 2 || !std::isxdigit(static_cast<unsigned char>(word[0])) ||
            !std::isxdigit(static_cast<unsigned char>(word[1])))
            return false;
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(word, nullptr, 16)));
    }
    return true;
}

// The text of an out or err line: a text that ends in a blank is closed with a
// "$", which is not part of it (editors remove trailing blanks); a text that
// ends with "$" is written with "$$".
std::optional<std::string> ParseText(std::string text)
{
    // A final "$" is always removed, so "abc $" gives "abc ", "x$$" gives "x$" and "abc$" gives
    // "abc".
    if (!text.empty() && text.back() == '$') {
        text.pop_back();
        return text;
    }
    if (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        return std::nullopt;
    return text;
}

// This is the inverse of ParseText: "abc " becomes "abc $" and "x$" becomes "x$$", so written
// lines read back unchanged.
std::string WriteText(const std::string &text)
{
    if (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '$'))
        return text + "$";
    return text;
}

// A map line as written in a case, "LINE ADDRESS BYTES", in veltrixc's form
// "LINE<TAB>ADDRESS<TAB>BYTES".
std::string MapLine(const std::string &text)
{
    // Only the first two blanks become tabs, so the BYTES field keeps its blanks. "12 0x0010 0A
    // 0B" becomes "12\t0x0010\t0A 0B". A text with fewer blanks is converted as far as it goes.
    std::string line = text;
    for (int field = 0, pos = 0; field < 2; ++field) {
        const std::size_t blank = line.find(' ', static_cast<std::size_t>(pos));
        if (blank == std::string::npos)
            break;
        line[blank] = '\t';
        pos = static_cast<int>(blank) + 1;
    }
    return line;
}

bool IsMapLine(const std::string &line)
{
    // This accepts digits, a tab, "0x" plus four more characters, then a tab. In "12\t0x0010\t0A",
    // the tab is at 2 and position 9 holds the second tab.
    const std::size_t tab = line.find('\t');
    return tab != std::string::npos && tab > 0 &&
           std::all_of(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(tab),
                       [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }) &&
           line.compare(tab + 1, 2, "0x") == 0 && line.size() > tab + 7 && line[tab + 7] == '\t';
}

// NAME = 42 or NAME = "text".
std::optional<TGoldenRunValue> ParseRunValue(const std::string &text)
{
    // The name is everything before the first " = ". A rest in quotes is taken as text, so `A =
    // "hi"` gives text hi. Otherwise the whole rest must be a decimal number: "42x" fails on the
    // used count, and non-numbers or out-of-range values fail through the exception.
    const std::size_t equal = text.find(" = ");
    if (equal == std::string::npos || equal == 0)
        return std::nullopt;
    TGoldenRunValue value;
    value.name = text.substr(0, equal);
    const std::string rest = text.substr(equal + 3);
    if (rest.size() >= 2 && rest.front() == '"' && rest.back() == '"') {
        value.text = rest.substr(1, rest.size() - 2);
        return value;
    }
    try {
        std::size_t used = 0;
        value.number = std::stoll(rest, &used, 10);
        if (used != rest.size())
            return std::nullopt;
    } catch (const std::exception &) {
        return std::nullopt;
    }
    return value;
}

// Reads one expectation line (the text after the marker) into the case.
void ReadExpectation(TGoldenCase &golden, const std::string &text, const std::string &where)
{
    // A line without a colon gets an empty key and ends as an unknown expectation. Only one blank
    // after the colon is dropped.
    const std::size_t colon = text.find(':');
    const std::string key = colon == std::string::npos ? "" : text.substr(0, colon);
    std::string value = colon == std::string::npos ? "" : text.substr(colon + 1);
    if (!value.empty() && value.front() == ' ')
        value.erase(0, 1);
    auto problem = [&](const std::string &what) { golden.problems.push_back(where + ": " + what); };

    if (key == "args") {
        const std::vector<std::string> words = Words(value);
        // Args from several lines are concatenated in order.
        golden.args.insert(golden.args.end(), words.begin(), words.end());
    } else if (key == "device") {
        std::vector<std::uint8_t> bytes;
        if (!ParseBytes(value, bytes))
            problem("device: expects hexadecimal bytes");
        // A device line makes deviceInfo present even when its bytes are bad. Further device lines
        // append to it.
        golden.deviceInfo = golden.deviceInfo.value_or(std::vector<std::uint8_t>{});
        golden.deviceInfo->insert(golden.deviceInfo->end(), bytes.begin(), bytes.end());
    } else if (key == "exit") {
        try {
            // std::stoi reads a leading number and ignores what follows, so "3x" gives 3. A later
            // exit line overrides an earlier one.
            golden.exitStatus = std::stoi(value);
        } catch (const std::exception &) {
            problem("exit: expects a number");
        }
    } else if (key == "out" || key == "err") {
        const std::optional<std::string> line = ParseText(value);
        if (!line)
            problem("a text that ends in a blank is closed with $");
        (key == "out" ? golden.out : golden.err).push_back(line.value_or(value));
    } else if (key == "map") {
        golden.map.push_back(MapLine(value));
    } else if (key == "image") {
        if (!ParseBytes(value, golden.image))
            problem("image: expects hexadecimal bytes");
    } else if (key == "run") {
        if (const std::optional<TGoldenRunValue> run = ParseRunValue(value))
            golden.run.push_back(*run);
        else
            problem("run: expects NAME = NUMBER or NAME = \"TEXT\"");
    } else if (key == "script") {
        const std::vector<std::string> words = Words(value);
        // This check depends on ReadGoldenCase setting expectations before any line is read. The
        // script path is resolved against the .expect file's folder.
        if (golden.expectations.extension() != ".expect")
            problem("script: belongs in an .expect file");
        else if (words.size() != 1)
            problem("script: expects one path");
        else
            golden.script = golden.expectations.parent_path() / words[0];
    } else {
        problem("unknown expectation \"" + key + "\"");
    }
}

} // namespace

// "a\nb\n" gives "a" and "b", and "a\n\nb" gives "a", "", "b". An empty text gives nothing, and
// text after the last LF becomes a final line.
std::vector<std::string> SplitLines(const std::string &text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
}

TGoldenCase ReadGoldenCase(const fs::path &file, const std::string &name)
{
    TGoldenCase golden;
    golden.name = name;
    // Script starts equal to the file itself. A "script:" line in an .expect file replaces it, and
    // the check after the loop relies on that.
    golden.script = file;
    golden.expectations = file;
    const bool expectFile = file.extension() == ".expect";
    const std::vector<std::string> lines = FileLines(file);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string &line = lines[i];
        // The reported line number is 1-based.
        const std::string where = file.filename().string() + ":" + std::to_string(i + 1);
        // rfind at position 0 is a starts-with test, so the marker must be at the first column.
        if (line.rfind(Marker, 0) == 0) {
            std::string text = line.substr(Marker.size());
            if (!text.empty() && text.front() == ' ')
                text.erase(0, 1);
            // The 0-based indexes are recorded only for scripts, not for .expect files.
            if (!expectFile)
                golden.expectationLines.push_back(static_cast<int>(i));
            ReadExpectation(golden, text, where);
        } else if (expectFile && !line.empty() && line.rfind("//", 0) != 0) {
            // An .expect file holds expectation lines, comments and blank lines only.
            golden.problems.push_back(where + ": neither an expectation nor a comment");
        }
    }
    if (expectFile && golden.script == file)
        golden.problems.push_back(file.filename().string() + ": no \"//> script:\" line");
    // Every case needs an exit line, whatever its other expectations.
    if (!golden.exitStatus)
        golden.problems.push_back(file.filename().string() + ": no \"//> exit:\" line");
    return golden;
}

std::vector<TGoldenCase> FindGoldenCases(const fs::path &folder)
{
    std::vector<TGoldenCase> cases;
    for (const fs::directory_entry &entry : fs::recursive_directory_iterator(folder)) {
        const fs::path &file = entry.path();
        if (!entry.is_regular_file() || (file.extension() != ".oss" && file.extension() != ".expect"))
            continue;
        // The name is the path below the folder without its extension, with every non-alphanumeric
        // character replaced. "sub/loop-1.oss" becomes "sub_loop_1".
        std::string name = fs::relative(file, folder).replace_extension().generic_string();
        std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
        cases.push_back(ReadGoldenCase(file, name));
    }
    // Sorting makes the case order independent of directory iteration order.
    std::sort(cases.begin(), cases.end(), [](const TGoldenCase &a, const TGoldenCase &b) { return a.name < b.name; });
    return cases;
}

// Out lines come first, then map lines, each ended by LF. This matches TGoldenOutput::out, where
// the --map lines follow the message list.
std::string ExpectedOut(const TGoldenCase &golden)
{
    std::string text;
    for (const std::string &line : golden.out)
        text += line + "\n";
    for (const std::string &line : golden.map)
        text += line + "\n";
    return text;
}

std::string ExpectedErr(const TGoldenCase &golden)
{
    std::string text;
    for (const std::string &line : golden.err)
        text += line + "\n";
    return text;
}

// Map lines are collected apart and added after the err lines, so the order is exit, out, err,
// map, image.
std::string ExpectationLines(const TGoldenOutput &output)
{
    std::string lines = std::string(Marker) + " exit: " + std::to_string(output.exitStatus) + "\n";
    std::string map;
    for (std::string line : SplitLines(output.out)) {
        if (IsMapLine(line)) {
            // Every tab becomes a blank, which MapLine turns back into tabs for the first two
            // fields on reading.
            std::replace(line.begin(), line.end(), '\t', ' ');
            map += std::string(Marker) + " map: " + line + "\n";
        } else {
            // An empty line is written as a bare "out:" with no blank, and ParseText reads it back
            // as an empty text.
            lines += std::string(Marker) + " out:" + (line.empty() ? "" : " " + WriteText(line)) + "\n";
        }
    }
    for (const std::string &line : SplitLines(output.err))
        lines += std::string(Marker) + " err:" + (line.empty() ? "" : " " + WriteText(line)) + "\n";
    lines += map;
    if (output.image) {
        // The image is written in rows of at most 16 upper-case bytes, so 40 bytes give rows of
        // 16, 16 and 8.
        for (std::size_t i = 0; i < output.image->size(); i += 16) {
            lines += std::string(Marker) + " image:";
            for (std::size_t j = i; j < std::min(i + 16, output.image->size()); ++j) {
                // The buffer holds a blank, two hex digits and the terminating NUL.
                char hex[4];
                std::snprintf(hex, sizeof hex, " %02X", (*output.image)[j]);
                lines += hex;
            }
            lines += "\n";
        }
    }
    return lines;
}

std::string RunValueLine(const TGoldenRunValue &value)
{
    // A number is written when present; otherwise the text is quoted as it stands, and
    // ParseRunValue strips only the outer quotes.
    return std::string(Marker) + " run: " + value.name + " = " +
           (value.number ? std::to_string(*value.number) : "\"" + value.text + "\"");
}
