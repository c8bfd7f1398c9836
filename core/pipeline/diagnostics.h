#pragma once
// Where the messages of a compilation lie in the source, one rule for every
// front end: veltrixc's standard error and the editor's marks.
#include <string>
#include <string_view>
#include <vector>

#include "compiler/compiler.h"
#include "precompiler/sourcemap.h"

class Tprecompile;

// The place in the source of a message: a precompiler message where the
// precompiler found it; a compiler message at the line and column its text
// names, or where it was found when the text names none, through the map.
// File -1 when the message has no place in the source (pass 3, for one).
[[nodiscard]] TSourcePlace MessagePlace(const TSourceMap &map, const TCompilerMessage &message);

// "FILE:LINE:COLUMN", "FILE:LINE" without a column, and the script's name
// alone for a place that is not known.
[[nodiscard]] std::string PlaceText(const TSourceMap &map, const TSourcePlace &place);
// The same appended to `out`.
void AppendPlaceText(std::string &out, const TSourceMap &map, const TSourcePlace &place);

// "error", "warning" or "note".
[[nodiscard]] const char *MessageKindName(TCompilerMessageKind kind);

// A message's text as one line of a diagnostic: line breaks (CR LF, LF or CR)
// between two parts of the text become one blank together with the blanks
// around them; the ones at its start and end go, with the blanks after them.
[[nodiscard]] std::string OneLineText(std::string_view text);
// The same appended to `out` (what `out` holds already stays as it is).
void AppendOneLineText(std::string &out, std::string_view text);

// One listed message of a compilation as the editor marks it: its kind, its
// place in the source (File -1 when it has none), its whole text, and the row
// of the message list that shows its first line (-1 when not known).
struct TDiagnostic {
    TCompilerMessageKind kind = TCompilerMessageKind::Error;
    TSourcePlace place;
    std::string text;
    int row = -1;
};

// Collects the listed messages of one compilation as the compiler reports
// them. The compiler types its own messages at the caret of its message list
// (which moves on behind each one) and appends the precompiler's at the end
// before its first pass, so each of its messages starts at the caret it found,
// and the precompiler's end up after all of them.
class TDiagnosticCollector final : public ICompilerObserver {
public:
    TDiagnosticCollector(const TCompiler &compiler, const Tprecompile &precompiler)
        : FCompiler(compiler), FPrecompiler(precompiler) {}

    void compileStarted() override;
    void message(const TCompilerMessage &message) override;

    // The listed messages of the last compilation, in the order they were reported.
    [[nodiscard]] std::vector<TDiagnostic> diagnostics() const;

private:
    const TCompiler &FCompiler;
    const Tprecompile &FPrecompiler;
    std::vector<TDiagnostic> FDiagnostics;
    std::vector<bool> FAppended; // index for index: appended at the end (the precompiler's)
    int FCaret = 0;              // the caret row after the last message typed at it
};
