#pragma once
// Where the lines of the precompiler's working texts came from, carried from
// stage to stage: the script's own lines, the lines of a joined line list, and
// the lines left when the brace comments are removed.
//
// A line of a text is what lies after one CR up to and including the next; the
// LF of a CR LF pair therefore stands at the start of the next line, and the
// columns of a working line count its characters from 1, that LF included.
#include <string>
#include <string_view>
#include <vector>

#include "precompiler/sourcemap.h"

// The number of lines of a text: one more than its CRs.
[[nodiscard]] std::size_t LineCount(std::string_view text);

// The origins of the lines of a text that is the file itself: line k of the
// text is line k of the file, column for column (an LF at a line's start is the
// previous line's end).
[[nodiscard]] std::vector<TSourceLine> FileLineOrigins(std::string_view text, int file);

// Where the end of a text that is the file itself lies: a line whose column 1
// is the place after its last character.
[[nodiscard]] TSourceLine EndOfFile(std::string_view text, int file);
// The same from the origin of the text's last line (FileLineOrigins(...).back()).
[[nodiscard]] TSourceLine EndOfFile(const TSourceLine &lastLine);

// The origins of the lines of JoinLines(lines), given one origin for each entry
// of lines: an entry's characters after its CR (the LF a stage put there) start
// the next line, and lines beyond the entries get `end`.
[[nodiscard]] std::vector<TSourceLine> JoinedLineOrigins(const std::vector<std::string_view> &lines,
                                                        const std::vector<TSourceLine> &origins,
                                                        const TSourceLine &end);

// Removes every brace comment, from { to the next } (line ends included); an
// opening brace without a closing one removes only itself. With origins (one
// for each line of the text) they become those of the result's lines: a line
// comes from the line where its first character other than a blank or LF
// stood, and its columns map up to the first removed comment after that.
[[nodiscard]] std::string RemoveBraceText(std::string_view text, std::vector<TSourceLine> *origins = nullptr);
