// The parameter help page: rows, merged commands, value types and the written file.
#include <QTemporaryDir>
#include <QTest>

#include <fstream>
#include <sstream>

#include "language/parameterhelp.h"
#include "language/scriptitemlist.h"

namespace {

// Builds a parameter item from plain values; the value type is cast to the unsigned field, and
// callers pass the dereferenced item to add().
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

} // namespace

class ParameterHelpTest : public QObject {
    Q_OBJECT
private slots:
    void rows_data();
    void rows();
    void sameNameMergesCommandsInOrder();
    void pageIsWrittenAndReturned();
};

void ParameterHelpTest::rows_data()
{
    QTest::addColumn<int>("valueType");
    QTest::addColumn<QString>("url");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("row");
    // At an even index, such as 0 or 2, the row has no class and a space before the last </td>.
    QTest::newRow("first row has no class") << 1 << "" << 0
        << "<tr><td>Speed </td><td> A </td><td> byte </td><td class=\"alright\"> 10 </td></tr>";
    // At an odd index the row gets class="even" and has no space before the last </td>, as the
    // expected strings pin exactly.
    QTest::newRow("second row is even") << 2 << "" << 1
        << "<tr class=\"even\"><td>Speed </td><td> A </td><td> word </td><td class=\"alright\"> 10</td></tr>";
    QTest::newRow("linked name") << 4 << "parameters\\speed.html" << 2
        << "<tr><td><a href=\"..\\parameters\\speed.html\">Speed</a> </td><td> A </td><td> long </td>"
           "<td class=\"alright\"> 10 </td></tr>";
    QTest::newRow("no value type") << 0 << "" << 0
        << "<tr><td>Speed </td><td> A </td><td> n.a. </td><td class=\"alright\"> 10 </td></tr>";
    QTest::newRow("odd value type shows its number") << 3 << "" << 3
        << "<tr class=\"even\"><td>Speed </td><td> A </td><td> 3 </td><td class=\"alright\"> 10</td></tr>";
}

// Only one item is added, so the row's class comes from the index passed to rowText, not from the
// item's position in the list.
void ParameterHelpTest::rows()
{
    QFETCH(int, valueType);
    QFETCH(QString, url);
    QFETCH(int, index);
    QFETCH(QString, row);
    TParameterHelp help;
    help.add(*parameter("Speed", "A", valueType, 10, url.toStdString()));
    // rowText is static and takes the item and the row index; the item is read back from
    // ParameterHelpItemList.
    QCOMPARE(QString::fromStdString(TParameterHelp::rowText(help.ParameterHelpItemList.at(0), index)), row);
}

// Adds with an exact-case equal name merge into one item, whose commands are joined by a comma and
// a space in the order they were added.
void ParameterHelpTest::sameNameMergesCommandsInOrder()
{
    TParameterHelp help;
    help.add(*parameter("Speed", "A", 1, 10, ""));
    help.add(*parameter("speed", "C", 1, 10, "")); // another name: names are compared exact-case
    help.add(*parameter("Speed", "B", 2, 12, "x.html"));
    // Two items: "Speed", holding A and B, and the separate "speed", holding C.
    QCOMPARE(help.ParameterHelpItemList.size(), std::size_t(2));
    const TParameterHelpItem &speed = help.ParameterHelpItemList[0];
    QCOMPARE(QString::fromStdString(speed.sCommands), QStringLiteral("A, B"));
    // the first definition keeps its type, revision and help address
    QCOMPARE(speed.sValueType, 1);
    QCOMPARE(QString::fromStdString(speed.sScriptRev), QStringLiteral("10"));
    QVERIFY(speed.sHelpUrl.empty());
}

// toHTMLFile writes the header, one row per item and the footer, each followed by CR LF except the
// footer, and returns that same text.
void ParameterHelpTest::pageIsWrittenAndReturned()
{
    QTemporaryDir dir;
    const std::string file = dir.filePath(QStringLiteral("parameters.html")).toStdString();
    TParameterHelp help;
    help.add(*parameter("Speed", "A", 1, 10, ""));
    help.add(*parameter("Mode", "B", 2, 31, ""));
    // Speed is row 0 with no class and Mode is row 1 with class even, following the alternation
    // checked in rows().
    const std::string page = help.toHTMLFile(file, "<table>", "</table>");
    QCOMPARE(QString::fromStdString(page),
             QStringLiteral("<table>\r\n"
                            "<tr><td>Speed </td><td> A </td><td> byte </td><td class=\"alright\"> 10 </td></tr>\r\n"
                            "<tr class=\"even\"><td>Mode </td><td> B </td><td> word </td><td class=\"alright\"> 31</td></tr>\r\n"
                            "</table>"));
    // The file is read in binary mode, so the CR LF endings come back unchanged for the exact
    // comparison.
    std::ifstream in(file, std::ios::binary);
    std::stringstream written;
    written << in.rdbuf();
    QCOMPARE(written.str(), page);
    // an unwritable name is ignored and the text still returned
    QCOMPARE(help.toHTMLFile(dir.filePath(QStringLiteral("no/such/folder/p.html")).toStdString(), "<table>",
                             "</table>"),
             page);
}

// Runs without a GUI application, since only strings and a file are produced.
QTEST_GUILESS_MAIN(ParameterHelpTest)
#include "parameterhelp_test.moc"
