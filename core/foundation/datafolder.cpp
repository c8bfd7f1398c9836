/*
 * Picks the data folder from the environment value first, then from what exists on disk around the
 * program's folder, and returns it with the rule that chose it. DataFolder passes FindDataFolder
 * the executable's folder and the variable's value.
 */
#include "datafolder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {
std::string withSlash(std::string path)
{
    if (path.empty() || path.back() != '/')
        path += '/';
    return path;
}
} // namespace

TDataFolder FindDataFolder(const std::string &programFolder, const char *environmentValue)
{
    std::error_code error;
    if (environmentValue != nullptr && *environmentValue != '\0') {
        fs::path given(environmentValue);
        // A relative value is made absolute against the current folder; if that fails, the value
        // is kept as given and only normalized.
        const fs::path absolute = fs::absolute(given, error);
        return {withSlash((error ? given : absolute).lexically_normal().string()), TDataFolderRule::environment};
    }
    const fs::path program(programFolder);
    if (fs::is_directory(program / "config", error))
        return {withSlash(programFolder), TDataFolderRule::besideProgram};
    const fs::path shared = program / ".." / "share" / "veltrix";
    if (fs::is_directory(shared, error))
        return {withSlash(shared.lexically_normal().string()), TDataFolderRule::belowPrefix};
    return {withSlash(programFolder), TDataFolderRule::besideProgram};
}

std::string ExecutableFolder()
{
    std::error_code error;
    // On Linux /proc/self/exe links to the running executable; where that read fails, the current
    // folder stands in.
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (!error)
        return self.parent_path().string();
    return fs::current_path(error).string();
}

TDataFolder DataFolder()
{
    return FindDataFolder(ExecutableFolder(), std::getenv(DataFolderVariable));
}
