#pragma once
// The editor's side of a debugging run: the precompiled text with its
// "Initialization" row, read-only, a gutter that counts from 0, glyphs and
// line colours for the device's state, and the editor's debug commands.
#include "app/editor/editormarks.h"
#include "app/editor/linenumbering.h"

#include <QObject>
#include <QPoint>
#include <QStringList>

#include <functional>
#include <string>

class QsciScintilla;
class TDebugController;
class THintWindow;

class TDebugView : public QObject, public ILineNumbering {
    Q_OBJECT
public:
    // Flags of GetLineInfos.
    static constexpr int liCurrentLine = 1;
    static constexpr int liBreakpoint = 2;
    static constexpr int liCode = 4;
    static constexpr int liErrorLine = 8;
    static constexpr int liNoLineForPC = 32;

    // Markers and indicators used here.
    static constexpr int MarkerCode = EditorMarker::DebugCode;
    static constexpr int MarkerStopped = EditorMarker::DebugStopped;
    static constexpr int MarkerRunning = EditorMarker::DebugRunning;
    static constexpr int MarkerNoLine = EditorMarker::DebugNoLine;
    static constexpr int MarkerBreak = EditorMarker::DebugBreak;
    static constexpr int MarkerError = EditorMarker::DebugError;
    static constexpr int MarkerCurrentBack = EditorMarker::DebugCurrentBack;
    static constexpr int MarkerErrorBack = EditorMarker::DebugErrorBack;
    static constexpr int IndicatorWhite = EditorIndicator::DebugWhite;
    static constexpr int IndicatorGrey = EditorIndicator::DebugGrey;
    static constexpr int IndicatorYellow = EditorIndicator::DebugYellow;

    TDebugView(QsciScintilla *editor, TDebugController &controller, QObject *parent = nullptr);
    ~TDebugView() override;

    // Start debugging: the precompiled text, then the debug view on it.
    void showText(const std::string &Debugtext);
    // Throws std::runtime_error when the editor cannot take the view.
    void enterDebugView();
    // The run has ended: the user's source, editable, numbered from 1.
    void leaveDebugView(const QString &EditText);
    // A transfer failed: the source back without entering the view.
    void showSource(const QString &EditText);
    [[nodiscard]] bool inDebugView() const { return FInDebugView; }
    // The number the user sees for an editor row (from 0) and back: the debug
    // view counts from 0 ("Initialization" is line 0), the editor from 1.
    [[nodiscard]] int shownLineOfRow(int row) const { return FInDebugView ? row : row + 1; }
    [[nodiscard]] int rowOfShownLine(int line) const { return FInDebugView ? line : line - 1; }
    [[nodiscard]] int rowOfLine(int line) const override { return rowOfShownLine(line); }

    // The flags of a line of the address map (line 0 is the initialization).
    [[nodiscard]] int GetLineInfos(int line) const;
    // Glyphs and line colours from the debugger's state.
    void refresh();
    // The program counter's line changed: scrolled into view and repainted.
    void currentLineChanged(int line);
    // Scrolls so that the map line is in view, about in the middle.
    void MakeLineVisible(int line);

    // Editor commands: Toggle breakpoint (F5), Set Program Counter (F4),
    // Show Lines Code (Ctrl+B; returns the text of status panel 4). Their
    // status texts go out as the controller's stateTextChanged.
    void actToggleBreakExecute();
    void actSetProgramCounterExecute();
    QString actCompiledCodeExecute();
    // A click into the gutter at an editor row (from 0): address and code bytes.
    void gutterClick(int row, const QPoint &globalPos);
    // A double click while debugging: the value hint of the selected word.
    void doubleClick();

    // The small hint form for the gutter's code and the value hint (optional).
    THintWindow *hintWindow = nullptr;

signals:
    void panel4Text(const QString &text);
    // The main window's edit and file actions are switched on or off.
    void editActionsEnabled(bool on);
    // The editor text is to be replaced without counting as the user's
    // change, by the receiver; with none connected the view replaces it,
    // keeping the modified flag and signalling nothing.
    void editorTextReplaced(const QString &text);
    // The view was entered or left: the numbers the user sees for rows changed.
    void numberingChanged();
    // The hint of a gutter click or of a value, at a screen point.
    void hintWanted(const QStringList &lines, const QPoint &globalPos);
    void beep();

private:
    void defineMarkers();
    void setText(const QString &text);
    void setCodeMarkers();
    void clearDebugMarks();
    // The gutter's code display, or (value) a variable's value hint.
    void showHint(const QStringList &lines, const QPoint &globalPos, bool value = false);
    [[nodiscard]] int caretRow() const;
    bool refusedWhileRunning(const char *message);
    [[nodiscard]] int mapLineOfRow(int row) const { return FInDebugView ? row : row + 1; }

    QsciScintilla *FEditor;
    TDebugController &FController;
    bool FInDebugView = false;
    // The device ran onto a stop command: no line is current until it reports one again.
    bool FEndedAtStop = false;
    int FSavedMarginType = 0;
    int FSavedMarginWidth = 0;
    int FSavedMask1 = 0;
};
