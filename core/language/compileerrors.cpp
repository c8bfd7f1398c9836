#include "language/compileerrors.h"

#include "language/profilfile.h"

namespace {

struct TScannerPosition {
    int line = 0;
    int column = 0;     // first character not yet consumed
    int tokenLength = 0; // length of the current token's text
};

// Where the scanner stands.
TScannerPosition ScannerPosition(const TProfilFile &scanner)
{
    return {scanner.Line(), scanner.Column(), static_cast<int>(scanner.Token().Value.size())};
}

} // namespace

ECompile ECompile::Create(std::string_view text)
{
    return ECompile(std::string(text) + "\r\n");
}

EScriptError EScriptError::Create(const IScriptErrorPlace &place, std::string_view text)
{
    const TScannerPosition pos = ScannerPosition(place.Scanner());
    const TNamedPosition named{pos.line, pos.column - pos.tokenLength};
    return EScriptError(Format("Line %d, column %d: ", named.Line, named.Column) + std::string(text) + "\r\n",
                        named);
}

// The format with the pass prefix; the scanner position is filled in here so
// that the format's own conversions are left for the arguments.
std::string EScriptError::PrefixedFormat(const IScriptErrorPlace &place, const char *format, TNamedPosition &named)
{
    switch (place.Pass()) {
    case 1: {
        const TScannerPosition pos = ScannerPosition(place.Scanner());
        named = {pos.line, pos.column};
        return "Pass 1 - Line " + std::to_string(pos.line) + ", column " + std::to_string(pos.column) +
               ": " + format + "\r\n";
    }
    case 2:
        return std::string("Pass 2 - ") + format;
    default:
        return format;
    }
}
