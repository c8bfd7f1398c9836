// Include files on disk and in memory.
#include "precompiler/includefiles.h"

#include "foundation/textfile.h"

#include <filesystem>
#include <system_error>

bool TDiskIncludeFiles::FileExists(const std::string &path) const
{
    // The error_code overload makes a failed status check, such as a permission error, give false
    // instead of throwing.
    std::error_code ec;
    return std::filesystem::is_regular_file(std::filesystem::path(path), ec);
}

bool TDiskIncludeFiles::Exists(const std::string &path) const
{
    // True for any kind of entry, not only regular files; a failed check counts as not existing.
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::path(path), ec);
}

// An include file is read as the script is: a regular file of a bounded size,
// decoded by its byte-order mark. A failure gives the reader's reason.
std::optional<std::vector<std::string>> TDiskIncludeFiles::ReadLines(const std::string &path,
                                                                     std::string &error) const
{
    std::error_code ec;
    // A directory is caught here so it gets its own reason; if this check itself fails, reading
    // goes ahead and the reader reports instead.
    if (std::filesystem::is_directory(std::filesystem::path(path), ec)) {
        error = "it is not a regular file (a directory)";
        return std::nullopt;
    }
    try {
        return TextFileLines(ReadScriptFile(path).text);
    } catch (const ETextFile &failure) {
        // An empty reason is replaced, so a failed read always leaves a non-empty error.
        error = failure.reason().empty() ? "the file could not be opened" : failure.reason();
        return std::nullopt;
    }
}

// The canonical path when the file exists, so that two spellings of one file
// are recognised as the same include.
std::string TDiskIncludeFiles::Identity(const std::string &path) const
{
    std::error_code ec;
    // weakly_canonical resolves the part of the path that exists; on an error the path is returned
    // as given, and such identities then match only by spelling.
    auto canonical = std::filesystem::weakly_canonical(std::filesystem::path(path), ec);
    return ec ? path : canonical.string();
}

std::optional<std::vector<std::string>> TMemoryIncludeFiles::ReadLines(const std::string &path,
                                                                       std::string &error) const
{
    auto it = Files.find(path);
    if (it == Files.end()) {
        auto unreadable = Unreadable.find(path);
        // A name in both maps reads from Files; Unreadable only supplies the reason for names that
        // Files lacks.
        error = unreadable != Unreadable.end() ? unreadable->second : "No such file or directory";
        return std::nullopt;
    }
    return TextFileLines(it->second);
}

std::vector<std::string> TextFileLines(const std::string &contents)
{
    std::vector<std::string> lines;
    std::string current;
    for (std::size_t i = 0; i < contents.size(); ++i) {
        char c = contents[i];
        // For "a\r\nb\rc\n" this yields "a", "b", "c": each CR or LF ends a line, and the LF of a
        // CR LF pair is skipped at once.
        if (c == '\r' || c == '\n') {
            lines.push_back(std::move(current));
            current.clear();
            if (c == '\r' && i + 1 < contents.size() && contents[i + 1] == '\n')
                ++i;
        } else {
            current += c;
        }
    }
    // "a\n\n" gives "a" and "", and empty contents give no lines.
    if (!current.empty())
        lines.push_back(std::move(current));
    return lines;
}

std::string ExtractFilePath(const std::string &fileName)
{
    // Both separators are searched on every platform: "inc/sub\\x.h" gives "inc/sub\\".
    auto p = fileName.find_last_of("/\\");
    return p == std::string::npos ? std::string() : fileName.substr(0, p + 1);
}

std::string JoinIncludePath(const std::string &directory, const std::string &name)
{
    // An empty directory leaves the name as it is.
    if (directory.empty() || directory.back() == '/' || directory.back() == '\\')
        return directory + name;
    return directory + static_cast<char>(std::filesystem::path::preferred_separator) + name;
}
