/*
 * Compares paths by the file they name rather than by their text. FindSameFile checks the list in
 * order and returns the first match.
 */
#include "foundation/samefile.h"

#include <filesystem>
#include <system_error>

bool IsSameFile(const std::string &first, const std::string &second)
{
    if (first.empty() || second.empty())
        return false;
    // equivalent() compares the device and inode numbers of the two files.
    std::error_code error;
    return std::filesystem::equivalent(first, second, error) && !error;
}

std::optional<std::size_t> FindSameFile(const std::string &path, const std::vector<std::string> &files)
{
    std::error_code error;
    // A path that names nothing matches no entry, even entries that also name nothing.
    if (path.empty() || !std::filesystem::exists(path, error))
        return std::nullopt;
    for (std::size_t i = 0; i < files.size(); ++i)
        if (IsSameFile(path, files[i]))
            return i;
    return std::nullopt;
}
