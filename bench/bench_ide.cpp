// The IDE's speed as a user feels it: from process start to the end of the
// first activation with the shipped profiles, opening and compiling a
// 100,000-line script from the editor, and one keystroke in that script.
// Runs offscreen with the settings in a temporary folder.
#include "common/constants.h"
#include "common/programfolder.h"
#include "common/uiprompts.h"
#include "mainwindow/profileditor.h"
#include "scriptgen.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <Qsci/qsciscintilla.h>

#include <memory>

namespace {

// Settings in a temporary folder and every question answered with No, so no
// box waits for a person.
struct TQuietIde {
    QTemporaryDir settings;
    TQuietIde()
    {
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
        SetProgramFolder(QStringLiteral(VELTRIX_BIN_DIR));
        TUiPrompts::onMessage = [](const TPromptRecord &) {};
        TUiPrompts::onQuestion = [](const TPromptRecord &) { return QMessageBox::No; };
        TUiPrompts::onFileDialog = [](TFileDialog &) { return false; };
    }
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

// A window after its first activation, with the script of `lines` lines in a file.
struct TIdeWithScript {
    TQuietIde quiet;
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<TProfilEditor> window;
    explicit TIdeWithScript(std::size_t lines)
    {
        TScriptGenOptions options;
        options.lines = lines;
        path = dir.filePath(QStringLiteral("big.oss"));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(QByteArray::fromStdString(GenerateScript(options)));
        window = std::make_unique<TProfilEditor>();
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
