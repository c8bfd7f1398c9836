// The IDE's data folder follows the rule every program follows: beside the
// program in a build tree, VELTRIX_DATA_DIR over it; the folder set for tests
// over both.
#include "app/common/programfolder.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

class ProgramFolderTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { qunsetenv("VELTRIX_DATA_DIR"); SetProgramFolder(QString()); }

    void buildTreeFindsTheDataBesideTheProgram()
    {
        QCOMPARE(QDir(ProgramFolder()).canonicalPath(), QDir(QStringLiteral(VELTRIX_BIN_DIR)).canonicalPath());
        QVERIFY(ProgramFolder().endsWith(QLatin1Char('/')));
        QVERIFY(ProgramFolderIsBesideProgram());
    }

    void environmentFolderWinsAndIsNotTheProgramsOwn()
    {
        QTemporaryDir data;
        qputenv("VELTRIX_DATA_DIR", QFile::encodeName(data.path()));
        QCOMPARE(ProgramFolder(), data.path() + QLatin1Char('/'));
        QCOMPARE(ProgramPath(QStringLiteral("lang\\english_en_gb.ini")), data.path() + QStringLiteral("/lang/english_en_gb.ini"));
        QVERIFY(!ProgramFolderIsBesideProgram());
        // The folder a test sets wins over the variable.
        SetProgramFolder(QStringLiteral("/elsewhere"));
        QCOMPARE(ProgramFolder(), QStringLiteral("/elsewhere/"));
        QVERIFY(ProgramFolderIsBesideProgram());
        // An empty variable counts as unset.
        SetProgramFolder(QString());
        qputenv("VELTRIX_DATA_DIR", QByteArray());
        QCOMPARE(QDir(ProgramFolder()).canonicalPath(), QDir(QStringLiteral(VELTRIX_BIN_DIR)).canonicalPath());
    }
};

QTEST_MAIN(ProgramFolderTest)
#include "programfolder_test.moc"
