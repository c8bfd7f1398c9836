// The main window's first start: settings written and read, the start-up
// file, the command line, the start-up hint and the settings pages.
#include "windowtests.h"

// Each test builds the main window through a TWindowFixture and checks what its first activation
// leaves behind: window state, stored settings and recorded messages.
class ProfilEditorStartupTest : public QObject {
    Q_OBJECT
private slots:
    // An empty settings store: the pages are created, check boxes keep their
    // designed states, the defaults of help file and scripts folder are stored,
    // and the welcome template is the start-up file.
    void firstStartWithEmptySettings()
    {
        // No value is put into the store before activate() here, so every value read below is a
        // default that the first activation set or wrote.
        TWindowFixture f;
        TProfilEditor &window = f.activate();
        // activate() has finished the first activation, so the flag already reads false; with
        // nothing stored, the start-up hint setting reads 1.
        QVERIFY(!window.isFirstActivation());
        QCOMPARE(window.startupHint(), 1);
        // The lower-case name "toolbarlist" below finds the check box stored as ToolbarList, so
        // property lookups ignore case.
        QVERIFY(Part<TOptions>(window)->GetBoolProp(QStringLiteral("Linenumbers")));
        QVERIFY(!Part<TOptions>(window)->GetBoolProp(QStringLiteral("toolbarlist")));
        QVERIFY(Part<TOptions>(window)->GetProp(QStringLiteral("ScriptsDir")).endsWith(QStringLiteral("Scripts/")));
        QVERIFY(Part<TOptions>(window)->GetIntProp(QStringLiteral("FontSize")) > 0);
        QVERIFY(!Part<TOptions>(window)->GetProp(QStringLiteral("FontName")).isEmpty());
        // The two colours are compared as exact integers, so any change to a default colour value
        // fails here.
        QCOMPARE(Part<TOptions>(window)->GetIntProp(QStringLiteral("CommandColor")), 8388608);
        QCOMPARE(Part<TOptions>(window)->GetIntProp(QStringLiteral("StringColor")), 128);
        QSettings reg;
        QCOMPARE(reg.value(QStringLiteral("EditorOptions/Linenumbers")).toInt(), 1);
        // The empty port was replaced by "offline", and that text was written back to the store.
        QCOMPARE(reg.value(QStringLiteral("SerialOptions/PortNumber")).toString(), QStringLiteral("offline"));
        // The welcome template lies in the default scripts folder whose ScriptsDir value ends in
        // Scripts/, as checked above.
        QVERIFY(window.fileName().endsWith(QStringLiteral("Scripts/welcome.ost")));
        QVERIFY(window.StateText().startsWith(QStringLiteral("File loaded \"")));
        // No port was stored: the user is told, and the port is offline.
        QCOMPARE(f.recorder.messages.size(), 1);
        QCOMPARE(f.recorder.messages[0].text, QStringLiteral("Error setting Port -> Port changed to offline"));
        QCOMPARE(window.statusPanel(3)->text(), QStringLiteral("offline"));
        QVERIFY(!window.action(ActionId::actStartDebugging)->isEnabled());
    }

    // A stored start-up file that does not exist shows in the state text, with its path in quotes,
    // and the welcome template is loaded in its place.
    void missingStartupFileLoadsWelcome()
    {
        TWindowFixture f;
        // Written before activate(), so the window reads it during its first activation.
        QSettings()
            .setValue(QStringLiteral("StartupFile"), QStringLiteral("/nonexistent/x.oss"));
        TProfilEditor &window = f.activate();
        QCOMPARE(window.StateText(), QStringLiteral("Error file not found \"/nonexistent/x.oss\""));
        QVERIFY(window.fileName().endsWith(QStringLiteral("welcome.ost")));
    }

    void commandLineRecordsStartupFile()
    {
        TWindowFixture f;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("TEST.OSS"));
        // The file ends in CR LF, and the editor text compared below has no line end.
        WriteFile(path, "Var x\r\n");
        // "/A" turns on the extended report, and the path argument is loaded in place of the
        // welcome template.
        f.window({QStringLiteral("/A"), path});
        TProfilEditor &window = f.activate();
        QVERIFY(window.extendedReport());
        QCOMPARE(window.fileName(), path);
        QCOMPARE(window.editor()->text(), QStringLiteral("Var x"));
    }

    void startupHintAndItsSetting()
    {
        // The hint dialog may show after activation, so the check retries for up to 3 seconds;
        // ticking its box and closing the window stores Hinton as 0.
        TWindowFixture f;
        {
            TProfilEditor &window = f.activate();
            QTRY_VERIFY_WITH_TIMEOUT(Part<TStartupHintDialog>(window)->isVisible(), 3000);
            Part<TStartupHintDialog>(window)->notAgainBox()->setChecked(true);
            QVERIFY(window.close());
        }
        QCOMPARE(QSettings().value(QStringLiteral("Hinton")).toInt(), 0);
        // reopen() gives a new window over the same store, so the stored 0 suppresses the hint.
        f.reopen();
        TProfilEditor &again = f.activate();
        QCOMPARE(again.startupHint(), 0);
    }

    // The object names of the pages are also the settings groups, as the EditorOptions/ and
    // SerialOptions/ keys above show; their order is compared exactly.
    void settingsPagesInOrder()
    {
        TWindowFixture f;
        TProfilEditor &window = f.activate();
        QStringList names;
        for (QWidget *page : Part<TOptions>(window)->pages())
            names << page->objectName();
        QCOMPARE(names, QStringList({"EditorOptions", "CompilerOptions", "ConfigFiles", "SerialOptions"}));
    }

    // Changing "Automatic type handling" on the settings page says that it
    // takes effect at the next start.
    void typeHandlingChangeAsksForARestart()
    {
        TStartedWindow started;
        TProfilEditor &w = started.window;
        TOptions &options = *Part<TOptions>(w);
        TCompilerWindow &compiler = *Part<TCompilerWindow>(w);
        options.OptionPages->setCurrentWidget(compiler.CompilerOptions);
        options.show();
        QTRY_VERIFY(compiler.CompilerOptions->isVisible());
        TGWStopWindow &stop = *Part<TGWStopWindow>(w);
        // The box is set to the opposite state and then back, so both hints are checked whatever
        // its initial state; hiding the stop window first makes its visibility prove that this
        // change showed it.
        for (const bool checked : {!compiler.NewMath->isChecked(), compiler.NewMath->isChecked()}) {
            stop.hide();
            compiler.NewMath->setChecked(checked);
            QVERIFY(stop.isVisible());
            // Checking the box shows hmRestartRequiredx, and clearing it shows hmRestartRequired.
            const THintMessages hint = checked ? THintMessages::hmRestartRequiredx : THintMessages::hmRestartRequired;
            // The expected text is the raw bytes of the HintMessage entry, taken with their stored
            // length and read as Latin-1.
            QCOMPARE(stop.text(), QString::fromLatin1(HintMessage(hint).text.data(), qsizetype(HintMessage(hint).text.size())));
        }
        options.hide();
    }
};

QTEST_MAIN(ProfilEditorStartupTest)
#include "profileditorstartup_test.moc"
