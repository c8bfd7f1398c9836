// Translations: the shipped language file, lookup rules and blocks.
#include "app/common/languageselect.h"
#include "apptestsupport.h"

#include <QFile>
#include <QtTest>

class LanguageSelectTest : public QObject {
    Q_OBJECT
private slots:
    void shippedFileHasEveryKey()
    {
        TPromptRecorder recorder;
        LanguageSelect language;
        // True means the shipped language file beside the program was found and read.
        QVERIFY(language.readDefaultLang());
        const QStringList keys = {"optionsCaption", "buttonOK", "buttonCancel", "messageRegistryAccessError",
                                  "messageRegistryContinueDefaults", "messageRegistryCannotNotStore",
                                  "exceptionOptionsNoFieldbusnameset", "exceptionSettingsStringProp",
                                  "exceptionSettingsNotFound", "exceptionSettingsErrorReadingKey",
                                  "exceptionSettingsErrorWritingKey", "captionHelpAbout", "captionVersionInfo",
                                  "captionReadMe", "captionEula", "help.readme", "readme.rtf", "help.eula",
                                  "parameterHelpNamePath"};
        // Every key the program looks up must exist in the shipped file; a failure names the
        // missing key.
        for (const QString &key : keys)
            QVERIFY2(language.defaultKeys.contains(key), qPrintable(key));
        // Blocks are built from numbered keys, so each of these needs at least one entry in the
        // shipped file to come out non-empty.
        for (const QString &block : {QStringLiteral("helpAbout"), QStringLiteral("htmlHelpHeader"),
                                     QStringLiteral("htmlHelpFooter")})
            QVERIFY2(!language.translateBlock(block).isEmpty(), qPrintable(block));
        // The file gives the readme path with backslashes; with slashes instead, it must name a
        // file under the source tree.
        QVERIFY(QFile::exists(QStringLiteral(VELTRIX_SOURCE_DIR "/") +
                              language.translate(QStringLiteral("readme.rtf")).replace(QLatin1Char('\\'), QLatin1Char('/'))));
    }

    void lookupRules_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        // Only the first '=' splits a line into key and text; the key is matched in any case;
        // #13#10 in the text becomes a carriage return and line feed, also at its start; an
        // unknown key translates to itself.
        QTest::newRow("further = in text") << "k" << "a=b";
        QTest::newRow("any case") << "K" << "a=b";
        QTest::newRow("line breaks") << "two" << "a\r\n\r\nb";
        QTest::newRow("leading break") << "lead" << "\r\nx";
        QTest::newRow("missing key") << "nothing" << "nothing";
    }
    void lookupRules()
    {
        QFETCH(QString, key);
        QFETCH(QString, text);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("l.ini"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The k=no line sits outside [translations], so only k=a=b may answer for k.
        f.write("[other]\nk=no\n[translations]\nk=a=b\ntwo=a#13#10#13#10b\nlead=#13#10x\n"
                "htmlHelpHeader1=<a>\nhtmlHelpHeader2=<b>\n");
        f.close();
        LanguageSelect language;
        QVERIFY(language.readLanguageFile(path));
        QCOMPARE(language.translate(key), text);
        // translateBlock joins htmlHelpHeader1 and htmlHelpHeader2 in order with nothing between;
        // unlike translate, it matches the block name in exact case, so the lower-case name yields
        // an empty string.
        QCOMPARE(language.translateBlock(QStringLiteral("htmlHelpHeader")), QStringLiteral("<a><b>"));
        QCOMPARE(language.translateBlock(QStringLiteral("htmlhelpheader")), QString());
    }

    void missingFileTranslatesToKeys()
    {
        TPromptRecorder recorder;
        SetProgramFolder(QStringLiteral("/nonexistent"));
        LanguageSelect language;
        // With no language file in the folder the read fails, yet the object stays usable: keys
        // translate to themselves and blocks to empty strings.
        QVERIFY(!language.readDefaultLang());
        QCOMPARE(language.translate(QStringLiteral("optionsCaption")), QStringLiteral("optionsCaption"));
        QCOMPARE(language.translateBlock(QStringLiteral("helpAbout")), QString());
    }
};

QTEST_MAIN(LanguageSelectTest)
#include "languageselect_test.moc"
