// The profile files that ship with the program load without problems in both language definitions.
#include <filesystem>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "language/language.h"

namespace {

class SampleProfilesTest : public testing::TestWithParam<bool> {
protected:
    TLanguage language;
};

TEST_P(SampleProfilesTest, LoadWithoutProblems)
{
    TPD_Init &init = language.PD_Init();
    init.Files = {VELTRIX_SOURCE_DIR "/config"};
    init.NewMath = GetParam();
    init.ReadFilesFromDir();
    for (const TProfilProblem &problem : init.Problems)
        ADD_FAILURE() << problem.file << ":" << problem.line << ":" << problem.column << ": " << problem.message;
    EXPECT_TRUE(init.success);
    EXPECT_TRUE(init.newMathAvailable);
    EXPECT_EQ(init.revision, 31);
    for (const std::string &line : language.ProfilParser().Memo1())
        EXPECT_THAT(line, testing::Not(testing::HasSubstr("Unknown")));

    for (const char *keyword : {"Var", "MoveConst", "Goto", "IF", "XIF", "CALCULATE", "XCALCULATE", "SetByVar",
                                "switch", "ScriptName", "ScriptVersion", "ScriptAuthor", "ScriptStartBehaviour",
                                "DeclareCustom", ":"})
        EXPECT_NE(language.ScriptItems().FindItem(keyword), nullptr) << keyword;
    EXPECT_GE(language.DialogList().count(), 2u);
    EXPECT_GE(language.ErrorList().count(), 12);
    // A normal stop reports code 0, which the table names as no error.
    EXPECT_EQ(language.ErrorList().GetError(0).Short, "No error");
    for (int id : {1, 2}) {
        std::vector<std::uint8_t> block(DeviceInfoBlockSize, 0);
        block[1] = static_cast<std::uint8_t>(id);
        TConnectedDevice connected;
        connected.SetData(language.DeviceManager(), block);
        EXPECT_NE(connected.Device(), nullptr) << id;
    }
    EXPECT_TRUE(language.KeywordList().contains("case16"));
    EXPECT_TRUE(language.KeywordList().contains("then"));
    // every command has a syntax and a code text, so the precompiler's lists stay parallel
    EXPECT_EQ(language.CommandSyntaxTexts().size(), language.CommandCodeTexts().size());

    // every help topic the profiles name is a page of the help folder
    auto pageExists = [](const std::string &topic) {
        return std::filesystem::is_regular_file(std::string(VELTRIX_SOURCE_DIR "/help/") + topic);
    };
    for (int i = 0; i < language.ScriptItems().Count(); ++i) {
        const std::string &topic = language.ScriptItems().GetItems(i)->sUrlHelp;
        EXPECT_TRUE(topic.empty() || pageExists(topic)) << topic;
    }
    for (std::size_t i = 0; i < language.DialogList().count(); ++i)
        EXPECT_TRUE(pageExists(language.DialogList().at(i).HelpFileURL)) << language.DialogList().at(i).HelpFileURL;
}

INSTANTIATE_TEST_SUITE_P(AutomaticTypeHandling, SampleProfilesTest, testing::Bool());

} // namespace
