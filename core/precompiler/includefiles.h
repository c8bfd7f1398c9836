#pragma once
// Where the precompiler finds and reads include files: the disk, or an
// in-memory set of files in tests.
#include <map>
#include <optional>
#include <string>
#include <vector>

class IIncludeFiles {
public:
    virtual ~IIncludeFiles() = default;
    [[nodiscard]] virtual bool FileExists(const std::string &path) const = 0;
    // Whether anything at all has the name: a file, a folder, a device, a pipe.
    [[nodiscard]] virtual bool Exists(const std::string &path) const { return FileExists(path); }
    // The lines of a text file without their line ends (CR LF, LF or CR);
    // nothing when the file cannot be read, with the reason in `error`
    // ("Permission denied").
    [[nodiscard]] virtual std::optional<std::vector<std::string>> ReadLines(const std::string &path,
                                                                          std::string &error) const = 0;
    // A name that is equal for two paths of the same file (to find include cycles).
    [[nodiscard]] virtual std::string Identity(const std::string &path) const { return path; }
};

// Include files on disk.
class TDiskIncludeFiles final : public IIncludeFiles {
public:
    // A regular file (or a link to one).
    [[nodiscard]] bool FileExists(const std::string &path) const override;
    [[nodiscard]] bool Exists(const std::string &path) const override;
    [[nodiscard]] std::optional<std::vector<std::string>> ReadLines(const std::string &path,
                                                                  std::string &error) const override;
    [[nodiscard]] std::string Identity(const std::string &path) const override;
};

// Include files held in memory, by full name; a file of Unreadable exists but
// fails to read with the reason given there.
class TMemoryIncludeFiles final : public IIncludeFiles {
public:
    std::map<std::string, std::string> Files;
    std::map<std::string, std::string> Unreadable; // full name -> reason

    [[nodiscard]] bool FileExists(const std::string &path) const override
    {
        return Files.count(path) != 0 || Unreadable.count(path) != 0;
    }
    [[nodiscard]] std::optional<std::vector<std::string>> ReadLines(const std::string &path,
                                                                  std::string &error) const override;
};

// Splits file contents into lines the way text files are read: CR LF, LF and CR
// end a line; a last line without a line end counts, an empty tail does not.
[[nodiscard]] std::vector<std::string> TextFileLines(const std::string &contents);
// The directory part of a file name, with its separator ("" when there is none).
[[nodiscard]] std::string ExtractFilePath(const std::string &fileName);
// A directory and a file name, with a separator between them when the directory
// does not end with one.
[[nodiscard]] std::string JoinIncludePath(const std::string &directory, const std::string &name);
