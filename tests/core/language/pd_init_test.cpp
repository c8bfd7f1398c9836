// Profile loader: directory list, profile set choice, ScriptRev numbers, error counting and the log.
#include "language/pd_init.h"

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "language/codetemplate.h"
#include "language/language.h"

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

namespace fs = std::filesystem;

// Each test gets a fresh folder named by process ID under the temp directory, with a config
// subfolder, and TearDown removes it.
class PD_InitTest : public testing::Test {
protected:
    void SetUp() override
    {
        FDir = fs::temp_directory_path() / ("veltrix_pd_init_" + std::to_string(::getpid()));
        fs::remove_all(FDir);
        fs::create_directories(FDir / "config");
        // Ends with a slash because the default folder and the startup file are built by appending
        // to ProgramDir.
        init.ProgramDir = FDir.string() + "/";
    }
    void TearDown() override { fs::remove_all(FDir); }
    // Clears what earlier loads registered, so each loop pass starts with an empty error list.
    void reset() { language.ClearLanguage(); }
    void write(const std::string &name, const std::string &text)
    {
        // Binary mode, so CR LF pairs and byte-order marks reach the file unchanged.
        std::ofstream(FDir / "config" / name, std::ios::binary) << text;
    }
    std::string config() const { return (FDir / "config").string() + "/"; }
    bool logHas(const std::string &line)
    {
        // Memo1 is the loader's log, one entry per line.
        const auto &memo = language.ProfilParser().Memo1();
        return std::find(memo.begin(), memo.end(), line) != memo.end();
    }

    fs::path FDir;
    TLanguage language;
    TPD_Init &init = language.PD_Init();
};

std::string errorProfile(int code) { return "<p><ERROR CODE=\"" + std::to_string(code) + "\"/></p>"; }

TEST_F(PD_InitTest, EmptyListLoadsTheProgramsConfigFolder)
{
    write("a.xml", errorProfile(1));
    write("notes.txt", "not a profile");
    fs::create_directories(FDir / "config" / "sub.xml");
    // With Files empty, the loader falls back to ProgramDir's config folder, records it in Files
    // and sets defaultPathSet. Only the .xml regular file loads, not the .txt file or the folder
    // named sub.xml.
    init.ReadFilesFromDir();
    EXPECT_TRUE(init.defaultPathSet);
    EXPECT_TRUE(init.success);
    EXPECT_THAT(init.Files, ElementsAre(config()));
    EXPECT_THAT(init.CurrentConfigFiles, ElementsAre(config() + "a.xml"));
    EXPECT_EQ(language.ErrorList().count(), 1);
}

TEST_F(PD_InitTest, AutomaticTypeHandlingChoosesTheProfileSet)
{
    write("profile.xml", errorProfile(1));
    write("profile_n.xml", errorProfile(2));
    write("Profile.xml", errorProfile(3)); // the tests are case-sensitive
    for (bool newMath : {true, false}) {
        reset();
        init.CurrentConfigFiles.clear();
        init.Files = {config()};
        init.NewMath = newMath;
        // NewMath picks between profile.xml and profile_n.xml: with true, error 2 is defined and 1
        // is not, and with false the reverse. Profile.xml loads both times, so each pass loads two
        // files.
        init.ReadFilesFromDir();
        EXPECT_FALSE(init.defaultPathSet);
        EXPECT_TRUE(init.newMathAvailable);
        EXPECT_EQ(language.ErrorList().GetError(3).number, 3);
        EXPECT_EQ(language.ErrorList().GetError(newMath ? 2 : 1).number, newMath ? 2 : 1);
        EXPECT_EQ(language.ErrorList().GetError(newMath ? 1 : 2).number, 0);
        EXPECT_EQ(init.CurrentConfigFiles.size(), 2u);
        const auto &memo = language.ProfilParser().Memo1();
        EXPECT_EQ(std::count(memo.begin(), memo.end(), "Config file successfully read!"), 3);
    }
}

TEST_F(PD_InitTest, ScriptRevisionFromFileNames)
{
    // Digits after "ScriptRev" give the revision, and an underscore joins digit groups, so 4_1 is
    // 41. Lower-case "scriptrev" gives -1, and a value past int range saturates at INT32_MAX.
    EXPECT_EQ(ScriptRevFromPath("/x/ScriptRev40.xml"), 40);
    EXPECT_EQ(ScriptRevFromPath("/x/ScriptRev4_1.xml"), 41);
    EXPECT_EQ(ScriptRevFromPath("/x/scriptrev4.xml"), -1);
    EXPECT_EQ(ScriptRevFromPath("/x/ScriptRev99999999999999.xml"), INT32_MAX);
    write("ScriptRev4_1.xml", errorProfile(1));
    write("ScriptRev33.xml", errorProfile(2));
    init.ReadFilesFromDir();
    // Of the revisions 41 and 33 in the folder, revision ends at 41.
    EXPECT_EQ(init.revision, 41);
}

TEST_F(PD_InitTest, BrokenFileIsCountedAndTheNextStillLoads)
{
    write("a.xml", "<p><ERROR CODE=\"1\"/>\r\n<ERROR CODE=\"x\"/></p>");
    write("b.xml", errorProfile(2));
    // The missing folder is not counted among the problems here.
    init.Files = {config(), (FDir / "missing").string()};
    init.ReadFilesFromDir();
    EXPECT_FALSE(init.success);
    EXPECT_EQ(language.ErrorList().GetError(1).number, 1); // registered before the error
    EXPECT_EQ(language.ErrorList().GetError(2).number, 2);
    ASSERT_EQ(init.Problems.size(), 1u);
    EXPECT_EQ(init.Problems[0].file, config() + "a.xml");
    EXPECT_EQ(init.Problems[0].line, 2);
    EXPECT_EQ(init.Problems[0].message, "'x' is not a valid integer value");
    EXPECT_TRUE(logHas("Problem loading file \"" + config() + "a.xml\": 'x' is not a valid integer value"));
    EXPECT_TRUE(logHas("1 error(s) loading config file"));
    EXPECT_TRUE(logHas(" Errors in files   : 1"));
    EXPECT_THAT(init.CurrentConfigFiles, ElementsAre(config() + "b.xml"));
}

// A folder without profile files is named; a pipe among the profile files is
// a problem of its own instead of a loader that waits for ever.
TEST_F(PD_InitTest, FoldersWithoutProfilesAndPipesAreReported)
{
    write("a.xml", errorProfile(1));
    // A named pipe with an .xml name. Opening a FIFO for reading blocks until a writer appears, so
    // the loader has to refuse it as not a regular file.
    ASSERT_EQ(mkfifo((config() + "pipe.xml").c_str(), 0600), 0);
    fs::create_directories(FDir / "empty");
    std::ofstream(FDir / "empty" / "readme.txt") << "no profiles here";
    const std::string empty = (FDir / "empty").string();
    const std::string missing = (FDir / "missing").string();
    init.Files = {config(), empty, missing};
    init.ReadFilesFromDir();
    // A folder holding only a .txt file and a missing folder both land in EmptyDirectories, in
    // Files order, and neither counts as a problem.
    EXPECT_THAT(init.EmptyDirectories, ElementsAre(empty, missing));
    EXPECT_EQ(language.ErrorList().GetError(1).number, 1);
    ASSERT_EQ(init.Problems.size(), 1u);
    EXPECT_EQ(init.Problems[0].file, config() + "pipe.xml");
    EXPECT_THAT(init.Problems[0].message, HasSubstr("not a regular file"));
    EXPECT_FALSE(init.success);
}

// A profile file after a UTF-8 byte-order mark is read as the script reader
// reads it: without the mark, its characters as Windows-1252. UTF-16 text is
// refused with its encoding named, and UTF-8 that Windows-1252 cannot hold
// with the line; the other files still load. What the scanner reports while
// it reads a file names the file and the place.
TEST_F(PD_InitTest, ProfileEncodingsAndUnknownSymbolsNameTheFile)
{
    const std::string profile = "<p><ERROR CODE=\"1\" SHORT=\"Z\xC3\xA4hler\"/></p>";
    write("a_utf8.xml", "\xEF\xBB\xBF" + profile);
    // Each UTF-16 sample is eight bytes: a two-byte mark, then text. The explicit length keeps the
    // zero bytes that a plain literal would stop at.
    write("b_utf16le.xml", std::string("\xFF\xFE<\0p\0>\0", 8));
    write("c_utf16be.xml", std::string("\xFE\xFF\0<\0p\0>", 8));
    write("d_omega.xml", "\xEF\xBB\xBF<p>\r\n\xCE\xA9</p>");
    write("e_symbol.xml", "<p>\r\n  \xA4<ERROR CODE=\"2\"/></p>");
    std::vector<std::string> reported;
    // Catches the scanner's reports; the loader prefixes them with the file, line and column.
    language.PrimaryScanner().onUnknownSymbol = [&](const std::string &message) { reported.push_back(message); };
    init.Files = {config()};
    init.ReadFilesFromDir();

    EXPECT_EQ(language.ErrorList().GetError(1).Short, "Z\xE4hler");
    EXPECT_EQ(language.ErrorList().GetError(2).number, 2);
    EXPECT_THAT(reported, ElementsAre(config() + "e_symbol.xml:2:3: Unknown symbol in stream \"\xA4\""));
    // Three problems, for b, c and d in that order; a and e load.
    ASSERT_EQ(init.Problems.size(), 3u);
    EXPECT_EQ(init.Problems[0].file, config() + "b_utf16le.xml");
    EXPECT_EQ(init.Problems[0].message, "Cannot read file \"" + config() +
                                            "b_utf16le.xml\": it is UTF-16 text (little-endian); a profile file is "
                                            "Windows-1252 text, or UTF-8 text that starts with a byte-order mark");
    EXPECT_THAT(init.Problems[1].message, HasSubstr("it is UTF-16 text (big-endian)"));
    EXPECT_THAT(init.Problems[2].message,
                HasSubstr("line 2 holds the character U+03A9, which Windows-1252 cannot represent"));
    EXPECT_FALSE(init.success);
}

// Syntax groups nested without end are a problem of their file, reported with
// the file's line, not a crash; a code template may nest its groups freely.
TEST_F(PD_InitTest, DeeplyNestedSyntaxIsAProblemOfItsFile)
{
    // The depth is far beyond the 64 groups named in the message, so the limit, not the end of the
    // input, stops the parse.
    constexpr std::size_t Depth = 100000;
    write("a.xml", "<p>\r\n<COMMAND NAME=\"Deep\" SYNTAX=\"'Deep' " + std::string(Depth, '[') + "'x'" +
                       std::string(Depth, ']') + "\" CODE=\"1\"/>\r\n</p>");
    // The same depth of braces, but inside CODE rather than SYNTAX; the template still parses into
    // three items.
    write("b.xml", "<p>\r\n<COMMAND NAME=\"Flat\" SYNTAX=\"'Flat' ';'\"\r\n CODE=\"1 " + std::string(Depth, '{') +
                       "2" + std::string(Depth, '}') + "\"/>\r\n</p>");
    init.Files = {config()};
    init.ReadFilesFromDir();
    EXPECT_FALSE(init.success);
    ASSERT_EQ(init.Problems.size(), 1u);
    EXPECT_EQ(init.Problems[0].file, config() + "a.xml");
    EXPECT_EQ(init.Problems[0].line, 2);
    EXPECT_EQ(init.Problems[0].message, "Syntax rule nested deeper than 64 groups, line 1 column 72");
    EXPECT_EQ(language.ScriptItems().FindItem("Deep"), nullptr);
    ASSERT_NE(language.ScriptItems().FindItem("Flat"), nullptr);
    EXPECT_EQ(language.ScriptItems().FindItem("Flat")->iCodeTemplate->Items.size(), 3u);
}

TEST_F(PD_InitTest, LogShowsEachFileAndTheSummary)
{
    // The file has three CR LF pairs, so four lines. A COMMAND without NAME still counts as one
    // item.
    write("a.xml", "<p>\r\n<COMMAND SYNTAX=\"'Nop'\"/>\r\n<ERROR CODE=\"1\"/>\r\n</p>");
    init.Files = {config()};
    init.ReadFilesFromDir();
    const auto &memo = language.ProfilParser().Memo1();
    ASSERT_EQ(memo.size(), 18u);
    EXPECT_EQ(memo[0], "Loading:  \"" + config() + "a.xml\"");
    EXPECT_EQ(memo[1], "Items: 1 ");
    EXPECT_EQ(memo[3], " ");
    EXPECT_EQ(memo[4], "Config file successfully read!");
    EXPECT_EQ(memo[5], " ");
    EXPECT_EQ(memo[6], "");
    EXPECT_EQ(memo[7], " Summary ");
    EXPECT_EQ(memo[8], " ------------------------- ");
    EXPECT_EQ(memo[9], " Items             : 1");
    EXPECT_EQ(memo[10], " Dialogs           : 0");
    EXPECT_EQ(memo[11], " Error definitions : 1");
    EXPECT_EQ(memo[12], " Device            : 0");
    EXPECT_EQ(memo[13], " Lines             : 4");
    // The time varies, so only its label is checked.
    EXPECT_THAT(memo[14], testing::StartsWith(" Time              : "));
    EXPECT_EQ(memo[15], "");
    EXPECT_EQ(memo[16], " Errors in files   : 0");
    EXPECT_EQ(memo[17], "");
}

// Keeps the startup file name in memory; an empty optional means nothing is stored.
class MemorySetting : public IStartupFileSetting {
public:
    std::optional<std::string> read() const override { return value; }
    void write(const std::string &fileName) override { value = fileName; }
    std::optional<std::string> value;
};

TEST_F(PD_InitTest, StartupFile)
{
    MemorySetting setting;
    init.Settings = &setting;
    // No stored value and an empty one both fall back to the welcome script under ProgramDir.
    // SetStartupFile stores the name through Settings and logs it.
    EXPECT_EQ(init.GetStartupFile(), init.ProgramDir + "Scripts/welcome.ost");
    setting.value = "";
    EXPECT_EQ(init.GetStartupFile(), init.ProgramDir + "Scripts/welcome.ost");
    init.SetStartupFile("/s/a.oss");
    EXPECT_EQ(init.GetStartupFile(), "/s/a.oss");
    EXPECT_TRUE(logHas("store actual file's name..."));
}

} // namespace
