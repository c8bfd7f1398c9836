#pragma once
// Writing a file so that a failure never destroys what was there: the bytes go
// to a new file in the same folder, which takes the file's name only once every
// byte is written, so a full disk leaves the old file as it was.
#include <stdexcept>
#include <string>
#include <string_view>

// A file that could not be written; the old file, if any, is unchanged.
class ESaveFile : public std::runtime_error {
public:
    // created: a new file was made but not completely written (or not renamed);
    // reason: the system's text for the failure.
    ESaveFile(bool created, std::string reason);
    [[nodiscard]] bool created() const { return FCreated; }
    [[nodiscard]] const std::string &reason() const { return FReason; }

private:
    bool FCreated;
    std::string FReason;
};

// Replaces the file's contents with the bytes. A symbolic link keeps pointing at
// its file, whose contents are replaced; the new file takes the old one's
// permissions. A name that is no regular file (a device, a pipe) is written
// directly, since such a file cannot be put in place. Throws ESaveFile.
void SaveFileReplacing(const std::string &path, std::string_view bytes);
