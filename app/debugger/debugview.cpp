/*
 * Turns a QsciScintilla editor into the debugger's view of a precompiled script, and turns it
 * back. enterDebugView puts an "Initialization" row at the top, makes the text read-only, numbers
 * margin 0 from 0 and sets up three symbol margins. leaveDebugView restores margin 0 and the code
 * margin's mask from saved fields. While the view is active, refresh clears and redraws the
 * run-time glyphs and text colours from the TDebugController's state, while the code glyphs are
 * placed only once, on entry. The debug commands turn the caret row into a map line and then an
 * address through the controller before they act on the debugger.
 */
#include "app/debugger/debugview.h"

#include "app/common/cp1252.h"
#include "app/debugger/debugcontroller.h"
#include "app/editor/editortext.h"
#include "app/editor/hintwindow.h"
#include "compiler/code.h"
#include "foundation/conversions.h"

#include <QApplication>
#include <QCursor>
#include <QMetaMethod>
#include <QFontMetrics>
#include <Qsci/qsciscintilla.h>

#include <stdexcept>

namespace {

// Line colours (Windows colour values): current line white on blue, error
// line yellow on maroon, every line grey while the device runs.
const QColor CurrentBack(0, 0, 255);
const QColor ErrorBack(128, 0, 0);
const QColor GreyText(128, 128, 128);
const QColor YellowText(255, 255, 0);
// The glyph columns of the gutter: code, current line, breakpoint or error.
constexpr int CodeMargin = 1;
constexpr int CurrentMargin = 2;
constexpr int BreakMargin = 3;
// Put back on the code margin by leaveDebugView when the mask saved on entry was 0.
constexpr int DefaultMarkerMask = 0x01FFFFFF;
constexpr int STYLE_LINENUMBER = 33;

// Margin masks select markers by bit position, so marker 3 gives mask 8.
int Bit(int marker)
{
    return 1 << marker;
}


} // namespace

// Markers are defined before any signal can lead to markerAdd, and the view registers with the
// controller last. The destructor clears that registration, so the controller is not left pointing
// at a destroyed view.
TDebugView::TDebugView(QsciScintilla *editor, TDebugController &controller, QObject *parent)
    : QObject(parent), FEditor(editor), FController(controller)
{
    defineMarkers();
    connect(FEditor, &QsciScintilla::marginClicked, this, [this](int, int line, Qt::KeyboardModifiers) {
        // The clicked margin number is ignored, so every sensitive margin shows the same address
        // hint for its row.
        gutterClick(line, QCursor::pos());
    });
    connect(FEditor, &QsciScintillaBase::SCN_DOUBLECLICK, this, [this](int, int, int) { doubleClick(); });
    connect(&controller, &TDebugController::valueHintShown, this,
            [this](const QStringList &lines) { showHint(lines, QCursor::pos() + QPoint(20, 10), true); });
    connect(&controller, &TDebugController::stopWindowShown, this,
            [this](const QString &, const QString &, bool stopCommand) {
                // Only a stop command sets FEndedAtStop; other stop-window messages leave the
                // current-line display unchanged.
                if (!stopCommand)
                    return;
                FEndedAtStop = true;
                refresh();
            });
    connect(&controller, &TDebugController::valueHintClosed, this, [this] {
        // hintWindow is optional; with none set there is nothing to hide.
        if (hintWindow)
            hintWindow->hide();
    });
    controller.setView(this);
}

TDebugView::~TDebugView()
{
    FController.setView(nullptr);
}

void TDebugView::defineMarkers()
{
    // Glyph markers go into the gutter columns, and Background markers colour a whole row. The
    // text-colour indicators recolour characters, so refresh pairs a background marker with an
    // indicator to get white on blue or yellow on maroon.
    FEditor->markerDefine(QsciScintilla::Circle, MarkerCode);
    FEditor->setMarkerBackgroundColor(QColor(0, 0, 128), MarkerCode);
    FEditor->markerDefine(QsciScintilla::RightArrow, MarkerStopped);
    FEditor->setMarkerBackgroundColor(QColor(0, 160, 0), MarkerStopped);
    FEditor->markerDefine(QsciScintilla::RightArrow, MarkerRunning);
    FEditor->setMarkerBackgroundColor(QColor(160, 160, 160), MarkerRunning);
    FEditor->markerDefine(QsciScintilla::ThreeDots, MarkerNoLine);
    FEditor->setMarkerBackgroundColor(QColor(200, 0, 0), MarkerNoLine);
    FEditor->markerDefine(QsciScintilla::Circle, MarkerBreak);
    FEditor->setMarkerBackgroundColor(QColor(220, 0, 0), MarkerBreak);
    FEditor->markerDefine(QsciScintilla::Rectangle, MarkerError);
    FEditor->setMarkerBackgroundColor(YellowText, MarkerError);
    FEditor->setMarkerForegroundColor(ErrorBack, MarkerError);
    FEditor->markerDefine(QsciScintilla::Background, MarkerCurrentBack);
    FEditor->setMarkerBackgroundColor(CurrentBack, MarkerCurrentBack);
    FEditor->markerDefine(QsciScintilla::Background, MarkerErrorBack);
    FEditor->setMarkerBackgroundColor(ErrorBack, MarkerErrorBack);
    FEditor->indicatorDefine(QsciScintilla::TextColorIndicator, IndicatorWhite);
    FEditor->setIndicatorForegroundColor(Qt::white, IndicatorWhite);
    FEditor->indicatorDefine(QsciScintilla::TextColorIndicator, IndicatorGrey);
    FEditor->setIndicatorForegroundColor(GreyText, IndicatorGrey);
    FEditor->indicatorDefine(QsciScintilla::TextColorIndicator, IndicatorYellow);
    FEditor->setIndicatorForegroundColor(YellowText, IndicatorYellow);
}

void TDebugView::setText(const QString &text)
{
    // A connected receiver does the whole replacement; the local path below runs only when nothing
    // is connected.
    if (isSignalConnected(QMetaMethod::fromSignal(&TDebugView::editorTextReplaced))) {
        emit editorTextReplaced(text);
        return;
    }
    const bool modified = FEditor->isModified();
    // Signals are blocked and the modified flag is restored, so swapping in the debug text does
    // not count as a user edit.
    const bool blocked = FEditor->blockSignals(true);
    FEditor->setText(text);
    FEditor->setModified(modified);
    FEditor->blockSignals(blocked);
}

void TDebugView::showText(const std::string &Debugtext)
{
    // The debugger delivers code page 1252 bytes, which are converted to Unicode before they reach
    // the editor.
    setText(Cp1252ToUnicode(Debugtext));
}

// The "Initialization" row stands for the code before the script (map line
// 0), so editor row n (from 0) is map line n and the gutter shows n.
void TDebugView::enterDebugView()
{
    if (!FEditor)
        throw std::runtime_error("No editor");
    emit editActionsEnabled(false);
    // The extra first row makes editor row n equal map line n, which is the numbering mapLineOfRow
    // and GetLineInfos rely on.
    setText(QStringLiteral("Initialization\r\n") + FEditor->text());
    FEditor->setReadOnly(true);
    // Margin 0's type and width and the code margin's mask are saved here so leaveDebugView can
    // restore them.
    FSavedMarginType = FEditor->marginType(0);
    FSavedMarginWidth = FEditor->marginWidth(0);
    FSavedMask1 = FEditor->marginMarkerMask(CodeMargin);
    FEditor->setMarginType(0, QsciScintilla::TextMarginRightJustified);
    FEditor->setMarginWidth(0, 38);
    // The numbers stand right-aligned, as the editor's own line numbers do.
    for (int row = 0; row < FEditor->lines(); ++row)
        FEditor->setMarginText(row, QString::number(row), STYLE_LINENUMBER);
    // Margins 1 to 3 are used below, so at least four margins must exist.
    if (FEditor->margins() < 4)
        FEditor->setMargins(4);
    FEditor->setMarginType(CodeMargin, QsciScintilla::SymbolMargin);
    FEditor->setMarginMarkerMask(CodeMargin, Bit(MarkerCode));
    FEditor->setMarginWidth(CodeMargin, 12);
    // Sensitive margins emit marginClicked, which the constructor routes to gutterClick.
    FEditor->setMarginSensitivity(CodeMargin, true);
    FEditor->setMarginType(CurrentMargin, QsciScintilla::SymbolMargin);
    FEditor->setMarginMarkerMask(CurrentMargin, Bit(MarkerStopped) | Bit(MarkerRunning) | Bit(MarkerNoLine));
    FEditor->setMarginWidth(CurrentMargin, 12);
    FEditor->setMarginSensitivity(CurrentMargin, true);
    FEditor->setMarginType(BreakMargin, QsciScintilla::SymbolMargin);
    FEditor->setMarginMarkerMask(BreakMargin, Bit(MarkerBreak) | Bit(MarkerError));
    FEditor->setMarginWidth(BreakMargin, 12);
    FEditor->setMarginSensitivity(BreakMargin, true);
    FInDebugView = true;
    FEndedAtStop = false;
    // Code glyphs are set before refresh, and refresh's clearDebugMarks never deletes MarkerCode,
    // so they survive every repaint.
    setCodeMarkers();
    refresh();
    emit numberingChanged();
}

void TDebugView::leaveDebugView(const QString &EditText)
{
    // Without an active view there is nothing to restore, but the text, read-only state and
    // signals are still reset.
    if (FInDebugView) {
        clearDebugMarks();
        FEditor->markerDeleteAll(MarkerCode);
        FEditor->clearMarginText();
        FEditor->setMarginType(0, static_cast<QsciScintilla::MarginType>(FSavedMarginType));
        FEditor->setMarginWidth(0, FSavedMarginWidth);
        FEditor->setMarginMarkerMask(CodeMargin, FSavedMask1 ? FSavedMask1 : DefaultMarkerMask);
        // Width 0 hides the current-line and breakpoint margins; they are not removed.
        FEditor->setMarginWidth(CurrentMargin, 0);
        FEditor->setMarginWidth(BreakMargin, 0);
        FInDebugView = false;
    }
    setText(EditText);
    FEditor->setReadOnly(false);
    emit editActionsEnabled(true);
    emit numberingChanged();
}

void TDebugView::showSource(const QString &EditText)
{
    setText(EditText);
    FEditor->setReadOnly(false);
}

int TDebugView::GetLineInfos(int line) const
{
    // Each flag is tested on its own, so several can be set at once. For example, a current line
    // with code and a breakpoint gives 1|4|2 = 7.
    const TDebugger &debugger = FController.debugger();
    int flags = 0;
    if (!FEndedAtStop && line == FController.currentLine())
        flags |= liCurrentLine;
    if (FController.codeActual()) {
        const std::int32_t address = FController.Line2Address(line);
        // liBreakpoint is only possible on a line that has code, because the breakpoint lookup
        // sits inside this test.
        if (HasCode(address)) {
            flags |= liCode;
            if (debugger.GetBreakNr(static_cast<std::uint32_t>(address)) != 0)
                flags |= liBreakpoint;
        }
        if (line != 0 && line == debugger.ErrorLineNum())
            flags |= liErrorLine;
    }
    if (line == 0 && FController.Address2Line(debugger.ProgramCounter()) == NoLine)
        flags |= liNoLineForPC;
    return flags;
}

// The code glyphs do not change during a run; they are set once.
void TDebugView::setCodeMarkers()
{
    // Old code glyphs are removed first so entering again does not add them twice; without current
    // code the gutter stays empty.
    FEditor->markerDeleteAll(MarkerCode);
    if (!FController.codeActual())
        return;
    for (int row = 0; row < FEditor->lines(); ++row)
        if (HasCode(FController.Line2Address(mapLineOfRow(row))))
            FEditor->markerAdd(row, MarkerCode);
}

void TDebugView::clearDebugMarks()
{
    for (int marker : {MarkerStopped, MarkerRunning, MarkerNoLine, MarkerBreak, MarkerError, MarkerCurrentBack,
                       MarkerErrorBack})
        FEditor->markerDeleteAll(marker);
    // The last row is clamped to 0 for an empty editor; clearing from the start to the end of the
    // last row removes each indicator from the whole text.
    const int last = qMax(0, FEditor->lines() - 1);
    for (int indicator : {IndicatorWhite, IndicatorGrey, IndicatorYellow})
        FEditor->clearIndicatorRange(0, 0, last, FEditor->lineLength(last), indicator);
}

// Glyphs: the current line (stopped or running), breakpoints, the error
// line, and on row 0 a program counter that maps to no line. Colours: grey
// text while the device runs, the current line white on blue, the error
// line yellow on maroon; later rules win.
void TDebugView::refresh()
{
    if (!FInDebugView)
        return;
    // Everything is cleared before drawing, so each refresh replaces the previous state; with an
    // inactive debugger the editor is left bare.
    clearDebugMarks();
    const TDebugger &debugger = FController.debugger();
    if (!debugger.active())
        return;
    const int rows = FEditor->lines();
    const auto inView = [rows](int row) { return row >= 0 && row < rows; };
    const bool stopped = FController.toolState().stopped();

    // After a stop command no line is current: -1 fails inView, so no current glyph or colour is
    // drawn.
    const int current = FEndedAtStop ? -1 : FController.currentLine();
    if (inView(current))
        FEditor->markerAdd(current, stopped ? MarkerStopped : MarkerRunning);
    if (GetLineInfos(0) & liNoLineForPC)
        FEditor->markerAdd(0, MarkerNoLine);
    if (FController.codeActual()) {
        // Breakpoint slots run from 1 to BreakpointCount. Free slots are skipped, and an address
        // whose line falls outside the rows draws nothing.
        for (int n = 1; n <= TDebugger::BreakpointCount; ++n) {
            const std::uint32_t address = debugger.GetBreakAddress(n);
            if (address == TDebugger::FreeBreakpoint)
                continue;
            const int row = FController.Address2Line(address);
            if (inView(row))
                FEditor->markerAdd(row, MarkerBreak);
        }
    }
    const int errorRow = FController.codeActual() ? debugger.ErrorLineNum() : -1;
    // Row 0 is left out, matching GetLineInfos.
    const bool errorShown = inView(errorRow) && errorRow > 0;
    if (errorShown)
        FEditor->markerAdd(errorRow, MarkerError);

    // Grey and white are cleared from the row before the fill, so only the new colour applies
    // there. For example, while running, the current row loses its grey and turns white.
    const auto fillRow = [this](int row, int indicator) {
        const int columns = TextColumns(FEditor, row);
        FEditor->clearIndicatorRange(row, 0, row, columns, IndicatorGrey);
        FEditor->clearIndicatorRange(row, 0, row, columns, IndicatorWhite);
        FEditor->fillIndicatorRange(row, 0, row, columns, indicator);
    };
    // Grey covers the whole text while the device runs and is laid down first, so the current and
    // error rows can override it.
    if (debugger.running() && rows > 0)
        FEditor->fillIndicatorRange(0, 0, rows - 1, FEditor->lineLength(rows - 1), IndicatorGrey);
    // When the error row is also the current row, only the error colours are drawn there.
    if (inView(current) && !(errorShown && errorRow == current)) {
        FEditor->markerAdd(current, MarkerCurrentBack);
        fillRow(current, IndicatorWhite);
    }
    if (errorShown) {
        FEditor->markerAdd(errorRow, MarkerErrorBack);
        fillRow(errorRow, IndicatorYellow);
    }
}

void TDebugView::currentLineChanged(int line)
{
    // Any reported line ends the stop state, even outside the debug view.
    FEndedAtStop = false;
    if (!FInDebugView)
        return;
    // A negative line is repainted but not scrolled to.
    if (line >= 0)
        MakeLineVisible(line);
    refresh();
}

// Nothing when the line is already in view (not on the last visible row);
// else the line moves to about the middle and gets the caret.
void TDebugView::MakeLineVisible(int line)
{
    ScrollRowIntoView(FEditor, line + (FInDebugView ? 1 : 0)); // editor rows from 1
}

int TDebugView::caretRow() const
{
    int row = 0, column = 0;
    FEditor->getCursorPosition(&row, &column);
    return row;
}

// While the device runs the editor's debug commands only beep and say why.
bool TDebugView::refusedWhileRunning(const char *message)
{
    // Returns false when the device is not running so the command goes on. Otherwise it emits
    // beep, sounds the system beep and puts the message into the controller's status text.
    if (!FController.debugger().running())
        return false;
    emit beep();
    QApplication::beep();
    FController.stateText(message);
    return true;
}

void TDebugView::actToggleBreakExecute()
{
    TDebugger &debugger = FController.debugger();
    // With no active debugger the command does nothing and gives no message.
    if (!debugger.active())
        return;
    if (refusedWhileRunning("Can not toggle break while device is running!"))
        return;
    // Line2Address gives a negative address for a line without code; that case is reported and no
    // breakpoint is set.
    const std::int32_t address = FController.Line2Address(mapLineOfRow(caretRow()));
    if (address < 0) {
        FController.stateText("Line has no code. No breakpoint set.");
        return;
    }
    // GetBreakNr returns 0 when the address holds no breakpoint, so this toggles it.
    if (debugger.GetBreakNr(static_cast<std::uint32_t>(address)) != 0)
        debugger.DeleteBreak(static_cast<std::uint32_t>(address));
    else
        debugger.AddBreak(static_cast<std::uint32_t>(address));
    refresh();
}

void TDebugView::actSetProgramCounterExecute()
{
    TDebugger &debugger = FController.debugger();
    if (!debugger.active())
        return;
    if (refusedWhileRunning("Can not change PC while device is running!"))
        return;
    const std::int32_t address = FController.Line2Address(mapLineOfRow(caretRow()));
    if (address < 0) {
        FController.stateText("Line has no code. Can not set Line as current line.");
        return;
    }
    // The address is narrowed to 16 bits for ChangePC.
    debugger.ChangePC(static_cast<std::uint16_t>(address));
}

QString TDebugView::actCompiledCodeExecute()
{
    QString text;
    // Both current code and an active controller are required; otherwise the fixed message goes to
    // the panel.
    if (FController.codeActual() && FController.active()) {
        const int line = mapLineOfRow(caretRow());
        const std::int32_t address = FController.Line2Address(line);
        text = HasCode(address) ? Cp1252ToUnicode(FController.Line2BincodeString(line))
                                : QStringLiteral("Line has no code");
    } else {
        text = QStringLiteral("Only available in active debugger!");
    }
    emit panel4Text(text);
    // Pending events are processed so the panel text can show before the method returns.
    QApplication::processEvents();
    return text;
}

void TDebugView::gutterClick(int row, const QPoint &globalPos)
{
    // Without current code, or on a row without code, a click shows nothing.
    if (!FController.codeActual())
        return;
    const int line = mapLineOfRow(row);
    const std::int32_t address = FController.Line2Address(line);
    if (!HasCode(address))
        return;
    // The address is written as four upper-case hex digits; for example, 26 gives "001A".
    const QStringList lines{QStringLiteral("Address :") + QString::fromStdString(Format("%4.4X", address)),
                            Cp1252ToUnicode(FController.Line2BincodeString(line))};
    showHint(lines, globalPos + QPoint(10, 16));
}

void TDebugView::doubleClick()
{
    // Works only inside the view with an active controller.
    if (!FInDebugView || !FController.active())
        return;
    QString word = FEditor->selectedText();
    // With no selection, the word at the caret position is used.
    if (word.isEmpty()) {
        int row = 0, column = 0;
        FEditor->getCursorPosition(&row, &column);
        word = FEditor->wordAtLineIndex(row, column);
    }
    // The word is trimmed and converted to code page 1252 before the debugger looks it up.
    FController.debugger().actOnlineVariableExecute(UnicodeToCp1252(word.trimmed()));
}

void TDebugView::showHint(const QStringList &lines, const QPoint &globalPos, bool value)
{
    // hintWanted is always emitted; hintWindow, when set, also shows the hint, either as a value
    // or as plain lines.
    emit hintWanted(lines, globalPos);
    if (!hintWindow)
        return;
    if (value)
        hintWindow->showValue(lines, globalPos);
    else
        hintWindow->showLines(lines, globalPos);
}
