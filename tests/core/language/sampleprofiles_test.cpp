// The profile files that ship with the program load without problems in both language definitions.
#include <filesystem>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "compiler/symboltable.h"
#include "language/devicemanager.h"
#include "language/dialoglist.h"
#include "language/errorlist.h"
#include "language/keywordlist.h"
#include "language/pd_init.h"
#include "language/profilparser.h"
#include "language/scriptitemlist.h"
#include "precompiler/precompile.h"

namespace {

class SampleProfilesTest : public testing::TestWithParam<bool> {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset()
    {
        ClearLanguage();
    }
};

TEST_P(SampleProfilesTest, LoadWithoutProblems)
{
    TPD_Init init;
    init.Files = {VELTRIX_SOURCE_DIR "/config"};
    init.NewMath = GetParam();
    init.ReadFilesFromDir();
    for (const TProfilProblem &problem : init.Problems)
        ADD_FAILURE() << problem.file << ":" << problem.line << ":" << problem.column << ": " << problem.message;
    EXPECT_TRUE(init.success);
    EXPECT_TRUE(init.newMathAvailable);
    EXPECT_EQ(init.revision, 31);
    for (const std::string &line : ProfilParser().Memo1())
        EXPECT_THAT(line, testing::Not(testing::HasSubstr("Unknown")));

    for (const char *keyword : {"Var", "MoveConst", "Goto", "IF", "XIF", "CALCULATE", "XCALCULATE", "SetByVar",
                                "switch", "ScriptName", "ScriptVersion", "ScriptAuthor", "ScriptStartBehaviour",
                                "DeclareCustom", ":"})
        EXPECT_NE(ScriptItems().FindItem(keyword), nullptr) << keyword;
    EXPECT_GE(DialogList().count(), 2u);
    EXPECT_GE(ErrorList().count(), 12);
    for (int id : {1, 2}) {
        std::vector<std::uint8_t> block(104, 0);
        block[1] = static_cast<std::uint8_t>(id);
        DeviceManager().SetData(block);
        EXPECT_NE(DeviceManager().Device(), nullptr) << id;
    }
    EXPECT_TRUE(KeywordList().contains("case16"));
    EXPECT_TRUE(KeywordList().contains("then"));
    // every command has a syntax and a code text, so the precompiler's lists stay parallel
    EXPECT_EQ(Precompiler().syntax.size(), Precompiler().codes.size());

    // every help topic the profiles name is a page of the help folder
    auto pageExists = [](const std::string &topic) {
        return std::filesystem::is_regular_file(std::string(VELTRIX_SOURCE_DIR "/help/") + topic);
    };
    for (int i = 0; i < ScriptItems().Count(); ++i) {
        const std::string &topic = ScriptItems().GetItems(i)->sUrlHelp;
        EXPECT_TRUE(topic.empty() || pageExists(topic)) << topic;
    }
    for (std::size_t i = 0; i < DialogList().count(); ++i)
        EXPECT_TRUE(pageExists(DialogList().at(i).HelpFileURL)) << DialogList().at(i).HelpFileURL;
}

INSTANTIATE_TEST_SUITE_P(AutomaticTypeHandling, SampleProfilesTest, testing::Bool());

} // namespace
