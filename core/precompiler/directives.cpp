// The directive stage of the precompiler: #include, // comments, #define and
// the conditional sections #ifdef / #elif / #else / #endif.
#include <algorithm>
#include <optional>
#include <functional>
#include <queue>
#include <unordered_map>
#include <stdexcept>

#include "foundation/conversions.h"
#include "precompiler/lineorigins.h"
#include "precompiler/namematcher.h"
#include "precompiler/precompile.h"
#include "precompiler/textsearch.h"

namespace {

// The lines of an included file each end with a CR (no LF), as they replace
// the #include line.
std::vector<std::string_view> IncludedLines(const std::vector<std::string> &fileLines, TLineStore &store)
{
    std::vector<std::string_view> lines;
    lines.reserve(fileLines.size());
    for (const auto &line : fileLines)
        lines.push_back(store.Keep(line, "\r"));
    return lines;
}

// The text an include pass builds: its lines with the include frame and the
// origin of each, and their characters.
struct TIncludedText {
    explicit TIncludedText(std::size_t expected)
    {
        lines.reserve(expected);
        frames.reserve(expected);
        origins.reserve(expected);
    }
    void appendLine(std::string_view line, int frame, const TSourceLine &origin)
    {
        size += line.size();
        lines.push_back(line);
        frames.push_back(frame);
        origins.push_back(origin);
    }
    // The lines of an included file, each its own line of that file, column for column.
    void appendFile(const std::vector<std::string_view> &fileLines, std::size_t fileSize, int mapFile, int frame)
    {
        size += fileSize;
        lines.insert(lines.end(), fileLines.begin(), fileLines.end());
        frames.insert(frames.end(), fileLines.size(), frame);
        for (std::size_t k = 0; k < fileLines.size(); ++k) {
            const auto number = static_cast<std::int32_t>(k + 1);
            origins.push_back({mapFile, number, number, 0, 1, static_cast<std::int32_t>(fileLines[k].size()), false});
        }
    }

    std::vector<std::string_view> lines;
    std::vector<int> frames;
    std::vector<TSourceLine> origins;
    std::size_t size = 0;
};

// Number of blank-separated words of a directive line (its CR and LF do not count).
int WordCount(std::string_view line)
{
    int count = 0;
    bool inWord = false;
    for (char c : line) {
        bool separator = c == ' ' || c == '\r' || c == '\n';
        if (!separator && !inWord)
            ++count;
        inWord = !separator;
    }
    return count;
}

// Every whole-word occurrence of name in line (case-sensitive) is replaced by
// value. The search goes on in the original line behind each replaced name, so
// the value is never searched again. Nothing when the result would be longer
// than maxLength. firstReplaced becomes the position of the first replaced
// name when it lies before it.
std::optional<std::string> ReplaceWholeWord(std::string_view line, const std::string &name,
                                            const std::string &value, std::size_t maxLength,
                                            std::size_t &firstReplaced)
{
    std::string result;
    std::size_t pos = 0;
    std::size_t p;
    bool changed = false;
    while ((p = line.find(name, pos)) != std::string::npos) {
        bool before = p == 0 || !IsWordChar(line[p - 1]);
        bool after = p + name.size() >= line.size() || !IsWordChar(line[p + name.size()]);
        if (before && after) {
            if (result.size() + (p - pos) + value.size() > maxLength)
                return std::nullopt;
            if (!changed)
                firstReplaced = std::min(firstReplaced, p);
            result.append(line, pos, p - pos);
            result += value;
            pos = p + name.size();
            changed = true;
        } else {
            result.append(line, pos, p + 1 - pos);
            pos = p + 1;
        }
    }
    if (!changed)
        return std::string(line);
    if (result.size() + (line.size() - pos) > maxLength)
        return std::nullopt;
    result.append(line.substr(pos));
    return result;
}

} // namespace

void Tprecompile::StartSourceMap(const TSourceLine &end)
{
    FMap = std::make_shared<TSourceMap>(scriptFileName);
    FMap->SetEnd(end);
    FFailurePlace = {};
}

void Tprecompile::AddError(std::string text, const TSourceLine *origin)
{
    FMap->SetErrorPlace(preErrors.size(), origin ? origin->place(0) : TSourcePlace{});
    preErrors.push_back(std::move(text));
}

void Tprecompile::FailAt(const TSourceLine *origin)
{
    FFailurePlace = origin ? origin->place(0) : TSourcePlace{};
}

void Tprecompile::split_text(std::string_view text)
{
    FLineStore.Clear();
    const std::string_view own = FLineStore.Keep(text);
    workLines = SplitLines(own);
    lineorigins = FileLineOrigins(own, TSourceMap::ScriptFile);
    StartSourceMap(EndOfFile(lineorigins.back()));
}

// Splits the text, expands the includes pass by pass, then handles the
// defines and the conditional sections.
void Tprecompile::make_include(std::string_view text)
{
    split_text(text);
    FLineFrame.assign(workLines.size(), -1);
    FFrames.clear();
    FIncludeFiles.clear();
    FIdentities.clear();
    do {
        include = false;
        IncludePass();
    } while (include);
    FLineFrame.clear();
    FFrames.clear();
    FIncludeFiles.clear();
    FIdentities.clear();

    defnames.clear();
    defvalues.clear();
    // Every directive starts with #: a text without one has no defines and
    // no conditional sections, and its lines stay as they are.
    const bool directives = std::any_of(workLines.begin(), workLines.end(), [](std::string_view line) {
        return line.find('#') != std::string_view::npos;
    });
    if (!directives)
        return;
    CollectDefines();
    ProcessConditionals();
    defnames.clear();
    defvalues.clear();
    CollectDefines();
    ApplyDefines();
}

// Looks for an include file: a quoted name first beside the edited file, then
// (quoted or in angle brackets) in the directories of the include path list.
// Without a file of that name anywhere, a folder, a device or a pipe of that
// name is taken, so that it is named as what it is (reading it says why it
// cannot be included) rather than not found.
std::optional<std::string> Tprecompile::FindIncludeFile(const std::string &name, bool quoted) const
{
    for (const bool anyKind : {false, true}) {
        auto found = [&](const std::string &path) {
            return anyKind ? FFiles->Exists(path) : FFiles->FileExists(path);
        };
        if (quoted) {
            std::string path = JoinIncludePath(ExtractFilePath(scriptFileName), name);
            if (found(path))
                return path;
        }
        for (const auto &directory : IncludePaths) {
            std::string path = JoinIncludePath(directory, name);
            if (found(path))
                return path;
        }
    }
    return std::nullopt;
}

// Finds and reads the file of an include name on its first use; later uses
// take both from the cache.
Tprecompile::TIncludeFile &Tprecompile::IncludeFile(const std::string &written, bool quoted)
{
    auto [it, added] = FIncludeFiles.try_emplace(written);
    TIncludeFile &file = it->second;
    if (!added)
        return file;
    const auto path = FindIncludeFile(written.substr(1, written.size() - 2), quoted);
    if (!path)
        return file;
    file.found = true;
    file.mapFile = FMap->AddFile(*path);
    file.identity = FIdentities.try_emplace(FFiles->Identity(*path), static_cast<int>(FIdentities.size())).first->second;
    if (auto fileLines = FFiles->ReadLines(*path, file.error)) {
        file.readable = true;
        file.lines = IncludedLines(*fileLines, FLineStore);
        for (const auto &line : file.lines)
            file.size += line.size();
    }
    return file;
}

// One include pass over workLines: removes // comments and puts the lines of each
// included file in place of its #include line. Every line remembers the chain
// of files it came from, so that a file that includes itself, or a chain of
// files deeper than MaxIncludeDepth, is stopped. An include that would make
// the text longer than MaxPrecompiledLines or MaxPrecompiledTextSize ends the
// include stage: the lines after it are dropped.
bool Tprecompile::IncludePass()
{
    TIncludedText out(workLines.size());
    // Characters of the lines after the current one.
    std::size_t restSize = 0;
    for (const auto &line : workLines)
        restSize += line.size();
    for (std::size_t i = 0; i < workLines.size(); ++i) {
        std::string_view &line = workLines[i];
        const int frame = FLineFrame[i];
        TSourceLine &origin = lineorigins[i];
        restSize -= line.size();
        const std::size_t inc = line.find('#') == std::string_view::npos ? std::string_view::npos
                                                                         : FindNoCase(line, "#include");
        if (!StripComment(line, inc, origin))
            continue; // the #include is commented out: the line goes
        if (inc == std::string::npos) {
            out.appendLine(line, frame, origin);
            continue;
        }
        include = true;
        std::string written;
        const TIncludeFile *file = CheckedIncludeFile(line, inc, frame, origin, written);
        if (!file)
            continue;
        const std::size_t lines = out.lines.size() + file->lines.size() + (workLines.size() - i - 1);
        const std::size_t size = out.size + file->size + restSize;
        if (TooLongWithInclude(written, lines, size, origin)) {
            include = false;
            break;
        }
        FFrames.push_back({frame, file->identity});
        out.appendFile(file->lines, file->size, file->mapFile, static_cast<int>(FFrames.size() - 1));
    }
    workLines = std::move(out.lines);
    FLineFrame = std::move(out.frames);
    lineorigins = std::move(out.origins);
    return include;
}

// Cuts a // comment off the line (before an #include on it, the whole line
// goes: false). `include` is where the line's #include starts, or npos.
bool Tprecompile::StripComment(std::string_view &line, std::size_t include, TSourceLine &origin)
{
    const std::size_t comment = line.find("//");
    if (comment == std::string_view::npos || (include != std::string_view::npos && comment > include))
        return true;
    if (include != std::string_view::npos)
        return false;
    line = FLineStore.Keep(line.substr(0, comment), "\r\n");
    origin.LastColumn = std::min(origin.LastColumn, static_cast<std::int32_t>(comment) + 1);
    return true;
}

// The file the #include at `inc` names (its name as written, with delimiters,
// goes to `written`), when it can be included there; otherwise the error is
// listed and the result is nullptr.
const Tprecompile::TIncludeFile *Tprecompile::CheckedIncludeFile(std::string_view line, std::size_t inc, int frame,
                                                                 const TSourceLine &origin, std::string &written)
{
    const std::size_t open = line.find_first_of("\"<", inc + 9);
    const std::size_t close = open == std::string::npos ? open : line.find_first_of("\">", open + 1);
    if (open == std::string::npos || close == std::string::npos) {
        AddError("[Error] Include File Syntax error: Missing \"..\" or <..>", &origin);
        return nullptr;
    }
    written = std::string(line.substr(open, close + 1 - open));
    const TIncludeFile &file = IncludeFile(written, line[open] == '"');
    if (!file.found) {
        AddError("[Error] Include File " + written + " not found", &origin);
        return nullptr;
    }
    int depth = 0;
    bool cycle = false;
    for (int f = frame; f >= 0; f = FFrames[static_cast<std::size_t>(f)].parent) {
        ++depth;
        if (FFrames[static_cast<std::size_t>(f)].identity == file.identity)
            cycle = true;
    }
    if (cycle) {
        AddError("[Error] Include File " + written + " includes itself", &origin);
        return nullptr;
    }
    if (depth >= MaxIncludeDepth) {
        AddError(Format("[Error] Include File %s nested too deeply (more than %d levels)", written.c_str(),
                        MaxIncludeDepth),
                 &origin);
        return nullptr;
    }
    if (!file.readable) {
        AddError("[Error] Include File " + written + " cannot be read: " + file.error, &origin);
        return nullptr;
    }
    return &file;
}

// Whether the text would have too many lines or characters with the include
// in place (the error is listed then).
bool Tprecompile::TooLongWithInclude(const std::string &written, std::size_t lines, std::size_t size,
                                     const TSourceLine &origin)
{
    if (lines <= MaxPrecompiledLines && size <= MaxPrecompiledTextSize)
        return false;
    AddError(lines > MaxPrecompiledLines
                 ? Format("[Error] Include File %s makes the text longer than %zu lines", written.c_str(),
                          MaxPrecompiledLines)
                 : Format("[Error] Include File %s makes the text longer than %zu characters", written.c_str(),
                          MaxPrecompiledTextSize),
             &origin);
    return true;
}

// Appends the name and value of every #define line (not behind //) to the
// define table; a missing value is four blanks. Earlier definitions stay.
void Tprecompile::CollectDefines()
{
    for (std::size_t index = 0; index < workLines.size(); ++index) {
        const std::string_view line = workLines[index];
        if (!HasDirective(line, "#define"))
            continue;
        std::size_t pos = 0;
        std::string name, value;
        try {
            (void)NextPart(line, pos);
            name = NextPart(line, pos);
            value = NextPart(line, pos);
        } catch (...) {
            FailAt(index < lineorigins.size() ? &lineorigins[index] : nullptr);
            throw;
        }
        if (name.empty())
            continue;
        defnames.push_back(std::move(name));
        defvalues.push_back(value.empty() ? std::string("    ") : std::move(value));
    }
}

// A name is defined when a line kept above the directive, without //, holds it
// with a blank, a CR, a LF or the line end after its first occurrence. The kept
// lines only grow, so each name's scan continues where it stopped last time.
bool Tprecompile::IsDefined(const std::string &name, const std::vector<std::string_view> &kept)
{
    auto &[scanned, found] = FDefinedScan[name];
    for (; !found && scanned < kept.size(); ++scanned) {
        const std::string_view line = kept[scanned];
        if (line.find("//") != std::string_view::npos)
            continue;
        std::size_t p = line.find(name);
        if (p == std::string_view::npos)
            continue;
        std::size_t after = p + name.size();
        if (after >= line.size() || line[after] == ' ' || line[after] == '\r' || line[after] == '\n')
            found = true;
    }
    return found;
}

// The state of the pass over the conditional sections: the sections open at
// the current line, the lines kept so far with their origins, and the first
// misplaced directives.
struct Tprecompile::TConditionalScan {
    struct TSection {
        bool parentActive;  // the lines around the section are kept
        bool taken;         // a condition of the section held (or the parent is skipped)
        bool active;        // the lines now are kept
        int elseCount;
        std::size_t opened; // the line of its #ifdef
    };

    TConditionalScan(std::vector<std::string_view> &lines, const std::vector<TSourceLine> &origins)
        : lines(lines), origins(origins), withOrigins(origins.size() == lines.size()), none(lines.size()),
          unpaired(none), badElse(none)
    {
        kept.reserve(lines.size());
        keptOrigins.reserve(withOrigins ? lines.size() : 0);
    }
    [[nodiscard]] bool active() const { return sections.empty() || sections.back().active; }
    [[nodiscard]] const TSourceLine *originOf(std::size_t index) const
    {
        return withOrigins ? &origins[index] : nullptr;
    }
    // Moves the line to the kept ones.
    void keep(std::size_t index)
    {
        kept.push_back(lines[index]);
        if (withOrigins)
            keptOrigins.push_back(origins[index]);
    }

    std::vector<std::string_view> &lines;
    const std::vector<TSourceLine> &origins;
    const bool withOrigins;
    const std::size_t none;
    std::vector<TSection> sections;
    std::vector<std::string_view> kept;
    std::vector<TSourceLine> keptOrigins;
    std::size_t unpaired; // the first #elif or #endif outside a section
    std::size_t badElse;  // the first #else too many
};

// Copies the lines of workLines that lie in kept parts of the conditional sections.
// A misplaced directive is reported at its line; a section left open, at the
// #ifdef that opened it.
void Tprecompile::ProcessConditionals()
{
    TConditionalScan scan(workLines, lineorigins);
    FDefinedScan.clear();
    bool complete = true;
    for (std::size_t i = 0; i < workLines.size() && complete; ++i) {
        const std::string_view line = workLines[i];
        // Every directive starts with #: a line without one is just kept or skipped.
        if (line.find('#') == std::string_view::npos) {
            if (scan.active())
                scan.keep(i);
        } else if (HasDirective(line, "#ifdef")) {
            OpenSection(scan, i);
        } else if (HasDirective(line, "#elif")) {
            complete = NextCondition(scan, i);
        } else if (HasDirective(line, "#else")) {
            ElseSection(scan, i);
        } else if (HasDirective(line, "#endif")) {
            CloseSection(scan, i);
        } else if (scan.active()) {
            scan.keep(i);
        }
    }
    if (complete)
        ReportUnbalancedSections(scan);
    workLines = std::move(scan.kept);
    lineorigins = std::move(scan.keptOrigins);
}

// The name an #ifdef or #elif line tests; a line without one, or with more
// words, is reported.
std::string Tprecompile::ConditionName(const TConditionalScan &scan, std::size_t index)
{
    const std::string_view line = scan.lines[index];
    if (WordCount(line) != 2)
        AddError(Format("[Error] Line %d: #ifdef without / with too many parameter(s)", static_cast<int>(index + 1)),
                 scan.originOf(index));
    try {
        std::size_t pos = 0;
        (void)NextPart(line, pos);
        return NextPart(line, pos);
    } catch (...) {
        FailAt(scan.originOf(index));
        throw;
    }
}

// #ifdef: a section whose lines are kept when the name is defined (inside a
// kept part).
void Tprecompile::OpenSection(TConditionalScan &scan, std::size_t index)
{
    const std::string name = ConditionName(scan, index);
    const bool parentActive = scan.active();
    const bool holds = parentActive && IsDefined(name, scan.kept);
    scan.sections.push_back({parentActive, holds || !parentActive, holds, 0, index});
}

// #elif: the next part is kept when no condition of the section held yet and
// this one does. After an #else it ends the pass (false).
bool Tprecompile::NextCondition(TConditionalScan &scan, std::size_t index)
{
    const std::string name = ConditionName(scan, index);
    if (scan.sections.empty()) {
        scan.unpaired = std::min(scan.unpaired, index);
        return true;
    }
    auto &section = scan.sections.back();
    if (section.elseCount > 0) {
        AddError("[Error] - Invalid #else before #elif", scan.originOf(index));
        return false;
    }
    const bool holds = !section.taken && IsDefined(name, scan.kept);
    section.active = holds;
    section.taken = section.taken || holds;
    return true;
}

// #else: the rest of the section is kept when none of its conditions held.
void Tprecompile::ElseSection(TConditionalScan &scan, std::size_t index)
{
    if (scan.sections.empty()) {
        scan.badElse = std::min(scan.badElse, index);
        return;
    }
    auto &section = scan.sections.back();
    if (++section.elseCount > 1)
        scan.badElse = std::min(scan.badElse, index);
    section.active = !section.taken;
    section.taken = true;
}

// #endif closes the innermost section.
void Tprecompile::CloseSection(TConditionalScan &scan, std::size_t index)
{
    if (scan.sections.empty())
        scan.unpaired = std::min(scan.unpaired, index);
    else
        scan.sections.pop_back();
}

// After the last line: a section left open or a stray #elif / #endif, else
// an #else too many.
void Tprecompile::ReportUnbalancedSections(const TConditionalScan &scan)
{
    if (scan.unpaired != scan.none || !scan.sections.empty())
        AddError("[Error] - Invalid sequence of #ifdef / #endif",
                 scan.originOf(scan.unpaired != scan.none ? scan.unpaired : scan.sections.back().opened));
    else if (scan.badElse != scan.none)
        AddError("[Error] - Invalid number of #else", scan.originOf(scan.badElse));
}

// Replaces the defined names in every line; #define lines become four blanks
// and a CR. The defines apply to a line one after the other in table order,
// each to every whole-word occurrence of its name in the line as the earlier
// ones left it. A define can only change a line in which its name occurs as
// a whole word, so a line is searched for all names at once (and once more
// after each change), and only the defines found are applied; a define whose
// value is its name changes nothing. Defines whose values hold each other can
// make a line grow without end: a line that would grow beyond
// MaxPrecompiledLineLength, or the text beyond MaxPrecompiledTextSize, is an
// error that ends the stage there, and only the lines before it are kept.
void Tprecompile::ApplyDefines()
{
    std::size_t textSize = 0;
    for (const auto &line : workLines)
        textSize += line.size();

    // The distinct names, each with its defines in table order.
    std::vector<std::string> names;
    std::vector<std::vector<std::size_t>> namesDefines;
    std::vector<std::size_t> defineName(defnames.size());
    {
        std::unordered_map<std::string_view, std::size_t> numbers;
        for (std::size_t d = 0; d < defnames.size(); ++d) {
            if (defnames[d].empty())
                continue;
            auto [it, added] = numbers.try_emplace(defnames[d], names.size());
            if (added) {
                names.push_back(defnames[d]);
                namesDefines.emplace_back();
            }
            namesDefines[it->second].push_back(d);
            defineName[d] = it->second;
        }
    }
    const TNameMatcher matcher(names);
    // For each define of a name, the first one from there on (by its place in
    // the name's list) whose value is not the name.
    std::vector<std::vector<std::size_t>> namesChanging(names.size());
    for (std::size_t n = 0; n < names.size(); ++n) {
        const std::vector<std::size_t> &defines = namesDefines[n];
        std::vector<std::size_t> &changing = namesChanging[n];
        changing.resize(defines.size());
        std::size_t following = defines.size();
        for (std::size_t k = defines.size(); k-- > 0;) {
            if (defvalues[defines[k]] != defnames[defines[k]])
                following = k;
            changing[k] = following;
        }
    }
    // The first define of the name from `from` on that can change the line. One
    // whose value is its name leaves a line as it was, except one that is
    // already too long, where any replacement is an error.
    auto nextDefine = [&](std::size_t name, std::size_t from, std::string_view line) -> std::optional<std::size_t> {
        const std::vector<std::size_t> &defines = namesDefines[name];
        std::size_t k = static_cast<std::size_t>(std::lower_bound(defines.begin(), defines.end(), from) -
                                                 defines.begin());
        if (k < defines.size() && line.size() <= MaxPrecompiledLineLength)
            k = namesChanging[name][k];
        return k < defines.size() ? std::optional<std::size_t>(defines[k]) : std::nullopt;
    };
    // The defines still to apply to the line, smallest first; a name has at
    // most one of them waiting.
    std::priority_queue<std::size_t, std::vector<std::size_t>, std::greater<>> waiting;
    std::vector<char> nameWaits(names.size(), 0);
    auto wholeWord = [](std::string_view line, std::size_t start, std::size_t end) {
        return (start == 0 || !IsWordChar(line[start - 1])) && (end >= line.size() || !IsWordChar(line[end]));
    };
    auto hasWholeWord = [&](std::string_view line, const std::string &name) {
        for (std::size_t p = line.find(name); p != std::string_view::npos; p = line.find(name, p + 1))
            if (wholeWord(line, p, p + name.size()))
                return true;
        return false;
    };
    // Queues the next define of every name that occurs as a whole word.
    auto findNames = [&](std::string_view line, std::size_t from) {
        matcher.scan(line, [&](std::size_t name, std::size_t start) {
            if (nameWaits[name] || !wholeWord(line, start, start + names[name].size()))
                return;
            if (const auto d = nextDefine(name, from, line)) {
                waiting.push(*d);
                nameWaits[name] = 1;
            }
        });
    };
    const bool withOrigins = lineorigins.size() == workLines.size();
    for (std::size_t index = 0; index < workLines.size(); ++index) {
        std::string_view &slot = workLines[index];
        TSourceLine *origin = withOrigins ? &lineorigins[index] : nullptr;
        if (ContainsNoCase(slot, "#define")) {
            textSize = textSize - slot.size() + 5;
            slot = "    \r";
            if (origin)
                origin->LastColumn = 0;
            continue;
        }
        if (names.empty())
            continue;
        // The line as the defines applied so far left it.
        std::string_view line = slot;
        std::string edited;
        bool changed = false;
        findNames(line, 0);
        // The characters before the first replaced name stay where they were.
        std::size_t firstReplaced = line.size();
        while (!waiting.empty()) {
            const std::size_t d = waiting.top();
            waiting.pop();
            const std::size_t name = defineName[d];
            nameWaits[name] = 0;
            std::optional<std::string> replaced = ReplaceWholeWord(line, defnames[d], defvalues[d],
                                                                   MaxPrecompiledLineLength, firstReplaced);
            const char *grown = nullptr;
            std::size_t bound = 0;
            if (!replaced) {
                grown = "line";
                bound = MaxPrecompiledLineLength;
            } else if (replaced->size() > line.size() &&
                       textSize + (replaced->size() - line.size()) > MaxPrecompiledTextSize) {
                grown = "text";
                bound = MaxPrecompiledTextSize;
            }
            if (grown) {
                AddError(Format("[Error] Line %zu: replacing %s makes the %s longer than %zu characters", index + 1,
                                defnames[d].c_str(), grown, bound),
                         origin);
                workLines.resize(index);
                if (withOrigins)
                    lineorigins.resize(index);
                return;
            }
            if (*replaced == line) {
                // A define whose value is its name leaves the name for its next define.
                if (defvalues[d] == defnames[d] && !nameWaits[name] && hasWholeWord(line, defnames[d])) {
                    if (const auto following = nextDefine(name, d + 1, line)) {
                        waiting.push(*following);
                        nameWaits[name] = 1;
                    }
                }
                continue;
            }
            textSize = textSize - line.size() + replaced->size();
            edited = std::move(*replaced);
            line = edited;
            changed = true;
            findNames(line, d + 1);
        }
        if (changed)
            slot = FLineStore.Keep(edited);
        if (origin)
            origin->LastColumn = std::min(origin->LastColumn, static_cast<std::int32_t>(firstReplaced) + 1);
    }
}
