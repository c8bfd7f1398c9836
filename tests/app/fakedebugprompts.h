#pragma once
// A test's answers to the modal windows of a debugging run: the restart
// warning is counted and answered as set, the variable editor's modal form by
// the test's handler (rejected without one).
#include "debugger/debugprompts.h"

#include <QDialog>

#include <functional>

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
