#pragma once
// The main window of a test: made when the test asks for it, or after its
// first activation on a chosen port ("offline", "simulator" or a device path),
// with the parameter help page in a temporary folder and the restart warning
// answered "Download again".
#include "app/debugger/debugcontroller.h"
#include "app/debugger/debuggertools.h"
#include "app/debugger/debuggerui.h"
#include "app/language/cmdtreeform.h"
#include "app/mainwindow/profileditor.h"
#include "apptestsupport.h"
#include "fakedebughost.h"

#include <QAction>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// A shipped example script.
inline QString ExamplePath(const char *name)
{
    return QStringLiteral(VELTRIX_SOURCE_DIR "/Scripts/Examples/") + QString::fromLatin1(name);
}

// The port the settings page opens at start-up.
inline void SetPort(const QString &port)
{
    QSettings().setValue(QStringLiteral("SerialOptions/PortNumber"), port);
}

// A main window whose boxes the recorder answers, in settings of its own. The
// window is made when first asked for, so that a test writes the settings and
// files it starts from first.
class TWindowFixture {
public:
    TWindowFixture() = default;
    TWindowFixture(const TWindowFixture &) = delete;
    TWindowFixture &operator=(const TWindowFixture &) = delete;
    ~TWindowFixture()
    {
        FWindow.reset();
    }

    // The window; arguments are its command line when this makes it.
    TProfilEditor &window(const QStringList &arguments = {})
    {
        if (!FWindow) {
            FWindow = std::make_unique<TProfilEditor>(recorder, arguments);
            Part<TDebuggerUi>(*FWindow)->setPrompts(&prompts);
        }
        return *FWindow;
    }
    // The first activation, with the parameter help page in the temporary folder.
    TProfilEditor &activate()
    {
        window().setParameterHelpPage(dir.filePath(QStringLiteral("parameters.html")));
        window().FormActivate();
        return *FWindow;
    }
    // The first activation on that port, the restart warning answered "Download again".
    TProfilEditor &startOn(const QString &port)
    {
        SetPort(port);
        return activate();
    }
    // A window made anew on the same settings (the one before closed and gone).
    TProfilEditor &reopen()
    {
        FWindow.reset();
        return window();
    }

    TPromptRecorder recorder;
    // Answers the restart warning "Download again".
    TFakeDebugPrompts prompts;
    QTemporaryDir dir;

private:
    std::unique_ptr<TProfilEditor> FWindow;
};

// The window after its first activation on a port, with its debugger's parts.
struct TStartedWindow : TWindowFixture {
    explicit TStartedWindow(const QString &port = QStringLiteral("offline")) : window(startOn(port)) {}

    [[nodiscard]] TDebugController &debugger() const { return *Part<TDebugController>(window); }
    [[nodiscard]] TDebuggerUi &debuggerUi() const { return *Part<TDebuggerUi>(window); }
    [[nodiscard]] TCmdTreeForm &commandTree() const { return *Part<TCmdTreeForm>(window); }
    [[nodiscard]] QAction *debugAction(const char *id) const { return debuggerUi().Tools->action(id); }

    TProfilEditor &window;
};

// A debugging run of the loaded script, stopped at its first command.
inline bool StartRun(TStartedWindow &started)
{
    started.window.action(ActionId::actStartDebugging)->trigger();
    if (!started.debugger().active())
        return false;
    return QTest::qWaitFor([&] { return started.debugAction(ActionId::actStart)->isEnabled(); }, 10000);
}

// Stop debug, and the run over.
inline bool StopRun(TStartedWindow &started)
{
    started.debugAction(ActionId::actStopDebugging)->trigger();
    return QTest::qWaitFor([&] { return !started.debugger().active(); }, 10000);
}
