#include "compiler/compileerrors.h"

#include "language/profilfile.h"

namespace {

struct TScannerPosition {
    int line = 0;
    int column = 0;     // first character not yet consumed
    int tokenLength = 0; // length of the current token's text
};

// Where the primary scanner stands.
TScannerPosition ScannerPosition()
{
    const TProfilFile &scanner = PrimaryScanner();
    return {scanner.Line(), scanner.Column(), static_cast<int>(scanner.Token().Value.size())};
}

} // namespace

ECompile ECompile::Create(std::string_view text)
{
    return ECompile(std::string(text) + "\r\n");
}

EScriptError EScriptError::Create(std::string_view text)
{
    const TScannerPosition pos = ScannerPosition();
    return EScriptError(Format("Line %d, column %d: ", pos.line, pos.column - pos.tokenLength) +
                        std::string(text) + "\r\n");
}

// The format with the pass prefix; the scanner position is filled in here so
// that the format's own conversions are left for the arguments.
std::string EScriptError::PrefixedFormat(const char *format)
{
    switch (CompileState().FPass) {
    case 1: {
        const TScannerPosition pos = ScannerPosition();
        return "Pass 1 - Line " + std::to_string(pos.line) + ", column " + std::to_string(pos.column) +
               ": " + format + "\r\n";
    }
    case 2:
        return std::string("Pass 2 - ") + format;
    default:
        return format;
    }
}

TCompileState &CompileState()
{
    static TCompileState state;
    return state;
}

void CompilerNote(const std::string &text)
{
    if (ICompilerMessages *sink = CompileState().Messages)
        sink->Note(text);
}

void CompilerWarning(const std::string &text)
{
    if (ICompilerMessages *sink = CompileState().Messages)
        sink->Warning(text);
}
