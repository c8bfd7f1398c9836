// The parameter help page: rows, merged commands, value types and the written file.
#include "language/parameterhelp.h"
#include "language/scriptitemlist.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

// Builds a parameter item with only the fields the help page reads; the value type is stored
// unsigned.
std::unique_ptr<TParameterItem> parameter(const std::string &name, const std::string &command, int valueType,
                                          int revision, const std::string &url)
{
    auto item = std::make_unique<TParameterItem>();
    item->sName = name;
    item->Command = command;
    item->iValueType = static_cast<std::uint32_t>(valueType);
    item->ScriptRevision = revision;
    item->sUrlHelp = url;
    return item;
}

struct RowCase {
    const char *name;
    int valueType;
    const char *url;
    int index;
    const char *row;
};

// Indexes 0 and 2 give plain rows; 1 and 3 get class "even" and drop the space after the revision.
// Value types 1, 2 and 4 show as byte, word and long, 0 as n.a., and any other type as its number.
// A help address is linked with "..\" in front.
const RowCase RowCases[] = {
    {"FirstRowHasNoClass", 1, "", 0,
     "<tr><td>Speed </td><td> A </td><td> byte </td><td class=\"alright\"> 10 </td></tr>"},
    {"SecondRowIsEven", 2, "", 1,
     "<tr class=\"even\"><td>Speed </td><td> A </td><td> word </td><td class=\"alright\"> 10</td></tr>"},
    {"LinkedName", 4, "parameters\\speed.html", 2,
     "<tr><td><a href=\"..\\parameters\\speed.html\">Speed</a> </td><td> A </td><td> long </td>"
     "<td class=\"alright\"> 10 </td></tr>"},
    {"NoValueType", 0, "", 0,
     "<tr><td>Speed </td><td> A </td><td> n.a. </td><td class=\"alright\"> 10 </td></tr>"},
    {"OddValueTypeShowsItsNumber", 3, "", 3,
     "<tr class=\"even\"><td>Speed </td><td> A </td><td> 3 </td><td class=\"alright\"> 10</td></tr>"},
};

class ParameterHelpRowTest : public testing::TestWithParam<RowCase> {};

TEST_P(ParameterHelpRowTest, Text)
{
    const RowCase &c = GetParam();
    TParameterHelp help;
    help.add(*parameter("Speed", "A", c.valueType, 10, c.url));
    // rowText is static and formats one stored item at a given index, so the index alone decides
    // the row class.
    EXPECT_EQ(TParameterHelp::rowText(help.ParameterHelpItemList.at(0), c.index), c.row);
}

// Names each instance after its case, so a failure points at the row that broke.
INSTANTIATE_TEST_SUITE_P(Rows, ParameterHelpRowTest, testing::ValuesIn(RowCases),
                         [](const testing::TestParamInfo<RowCase> &info) { return std::string(info.param.name); });

TEST(ParameterHelp, SameNameMergesCommandsInOrder)
{
    TParameterHelp help;
    help.add(*parameter("Speed", "A", 1, 10, ""));
    help.add(*parameter("speed", "C", 1, 10, "")); // another name: names are compared exact-case
    // Same exact name as the first: its command is appended after A.
    help.add(*parameter("Speed", "B", 2, 12, "x.html"));
    ASSERT_EQ(help.ParameterHelpItemList.size(), 2u);
    const TParameterHelpItem &speed = help.ParameterHelpItemList[0];
    EXPECT_EQ(speed.sCommands, "A, B");
    // the first definition keeps its type, revision and help address
    EXPECT_EQ(speed.sValueType, 1);
    EXPECT_EQ(speed.sScriptRev, "10");
    EXPECT_TRUE(speed.sHelpUrl.empty());
}

TEST(ParameterHelp, PageIsWrittenAndReturned)
{
    const std::string file = testing::TempDir() + "parameterhelp_page.html";
    TParameterHelp help;
    help.add(*parameter("Speed", "A", 1, 10, ""));
    help.add(*parameter("Mode", "B", 2, 31, ""));
    // The page is header, rows and footer joined by CR LF, with nothing after the footer. The same
    // text is returned and written.
    const std::string page = help.toHTMLFile(file, "<table>", "</table>");
    EXPECT_EQ(page, "<table>\r\n"
                    "<tr><td>Speed </td><td> A </td><td> byte </td><td class=\"alright\"> 10 </td></tr>\r\n"
                    "<tr class=\"even\"><td>Mode </td><td> B </td><td> word </td><td class=\"alright\"> 31</td></tr>\r\n"
                    "</table>");
    // Binary mode keeps the CR LF pairs, so the file compares byte for byte with the returned
    // text.
    std::ifstream in(file, std::ios::binary);
    std::stringstream written;
    written << in.rdbuf();
    EXPECT_EQ(written.str(), page);
    // an unwritable name is ignored and the text still returned
    EXPECT_EQ(help.toHTMLFile(testing::TempDir() + "no/such/folder/p.html", "<table>", "</table>"), page);
}

} // namespace
