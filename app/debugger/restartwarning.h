#pragma once
// The warning that the device restarted by itself during a debugging run:
// download the project again, or end the run.
#include "app/debugger/restartquestion.h"

#include <QDialog>

class IDebugPrompts;
class QPlainTextEdit;
class QPushButton;

class TRestartWarning : public QDialog, public IRestartQuestion {
    Q_OBJECT
public:
    explicit TRestartWarning(QWidget *parent = nullptr);

    // Modal; true for "Download again", false for "Stop debugging".
    bool execute();
    bool downloadAgain() override { return execute(); }
    // Who answers instead of the window (none: the window asks the user).
    void setPrompts(IDebugPrompts *prompts) { FPrompts = prompts; }

    QPlainTextEdit *Memo = nullptr;
    QPushButton *DownloadBtn = nullptr;
    QPushButton *StopBtn = nullptr;

private:
    IDebugPrompts *FPrompts = nullptr;
};
