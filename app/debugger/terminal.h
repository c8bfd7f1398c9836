#pragma once
// The terminal tool window: a dockable panel whose memo shows the link's
// traffic and the debugger's progress lines.
#include <QDockWidget>

#include <string_view>

class TMyMemo;

class TTerminal : public QDockWidget {
    Q_OBJECT
public:
    explicit TTerminal(QWidget *parent = nullptr);

    // Writes the text and one CR when the memo is visible.
    void Showstring(const QString &s);
    // Writes one received character when the memo is visible (the debugger's character event).
    void ShowChar(char key);

    TMyMemo *MyMemo1 = nullptr;
};
