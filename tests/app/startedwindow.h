#pragma once
// A main window after its first activation, on a chosen port ("offline",
// "simulator" or a device path), with the parameter help page in a temporary
// folder and the restart warning answered "Download again".
#include "apptestsupport.h"
#include "debugger/debugcontroller.h"
#include "debugger/debuggertools.h"
#include "debugger/debuggerui.h"
#include "fakedebughost.h"
#include "language/cmdtreeform.h"
#include "mainwindow/profileditor.h"

#include <QAction>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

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

struct TStartedWindow {
    explicit TStartedWindow(const QString &port = QStringLiteral("offline"))
    {
        SetPort(port);
        debuggerUi().setPrompts(&prompts);
        window.setParameterHelpPage(dir.filePath(QStringLiteral("parameters.html")));
        window.FormActivate();
    }
    TStartedWindow(const TStartedWindow &) = delete;
    TStartedWindow &operator=(const TStartedWindow &) = delete;

    [[nodiscard]] TDebugController &debugger() const { return *Part<TDebugController>(window); }
    [[nodiscard]] TDebuggerUi &debuggerUi() const { return *Part<TDebuggerUi>(window); }
    [[nodiscard]] TCmdTreeForm &commandTree() const { return *Part<TCmdTreeForm>(window); }
    [[nodiscard]] QAction *debugAction(const char *id) const { return debuggerUi().Tools->action(id); }

    TPromptRecorder recorder;
    // Answers the restart warning "Download again".
    TFakeDebugPrompts prompts;
    QTemporaryDir dir;
    TProfilEditor window;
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
