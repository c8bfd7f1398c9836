// The About box: translated caption, version texts and the pages of files.
#include "app/common/languageselect.h"
#include "app/common/programfolder.h"
#include "app/help/helpabout.h"
#include "apptestsupport.h"

#include <QTabWidget>
#include <QTextEdit>
#include <QtTest>

class HelpAboutTest : public QObject {
    Q_OBJECT
private slots:
    void aboutBoxPages()
    {
        TPromptRecorder recorder;
        LanguageSelect language;
        language.readDefaultLang();
        THelpAbout about;
        recorder.answerFor(about);
        about.setLanguage(&language);
        about.setContentFile(QStringLiteral("readme.rtf"));
        about.setEulaText(QStringLiteral("help.eula"));
        about.additionalVersionInfo = QStringLiteral(" - Script revision 7");
        about.FormActivate();
        QCOMPARE(about.windowTitle(), language.translate(QStringLiteral("captionHelpAbout")));
        QVERIFY(about.Memo1->toPlainText().startsWith(QStringLiteral("Veltrix")));
        QVERIFY(about.Memo1->toPlainText().contains(QStringLiteral(" - Script revision 7\n") + QString(102, QLatin1Char('-'))));
        QVERIFY(about.Memo2->toPlainText().contains(QStringLiteral("Copyright")));
        // The box names the data folder in use.
        QVERIFY(about.Memo2->toPlainText().endsWith(QStringLiteral("\nData folder: ") + ProgramFolder()));
        QVERIFY(about.PageControlVersionInfo->indexOf(about.TabSheetReadMe) >= 0);
        QVERIFY(about.PageControlVersionInfo->indexOf(about.TabSheetEulatext) >= 0);
        // Without the file (and no translation of the key) the page goes.
        about.setContentFile(QStringLiteral("nofile.rtf"));
        about.FormActivate();
        QCOMPARE(about.PageControlVersionInfo->indexOf(about.TabSheetReadMe), -1);
    }

    // A box left open is brought up to date each time it comes back to the
    // front, and keeps the page the user had chosen.
    void refreshedOnEveryActivation()
    {
        TPromptRecorder recorder;
        LanguageSelect language;
        language.readDefaultLang();
        QWidget other;
        other.show();
        THelpAbout about;
        recorder.answerFor(about);
        about.setLanguage(&language);
        about.setEulaText(QStringLiteral("help.eula"));
        about.additionalVersionInfo = QStringLiteral(" - Script revision 7");
        about.show();
        about.activateWindow();
        QTRY_VERIFY(about.isActiveWindow());
        QVERIFY(about.Memo1->toPlainText().contains(QStringLiteral(" - Script revision 7")));
        QVERIFY(about.PageControlVersionInfo->indexOf(about.TabSheetEulatext) >= 0);
        about.PageControlVersionInfo->setCurrentWidget(about.TabSheetEulatext);

        other.activateWindow();
        QTRY_VERIFY(other.isActiveWindow());
        about.additionalVersionInfo = QStringLiteral(" - Script revision 8");
        about.activateWindow();
        QTRY_VERIFY(about.isActiveWindow());
        QVERIFY(about.Memo1->toPlainText().contains(QStringLiteral(" - Script revision 8")));
        QCOMPARE(about.PageControlVersionInfo->currentWidget(), about.TabSheetEulatext);
    }
};

QTEST_MAIN(HelpAboutTest)
#include "helpabout_test.moc"
