#pragma once
// The hidden "State Window" over the status log: closing it only hides it.
#include "foundation/statuslog.h"

#include <QWidget>

class QPlainTextEdit;

class TStatusFensterWindow : public QWidget {
    Q_OBJECT
public:
    explicit TStatusFensterWindow(QWidget *parent = nullptr);

    TStatusFenster &log() { return FLog; }
    QPlainTextEdit *Memo1 = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void refill();
    TStatusFenster FLog;
};
