#pragma once
// Loading a profile set into a language context and preparing a script's text
// for the compiler, the same for every headless front end (veltrixc, the
// language server).
#include <string>
#include <vector>

#include "language/pd_init.h"

class TLanguageContext;
class IProfilLog;

struct TProfileSetLoad {
    bool ok = false;                           // loaded, and at least one profile file
    bool empty = false;                        // no profile file was parsed
    std::vector<TProfilProblem> problems;      // every file that failed, with where and why
    std::vector<std::string> foundFiles;       // every profile file of the folders
    std::vector<std::string> emptyDirectories; // folders without a profile file
};

// Loads the profile set of the folders (none: config/ of the data folder),
// profile.xml or profile_n.xml chosen by the automatic type handling; the
// parser's log goes to log when one is given.
[[nodiscard]] TProfileSetLoad LoadProfileSet(TLanguageContext &context, const std::vector<std::string> &folders,
                                             bool newMath, IProfilLog *log = nullptr);

// Script text written with LF line ends gets CR LF, the line end the scanner
// and the precompiler count lines by; CR LF and lone CR stay as they are.
[[nodiscard]] std::string WithCarriageReturns(const std::string &text);
// The same for a text the caller gives up: it is handed back as it is when it
// has no LF without a CR before it.
[[nodiscard]] std::string WithCarriageReturns(std::string &&text);
