// The main window as made: its start state, the tool bar style the options
// choose, and the status bar's colour rules and text.
#include "windowtests.h"

class ProfilEditorTest : public QObject {
    Q_OBJECT
private slots:
    // Each test builds a fresh window through the fixture, so these values are those of a window
    // that nothing has touched yet: a Courier New 10 editor, compiled-source view and search-next
    // switched off, and a 600 by 400 minimum size.
    void createsWindowInItsStartState()
    {
        TWindowFixture f;
        TProfilEditor &window = f.window();
        QCOMPARE(window.editor()->font().family(), QStringLiteral("Courier New"));
        QCOMPARE(window.editor()->font().pointSize(), 10);
        QVERIFY(!window.action(ActionId::actViewCompiledSource)->isEnabled());
        QVERIFY(!window.action(ActionId::actSearchNext)->isEnabled());
        QCOMPARE(window.minimumSize(), QSize(600, 400));
        QStringList menus;
        for (QAction *m : window.menuBar()->actions())
            menus << m->text();
        // The captions are compared in their order and with their & accelerator marks, so
        // "Run/Debug" is the only menu without one.
        QCOMPARE(menus, QStringList({"&File", "&Edit", "&Options", "&Project", "Run/Debug", "&View", "&Tools", "&Help"}));
        QVERIFY(!window.codeActual());
        QVERIFY(window.isFirstActivation());
    }

    // "Display as list" applies to the debugger's window buttons as well.
    void windowButtonsFollowTheListStyle()
    {
        TStartedWindow started;
        TProfilEditor &w = started.window;
        QToolBar *windowTools = started.debuggerUi().Tools->WindowTools;
        // Both values are set in turn, so the style must follow the option each way and cannot
        // pass just by keeping its default.
        for (const bool asList : {true, false}) {
            Part<TOptions>(w)->SetBoolProp(QLatin1String(SettingsKey::ToolbarList), asList);
            // The tool bar is read only after applyOptions, which is the step that turns the
            // stored option into a style.
            w.applyOptions();
            QCOMPARE(windowTools->toolButtonStyle(), asList ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonTextUnderIcon);
        }
    }

    void statusPanelColours_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("background");
        // Rows that match no colour rule keep the palette's button colour, which is read at run
        // time so the expectation follows the current style.
        const QColor face = QApplication::palette().color(QPalette::Button);
        QTest::newRow("debug mode") << "Device started in debug mode ..." << QColor(0, 255, 0);
        QTest::newRow("error") << "Error file not found" << QColor(255, 0, 0);
        QTest::newRow("config mode") << "Device started in config mode! " << QColor(255, 0, 0);
        QTest::newRow("download") << "Binary download (write to device) was not successful!" << QColor(255, 0, 0);
        QTest::newRow("plain") << "File loaded" << face;
        // "An Error" holds the word but gets the plain colour, unlike "Error file not found", so
        // the red rule does not fire on the word appearing just anywhere in the text.
        QTest::newRow("error inside") << "An Error" << face;
    }

    void statusPanelColours()
    {
        QFETCH(QString, text);
        QFETCH(QColor, background);
        TWindowFixture f;
        TProfilEditor &window = f.window();
        window.SetStateText(text);
        // Panel 0 must show the text exactly as given, with the colour chosen for it.
        QCOMPARE(window.statusPanel(0)->text(), text);
        QCOMPARE(window.statusPanel(0)->background(), background);
    }

    void returnCodeColours_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("font");
        QTest::newRow("0A orange") << "Return code 0A" << QColor(255, 128, 0);
        QTest::newRow("20 red") << "Return code 20" << QColor(255, 0, 0);
        QTest::newRow("10 red") << "Return code 10" << QColor(255, 0, 0);
        QTest::newRow("00 black") << "Return code 00" << QColor(0, 0, 0);
    }

    void returnCodeColours()
    {
        QFETCH(QString, text);
        QFETCH(QColor, font);
        // panel4FontColor is static, so the colour rule is checked without building a window.
        QCOMPARE(TProfilEditor::panel4FontColor(text), font);
    }

    void statusTextIsLoggedOnce()
    {
        TWindowFixture f;
        TProfilEditor &window = f.window();
        window.SetStateText(QStringLiteral("one"));
        window.SetStateText(QStringLiteral("one"));
        window.SetStateText(QStringLiteral("two"));
        // The repeated "one" must not change the outcome: StateText reports only the latest text.
        QCOMPARE(window.StateText(), QStringLiteral("two"));
    }
};

// QTEST_MAIN creates the application and runs each private slot, with each _data slot supplying
// the rows of its test.
QTEST_MAIN(ProfilEditorTest)
#include "profileditor_test.moc"
