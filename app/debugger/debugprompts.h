#pragma once
// The modal windows a debugging run asks: the warning that the device
// restarted by itself and the variable editor's modal form. Without prompts
// handed in the windows ask the user; a test hands in answers of its own.
class TDbgVarEditor;
class TRestartWarning;

class IDebugPrompts {
public:
    virtual ~IDebugPrompts() = default;
    // The restart warning: true for "Download again", false for "Stop debugging".
    virtual bool restartWarning(TRestartWarning &warning) = 0;
    // The variable editor as a modal form: its result (QDialog::Accepted when
    // OK closed it).
    virtual int variableEditor(TDbgVarEditor &editor) = 0;
};
