#pragma once
// The source map of a compilation: for every line of the precompiled text, the
// file (the script or an include file) and the line there that it came from,
// and how far its columns are those of that line.
#include <cstdint>
#include <string>
#include <vector>

// A place in a source file. File -1 is nowhere; Line and Column count from 1,
// 0 when unknown.
struct TSourcePlace {
    int File = -1;
    int Line = 0;
    int Column = 0;

    [[nodiscard]] bool known() const { return File >= 0 && Line > 0; }
    friend bool operator==(const TSourcePlace &, const TSourcePlace &) = default;
};

// Where one line of a text came from. A column c of the line with
// FirstColumn <= c <= LastColumn is column c + ColumnShift of the source line;
// other columns were rewritten (no column maps when FirstColumn > LastColumn).
// The precompiler keeps one for each line of its working text; the source map
// one for each line of the precompiled text.
struct TSourceLine {
    std::int32_t File = 0;
    std::int32_t Line = 0;     // the source line that made it
    std::int32_t LastLine = 0; // the last source line joined into it (Line when none)
    std::int32_t ColumnShift = 0;
    std::int32_t FirstColumn = 1;
    std::int32_t LastColumn = 0;
    bool Generated = false; // a declaration of a generated constant, placed away from its line

    [[nodiscard]] bool mapsColumn(int column) const { return column >= FirstColumn && column <= LastColumn; }
    // The source line's place of a column of this line (column 0 when it does not map).
    [[nodiscard]] TSourcePlace place(int column) const
    {
        return {File, Line, column > 0 && mapsColumn(column) ? column + ColumnShift : 0};
    }
    friend bool operator==(const TSourceLine &, const TSourceLine &) = default;
};

class TSourceMap {
public:
    // The script is file 0; include files follow in the order they were first read.
    static constexpr int ScriptFile = 0;

    // The name of a file: the script's as the compilation was given it, an
    // include file's by the path it was found at ("" for an unknown index).
    [[nodiscard]] const std::string &FileName(int file) const;
    [[nodiscard]] int FileCount() const { return static_cast<int>(FFiles.size()); }
    // Lines of the precompiled text.
    [[nodiscard]] int LineCount() const { return static_cast<int>(FLines.size()); }
    // Where a line of the precompiled text (from 1) came from; the line after
    // the last one is the end of the script. Nothing for any other line.
    [[nodiscard]] const TSourceLine *Line(int precompiledLine) const;
    // The place in the source of a line and column of the precompiled text:
    // File -1 for an unknown line, column 0 when the column is 0 or was rewritten.
    [[nodiscard]] TSourcePlace Locate(int precompiledLine, int precompiledColumn = 0) const;
    // The lines of the precompiled text (ascending) that the source line made or
    // was joined into; declarations generated for its constants are left out.
    [[nodiscard]] std::vector<int> PrecompiledLines(int file, int line) const;

    // Where the precompiler found each of its messages, index for index with its
    // error list and its warning list (File -1 when not known).
    [[nodiscard]] TSourcePlace ErrorPlace(std::size_t index) const;
    [[nodiscard]] TSourcePlace WarningPlace(std::size_t index) const;

    // Building, by the precompiler.
    explicit TSourceMap(std::string scriptName = {});
    // The index of the file of this name; a name not seen yet is added.
    int AddFile(const std::string &name);
    void SetLines(std::vector<TSourceLine> lines) { FLines = std::move(lines); }
    void SetEnd(const TSourceLine &end) { FEnd = end; }
    // The end of the script: its column 1 is the place after the script's last character.
    [[nodiscard]] const TSourceLine &End() const { return FEnd; }
    // Records a message's place at its index of the error or warning list; the
    // entries between the last recorded one and it are unknown.
    void SetErrorPlace(std::size_t index, const TSourcePlace &place) { SetPlace(FErrorPlaces, index, place); }
    void SetWarningPlace(std::size_t index, const TSourcePlace &place) { SetPlace(FWarningPlaces, index, place); }

private:
    static void SetPlace(std::vector<TSourcePlace> &places, std::size_t index, const TSourcePlace &place);

    std::vector<std::string> FFiles;
    std::vector<TSourceLine> FLines;
    TSourceLine FEnd;
    std::vector<TSourcePlace> FErrorPlaces;
    std::vector<TSourcePlace> FWarningPlaces;
};
