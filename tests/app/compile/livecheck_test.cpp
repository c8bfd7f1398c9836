// The check while typing: a pause, then a run on the worker thread whose
// messages count only when the text is still the one it checked; runs that
// the typing overtook are dropped, and nothing runs while it may not.
#include <QSignalSpy>
#include <QTest>

#include "app/compile/livecheck.h"
#include "pipeline/languagecontext.h"
#include "../../core/shippedprofiles.h"

namespace {
// One finished run as the checker handed it on.
struct TChecked {
    QString text;
    std::vector<TDiagnostic> diagnostics;

    [[nodiscard]] int errorsOnLine(int line) const
    {
        int count = 0;
        for (const TDiagnostic &d : diagnostics)
            count += d.kind == TCompilerMessageKind::Error && d.place.File == TSourceMap::ScriptFile &&
                     d.place.Line == line;
        return count;
    }
};
} // namespace

class LiveCheckTest : public QObject, public ILiveCheckSource {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void marksAnErrorAndItsFix();
    void overtakenRunIsDropped_data();
    void overtakenRunIsDropped();
    void nothingRunsWhileItMayNot();
    void settingsOfEachRun();
    void sharesTheWindowsLanguage();
    void checksAgainstTheWindowsConnectedDevice();

private:
    // What the window would give the check.
    [[nodiscard]] bool mayCheck() const override
    {
        ++FAsked;
        return FMay;
    }
    [[nodiscard]] QString text() const override { return FText; }
    [[nodiscard]] QString fileName() const override { return QStringLiteral("typed.oss"); }
    [[nodiscard]] TLiveCheckSettings settings() const override { return FSettings; }

    TLiveCheck *FCheck = nullptr;
    QString FText;
    bool FMay = true;
    mutable int FAsked = 0; // how often mayCheck was asked
    TLiveCheckSettings FSettings;
    QList<TChecked> FChecked;
};

void LiveCheckTest::init()
{
    FCheck = new TLiveCheck;
    FText.clear();
    FMay = true;
    FAsked = 0;
    FChecked.clear();
    FSettings = {};
    FSettings.ProfileDirectories = {VELTRIX_SOURCE_DIR "/config"};
    FSettings.ProgramDir = VELTRIX_SOURCE_DIR "/";
    FCheck->setSource(this);
    connect(FCheck, &TLiveCheck::checked, this, [this](const std::vector<TDiagnostic> &d, const QString &text) {
        FChecked.append({text, d});
    });
}

void LiveCheckTest::cleanup()
{
    delete FCheck;
}

// A bogus command is reported at its line once typing pauses; the corrected
// text brings a run without the error.
void LiveCheckTest::marksAnErrorAndItsFix()
{
    FText = QStringLiteral("Var x : word;\r\nBogus(x);\r\n");
    FCheck->textChanged();
    QTRY_COMPARE(FChecked.size(), 1);
    QCOMPARE(FChecked[0].text, FText);
    QCOMPARE(FChecked[0].errorsOnLine(2), 1);

    FText = QStringLiteral("Var x : word;\r\nMoveWord(x, 1);\r\n");
    FCheck->textChanged();
    QTRY_COMPARE(FChecked.size(), 2);
    QCOMPARE(FChecked[1].text, FText);
    QCOMPARE(FChecked[1].errorsOnLine(2), 0);
    QTRY_VERIFY(FCheck->idle());
}

// Typing while a run is in progress drops that run: only the newest text is
// reported, whether the worker was still busy when the next pause ended (it
// then takes the newest text when it is free) or not.
void LiveCheckTest::overtakenRunIsDropped_data()
{
    QTest::addColumn<int>("pause");
    QTest::newRow("the usual pause") << TLiveCheck::PauseMs;
    QTest::newRow("no pause: the worker is busy") << 0;
}

void LiveCheckTest::overtakenRunIsDropped()
{
    QFETCH(int, pause);
    FCheck->setPause(pause);
    const QSignalSpy dropped(FCheck, &TLiveCheck::dropped);
    const QStringList texts{QStringLiteral("Bogus1(1);\r\n"), QStringLiteral("Bogus2(1);\r\n"),
                            QStringLiteral("Var x : word;\r\n")};
    int typed = 0;
    connect(FCheck, &TLiveCheck::started, this, [&] {
        if (typed + 1 < texts.size()) {
            FText = texts[++typed];
            FCheck->textChanged();
        }
    });
    FText = texts[0];
    FCheck->textChanged();
    QTRY_COMPARE(FChecked.size(), 1);
    QTRY_VERIFY(FCheck->idle());
    QCOMPARE(FChecked.size(), 1);
    QCOMPARE(FChecked[0].text, texts.last());
    QCOMPARE(FChecked[0].errorsOnLine(1), 0);
    QCOMPARE(dropped.size(), 2);
}

// Switched off or while debugging (what mayCheck says) the pause ends without a run.
void LiveCheckTest::nothingRunsWhileItMayNot()
{
    const QSignalSpy started(FCheck, &TLiveCheck::started);
    FMay = false;
    FText = QStringLiteral("Bogus(1);\r\n");
    FCheck->textChanged();
    QVERIFY(!FCheck->idle());
    QTRY_VERIFY(FCheck->idle());
    QVERIFY(FAsked > 0);
    QCOMPARE(started.size(), 0);
    QVERIFY(FChecked.isEmpty());

    // A cancelled pause ends without a run; the next change runs again.
    FMay = true;
    FCheck->textChanged();
    FCheck->cancel();
    QVERIFY(FCheck->idle());
    QCOMPARE(started.size(), 0);
    FCheck->textChanged();
    QTRY_COMPARE(FChecked.size(), 1);
    QCOMPARE(started.size(), 1);
}

// Each run takes the settings as they are then: an include path added makes
// the include file found, and "Show notes" off leaves the notes out.
void LiveCheckTest::settingsOfEachRun()
{
    FSettings.IncludePaths = {};
    FText = QStringLiteral("#include <limits.inc>\r\nVar x : byte;\r\nMoveByte(x, 1);\r\n");
    FCheck->textChanged();
    QTRY_COMPARE(FChecked.size(), 1);
    QCOMPARE(FChecked[0].errorsOnLine(1), 1);

    FSettings.IncludePaths = {VELTRIX_SOURCE_DIR "/Scripts/Examples"};
    FSettings.ShowNotes = false;
    FCheck->textChanged();
    QTRY_COMPARE(FChecked.size(), 2);
    QCOMPARE(FChecked[1].errorsOnLine(1), 0);
    for (const TDiagnostic &d : FChecked[1].diagnostics)
        QVERIFY(d.kind != TCompilerMessageKind::Note);
}

// With the window's language shared, the runs load nothing: the profile set
// is loaded once, for the window, and the window's Compile and several checks
// use it (the loader and the live check count what they load; the settings
// name a profile folder that would load). A new load into the shared language
// waits for a run in progress, and later runs see it.
void LiveCheckTest::sharesTheWindowsLanguage()
{
    TLanguageContext window;
    QVERIFY(LoadShippedProfiles(window));
    FCheck->shareLanguage(&window.Language());
    window.Compiler().ShowNotes = false;
    const TCompileOutcome compiled = CompileScript(window, "Var w : word;\r\nMoveWord(w, 1);\r\n", "window.oss");
    QVERIFY(compiled.compilerRan);
    QCOMPARE(window.Compiler().errors(), 0);

    const QString texts[] = {QStringLiteral("Var x : word;\r\nMoveWord(x, 1);\r\n"),
                             QStringLiteral("Var x : word;\r\nBogus(x);\r\n"),
                             QStringLiteral("Var y : byte;\r\nMoveByte(y, 2);\r\n")};
    for (int i = 0; i < 3; ++i) {
        FText = texts[i];
        FCheck->textChanged();
        QTRY_COMPARE(FChecked.size(), i + 1);
        QCOMPARE(FChecked[i].errorsOnLine(2), i == 1 ? 1 : 0);
        QTRY_VERIFY(FCheck->idle());
    }
    // The window compiles with the same language meanwhile; its symbols are its own.
    (void)CompileScript(window, "Var z : long;\r\nMoveLong(z, 3);\r\n", "window.oss");
    QVERIFY(window.SymbolTable().lookup("z", true) != nullptr);
    QVERIFY(window.SymbolTable().lookup("y", true) == nullptr);
    QCOMPARE(window.Compiler().errors(), 0);
    QCOMPARE(window.PD_Init().Loads(), 1);
    QCOMPARE(FCheck->profileLoads(), 0);

    // Emptied for a new load: the worker is waited for, and the next run
    // knows no command.
    FText = texts[0];
    FCheck->textChanged();
    FCheck->waitForWorker();
    window.ClearLanguage();
    FCheck->textChanged();
    QTRY_COMPARE(FChecked.size(), 4);
    bool error = false;
    for (const TDiagnostic &d : FChecked[3].diagnostics)
        error = error || d.kind == TCompilerMessageKind::Error;
    QVERIFY(error);
    QCOMPARE(FCheck->profileLoads(), 0);
}

// With the window's language the runs check against the device the window's
// gateway selected, as the window's Compile does: a device with room for 10
// bytes of code refuses any script.
void LiveCheckTest::checksAgainstTheWindowsConnectedDevice()
{
    TLanguageContext window;
    QVERIFY(LoadShippedProfiles(window));
    FSettings.ShowNotes = false;
    FCheck->shareLanguage(&window.Language(), &window.ConnectedDevice());
    const auto errors = [](const TChecked &checked) {
        int count = 0;
        for (const TDiagnostic &d : checked.diagnostics)
            count += d.kind == TCompilerMessageKind::Error;
        return count;
    };
    FText = QStringLiteral("Var x : word;\r\nMoveWord(x, 1);\r\n");
    FCheck->textChanged();
    QTRY_COMPARE(FChecked.size(), 1);
    QCOMPARE(errors(FChecked[0]), 0);
    QTRY_VERIFY(FCheck->idle());

    std::vector<std::uint8_t> block(DeviceInfoBlockSize, 0);
    block[1] = 1;
    block[27] = 10;
    block[29] = 100;
    window.ConnectedDevice().SetData(window.DeviceManager(), block);
    QVERIFY(window.ConnectedDevice().Device());
    FCheck->textChanged();
    QTRY_COMPARE(FChecked.size(), 2);
    QCOMPARE(errors(FChecked[1]), 1);
    QTRY_VERIFY(FCheck->idle());
}

QTEST_MAIN(LiveCheckTest)
#include "livecheck_test.moc"
