#pragma once
// The warning that the device restarted by itself during a debugging run:
// download the project again, or end the run.
#include <QDialog>

#include <functional>

class QPlainTextEdit;
class QPushButton;

class TRestartWarning : public QDialog {
    Q_OBJECT
public:
    explicit TRestartWarning(QWidget *parent = nullptr);

    // Modal; true for "Download again", false for "Stop debugging".
    bool execute();

    QPlainTextEdit *Memo = nullptr;
    QPushButton *DownloadBtn = nullptr;
    QPushButton *StopBtn = nullptr;

    // Test hook: when set it answers instead of the window.
    static std::function<bool()> onExecute;
};
