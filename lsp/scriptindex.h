#pragma once
// What the language server knows of a script's text without compiling it:
// the variables, labels, defines and includes it declares, and the words at
// positions. Lines and columns count from 0; columns are bytes of the line.
#include <optional>
#include <string>
#include <vector>

enum class TScriptSymbolKind { variable, label, define, include };

struct TScriptSymbol {
    TScriptSymbolKind kind = TScriptSymbolKind::variable;
    std::string name;   // a variable's, label's or define's name; an include's file name
    std::string detail; // a variable's type, a define's value, '<' or '"' for an include
    int line = 0;
    int column = 0;     // of the name
};

// The text with comments ({...} and // to the line end) turned into blanks;
// line breaks and strings stay.
[[nodiscard]] std::string BlankComments(const std::string &text);
// The lines of a text, without their line ends (CR LF, LF or CR).
[[nodiscard]] std::vector<std::string> TextLines(const std::string &text);
// The declarations of a script's text, in text order.
[[nodiscard]] std::vector<TScriptSymbol> ScanSymbols(const std::string &text);
// The same of the lines of a text with its comments blanked.
[[nodiscard]] std::vector<TScriptSymbol> ScanSymbols(const std::vector<std::string> &blankedLines);

struct TWordAt {
    std::string word;
    int line = 0;
    int start = 0;
    int end = 0;
};
// The word (letters, digits, _) at or just before a column of a line; nothing
// outside a word or inside a comment.
[[nodiscard]] std::optional<TWordAt> WordAt(const std::string &text, int line, int column);
// The same in the lines of a text with its comments blanked (TextLines of BlankComments).
[[nodiscard]] std::optional<TWordAt> WordAt(const std::vector<std::string> &blankedLines, int line, int column);
// Every place of the word (ignoring case) outside comments.
[[nodiscard]] std::vector<TWordAt> WordPlaces(const std::string &text, const std::string &word);
// Whether two names are the same, ignoring case.
[[nodiscard]] bool SameName(const std::string &a, const std::string &b);
