#include "foundation/datafolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A prefix with bin/ and, as each case asks, bin/config/ (a build tree) and
// share/veltrix/ (an installed data folder).
struct TLayoutCase {
    const char *name;
    bool configBesideProgram;
    bool sharedData;
    const char *environment;   // nullptr: VELTRIX_DATA_DIR not set
    const char *expected;      // relative to the prefix, or the environment's value
    TDataFolderRule rule;
};

TEST(DataFolderTest, OneRuleForEveryLayout)
{
    const fs::path prefix = fs::path(testing::TempDir()) / "datafolder_prefix";
    const std::vector<TLayoutCase> cases = {
        {"build tree", true, false, nullptr, "bin/", TDataFolderRule::besideProgram},
        {"installed", false, true, nullptr, "share/veltrix/", TDataFolderRule::belowPrefix},
        {"build tree wins over a share folder", true, true, nullptr, "bin/", TDataFolderRule::besideProgram},
        {"neither: beside the program, where the loaders name what is missing", false, false, nullptr, "bin/",
         TDataFolderRule::besideProgram},
        {"the environment wins", true, true, "/opt/data", "/opt/data/", TDataFolderRule::environment},
        {"the environment's trailing slash is kept single", false, true, "/opt/data/", "/opt/data/",
         TDataFolderRule::environment},
        {"an empty variable counts as unset", false, true, "", "share/veltrix/", TDataFolderRule::belowPrefix},
    };
    for (const TLayoutCase &layout : cases) {
        SCOPED_TRACE(layout.name);
        fs::remove_all(prefix);
        fs::create_directories(prefix / "bin");
        if (layout.configBesideProgram)
            fs::create_directories(prefix / "bin" / "config");
        if (layout.sharedData)
            fs::create_directories(prefix / "share" / "veltrix" / "config");
        const TDataFolder found = FindDataFolder((prefix / "bin").string(), layout.environment);
        const std::string expected = layout.rule == TDataFolderRule::environment
                                         ? std::string(layout.expected)
                                         : (prefix / layout.expected).string();
        EXPECT_EQ(found.path, expected);
        EXPECT_EQ(found.rule, layout.rule);
    }
    fs::remove_all(prefix);
}

// A relative VELTRIX_DATA_DIR is taken from the current folder, so that the
// programs' messages and --version name a folder that can be found again.
TEST(DataFolderTest, RelativeEnvironmentFolderIsMadeAbsolute)
{
    const TDataFolder found = FindDataFolder("/nonexistent/bin", "data/here");
    EXPECT_EQ(found.path, (fs::current_path() / "data/here/").string());
}

} // namespace
