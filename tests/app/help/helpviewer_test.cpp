// The help viewer: topic addresses and the pages they open.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

#include "help/helpviewer.h"

class HelpViewerTest : public QObject {
    Q_OBJECT
private slots:
    void topicAddress_data();
    void topicAddress();
    void pagesOfTheHelpFolder();
};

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
    const QString folder = QFileInfo(dir.filePath(QStringLiteral("help"))).absoluteFilePath();

    THelpViewer viewer;
    viewer.setHelpFile(helpFile);
    viewer.showContents();
    QCOMPARE(viewer.currentPage().toLocalFile(), folder + QStringLiteral("/index.html"));
    QCOMPARE(viewer.Browser->documentTitle(), QStringLiteral("Contents"));
    viewer.showGettingStarted();
    QCOMPARE(viewer.Browser->documentTitle(), QStringLiteral("Start"));
    viewer.showTopic(QStringLiteral("flow.html#goto"));
    QCOMPARE(viewer.currentPage().fileName(), QStringLiteral("flow.html"));
    QCOMPARE(viewer.currentPage().fragment(), QStringLiteral("goto"));
    viewer.showTopic(QString());
    QCOMPARE(viewer.Browser->documentTitle(), QStringLiteral("Contents"));
    // a folder works as the help file too
    QCOMPARE(THelpViewer::resolveAddress(THelpViewer::topicAddress(folder, QStringLiteral("flow.html"))).toLocalFile(),
             folder + QStringLiteral("/flow.html"));
    // a missing topic is reported in the viewer
    viewer.showTopic(QStringLiteral("missing.html"));
    QVERIFY(viewer.Browser->toPlainText().contains(QStringLiteral("not found")));
    QVERIFY(viewer.isVisible());
}

QTEST_MAIN(HelpViewerTest)
#include "helpviewer_test.moc"
