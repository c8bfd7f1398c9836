#pragma once
// Checks the editor's text while the user types: once typing pauses, the text
// is compiled in the background on a worker thread, in a compilation of its
// own against the window's loaded language (which it only reads; without one
// it loads the settings' profile set into a context of its own), and the messages of a run are handed on only when the text has not
// changed since the run took it. The editor never waits for the worker: text
// that arrives while it is busy waits, and only the newest is checked next.
// Nothing of the IDE's own compilation (image, message list, symbols) is touched.
#include "pipeline/diagnostics.h"

#include <QObject>
#include <QString>

#include <string>
#include <vector>

class QThread;
class QTimer;
class TConnectedDevice;
class TLanguage;
class TLiveCheckWorker;

// What a run needs: the profile set to load when no language is shared (as
// the IDE loaded its own) and the compiler's options, all in the core's 8-bit text.
struct TLiveCheckSettings {
    std::vector<std::string> ProfileDirectories; // the profile set's search folders, in order
    bool ProfileNewMath = true;                  // the set was loaded with profile_n.xml
    std::string ProgramDir;
    bool EnablePrecompile = true;
    bool NewMath = true;
    bool ShowNotes = true;
    bool ShowWarnings = true;
    std::vector<std::string> IncludePaths;
};

// What a run reads from the window whose text is checked, on the editor's thread.
class ILiveCheckSource {
public:
    virtual ~ILiveCheckSource() = default;
    // Whether to check now (on, and not while debugging).
    [[nodiscard]] virtual bool mayCheck() const = 0;
    // The text and its file name.
    [[nodiscard]] virtual QString text() const = 0;
    [[nodiscard]] virtual QString fileName() const = 0;
    [[nodiscard]] virtual TLiveCheckSettings settings() const = 0;
};

class TLiveCheck : public QObject {
    Q_OBJECT
public:
    // The pause after the last change before the text is checked.
    static constexpr int PauseMs = 300;

    explicit TLiveCheck(QObject *parent = nullptr);
    // Waits for a run in progress to end, then ends the worker thread.
    ~TLiveCheck() override;

    // The text changed: the pause starts again, and no run of an older text counts any more.
    void textChanged();
    // Forgets the pause and any run in progress (the text was replaced, a debugging run starts).
    void cancel();
    // Whether a run is in progress on the worker.
    [[nodiscard]] bool busy() const { return FBusy; }
    // Nothing to do: no pause running, no run in progress or waiting.
    [[nodiscard]] bool idle() const;
    // The pause in milliseconds (PauseMs unless set).
    void setPause(int ms);
    // Forgets the pause and waits until a run in progress has ended, so that
    // the shared language may be loaded anew or changed.
    void waitForWorker();

    // Asked when the pause ends; without one nothing is checked.
    void setSource(const ILiveCheckSource *source) { FSource = source; }
    // The loaded language to check against, shared with the window; null
    // makes each run use a profile set loaded from the settings. Whoever
    // loads into it or changes it calls waitForWorker first. A run with the
    // shared language checks against the device connected as it starts.
    void shareLanguage(const TLanguage *language, const TConnectedDevice *device = nullptr)
    {
        FLanguage = language;
        FDevice = device;
    }
    // How many profile sets the live check has loaded itself (none while it shares one).
    [[nodiscard]] int profileLoads() const;

signals:
    // A run has taken the text.
    void started();
    // The messages of a run whose text is still the editor's.
    void checked(const std::vector<TDiagnostic> &diagnostics, const QString &text);
    // A run ended after the text had changed; its messages were dropped.
    void dropped();

private:
    // Hands the current text to the worker, or leaves it for when the worker is free.
    void run();
    void finished(quint64 generation, const std::vector<TDiagnostic> &diagnostics, const QString &text);

    QTimer *FPause;
    QThread *FThread;
    TLiveCheckWorker *FWorker;
    quint64 FGeneration = 0; // counts the changes of the text
    const ILiveCheckSource *FSource = nullptr;
    const TLanguage *FLanguage = nullptr; // the window's language, when shared
    const TConnectedDevice *FDevice = nullptr; // the window's connected device, when shared
    bool FBusy = false;
    bool FWaiting = false; // the pause ended while the worker was busy
    bool FPrepared = false; // the worker was asked to load its profile set
};
