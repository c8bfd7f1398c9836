#pragma once
// The IDE's main window: tool bar, dock areas, the script editor and the status bar.
#include <QMainWindow>

class QsciScintilla;

class TProfilEditor : public QMainWindow {
    Q_OBJECT
public:
    explicit TProfilEditor(QWidget *parent = nullptr);
    QsciScintilla *editor() const { return FEditor; }
    // Loads a script file into the editor; false when it cannot be read.
    bool loadFile(const QString &fileName);

private:
    QsciScintilla *FEditor = nullptr;
};
