// The IDE's speed as a user feels it: from process start to the end of the
// first activation with the shipped profiles, opening and compiling a
// 100,000-line script from the editor, one keystroke in that script, and the
// check while typing on the full-image script: from the last keystroke to the
// marks, and keystrokes while the check runs in the background.
// Runs offscreen with the settings in a temporary folder.
#include "app/common/constants.h"
#include "app/common/programfolder.h"
#include "app/common/uiprompts.h"
#include "app/compile/livecheck.h"
#include "app/editor/diagnosticmarks.h"
#include "app/mainwindow/profileditor.h"
#include "scriptgen.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <Qsci/qsciscintilla.h>

#include <algorithm>
#include <memory>

namespace {

// Settings in a temporary folder and every question answered with No, so no
// box waits for a person.
struct TQuietIde : IUiPrompts {
    QTemporaryDir settings;
    TQuietIde()
    {
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
        SetProgramFolder(QStringLiteral(VELTRIX_BIN_DIR));
    }
    void message(QWidget *, const TPromptRecord &) override {}
    QMessageBox::StandardButton question(QWidget *, const TPromptRecord &) override { return QMessageBox::No; }
    bool execute(QWidget *, TFileDialog &) override { return false; }
};

// A fresh veltrix process that quits as soon as its first activation is done.
void BM_StartToFirstActivation(benchmark::State &state)
{
    QTemporaryDir home;
    for (auto _ : state) {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
        env.insert(QStringLiteral("VELTRIX_QUIT_AFTER_START"), QStringLiteral("1"));
        process.setProcessEnvironment(env);
        QElapsedTimer timer;
        timer.start();
        process.start(QStringLiteral(VELTRIX_BIN_DIR "/veltrix"), {});
        if (!process.waitForFinished(30000) || process.exitCode() != 0) {
            state.SkipWithError("veltrix did not start and quit");
            break;
        }
        state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
    }
}
BENCHMARK(BM_StartToFirstActivation)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

TScriptGenOptions LinesOnly(std::size_t lines)
{
    TScriptGenOptions options;
    options.lines = lines;
    return options;
}

// A window after its first activation, with a generated script in a file.
struct TIdeWithScript {
    TQuietIde quiet;
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<TProfilEditor> window;
    explicit TIdeWithScript(std::size_t lines) : TIdeWithScript(LinesOnly(lines)) {}
    explicit TIdeWithScript(const TScriptGenOptions &options)
    {
        path = dir.filePath(QStringLiteral("big.oss"));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(QByteArray::fromStdString(GenerateScript(options)));
        window = std::make_unique<TProfilEditor>(quiet);
        window->show();
        window->FormActivate();
        QCoreApplication::processEvents();
    }
};

// Open the script and compile it from the editor until the result is shown.
void BM_OpenAndCompile100k(benchmark::State &state)
{
    TIdeWithScript ide(100000);
    for (auto _ : state) {
        ide.window->Loadfile(ide.path);
        ide.window->actCompileExecute();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_OpenAndCompile100k)->Unit(benchmark::kMillisecond)->Iterations(3);

// One typed character in the middle of the 100,000-line script, with the
// repaint and restyling it causes.
void BM_KeystrokeIn100k(benchmark::State &state)
{
    TIdeWithScript ide(100000);
    ide.window->Loadfile(ide.path);
    QsciScintilla *editor = ide.window->editor();
    editor->setCursorPosition(50000, 0);
    QCoreApplication::processEvents();
    for (auto _ : state) {
        editor->insert(QStringLiteral("x"));
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_KeystrokeIn100k)->Unit(benchmark::kMicrosecond)->Iterations(200);

// The full-image script of bench_compile: 17,000 lines, 44 in a hundred of
// them after the declarations comments and blank lines, 63 KB of code.
TScriptGenOptions FullImageOptions()
{
    TScriptGenOptions options;
    options.lines = 17000;
    options.commentPercent = 44;
    return options;
}

// Runs the event loop until the condition holds, waiting for events in between.
template <typename Condition> void WaitUntil(Condition condition)
{
    // Sleeps until events come (the form with a time limit would poll without
    // sleeping and take a core from the check it waits for).
    while (!condition())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

// From the last keystroke to the marks of the check while typing, on the
// full-image script: each iteration types a line with an unknown command
// before the script's last line (the compiler then gets that far), or takes it
// away again, and waits until the marks show the error or no longer show it.
// The time includes the pause of TLiveCheck::PauseMs; overPause_ms is what the
// check adds to it, run_ms the run alone from taking the text to the marks.
void BM_LiveCheckFullImage(benchmark::State &state)
{
    TIdeWithScript ide(FullImageOptions());
    ide.window->Loadfile(ide.path);
    auto *check = ide.window->findChild<TLiveCheck *>();
    auto *marks = ide.window->findChild<TDiagnosticMarks *>();
    QsciScintilla *editor = ide.window->editor();
    const int last = editor->lines() - 1;
    bool refreshed = false;
    QElapsedTimer run;
    double runTotal = 0;
    // Connected after the window's own handler, so the marks are there when it runs.
    QObject::connect(check, &TLiveCheck::checked, check, [&] { refreshed = true; });
    QObject::connect(check, &TLiveCheck::started, check, [&] { run.start(); });
    bool withError = false;
    double total = 0, worst = 0;
    for (auto _ : state) {
        refreshed = false;
        if (withError) {
            editor->setSelection(last, 0, last + 1, 0);
            editor->removeSelectedText();
        } else {
            editor->insertAt(QStringLiteral("Bogus(1);\r\n"), last, 0);
        }
        QElapsedTimer timer;
        timer.start();
        withError = !withError;
        WaitUntil([&] { return refreshed; });
        const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
        runTotal += static_cast<double>(run.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        total += seconds;
        worst = std::max(worst, seconds);
        const QList<TDiagnosticMarks::TMark> shown = marks->marks();
        const bool marked = std::any_of(shown.begin(), shown.end(), [&](const TDiagnosticMarks::TMark &mark) {
            return mark.kind == TCompilerMessageKind::Error && mark.line == last;
        });
        if (marked != withError) {
            state.SkipWithError("the marks do not show the typed error as expected");
            break;
        }
    }
    const double n = static_cast<double>(state.iterations());
    if (n > 0) {
        state.counters["overPause_ms"] = (total / n) * 1e3 - TLiveCheck::PauseMs;
        state.counters["worstOverPause_ms"] = worst * 1e3 - TLiveCheck::PauseMs;
        state.counters["run_ms"] = runTotal / n * 1e3;
    }
    state.SetLabel("17000 lines, pause included");
}
BENCHMARK(BM_LiveCheckFullImage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// Keystrokes while the check runs in the background on the full-image script:
// each iteration types one key, waits until the check has taken the text, and
// then types on (a character, then Backspace) for as long as the run is busy,
// timing each key's handling on the editor's thread with the repaint and
// restyling it causes. The time is the longest key of the iteration;
// longest_ms the longest of all, keys the keys typed during runs.
void BM_KeystrokeWhileChecking(benchmark::State &state)
{
    TIdeWithScript ide(FullImageOptions());
    ide.window->Loadfile(ide.path);
    auto *check = ide.window->findChild<TLiveCheck *>();
    QsciScintilla *editor = ide.window->editor();
    editor->setCursorPosition(editor->lines() / 2, 0);
    editor->setFocus();
    bool started = false;
    QObject::connect(check, &TLiveCheck::started, check, [&] { started = true; });
    const auto type = [editor](Qt::Key key, const QString &text) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(editor, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(editor, &release);
    };
    double longest = 0, total = 0;
    long keys = 0;
    for (auto _ : state) {
        started = false;
        type(Qt::Key_X, QStringLiteral("x"));
        WaitUntil([&] { return started; });
        double longestHere = 0;
        bool erase = true;
        while (check->busy()) {
            QElapsedTimer timer;
            timer.start();
            if (erase)
                type(Qt::Key_Backspace, QString());
            else
                type(Qt::Key_X, QStringLiteral("x"));
            erase = !erase;
            QCoreApplication::processEvents();
            const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
            longestHere = std::max(longestHere, seconds);
            total += seconds;
            ++keys;
        }
        state.SetIterationTime(longestHere);
        longest = std::max(longest, longestHere);
        // The run the keys overtook is dropped; the next one starts after the pause.
        WaitUntil([&] { return check->idle(); });
    }
    state.counters["longest_ms"] = longest * 1e3;
    state.counters["mean_ms"] = keys ? total / static_cast<double>(keys) * 1e3 : 0;
    state.counters["keys"] = static_cast<double>(keys);
    state.SetLabel("17000 lines, keys during background runs");
}
BENCHMARK(BM_KeystrokeWhileChecking)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QLatin1String(SettingsKey::Organization));
    QApplication::setApplicationName(QLatin1String(SettingsKey::Application));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
