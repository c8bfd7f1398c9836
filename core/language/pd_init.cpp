// Loading the profile files at start-up.
#include "language/pd_init.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <filesystem>
#include <system_error>

#include "foundation/conversions.h"
#include "language/language.h"

namespace {

// The *.xml files of a directory (not directories), sorted by name ignoring case
// so that every platform loads them in the same order. A missing directory gives none.
std::vector<std::string> xmlFilesIn(const std::string &directory)
{
    std::vector<std::string> names;
    std::error_code error;
    std::filesystem::directory_iterator it(directory, error);
    if (error)
        return names;
    // increment with an error code does not throw; an error there ends the listing with the names
    // found so far.
    for (; it != std::filesystem::directory_iterator(); it.increment(error)) {
        if (error)
            break;
        std::error_code typeError;
        // An entry whose type cannot be read is not a directory here, so it is still tested for
        // the extension.
        if (it->is_directory(typeError))
            continue;
        const std::string name = it->path().filename().string();
        if (name.size() >= 4 && SameText(name.substr(name.size() - 4), ".xml"))
            names.push_back(name);
    }
    std::sort(names.begin(), names.end(), [](const std::string &a, const std::string &b) {
        const std::string ua = UpperCase(a), ub = UpperCase(b);
        // Names equal but for case fall back to the plain comparison, so the order is total:
        // "A.xml" sorts before "a.xml".
        return ua != ub ? ua < ub : a < b;
    });
    return names;
}

} // namespace

std::int32_t ScriptRevFromPath(const std::string &path)
{
    const auto pos = path.find("ScriptRev");
    // A path without the marker gives -1, which never raises the load's revision, since that
    // starts at 0.
    if (pos == std::string::npos)
        return -1;
    std::int64_t number = 0;
    // Every digit after the marker counts, even past other characters: "ScriptRev12/x3" gives 123.
    // Clamping at each step keeps the value at most INT32_MAX, and no digits give 0.
    for (std::size_t i = pos + 9; i < path.size(); ++i)
        if (path[i] >= '0' && path[i] <= '9')
            number = std::min<std::int64_t>(number * 10 + (path[i] - '0'), INT32_MAX);
    return static_cast<std::int32_t>(number);
}

// Collects the files, parses the ones of the selected language definition, counts
// the errors of each file and logs every step and the summary.
void TPD_Init::ReadFilesFromDir()
{
    ++FLoads;
    TProfilParser &log = FLanguage.ProfilParser();
    TProfilFile &scanner = FLanguage.PrimaryScanner();
    // Both flags are reset on each load because the steps below only ever set them.
    defaultPathSet = false;
    newMathAvailable = false;
    Problems.clear();
    EmptyDirectories.clear();
    // With no directory given, the config directory under ProgramDir is used and defaultPathSet
    // records that.
    if (Files.empty()) {
        Files.push_back(ProgramDir + "config/");
        defaultPathSet = true;
    }
    std::vector<std::string> paths;
    for (const std::string &given : Files) {
        std::string directory = given;
        // A trailing slash is added so file names can be appended; an empty entry becomes "/".
        if (directory.empty() || directory.back() != '/')
            directory += '/';
        const std::vector<std::string> names = xmlFilesIn(directory);
        // A directory with no XML files, or one that cannot be read, is recorded under its given
        // spelling.
        if (names.empty())
            EmptyDirectories.push_back(given);
        for (const std::string &name : names) {
            paths.push_back(directory + name);
            if (name.find("profile_n.xml") != std::string::npos)
                newMathAvailable = true;
        }
    }

    FoundFiles = paths;
    revision = 0;
    success = true;
    const auto start = std::chrono::steady_clock::now();
    int lineTotal = 0;
    int errorTotal = 0;
    // What the scanner reports while it reads a profile file names the file and
    // the place in it.
    const auto reportUnknownSymbol = scanner.onUnknownSymbol;
    // The old handler is wrapped only if one is set; the wrapper holds its own copy, and the
    // handler is put back after the loop.
    if (reportUnknownSymbol)
        scanner.onUnknownSymbol = [&scanner, reportUnknownSymbol](const std::string &message) {
            reportUnknownSymbol(Format("%s:%d:%d: %s", scanner.FileName().c_str(), scanner.Line(),
                                       std::max(scanner.Column() - 1, 1), message.c_str()));
        };
    for (const std::string &path : paths) {
        int errors = 0;
        bool loaded = false;
        try {
            scanner.SetFileName(path);
            // loaded is set only after SetFileName returns, so a file that cannot be opened gets
            // line and column 0 in its problem.
            loaded = true;
            const std::int32_t fileRevision = ScriptRevFromPath(path);
            if (fileRevision > revision)
                revision = fileRevision;
            // "profile_n.xml" does not contain "profile.xml", so the two tests exclude each other;
            // skipped files still count toward the revision.
            const bool skipped = NewMath ? path.find("profile.xml") != std::string::npos
                                         : path.find("profile_n.xml") != std::string::npos;
            if (!skipped) {
                log.Log("Loading:  \"" + path + "\"");
                log.parse();
                CurrentConfigFiles.push_back(path);
            }
        } catch (const std::exception &error) {
            // A failing file counts one error and is recorded as a problem; the loop goes on with
            // the next file.
            log.showLog();
            log.Log(Format("Problem loading file \"%s\": %s\r\n", path.c_str(), error.what()));
            ++errors;
            TProfilProblem problem{path, 0, 0, error.what()};
            if (loaded) {
                problem.line = scanner.Token().Line;
                problem.column = scanner.Token().Position;
            }
            Problems.push_back(std::move(problem));
        }
        // The current token's line is added for every file, skipped or failed ones included.
        lineTotal += scanner.Token().Line;
        if (errors == 0) {
            log.Log("Config file successfully read!\r\n \r\n");
        } else {
            log.Log(Format("%d error(s) loading config file\r\n \r\n", errors));
            errorTotal += errors;
            success = false;
        }
    }

    scanner.onUnknownSymbol = reportUnknownSymbol;

    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    log.Log(" Summary ");
    log.Log(" ------------------------- ");
    // The counts are of the language's tables as they stand, not of this load alone.
    log.Log(Format(" Items             : %d", FLanguage.ScriptItems().Count()));
    log.Log(Format(" Dialogs           : %d", static_cast<int>(FLanguage.DialogList().count())));
    log.Log(Format(" Error definitions : %d", FLanguage.ErrorList().count()));
    log.Log(Format(" Device            : %d", FLanguage.DeviceManager().count()));
    log.Log(Format(" Lines             : %d", lineTotal));
    log.Log(Format(" Time              : %d ms", static_cast<int>(elapsed)));
    log.Log("");
    log.Log(Format(" Errors in files   : %d", errorTotal));
    log.Log("");
}

std::string TPD_Init::GetStartupFile() const
{
    // The stored name is used only when Settings exists and reads back a non-empty name; otherwise
    // the welcome script under ProgramDir is used.
    if (Settings)
        if (auto stored = Settings->read(); stored && !stored->empty())
            return *stored;
    return ProgramDir + "Scripts/welcome.ost";
}

void TPD_Init::SetStartupFile(const std::string &fileName)
{
    // Without Settings the name is not stored, yet the log line is still written.
    if (Settings)
        Settings->write(fileName);
    FLanguage.ProfilParser().Log("store actual file's name...");
}
