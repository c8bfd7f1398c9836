#include "clisession.h"

#include "foundation/conversions.h"
#include "foundation/datafolder.h"
#include "foundation/samefile.h"
#include "foundation/savefile.h"
#include "foundation/textfile.h"
#include "pipeline/compilepipeline.h"
#include "pipeline/diagnostics.h"
#include "pipeline/profileset.h"

#include <algorithm>
#include <cstring>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <iterator>

namespace fs = std::filesystem;

namespace {

// The text with CR LF pairs (and lone CRs) as plain line breaks.
std::string withPlainLineBreaks(const std::string &text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out.push_back('\n');
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

// The message with plain line breaks and no line break at its end.
std::string asOutputText(const std::string &text)
{
    std::string out = withPlainLineBreaks(text);
    while (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

// Copies the profile log to standard error, line for line as the log window
// shows it: every message is one line, so a message that itself ends with a
// line break is followed by an empty line.
class TCliProfilLog final : public IProfilLog {
public:
    void logMessage(const std::string &message) override
    {
        std::fprintf(stderr, "%s\n", withPlainLineBreaks(message).c_str());
    }
    void showLog() override {}
};

// Lets the precompiler pipeline drive the compiler as the Compile command does.
class TCliScriptCompiler final : public IScriptCompiler {
public:
    explicit TCliScriptCompiler(TCompiler &compiler) : FCompiler(compiler) {}
    void prepare() override { FCompiler.prepareCompile(); }
    int run(const std::string &text) override
    {
        FCompiler.active = true;
        FCompiler.run(text);
        return FCompiler.errors();
    }

private:
    TCompiler &FCompiler;
};

// Writes each listed error, warning and note to standard error, at its place
// in the source (the precompiler's map is complete before the compiler runs).
class TCliCompilerObserver final : public ICompilerObserver {
public:
    TCliCompilerObserver(const Tprecompile &precompiler, TStderrLines &stderrLines)
        : FPrecompiler(precompiler), FStderr(stderrLines)
    {
    }
    void message(const TCompilerMessage &m) override
    {
        if (!m.listed)
            return;
        const auto map = FPrecompiler.sourceMap();
        FLine.clear();
        AppendPlaceText(FLine, *map, MessagePlace(*map, m));
        FLine += ": ";
        FLine += MessageKindName(m.kind);
        FLine += ": ";
        AppendOneLineText(FLine, m.text);
        FStderr.write(FLine);
    }

private:
    const Tprecompile &FPrecompiler;
    TStderrLines &FStderr;
    std::string FLine; // the line being made, its memory used again for the next
};

// The number of lines of a text whose lines end in CR LF (or CR): one more
// than it has line ends.
int lineCount(std::string_view text)
{
    int lines = 1;
    for (const char *at = text.data(), *end = text.data() + text.size();
         (at = static_cast<const char *>(std::memchr(at, '\r', static_cast<std::size_t>(end - at)))) != nullptr;
         ++at)
        ++lines;
    return lines;
}

} // namespace

namespace {

// "veltrixc: cannot read PATH" and, for a file that could be opened, why it
// was not read.
void reportUnreadable(const ETextFile &error)
{
    if (error.reason().empty())
        std::fprintf(stderr, "veltrixc: cannot read %s\n", error.path().c_str());
    else
        std::fprintf(stderr, "veltrixc: cannot read %s: %s\n", error.path().c_str(), error.reason().c_str());
}

class TCliPrecompilerEvents final : public IPrecompilerEvents {
public:
    explicit TCliPrecompilerEvents(std::function<void(const std::string &)> show) : FShow(std::move(show)) {}
    void ShowMessage(const std::string &text) override { FShow(text); }

private:
    std::function<void(const std::string &)> FShow;
};

} // namespace

// Held lines go out in large pieces, in their order: all of standard error
// goes through here while lines are held.
void TStderrLines::write(std::string_view line)
{
    FOut.text(line);
    FOut.put('\n');
    if (!FHeld)
        FOut.flush();
}

// The held lines' buffer is given back: what standard output gathers next can
// take the same memory.
void TStderrLines::release()
{
    FHeld = false;
    FOut.release();
}

// The message boxes of the scanners ("Unknown symbol in stream") and of the
// precompiler (" Too much Constants defined") go to standard error; the work
// goes on after them.
TCliSession::TCliSession(TCliOptions options) : FOptions(std::move(options))
{
    const auto showMessageBox = [this](const std::string &message) {
        std::string line = "veltrixc: ";
        line += asOutputText(message);
        FStderr.write(line);
    };
    FPrecompilerEvents = std::make_unique<TCliPrecompilerEvents>(showMessageBox);
    FContext.Compiler().setImage(&FImage);
    FContext.PrimaryScanner().onUnknownSymbol = showMessageBox;
    FContext.RuleScanner().onUnknownSymbol = showMessageBox;
    FContext.Precompiler().setEvents(FPrecompilerEvents.get());
}

TCliSession::~TCliSession() = default;


void TCliSession::printDiagnostic(const std::string &file, int line, int column, const char *kind,
                                  std::string text) const
{
    std::string position = file;
    if (line > 0) {
        // Appended piece by piece: GCC 12 warns wrongly about "literal" + std::string.
        position += ':';
        position += std::to_string(line);
        if (column > 0) {
            position += ':';
            position += std::to_string(column);
        }
    }
    std::fprintf(stderr, "%s: %s: %s\n", position.c_str(), kind, OneLineText(text).c_str());
}

// The profile set of the --config directories (default: config/ of the data
// folder), profile.xml or profile_n.xml chosen by the automatic type handling.
bool TCliSession::loadProfiles()
{
    if (FProfilesLoaded)
        return FProfilesOk;
    FProfilesLoaded = true;
    TCliProfilLog log;
    const TProfileSetLoad load =
        LoadProfileSet(FContext, FOptions.configDirs, FOptions.newMath, FOptions.profileLog ? &log : nullptr);
    FProblems = load.problems;
    FProfileFiles = load.foundFiles;
    // A folder given by mistake (misspelt, empty, unreadable) is named; without
    // any profile file there is no language to compile with.
    for (const std::string &directory : load.emptyDirectories)
        std::fprintf(stderr, "veltrixc: %s holds no profile file\n", directory.c_str());
    FProfilesEmpty = load.empty;
    FProfilesOk = load.ok;
    return FProfilesOk;
}

void TCliSession::reportProfileFailure() const
{
    for (const TProfilProblem &problem : FProblems)
        printDiagnostic(problem.file, problem.line, problem.column, "error", problem.message);
    if (FProfilesEmpty)
        std::fprintf(stderr, "veltrixc: the profile set is empty\n");
}

int TCliSession::checkProfiles()
{
    const bool ok = loadProfiles();
    reportProfileFailure();
    return ok && FProblems.empty() ? ExitOk : ExitUsage;
}

bool TCliSession::applyDeviceInfo()
{
    if (FOptions.deviceInfoFile.empty())
        return true;
    std::string bytes;
    try {
        bytes = ReadRegularFile(FOptions.deviceInfoFile);
    } catch (const ETextFile &error) {
        reportUnreadable(error);
        return false;
    }
    if (bytes.size() > DeviceInfoBlockSize) {
        std::fprintf(stderr, "veltrixc: %s holds %zu bytes, a device information block has at most %zu\n",
                     FOptions.deviceInfoFile.c_str(), bytes.size(), DeviceInfoBlockSize);
        return false;
    }
    const std::vector<std::uint8_t> block(bytes.begin(), bytes.end());
    FContext.ConnectedDevice().SetData(FContext.DeviceManager(), block);
    return true;
}

bool TCliSession::outputAllowed(const std::string &output) const
{
    if (output.empty())
        return true;
    std::vector<std::string> inputs;
    std::vector<const char *> kinds;
    auto add = [&](const char *kind, const std::string &path) {
        if (!path.empty()) {
            kinds.push_back(kind);
            inputs.push_back(path);
        }
    };
    add("script", FOptions.script);
    if (FSourceMap)
        for (int file = TSourceMap::ScriptFile + 1; file < FSourceMap->FileCount(); ++file)
            add("include file", FSourceMap->FileName(file));
    add("commands file", FOptions.commandsFile);
    add("device information file", FOptions.deviceInfoFile);
    for (const std::string &profile : FProfileFiles)
        add("profile file", profile);
    const std::optional<std::size_t> input = FindSameFile(output, inputs);
    if (!input)
        return true;
    // Told once, however many of the run's steps ask.
    if (std::find(FRefusedOutputs.begin(), FRefusedOutputs.end(), output) != FRefusedOutputs.end())
        return false;
    FRefusedOutputs.push_back(output);
    std::fprintf(stderr, "veltrixc: the output %s is the %s %s; it is not overwritten\n", output.c_str(),
                 kinds[*input], inputs[*input].c_str());
    return false;
}

bool TCliSession::outputsAllowed() const
{
    return outputAllowed(FOptions.output) && outputAllowed(FOptions.precompiledFile) &&
           outputAllowed(FOptions.junitFile);
}

int TCliSession::compile()
{
    // An output written over an input (by another name, or a link) would
    // destroy it: the files named on the command line are checked first, the
    // profile files once they are found, the include files after the
    // compilation read them.
    if (!outputsAllowed())
        return ExitUsage;
    // A build that asks for a reproducible date and gives none that can be
    // used fails rather than taking today's.
    std::optional<TCodeDate> epochDate;
    if (const char *epoch = std::getenv("SOURCE_DATE_EPOCH"); !FOptions.date && epoch && *epoch) {
        epochDate = DateFromEpoch(epoch);
        if (!epochDate) {
            std::fprintf(stderr, "veltrixc: SOURCE_DATE_EPOCH \"%s\" is not a number of seconds up to the year 9999\n",
                         epoch);
            return ExitUsage;
        }
    }
    if (!loadProfiles()) {
        reportProfileFailure();
        std::fprintf(stderr, "veltrixc: the profile set failed to load\n");
        return ExitUsage;
    }
    if (!outputsAllowed())
        return ExitUsage;
    TScriptText source;
    try {
        source = ReadScriptFile(FOptions.script);
    } catch (const ETextFile &error) {
        reportUnreadable(error);
        return ExitUsage;
    }
    if (!applyDeviceInfo())
        return ExitUsage;

    TCompiler &compiler = FContext.Compiler();
    compiler.ShowNotes = FOptions.showNotes;
    compiler.ShowWarnings = FOptions.showWarnings;
    compiler.EnablePrecompile = FOptions.enablePrecompile;
    compiler.NewMath = FOptions.newMath;
    compiler.IncludePaths = FOptions.includeDirs;
    compiler.preErrors = &FContext.Precompiler().preErrors;
    compiler.prewarnings = &FContext.Precompiler().prewarnings;
    compiler.compileDate = FOptions.date ? FOptions.date : epochDate;
    // The compilation's lines for standard error are written in one go after it.
    TCliCompilerObserver observer(FContext.Precompiler(), FStderr);
    compiler.setObserver(&observer);
    FStderr.hold();

    TCompileOptions pipelineOptions;
    pipelineOptions.EnablePrecompile = FOptions.enablePrecompile;
    pipelineOptions.NewMath = FOptions.newMath;
    pipelineOptions.IncludePaths = FOptions.includeDirs;
    TCliScriptCompiler adapter(compiler);
    // The script by the name it was given: quoted includes are looked for beside
    // it all the same, and messages name it and its include files as a user
    // wrote them.
    TCompileOutcome outcome = CompileOwnedScript(FContext.Precompiler(), WithCarriageReturns(std::move(source.text)),
                                                 FOptions.script, pipelineOptions, adapter);
    compiler.setObserver(nullptr);
    FStderr.release();
    FDebugtext = std::move(outcome.Debugtext);
    FSourceMap = outcome.SourceMap;
    if (!outputsAllowed())
        return ExitUsage;

    if (!outcome.compilerRan) {
        std::fprintf(stderr, "%s: error: %s\n", PlaceText(*FSourceMap, outcome.precompileFailurePlace).c_str(),
                     OneLineText(outcome.precompileFailure).c_str());
        return ExitErrors;
    }
    TOutputBuffer out(stdout);
    compiler.Messages().ForEachRecord([&out](const TListedMessage &line) {
        out.text(line.text);
        out.put('\n');
    });
    out.flush();
    std::fflush(stdout);
    const int written = writeOutputs(out);
    if (written != ExitOk)
        return written;
    return compiler.errors() > 0 ? ExitErrors : ExitOk;
}

// The precompiled text, the compiled script, the address map and the source
// map as asked for.
int TCliSession::writeOutputs(TOutputBuffer &out)
{
    TCompiler &compiler = FContext.Compiler();
    if (!FOptions.precompiledFile.empty()) {
        try {
            SaveFileReplacing(FOptions.precompiledFile, FDebugtext);
        } catch (const ESaveFile &error) {
            std::fprintf(stderr, "veltrixc: cannot write %s: %s\n", FOptions.precompiledFile.c_str(),
                         error.reason().c_str());
            return ExitUsage;
        }
    }
    if (compiler.errors() > 0) {
        writeSourceMap(out);
        return ExitOk;
    }
    if (!FOptions.output.empty()) {
        FImage.FFileName = FOptions.output;
        try {
            FImage.SaveFile();
        } catch (const std::exception &error) {
            std::fprintf(stderr, "veltrixc: cannot write %s: %s\n", FOptions.output.c_str(), error.what());
            return ExitUsage;
        }
    }
    if (FOptions.map && compiler.iCode)
        writeMap(*compiler.iCode, out);
    writeSourceMap(out);
    return ExitOk;
}

// --map: LINE<TAB>0xAAAA<TAB>BYTES for each line of the precompiled text with
// code, the address and bytes of its first command with code.
void TCliSession::writeMap(const TCode &code, TOutputBuffer &out) const
{
    static constexpr char Hex[] = "0123456789ABCDEF";
    const int lines = lineCount(FDebugtext);
    const TEEROM *image = code.Image();
    code.ForEachLineWithCode([&](std::int32_t line, const TCodeItem &item) {
        if (line < 1 || line > lines)
            return;
        out.number(line);
        char *at = out.room(8);
        *at++ = '\t';
        *at++ = '0';
        *at++ = 'x';
        for (int shift = 12; shift >= 0; shift -= 4)
            *at++ = Hex[(item.Address >> shift) & 0x0F];
        *at = '\t';
        out.advance(8);
        if (image && item.CodeLength > 0) {
            // The bytes without the blank behind the last one.
            const auto length = static_cast<std::size_t>(item.CodeLength) * 3;
            item.WriteBinCode(out.room(length), *image);
            out.advance(length - 1);
        }
        out.put('\n');
    });
}

// --source-map: where each line of the precompiled text came from, also after
// a compilation with errors (the precompiled text is what they refer to).
void TCliSession::writeSourceMap(TOutputBuffer &out) const
{
    if (!FOptions.sourceMap || !FSourceMap)
        return;
    for (int line = 1; line <= FSourceMap->LineCount(); ++line) {
        const TSourceLine &origin = *FSourceMap->Line(line);
        out.number(line);
        out.put('\t');
        out.text(FSourceMap->FileName(origin.File));
        out.put('\t');
        out.number(origin.Line);
        out.put('\n');
    }
}
