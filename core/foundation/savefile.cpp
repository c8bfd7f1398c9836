#include "foundation/savefile.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

std::string systemText(int error)
{
    return error != 0 ? std::generic_category().message(error) : std::string("unknown error");
}

// Writes every byte and closes the file; the system's text for the first
// failure, empty when all went well. The file is closed in any case.
std::string writeAndClose(std::FILE *file, std::string_view bytes)
{
    errno = 0;
    int error = 0;
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size())
        error = errno != 0 ? errno : EIO;
    if (error == 0 && std::fflush(file) != 0)
        error = errno != 0 ? errno : EIO;
    if (std::fclose(file) != 0 && error == 0)
        error = errno != 0 ? errno : EIO;
    return error != 0 ? systemText(error) : std::string();
}

// A new, empty file beside the target, named after it with a suffix that no
// file there has yet; nullptr (and errno set) when none can be made.
std::FILE *createBeside(const fs::path &target, fs::path &made)
{
    static constexpr char Digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    auto seed = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string suffix = ".";
        for (int i = 0; i < 6; ++i) {
            seed = seed * 6364136223846793005ull + 1442695040888963407ull;
            suffix += Digits[(seed >> 33) % 36];
        }
        made = target;
        made += suffix;
        errno = 0;
        // "x": fails when the name exists, so no other file is ever overwritten.
        if (std::FILE *file = std::fopen(made.string().c_str(), "wbx"))
            return file;
        if (errno != EEXIST)
            return nullptr;
    }
    return nullptr;
}

} // namespace

ESaveFile::ESaveFile(bool created, std::string reason)
    : std::runtime_error(reason), FCreated(created), FReason(std::move(reason))
{
}

void SaveFileReplacing(const std::string &path, std::string_view bytes)
{
    std::error_code error;
    fs::path target(path);
    if (fs::is_symlink(target, error))
        target = fs::weakly_canonical(target, error);
    const fs::file_status old = fs::status(target, error);
    const bool existed = fs::exists(old);

    if (existed && !fs::is_regular_file(old) && !fs::is_directory(old)) {
        errno = 0;
        std::FILE *file = std::fopen(target.string().c_str(), "wb");
        if (!file)
            throw ESaveFile(false, systemText(errno));
        if (std::string failure = writeAndClose(file, bytes); !failure.empty())
            throw ESaveFile(true, failure);
        return;
    }
    if (existed && fs::is_directory(old))
        throw ESaveFile(false, systemText(EISDIR));

    fs::path made;
    std::FILE *file = createBeside(target, made);
    if (!file)
        throw ESaveFile(false, systemText(errno));
    if (std::string failure = writeAndClose(file, bytes); !failure.empty()) {
        fs::remove(made, error);
        throw ESaveFile(true, failure);
    }
    if (existed)
        fs::permissions(made, old.permissions(), error);
    fs::rename(made, target, error);
    if (error) {
        const std::string failure = error.message();
        fs::remove(made, error);
        throw ESaveFile(true, failure);
    }
}
