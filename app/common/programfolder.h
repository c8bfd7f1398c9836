#pragma once
// The program's folder, beside which config/, lang/, Scripts/ and help/ lie.
#include <QString>

// The folder of the executable with a trailing "/", or the folder set for tests.
[[nodiscard]] QString ProgramFolder();
// Tests point the program at another folder; an empty text returns to the executable's.
void SetProgramFolder(const QString &folder);
// A path written with "\" separators (as in the language file) made native for this system.
[[nodiscard]] QString ProgramPath(const QString &relative);
