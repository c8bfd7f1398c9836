#include "app/compile/livecheck.h"

#include "app/common/cp1252.h"
#include "pipeline/languagecontext.h"

#include <QThread>
#include <QTimer>

#include <atomic>
#include <memory>

// The worker thread's side: a compilation of its own against the shared
// language; without one, its own language context, loaded on the first run
// and again whenever the profile set to use changes. It reports through no
// observer: no message box, no profile log, no settings.
class TLiveCheckWorker : public QObject {
public:
    // Compiles the text as the Compile command would and returns its listed
    // messages (a precompiler failure as the one error).
    std::vector<TDiagnostic> check(const QString &text, const QString &fileName, const TLiveCheckSettings &settings,
                                   const TLanguage *shared, const TConnectedDevice *device)
    {
        if (shared) {
            if (!FShared || &FShared->Language() != shared) {
                FShared = std::make_unique<TScriptCompilation>(*shared);
                // Unknown characters are not told of on this thread.
                FShared->Compilation().setLanguageScannerEvents(false);
            }
            FShared->Compilation().setConnectedDevice(device);
            std::vector<TDiagnostic> found = check(*FShared, text, fileName, settings);
            FShared->Compilation().setConnectedDevice(nullptr);
            return found;
        }
        prepare(settings);
        return check(*FContext, text, fileName, settings);
    }

    // Lets go of what the last check on the shared language compiled. Taking
    // down its many objects costs a good part of a compile; done once the
    // marks are on their way, it is off the path from a keystroke to them.
    void forgetCompiled() { FShared.reset(); }

    // Loads the profile set unless it is the one loaded.
    void prepare(const TLiveCheckSettings &settings)
    {
        if (!FContext || settings.ProfileDirectories != FDirectories || settings.ProfileNewMath != FNewMath ||
            settings.ProgramDir != FProgramDir)
            load(settings);
    }

private:
    template <class TContext>
    std::vector<TDiagnostic> check(TContext &context, const QString &text, const QString &fileName,
                                   const TLiveCheckSettings &settings)
    {
        TCompiler &compiler = context.Compiler();
        compiler.ShowNotes = settings.ShowNotes;
        compiler.ShowWarnings = settings.ShowWarnings;
        compiler.EnablePrecompile = settings.EnablePrecompile;
        compiler.NewMath = settings.NewMath;
        compiler.IncludePaths = settings.IncludePaths;
        TDiagnosticCollector collector(compiler, context.Precompiler());
        compiler.setObserver(&collector);
        const TCompileOutcome outcome =
            CompileScript(context, UnicodeToCp1252(text), UnicodeToCp1252(fileName));
        compiler.setObserver(nullptr);
        if (!outcome.compilerRan)
            return {{TCompilerMessageKind::Error, outcome.precompileFailurePlace, outcome.precompileFailure}};
        return collector.diagnostics();
    }

    // A new context with the profile set read into it.
    void load(const TLiveCheckSettings &settings)
    {
        FContext = std::make_unique<TLanguageContext>();
        TPD_Init &loader = FContext->PD_Init();
        loader.Files = settings.ProfileDirectories;
        loader.NewMath = settings.ProfileNewMath;
        loader.ProgramDir = settings.ProgramDir;
        loader.ReadFilesFromDir();
        ++Loads;
        FDirectories = settings.ProfileDirectories;
        FNewMath = settings.ProfileNewMath;
        FProgramDir = settings.ProgramDir;
    }

public:
    // The profile sets loaded into a context of the worker's own.
    std::atomic<int> Loads = 0;

private:
    std::unique_ptr<TScriptCompilation> FShared;
    std::unique_ptr<TLanguageContext> FContext;
    std::vector<std::string> FDirectories;
    bool FNewMath = true;
    std::string FProgramDir;
};

TLiveCheck::TLiveCheck(QObject *parent)
    : QObject(parent), FPause(new QTimer(this)), FThread(new QThread(this)), FWorker(new TLiveCheckWorker)
{
    FPause->setSingleShot(true);
    // A coarse timer may end the pause a few per cent late.
    FPause->setTimerType(Qt::PreciseTimer);
    FPause->setInterval(PauseMs);
    connect(FPause, &QTimer::timeout, this, &TLiveCheck::run);
    FThread->setObjectName(QStringLiteral("LiveCheck"));
    FWorker->moveToThread(FThread);
    FThread->start(QThread::LowPriority);
}

TLiveCheck::~TLiveCheck()
{
    FThread->quit();
    FThread->wait();
    delete FWorker;
}

bool TLiveCheck::idle() const
{
    return !FPause->isActive() && !FBusy && !FWaiting;
}

int TLiveCheck::profileLoads() const
{
    return FWorker->Loads;
}

void TLiveCheck::setPause(int ms)
{
    FPause->setInterval(ms);
}

void TLiveCheck::waitForWorker()
{
    cancel();
    QMetaObject::invokeMethod(FWorker, [] {}, Qt::BlockingQueuedConnection);
}

// The first change also has the worker load its profile set, within the pause
// (unless it shares a language).
void TLiveCheck::textChanged()
{
    ++FGeneration;
    FPause->start();
    if (FPrepared || !FSource || !FSource->mayCheck() || FLanguage)
        return;
    FPrepared = true;
    TLiveCheckWorker *worker = FWorker;
    QMetaObject::invokeMethod(
        FWorker, [worker, current = FSource->settings()] { worker->prepare(current); }, Qt::QueuedConnection);
}

void TLiveCheck::cancel()
{
    ++FGeneration;
    FPause->stop();
    FWaiting = false;
}

// The text, its name and the settings are read here, on the editor's thread;
// the conversion and the compilation happen on the worker's.
void TLiveCheck::run()
{
    if (!FSource || !FSource->mayCheck())
        return;
    if (FBusy) {
        FWaiting = true;
        return;
    }
    FWaiting = false;
    FBusy = true;
    const quint64 generation = FGeneration;
    const QString source = FSource->text();
    const QString name = FSource->fileName();
    const TLiveCheckSettings current = FSource->settings();
    const TLanguage *shared = FLanguage;
    // The worker reads a copy: the window's device may change while it runs.
    std::shared_ptr<const TConnectedDevice> device;
    if (FDevice)
        device = std::make_shared<const TConnectedDevice>(*FDevice);
    emit started();
    TLiveCheckWorker *worker = FWorker;
    QMetaObject::invokeMethod(
        FWorker,
        [this, worker, generation, source, name, current, shared, device] {
            std::vector<TDiagnostic> found = worker->check(source, name, current, shared, device.get());
            QMetaObject::invokeMethod(
                this, [this, generation, found = std::move(found), source] { finished(generation, found, source); },
                Qt::QueuedConnection);
            worker->forgetCompiled();
        },
        Qt::QueuedConnection);
}

// A run that the text has overtaken is dropped; text that waited is checked next.
void TLiveCheck::finished(quint64 generation, const std::vector<TDiagnostic> &diagnostics, const QString &source)
{
    FBusy = false;
    if (generation == FGeneration)
        emit checked(diagnostics, source);
    else
        emit dropped();
    // Typing that goes on ends its own pause.
    if (FWaiting && !FPause->isActive()) {
        FWaiting = false;
        run();
    }
}
