#pragma once
// The data folder: the folder that holds config/, lang/, Scripts/ and help/.
// Every program finds it by the same rule:
//   1. the environment variable VELTRIX_DATA_DIR, when it is set and not empty;
//   2. the program's own folder, when it holds config/ (a build tree: the build
//      copies the data beside the programs);
//   3. share/veltrix below the install prefix, that is ../share/veltrix seen from
//      the program's folder (an installed program in PREFIX/bin), when it exists;
//   4. else the program's own folder, where the loaders then name what is missing.
// The programs only read the data folder; what they write goes elsewhere.
#include <string>

enum class TDataFolderRule { environment, besideProgram, belowPrefix };

struct TDataFolder {
    std::string path;                               // ends with '/'
    TDataFolderRule rule = TDataFolderRule::besideProgram;
};

// The name of the environment variable that overrides the rule.
inline constexpr const char *DataFolderVariable = "VELTRIX_DATA_DIR";

// The data folder of a program in programFolder; environmentValue is the value
// of VELTRIX_DATA_DIR (nullptr when it is not set).
[[nodiscard]] TDataFolder FindDataFolder(const std::string &programFolder, const char *environmentValue);
// The folder of the running executable (without a trailing '/'), or the current
// folder where the system does not tell.
[[nodiscard]] std::string ExecutableFolder();
// The data folder of the running program.
[[nodiscard]] TDataFolder DataFolder();
