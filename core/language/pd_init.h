#pragma once
// Finds the profile files in the search directories, has the parser read the
// ones that belong to the selected language definition, logs progress and a
// summary, and keeps the name of the file the editor opens at start-up.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class TLanguage;

// Where the "StartupFile" value lives (the program keeps it with its settings).
class IStartupFileSetting {
public:
    virtual ~IStartupFileSetting() = default;
    // The stored value; nothing when it was never stored.
    [[nodiscard]] virtual std::optional<std::string> read() const = 0;
    virtual void write(const std::string &fileName) = 0;
};

// One problem met while loading a profile file; line and column are 0 when unknown.
struct TProfilProblem {
    std::string file;
    int line = 0;
    int column = 0;
    std::string message;
};

class TPD_Init {
public:
    // The loader of the language whose tables the files fill.
    explicit TPD_Init(TLanguage &language) : FLanguage(language) {}
    TPD_Init(const TPD_Init &) = delete;
    TPD_Init &operator=(const TPD_Init &) = delete;

    // Loads the profiles of every directory of Files; see the fields for the outcome.
    void ReadFilesFromDir();
    // How many times this loader has read a profile set into its language.
    [[nodiscard]] int Loads() const { return FLoads; }

    // The "StartupFile" value, or the program folder + "Scripts/welcome.ost".
    [[nodiscard]] std::string GetStartupFile() const;
    void SetStartupFile(const std::string &fileName);

    // Inputs.
    std::vector<std::string> Files; // search directories, in order ("Config files")
    bool NewMath = true;            // "Automatic type handling": profile_n.xml instead of profile.xml
    std::string ProgramDir;         // the program's folder, ending with '/'
    IStartupFileSetting *Settings = nullptr;

    // Outcome.
    bool success = false;
    std::int32_t revision = 0;      // highest ScriptRev number in the file names
    bool newMathAvailable = false;  // a profile_n.xml was found
    bool defaultPathSet = false;    // Files was empty and got the program's config folder
    std::vector<std::string> CurrentConfigFiles; // every file parsed, in load order
    std::vector<std::string> FoundFiles;         // every profile file of the directories, parsed,
                                                 // skipped (the other profile) or failed
    std::vector<TProfilProblem> Problems;        // every file that failed, with where and why
    std::vector<std::string> EmptyDirectories;   // directories of Files without a profile file
                                                 // (missing, unreadable or holding no *.xml)

private:
    TLanguage &FLanguage;
    int FLoads = 0;
};

// The number after "ScriptRev" in a path (all its later digits), or -1 without "ScriptRev".
[[nodiscard]] std::int32_t ScriptRevFromPath(const std::string &path);
