#include "foundation/samefile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A file is found among the inputs by what it is, not by how it is written:
// another spelling, a symbolic or a hard link name it; a copy, a file that does
// not exist yet and an empty name do not.
TEST(SameFileTest, FindsAFileByIdentityNotBySpelling)
{
    const fs::path folder = fs::path(testing::TempDir()) / "samefile_identity";
    fs::remove_all(folder);
    fs::create_directories(folder / "sub");
    std::ofstream(folder / "script.oss") << "Stop;";
    std::ofstream(folder / "limits.inc") << "#define LIMIT 10";
    std::ofstream(folder / "copy.inc") << "#define LIMIT 10";
    fs::create_symlink(folder / "limits.inc", folder / "link.ocs");
    fs::create_hard_link(folder / "limits.inc", folder / "hard.ocs");
    const std::vector<std::string> inputs = {(folder / "script.oss").string(), (folder / "limits.inc").string()};

    const struct {
        std::string output;
        std::optional<std::size_t> input;
    } cases[] = {
        {(folder / "script.oss").string(), 0},
        {(folder / "sub" / ".." / "limits.inc").string(), 1},
        {(folder / "link.ocs").string(), 1},
        {(folder / "hard.ocs").string(), 1},
        {(folder / "copy.inc").string(), std::nullopt},
        {(folder / "new.ocs").string(), std::nullopt},
        {(folder / "sub").string(), std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.output);
        EXPECT_EQ(FindSameFile(c.output, inputs), c.input);
    }
    EXPECT_TRUE(IsSameFile((folder / "limits.inc").string(), (folder / "hard.ocs").string()));
    EXPECT_FALSE(IsSameFile((folder / "new.ocs").string(), (folder / "new.ocs").string()));
    fs::remove_all(folder);
}

} // namespace
