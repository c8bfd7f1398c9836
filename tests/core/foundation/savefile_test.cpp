/*
 * Checks SaveFileReplacing on a real folder: repeated saves leave only the target, holding the
 * last contents, and a save through a symbolic link writes the link's target while keeping both
 * the link and the file's permissions. A missing folder, or a folder given as the target, throws
 * ESaveFile. A write that fails partway leaves the old contents and no extra file, and a pipe is
 * written in place. The fixture names each folder after the running test so that tests do not
 * share files, and names() lists what a save left behind.
 */
#include "foundation/savefile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

class SaveFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        FFolder = fs::path(testing::TempDir()) /
                  ("savefile_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(FFolder);
        fs::create_directories(FFolder);
    }
    void TearDown() override { fs::remove_all(FFolder); }

    std::string path(const std::string &name) const { return (FFolder / name).string(); }
    static std::string contents(const std::string &file)
    {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // The names in the folder: a failed or finished save leaves no file of its own.
    std::vector<std::string> names() const
    {
        std::vector<std::string> found;
        for (const auto &entry : fs::directory_iterator(FFolder))
            found.push_back(entry.path().filename().string());
        std::sort(found.begin(), found.end());
        return found;
    }

    fs::path FFolder;
};

TEST_F(SaveFileTest, ReplacesTheContentsAndKeepsPermissionsAndLinks)
{
    const std::string file = path("a.ocs");
    // The shorter second save must not keep the tail of the longer first one.
    SaveFileReplacing(file, "first and longer");
    SaveFileReplacing(file, "second");
    EXPECT_EQ(contents(file), "second");
    EXPECT_EQ(names(), std::vector<std::string>{"a.ocs"});

    // Permissions that include group read are set so that a save which created a fresh file with
    // default permissions would show up at the check below.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink(file, path("link.ocs"));
    SaveFileReplacing(path("link.ocs"), "through the link");
    EXPECT_TRUE(fs::is_symlink(path("link.ocs")));
    EXPECT_EQ(contents(file), "through the link");
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(SaveFileTest, AFolderOrAMissingFolderIsReported)
{
    try {
        SaveFileReplacing(path("no/such/folder/a.ocs"), "x");
        FAIL() << "no failure";
    } catch (const ESaveFile &error) {
        // For a folder that does not exist, created() is false and reason() is not empty.
        EXPECT_FALSE(error.created());
        EXPECT_FALSE(error.reason().empty());
    }
    EXPECT_THROW(SaveFileReplacing(FFolder.string(), "x"), ESaveFile);
}

#if !defined(_WIN32)
// A file size limit makes every write beyond it fail as a full disk does.
TEST_F(SaveFileTest, AFailedWriteLeavesTheOldFile)
{
    const std::string file = path("a.ocs");
    SaveFileReplacing(file, "the old compiled script");

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // SIGXFSZ is ignored so that going past the size limit makes the write fail with an error
    // instead of ending the process. The limit and the handler are put back before the EXPECTs.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    // 4096 bytes is below the 10000 written next but above the size of the old contents.
    limited.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    bool failed = false;
    try {
        SaveFileReplacing(file, std::string(10000, 'x'));
    } catch (const ESaveFile &error) {
        // Only an ESaveFile whose created() is true counts as the expected failure.
        failed = error.created();
    }
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_TRUE(failed);
    EXPECT_EQ(contents(file), "the old compiled script");
    EXPECT_EQ(names(), std::vector<std::string>{"a.ocs"});
}

// A pipe or a device cannot be put in place: it is written as it is.
TEST_F(SaveFileTest, APipeIsWrittenDirectly)
{
    const std::string pipe = path("pipe");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    // Opened read-write and non-blocking, the FIFO does not wait for a writer when opened, and the
    // read below does not wait for data.
    const int reader = open(pipe.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    SaveFileReplacing(pipe, "bytes");
    char buffer[16] = {};
    // Five bytes arrive through the pipe, and the path is still a FIFO afterwards, not a regular
    // file put in its place.
    EXPECT_EQ(read(reader, buffer, sizeof buffer), 5);
    close(reader);
    EXPECT_EQ(std::string(buffer), "bytes");
    EXPECT_TRUE(fs::is_fifo(pipe));
}
#endif

} // namespace
