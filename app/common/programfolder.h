#pragma once
// The program's data folder, which holds config/, lang/, Scripts/ and help/.
#include <QString>

// The data folder with a trailing "/" (the executable's folder in a build tree),
// or the folder set for tests.
[[nodiscard]] QString ProgramFolder();
// Whether the data folder is the executable's own (a build tree) or the folder
// set for tests, rather than an installed or a VELTRIX_DATA_DIR one.
[[nodiscard]] bool ProgramFolderIsBesideProgram();
// Tests point the program at another folder; an empty text returns to the executable's.
void SetProgramFolder(const QString &folder);
// A path written with "\" separators (as in the language file) made native for this system.
[[nodiscard]] QString ProgramPath(const QString &relative);
