// The source map of a compilation and its look-ups in both directions.
#include "precompiler/sourcemap.h"

#include <algorithm>

TSourceMap::TSourceMap(std::string scriptName)
{
    FFiles.push_back(std::move(scriptName));
}

const std::string &TSourceMap::FileName(int file) const
{
    static const std::string none;
    return file >= 0 && file < FileCount() ? FFiles[static_cast<std::size_t>(file)] : none;
}

int TSourceMap::AddFile(const std::string &name)
{
    const auto found = std::find(FFiles.begin(), FFiles.end(), name);
    if (found != FFiles.end())
        return static_cast<int>(found - FFiles.begin());
    FFiles.push_back(name);
    return FileCount() - 1;
}

const TSourceLine *TSourceMap::Line(int precompiledLine) const
{
    if (precompiledLine >= 1 && precompiledLine <= LineCount())
        return &FLines[static_cast<std::size_t>(precompiledLine - 1)];
    if (precompiledLine == LineCount() + 1 && FEnd.Line > 0)
        return &FEnd;
    return nullptr;
}

TSourcePlace TSourceMap::Locate(int precompiledLine, int precompiledColumn) const
{
    const TSourceLine *line = Line(precompiledLine);
    return line ? line->place(precompiledColumn) : TSourcePlace{};
}

// A linear scan: the debugger asks for a few lines at a time, and the map
// stays free of a second index that every compilation would have to build.
std::vector<int> TSourceMap::PrecompiledLines(int file, int line) const
{
    std::vector<int> lines;
    for (std::size_t i = 0; i < FLines.size(); ++i) {
        const TSourceLine &l = FLines[i];
        if (l.File == file && !l.Generated && line >= l.Line && line <= std::max(l.Line, l.LastLine))
            lines.push_back(static_cast<int>(i + 1));
    }
    return lines;
}

TSourcePlace TSourceMap::ErrorPlace(std::size_t index) const
{
    return index < FErrorPlaces.size() ? FErrorPlaces[index] : TSourcePlace{};
}

TSourcePlace TSourceMap::WarningPlace(std::size_t index) const
{
    return index < FWarningPlaces.size() ? FWarningPlaces[index] : TSourcePlace{};
}

// Entries at and after the index belong to messages that are no longer listed.
void TSourceMap::SetPlace(std::vector<TSourcePlace> &places, std::size_t index, const TSourcePlace &place)
{
    places.resize(index);
    places.push_back(place);
}
