#pragma once
// Where the messages of a compilation lie in the source, one rule for every
// front end: veltrixc's standard error and the editor's marks.
#include <string>

#include "compiler/compiler.h"
#include "precompiler/sourcemap.h"

// The place in the source of a message: a precompiler message where the
// precompiler found it; a compiler message at the line and column its text
// names, or where it was found when the text names none, through the map.
// File -1 when the message has no place in the source (pass 3, for one).
[[nodiscard]] TSourcePlace MessagePlace(const TSourceMap &map, const TCompilerMessage &message);

// "FILE:LINE:COLUMN", "FILE:LINE" without a column, and the script's name
// alone for a place that is not known.
[[nodiscard]] std::string PlaceText(const TSourceMap &map, const TSourcePlace &place);

// "error", "warning" or "note".
[[nodiscard]] const char *MessageKindName(TCompilerMessageKind kind);
