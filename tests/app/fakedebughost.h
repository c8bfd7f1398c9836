#pragma once
// What a test hands the debugger's windows in place of the IDE: answers to
// the modal windows of a run (the restart warning is counted and answered as
// set, the variable editor's modal form by the test's handler, rejected
// without one), and the settings and the word at the caret.
#include "app/debugger/debuggerui.h"
#include "app/debugger/debugprompts.h"

#include <QDialog>
#include <QSettings>

#include <functional>
#include <memory>

struct TFakeDebugPrompts final : IDebugPrompts {
    bool restartWarning(TRestartWarning &) override
    {
        ++restartWarnings;
        return onRestartWarning ? onRestartWarning() : downloadAgain;
    }
    int variableEditor(TDbgVarEditor &editor) override
    {
        return onVariableEditor ? onVariableEditor(editor) : int(QDialog::Rejected);
    }

    int restartWarnings = 0;
    bool downloadAgain = true;
    std::function<bool()> onRestartWarning;
    std::function<int(TDbgVarEditor &)> onVariableEditor;
};

// Of the settings only "Toolbars" is on unless the test says otherwise; the
// store is the one the test names (the application's without one).
struct TFakeDebuggerHost final : IDebuggerHost {
    bool boolSetting(const QString &name) const override
    {
        return onBoolSetting ? onBoolSetting(name) : name == QLatin1String("Toolbars");
    }
    std::unique_ptr<QSettings> registry() const override
    {
        return settingsFile.isEmpty() ? std::make_unique<QSettings>()
                                      : std::make_unique<QSettings>(settingsFile, QSettings::IniFormat);
    }
    QString wordAtCaret() const override { return word; }

    std::function<bool(const QString &name)> onBoolSetting;
    QString settingsFile;
    QString word;
};
