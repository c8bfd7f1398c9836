#pragma once
// The one allocation of the script editor's marker and indicator numbers. The
// main window, the diagnostics and the debug view each mark the same editor;
// every number they use is given out here, so that no two of them share one.
#include <array>

namespace EditorMarker {
// The compiled view of the main window: the margin glyph of lines with code and
// the backgrounds of lines with an error or a note.
inline constexpr int CompiledCode = 0;
inline constexpr int CompiledErrorLine = 1;
inline constexpr int CompiledNoteLine = 2;
// The margin symbols of compile messages (TDiagnosticMarks).
inline constexpr int DiagnosticError = 5;
inline constexpr int DiagnosticWarning = 6;
inline constexpr int DiagnosticNote = 7;
// The debug view (TDebugView).
inline constexpr int DebugCode = 10;
inline constexpr int DebugStopped = 11;
inline constexpr int DebugRunning = 12;
inline constexpr int DebugNoLine = 13;
inline constexpr int DebugBreak = 14;
inline constexpr int DebugError = 15;
inline constexpr int DebugCurrentBack = 16;
inline constexpr int DebugErrorBack = 17;

inline constexpr std::array All = {CompiledCode, CompiledErrorLine, CompiledNoteLine, DiagnosticError,
                                   DiagnosticWarning, DiagnosticNote, DebugCode, DebugStopped, DebugRunning,
                                   DebugNoLine, DebugBreak, DebugError, DebugCurrentBack, DebugErrorBack};
} // namespace EditorMarker

namespace EditorIndicator {
// The compiled view's text of lines without code.
inline constexpr int CompiledWhiteText = 8;
// The debug view's text colours.
inline constexpr int DebugWhite = 9;
inline constexpr int DebugGrey = 10;
inline constexpr int DebugYellow = 11;
// The squiggles of compile messages (TDiagnosticMarks).
inline constexpr int DiagnosticError = 12;
inline constexpr int DiagnosticWarning = 13;
inline constexpr int DiagnosticNote = 14;

inline constexpr std::array All = {CompiledWhiteText, DebugWhite,         DebugGrey,       DebugYellow,
                                   DiagnosticError,   DiagnosticWarning, DiagnosticNote};
} // namespace EditorIndicator

namespace EditorMarks {
// No number given out twice, and each within what the editor offers: markers
// 0 to 24 (25 to 31 are the fold margin's), indicators 8 to 31 (the ones the
// lexer leaves to containers).
template <std::size_t N> consteval bool distinctWithin(const std::array<int, N> &numbers, int low, int high)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (numbers[i] < low || numbers[i] > high)
            return false;
        for (std::size_t j = i + 1; j < N; ++j)
            if (numbers[i] == numbers[j])
                return false;
    }
    return true;
}
static_assert(distinctWithin(EditorMarker::All, 0, 24), "two features share an editor marker");
static_assert(distinctWithin(EditorIndicator::All, 8, 31), "two features share an editor indicator");
} // namespace EditorMarks
