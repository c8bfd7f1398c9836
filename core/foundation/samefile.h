#pragma once
// Whether a file about to be written is one that was read: an output must
// never take the place of a script, an include file or a profile file, by
// whatever name (relative, absolute, through a link) it was given.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// Whether the two paths name one file: the same device and inode. False when
// either names nothing.
[[nodiscard]] bool IsSameFile(const std::string &first, const std::string &second);

// The index of the first of the files that the path names too; nothing when
// it names none of them (or nothing at all).
[[nodiscard]] std::optional<std::size_t> FindSameFile(const std::string &path, const std::vector<std::string> &files);
