// The help viewer: topic addresses and the pages they open.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>

#include "app/help/helpviewer.h"
#include "clicklink.h"

// Covers topic addresses, pages found in a help folder, links with mixed separators, pages moved
// out of the folder, and where the viewer window is first placed.
class HelpViewerTest : public QObject {
    Q_OBJECT
private slots:
    void topicAddress_data();
    void topicAddress();
    void pagesOfTheHelpFolder();
    void linksWithBackslashes();
    void placement_data();
    void placement();
    void firstShowStaysOnTheScreen();
};

// An address is the help file, then "::/", then the topic with backslashes turned into slashes. A
// leading slash or backslash on the topic is not doubled after "::/".
void HelpViewerTest::topicAddress_data()
{
    QTest::addColumn<QString>("topic");
    QTest::addColumn<QString>("address");
    QTest::newRow("plain") << "commands/flow.html" << "h/Veltrix.chm::/commands/flow.html";
    QTest::newRow("backslashes") << "HTML Allgemein\\GettingStarted.html"
                                 << "h/Veltrix.chm::/HTML Allgemein/GettingStarted.html";
    QTest::newRow("leading slash not doubled") << "/commands/flow.html" << "h/Veltrix.chm::/commands/flow.html";
    QTest::newRow("leading backslash not doubled") << "\\a.html" << "h/Veltrix.chm::/a.html";
}

void HelpViewerTest::topicAddress()
{
    QFETCH(QString, topic);
    QFETCH(QString, address);
    QCOMPARE(THelpViewer::topicAddress(QStringLiteral("h/Veltrix.chm"), topic), address);
}

// The help file names the folder its pages lie in; a topic with an anchor keeps it.
void HelpViewerTest::pagesOfTheHelpFolder()
{
    // Builds a help folder in a temporary directory, including a subfolder whose name contains a
    // space. The help file Veltrix.chm itself is never written: only its folder is used to find
    // the pages.
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("help/HTML Allgemein"));
    const auto write = [&](const QString &name, const QString &title) {
        QFile file(dir.filePath(QStringLiteral("help/") + name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("<html><head><title>%1</title></head><body>%1</body></html>").arg(title).toUtf8());
    };
    write(QStringLiteral("index.html"), QStringLiteral("Contents"));
    write(QStringLiteral("HTML Allgemein/GettingStarted.html"), QStringLiteral("Start"));
    write(QStringLiteral("flow.html"), QStringLiteral("Flow"));
    const QString helpFile = dir.filePath(QStringLiteral("help/Veltrix.chm"));
    // The folder is made absolute because the current page is compared as a local file path.
    const QString folder = QFileInfo(dir.filePath(QStringLiteral("help"))).absoluteFilePath();

    THelpViewer viewer;
    viewer.setHelpFile(helpFile);
    viewer.showContents();
    QCOMPARE(viewer.currentPage().toLocalFile(), folder + QStringLiteral("/index.html"));
    QCOMPARE(viewer.Browser->documentTitle(), QStringLiteral("Contents"));
    viewer.showGettingStarted();
    QCOMPARE(viewer.Browser->documentTitle(), QStringLiteral("Start"));
    // The anchor after "#" is kept as the URL fragment, and the file name stays without it.
    viewer.showTopic(QStringLiteral("flow.html#goto"));
    QCOMPARE(viewer.currentPage().fileName(), QStringLiteral("flow.html"));
    QCOMPARE(viewer.currentPage().fragment(), QStringLiteral("goto"));
    // An empty topic falls back to the contents page.
    viewer.showTopic(QString());
    QCOMPARE(viewer.Browser->documentTitle(), QStringLiteral("Contents"));
    // a folder works as the help file too
    QCOMPARE(THelpViewer::resolveAddress(THelpViewer::topicAddress(folder, QStringLiteral("flow.html"))).toLocalFile(),
             folder + QStringLiteral("/flow.html"));
    // a missing topic is reported in the viewer
    viewer.showTopic(QStringLiteral("missing.html"));
    // A missing topic is reported in the browser's own text instead of failing quietly, and the
    // viewer is shown anyway.
    QVERIFY(viewer.Browser->toPlainText().contains(QStringLiteral("not found")));
    QVERIFY(viewer.isVisible());
}

// A page written for the help folder may separate folders with backslashes;
// its links lead to the pages beside it all the same.
void HelpViewerTest::linksWithBackslashes()
{
    // The first link, "..\commands/flow.html", mixes a backslash with a slash. It must still lead
    // from parameters/ to the sibling commands/ folder.
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("help/parameters"));
    QDir(dir.path()).mkpath(QStringLiteral("help/commands"));
    const auto write = [&](const QString &name, const QString &body) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(body.toUtf8());
    };
    const QString page = QStringLiteral("<html><body><p><a href=\"..\\commands/flow.html\">Goto</a></p>"
                                        "<p><a href=\"../index.html\">Contents</a></p></body></html>");
    write(QStringLiteral("help/parameters/index.html"), page);
    write(QStringLiteral("help/commands/flow.html"), QStringLiteral("<html><head><title>Flow</title></head></html>"));
    write(QStringLiteral("help/index.html"), QStringLiteral("<html><head><title>Contents</title></head>"
                                                             "<body><a href=\"parameters/index.html\">All</a></body></html>"));
    const QString help = QFileInfo(dir.filePath(QStringLiteral("help"))).absoluteFilePath();
    THelpViewer viewer;
    // Here the help file is given as index.html inside the folder, not as a .chm path.
    viewer.setHelpFile(help + QStringLiteral("/index.html"));
    viewer.showTopic(QStringLiteral("parameters/index.html"));
    ClickLink(viewer.Browser, QStringLiteral("Goto"));
    QCOMPARE(viewer.currentPage().toLocalFile(), help + QStringLiteral("/commands/flow.html"));
    QCOMPARE(viewer.Browser->documentTitle(), QStringLiteral("Flow"));

    // The same page written outside the help folder: reached from the index
    // and shown at its place there, its links lead into the help folder.
    QVERIFY(QFile::remove(dir.filePath(QStringLiteral("help/parameters/index.html"))));
    write(QStringLiteral("elsewhere.html"), page);
    // setMovedPage maps the page's place inside the help folder to the file actually read. Its
    // relative links then resolve from that place, so "../index.html" and "..\commands" still lead
    // into the help folder.
    viewer.setMovedPage(help + QStringLiteral("/parameters/index.html"), dir.filePath(QStringLiteral("elsewhere.html")));
    viewer.showContents();
    ClickLink(viewer.Browser, QStringLiteral("All"));
    QVERIFY(viewer.Browser->toPlainText().contains(QStringLiteral("Goto")));
    ClickLink(viewer.Browser, QStringLiteral("Contents"));
    QCOMPARE(viewer.Browser->documentTitle(), QStringLiteral("Contents"));
    viewer.showTopic(QStringLiteral("parameters/index.html"));
    ClickLink(viewer.Browser, QStringLiteral("Goto"));
    QCOMPARE(viewer.Browser->documentTitle(), QStringLiteral("Flow"));
}

// Each row gives the screen's free area, the owner's frame and the expected viewer size. On the
// 600-pixel-high screen the height is 560, which is 600 minus the 40-pixel title bar.
void HelpViewerTest::placement_data()
{
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("owner");
    QTest::addColumn<QSize>("size");
    QTest::newRow("large screen: designed size on the owner")
        << QRect(0, 0, 1600, 1000) << QRect(300, 150, 1000, 700) << QSize(800, 600);
    QTest::newRow("low screen: lower, title bar included")
        << QRect(0, 0, 1366, 600) << QRect(0, 0, 1366, 600) << QSize(800, 560);
    QTest::newRow("owner at the bottom right corner")
        << QRect(0, 24, 1280, 776) << QRect(900, 500, 600, 400) << QSize(800, 600);
    QTest::newRow("second screen") << QRect(1920, 0, 1024, 768) << QRect(1900, 100, 300, 300) << QSize(800, 600);
}

// The viewer with its title bar lies on the screen's free area, as near the
// owner's centre as that allows.
void HelpViewerTest::placement()
{
    QFETCH(QRect, available);
    QFETCH(QRect, owner);
    QFETCH(QSize, size);
    // The placement is computed for a title bar 40 pixels high, which is added above the returned
    // client rectangle.
    constexpr int titleBar = 40;
    const QRect place = THelpViewer::initialGeometry(available, owner, titleBar);
    QCOMPARE(place.size(), size);
    // The frame, with the title bar added above the client area, must lie wholly within the free
    // area.
    QVERIFY(available.contains(place.adjusted(0, -titleBar, 0, 0)));
    const QRect frame = place.adjusted(0, -titleBar, 0, 0);
    // The test moves the frame so its centre matches the owner's centre. Only if that fits on the
    // screen must the real frame be centred on the owner, within 2 pixels of rounding.
    if (available.contains(QRect(QPoint(), frame.size()).translated(owner.center() - frame.center() + frame.topLeft())))
        QVERIFY((frame.center() - owner.center()).manhattanLength() <= 2);
}

// On a real screen, the first show keeps the window, with 40 pixels for its title bar, inside the
// screen's free area.
void HelpViewerTest::firstShowStaysOnTheScreen()
{
    QWidget owner;
    owner.resize(400, 300);
    THelpViewer viewer(&owner);
    viewer.showContents();
    const QRect available = viewer.screen()->availableGeometry();
    QVERIFY(viewer.geometry().height() <= available.height() - 40);
    QVERIFY(available.contains(viewer.geometry().adjusted(0, -40, 0, 0)));
}

QTEST_MAIN(HelpViewerTest)
#include "helpviewer_test.moc"
