// The editor's compile commands: Compile, Save compiled file, the precompiled
// view, the text-changed rule, gutter glyphs and error-line colours.
#include "app/mainwindow/profileditor.h"

#include "app/common/constants.h"
#include "app/compile/compilerwindow.h"
#include "app/compile/editorcompiler.h"
#include "app/compile/livecheck.h"
#include "app/debugger/debugcontroller.h"
#include "app/debugger/debugview.h"
#include "app/editor/diagnosticmarks.h"
#include "app/editor/editormarks.h"
#include "app/editor/editortext.h"
#include "app/editor/hintwindow.h"
#include "app/editor/scriptlexer.h"
#include "app/mainwindow/portpicker.h"
#include "app/mainwindow/statuspanel.h"
#include "app/mainwindow/typedtext.h"
#include "app/settings/com.h"
#include "app/settings/options.h"
#include "foundation/samefile.h"
#include "pipeline/languagecontext.h"

#include <QAction>
#include <QMenu>
#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QFileInfo>
#include <QListWidget>
#include <QScreen>
#include <QTimer>
#include <Qsci/qsciscintilla.h>

#include <optional>
#include <utility>
#include <vector>

namespace {
// Markers of the glyph margin and of the line backgrounds.
constexpr int MarkerCode = EditorMarker::CompiledCode;
constexpr int MarkerErrorLine = EditorMarker::CompiledErrorLine;
constexpr int MarkerNoteLine = EditorMarker::CompiledNoteLine;
constexpr int IndicatorWhiteText = EditorIndicator::CompiledWhiteText;

// The file that the compiled file would take the place of, with its kind
// ("script", "include file", "profile file"): the edited script, an include
// file of the last compilation or a profile file of the loaded set, by
// identity whatever the name. Nothing when the output is none of them.
std::optional<std::pair<QString, QString>> inputAt(const QString &output, const QString &script,
                                                   TLanguageContext &context)
{
    std::vector<std::string> inputs;
    std::vector<QString> kinds;
    auto add = [&](const QString &kind, const QString &path) {
        if (!path.isEmpty()) {
            kinds.push_back(kind);
            inputs.push_back(path.toStdString());
        }
    };
    add(QStringLiteral("script"), script);
    if (const auto map = context.Precompiler().sourceMap())
        for (int file = TSourceMap::ScriptFile + 1; file < map->FileCount(); ++file)
            add(QStringLiteral("include file"), Cp1252ToUnicode(map->FileName(file)));
    for (const std::string &profile : context.PD_Init().FoundFiles)
        add(QStringLiteral("profile file"), QString::fromStdString(profile));
    const std::optional<std::size_t> input = FindSameFile(output.toStdString(), inputs);
    if (!input)
        return std::nullopt;
    return std::make_pair(kinds[*input], QString::fromStdString(inputs[*input]));
}

} // namespace

void TProfilEditor::setEditorTextQuietly(const QString &text)
{
    const bool modified = Modified();
    FQuietChange = true;
    clearDiagnostics();
    TextEditor->setText(text);
    // Another view of the text is no edit: Undo must not bring the other text back.
    forgetUndo();
    SetModified(modified);
    FQuietChange = false;
}

void TProfilEditor::forgetUndo()
{
    TextEditor->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
    updateUndoActions();
}

// Undo and Redo are offered while there is something to undo or redo in an editable text.
void TProfilEditor::updateUndoActions()
{
    const bool editable = !TextEditor->isReadOnly() && action(ActionId::actCut)->isEnabled();
    action(ActionId::actUndo)->setEnabled(editable && TextEditor->isUndoAvailable());
    action(ActionId::actRedo)->setEnabled(editable && TextEditor->isRedoAvailable());
}

// Compile (F9): precompiler stages, brace comments removed, the compiler
// driver; the image is current when there were no errors.
void TProfilEditor::actCompileExecute()
{
    if (!FCompile) {
        FCompile = new TEditorCompiler(*FCurrentContext, Compiler, EEROM, this);
        connect(FCompile, &TEditorCompiler::finished, this,
                [this] { action(ActionId::actCompile)->setEnabled(true); });
        TextEditor->markerDefine(QsciScintilla::Circle, MarkerCode);
        TextEditor->setMarkerBackgroundColor(QColor(0, 0, 128), MarkerCode);
        TextEditor->setMarkerForegroundColor(QColor(0, 0, 128), MarkerCode);
        TextEditor->markerDefine(QsciScintilla::Background, MarkerErrorLine);
        TextEditor->setMarkerBackgroundColor(QColor(255, 0, 0), MarkerErrorLine);
        TextEditor->markerDefine(QsciScintilla::Background, MarkerNoteLine);
        TextEditor->setMarkerBackgroundColor(QColor(0, 128, 0), MarkerNoteLine);
        TextEditor->indicatorDefine(QsciScintilla::TextColorIndicator, IndicatorWhiteText);
        TextEditor->setIndicatorForegroundColor(Qt::white, IndicatorWhiteText);
        connect(Compiler, &TCompilerWindow::visibilityChanged, this, &TProfilEditor::updateLineColors);
    }
    TCompiler &compiler = FCompile->compiler();
    if (compiler.active)
        return;
    compiler.active = true;
    action(ActionId::actCompile)->setEnabled(false);
    action(ActionId::actViewCompiledSource)->setEnabled(false);
    compiler.ShowProgress = true;
    compiler.SetVariablesMustExist(true);
    EditText = TextEditor->text();
    const TCompileOutcome outcome = FCompile->compile(UnicodeToCp1252(EditText), UnicodeToCp1252(sFileName));
    if (!outcome.precompileFailure.empty()) {
        compiler.active = false;
        action(ActionId::actCompile)->setEnabled(true);
        action(ActionId::actViewCompiledSource)->setEnabled(true);
        showDiagnostics({{TCompilerMessageKind::Error, outcome.precompileFailurePlace, outcome.precompileFailure}},
                        EditText);
        TUiPrompts::message(this, QMessageBox::Critical, appTitle(), Cp1252ToUnicode(outcome.precompileFailure));
        return;
    }
    Debugtext = outcome.Debugtext;
    fCodeActual = outcome.fCodeActual;
    action(ActionId::actCompile)->setEnabled(true);
    action(ActionId::actViewCompiledSource)->setEnabled(true);
    updateGutterMarkers();
    showDiagnostics(FCompile->diagnostics(), EditText);
    QApplication::processEvents();
}

void TProfilEditor::showDiagnostics(const std::vector<TDiagnostic> &diagnostics, const QString &text)
{
    FMarkedDiagnostics = diagnostics;
    FMarkedText = text;
    restoreDiagnostics();
}

void TProfilEditor::restoreDiagnostics()
{
    FMarks->clear();
    if (editingSource() && TextEditor->text() == FMarkedText)
        FMarks->show(FMarkedDiagnostics);
}

// The editor shows the user's source: no debugging run, no precompiled view.
bool TProfilEditor::editingSource() const
{
    return !FDebuggerActive && !(Debugger && Debugger->active()) &&
           !action(ActionId::actViewCompiledSource)->isChecked();
}

void TProfilEditor::clearDiagnostics()
{
    FMarks->clear();
    if (FLiveCheck)
        FLiveCheck->cancel();
}

// The live check compiles with the profile set this window loaded and the
// compiler options as they are when typing pauses; its marks count only while
// the user edits the source they belong to.
void TProfilEditor::createLiveCheck()
{
    FLiveCheck = new TLiveCheck(this);
    FTypedText = std::make_unique<TTypedText>(*this);
    FLiveCheck->setSource(FTypedText.get());
    // The window's loaded language, shared: loadProfiles waits for a run first.
    FLiveCheck->shareLanguage(&FCurrentContext->Language(), &FCurrentContext->ConnectedDevice());
    // The marks show only on the text that was checked, while it is edited.
    connect(FLiveCheck, &TLiveCheck::checked, this, &TProfilEditor::showDiagnostics);
    connect(Compiler->CheckWhileTyping, &QCheckBox::toggled, this, [this](bool on) {
        if (!FLiveCheck)
            return;
        if (on)
            FLiveCheck->textChanged();
        else
            FLiveCheck->cancel();
    });
}

void TProfilEditor::actfileSaveCompiledExecute()
{
    if (!fCodeActual) {
        actCompileExecute();
        if (!FCompile)
            return;
        if (FCompile->errors() > 0 || !fCodeActual) {
            SetStateText(QStringLiteral("Can not compile and save script with errors"));
            FCompile->compiler().Note("Can not compile and save script with errors");
            FCompile->showMessages();
            if (Compiler->isVisible())
                Compiler->hide();
            Compiler->exec();
            return;
        }
        Compiler->hide();
    }
    // The proposal is the source's name without ".oss", ".ost" or ".gws".
    QString name = sFileName.mid(qMax(sFileName.lastIndexOf(QLatin1Char('\\')), sFileName.lastIndexOf(QLatin1Char('/'))) + 1);
    bool known = false;
    const QString lower = name.toLower();
    if (lower.endsWith(QLatin1String("oss")) && lower.contains(QLatin1String(".oss"))) {
        name = name.left(lower.indexOf(QLatin1String(".oss")));
        known = true;
    } else if (lower.contains(QLatin1String(".ost"))) {
        name = name.left(lower.indexOf(QLatin1String(".ost")));
        known = true;
    }
    if (name.toLower().contains(QLatin1String(".gws"))) {
        name = name.left(name.toLower().indexOf(QLatin1String(".gws")));
        known = true;
    }
    if (known)
        SaveCompiled.fileName = name;
    // The compiled file goes beside its source by default, wherever that was last saved.
    if (bHasFileName && !sFileName.isEmpty())
        SaveCompiled.initialDir = QFileInfo(sFileName).absolutePath() + QLatin1Char('/');
    if (TUiPrompts::execute(this, SaveCompiled)) {
        if (const auto input = inputAt(SaveCompiled.fileName, bHasFileName ? sFileName : QString(), *FCurrentContext)) {
            TUiPrompts::message(this, QMessageBox::Critical, appTitle(),
                                QStringLiteral("%1 is the %2 %3; the compiled file is not saved over it.")
                                    .arg(SaveCompiled.fileName, input->first, input->second));
            SetStateText(QStringLiteral("File %1 not saved.").arg(SaveCompiled.fileName));
            return;
        }
        EEROM.FFileName = SaveCompiled.fileName.toStdString();
        try {
            EEROM.SaveFile();
        } catch (const std::exception &e) {
            TUiPrompts::message(this, QMessageBox::Critical, appTitle(), QString::fromStdString(e.what()));
            return;
        }
        SetStateText(QStringLiteral("%1 Bytes written to file %2.").arg(EEROM.UseSize()).arg(SaveCompiled.fileName));
    } else {
        SetStateText(QStringLiteral("File %1 not saved.").arg(QString::fromStdString(EEROM.FFileName)));
    }
}

void TProfilEditor::enableEditActions(bool on)
{
    QApplication::processEvents();
    using namespace ActionId;
    for (const char *id : {actFileNew, actNewFromTemplate, actFileOpen, actFileSave, actFileSaveAs, actfileSaveCompiled,
                           actCut, actPaste, actDelete, actMarkAll, actCompile, actNextMessage, actPreviousMessage})
        action(id)->setEnabled(on);
    // Debug needs an open port as well (as the settings left it).
    action(ActionId::actStartDebugging)->setEnabled(on && COM->isOpen());
    // Replace only while the editor can be changed (the views that turn edits
    // off make it read-only before or after this).
    action(ActionId::actSearchReplace)->setEnabled(on && !TextEditor->isReadOnly());
    updateUndoActions();
    OptionsMenu->setEnabled(on);
    // The port changes with the settings, and so not while debugging either.
    PortPicker->setEnabled(on);
}

void TProfilEditor::actViewCompiledSourceExecute()
{
    QAction *view = action(ActionId::actViewCompiledSource);
    // Run from its menu the action is already toggled; run from elsewhere, toggle it here.
    if (sender() != view)
        view->setChecked(!view->isChecked());
    if (view->isChecked()) {
        setEditorTextQuietly(Cp1252ToUnicode(Debugtext));
        TextEditor->setReadOnly(true);
        TextEditor->setPaper(QApplication::palette().color(QPalette::Inactive, QPalette::Highlight).lighter(180));
        TextEditor->setToolTip(
            QStringLiteral("Use menu \"View\" or context menu to disable compiled source view."));
        enableEditActions(false);
    } else {
        TextEditor->setReadOnly(false);
        TextEditor->setPaper(QApplication::palette().color(QPalette::Base));
        setEditorTextQuietly(EditText);
        TextEditor->setToolTip(QString());
        enableEditActions(true);
    }
    Lexer->setPaper(TextEditor->paper());
    updateGutterMarkers();
    updateLineColors();
    restoreDiagnostics();
}

void TProfilEditor::resetViewCompiledSource()
{
    TextEditor->setReadOnly(false);
    TextEditor->setPaper(QApplication::palette().color(QPalette::Base));
    Lexer->setPaper(TextEditor->paper());
    TextEditor->setToolTip(QString());
    QAction *view = action(ActionId::actViewCompiledSource);
    view->setChecked(false);
    view->setEnabled(false);
}

// An edit starts the live check's pause again. An edit after a successful
// compilation makes the image old: no glyphs, no precompiled view.
void TProfilEditor::textChanged()
{
    updateUndoActions();
    if (FQuietChange)
        return;
    if (FLiveCheck)
        FLiveCheck->textChanged();
    if (fCodeActual && Modified()) {
        action(ActionId::actViewCompiledSource)->setEnabled(false);
        fCodeActual = false;
        updateGutterMarkers();
    }
}

int TProfilEditor::GetLineInfos(int line) const
{
    if (Debugger && Debugger->active() && DebugView)
        return DebugView->GetLineInfos(line);
    int flags = 0;
    if (FDebuggerActive && line == fcurrentLine)
        flags |= 1;
    if (fCodeActual && FCompile && FCompile->code() && HasCode(FCompile->code()->Line2Address(line)))
        flags |= 4;
    return flags;
}

// Glyphs for lines with code: shown while debugging, or against the source
// only when neither precompile nor automatic type handling changes the text.
void TProfilEditor::updateGutterMarkers()
{
    TextEditor->markerDeleteAll(MarkerCode);
    // While a run is active the debug view draws the glyphs.
    if (!fCodeActual || (Debugger && Debugger->active()))
        return;
    const bool sameText = action(ActionId::actViewCompiledSource)->isChecked() ||
                          (!Compiler->NewMath->isChecked() && !Compiler->EnablePrecompile->isChecked());
    if (!FDebuggerActive && !sameText)
        return;
    for (int row = 0; row < TextEditor->lines(); ++row) {
        if (GetLineInfos(row + 1) & 4)
            TextEditor->markerAdd(row, MarkerCode);
    }
}

// While the Compile window is visible the double-clicked message's line is
// white on red for an error and white on green otherwise. Its number counts in
// the precompiled text, so it is coloured only while the editor shows that
// text (the precompiled view, or a source that compiled as it is).
void TProfilEditor::updateLineColors()
{
    TextEditor->markerDeleteAll(MarkerErrorLine);
    TextEditor->markerDeleteAll(MarkerNoteLine);
    TextEditor->clearIndicatorRange(0, 0, qMax(0, TextEditor->lines() - 1),
                                    TextEditor->lineLength(qMax(0, TextEditor->lines() - 1)), IndicatorWhiteText);
    const int line = Compiler->selectedErrorLine;
    if (!Compiler->isVisible() || line < 1 || line > TextEditor->lines())
        return;
    const bool precompiledShown = action(ActionId::actViewCompiledSource)->isChecked() ||
                                  TextEditor->text() == Cp1252ToUnicode(Debugtext);
    if (!precompiledShown)
        return;
    TextEditor->markerAdd(line - 1, Compiler->selectedErrorType == QLatin1String("error") ? MarkerErrorLine
                                                                                            : MarkerNoteLine);
    TextEditor->fillIndicatorRange(line - 1, 0, line - 1, TextColumns(TextEditor, line - 1), IndicatorWhiteText);
}

// The row first comes into view; when the window covers it, the row moves to
// the middle of the larger free band of rows above or below the window. A
// text too short to scroll that far leaves the row where it is, and the
// window steps aside: under the row when the screen has room, else over it.
void TProfilEditor::showRowBeside(int row, QWidget *cover)
{
    TextEditor->ensureLineVisible(row);
    const int lineHeight = static_cast<int>(TextEditor->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, row));
    if (!cover || !cover->isVisible() || lineHeight <= 0)
        return;
    const QWidget *viewport = TextEditor->viewport();
    const QRect area(viewport->mapToGlobal(QPoint(0, 0)), viewport->size());
    const auto rowRect = [&] {
        const long position = TextEditor->positionFromLineIndex(row, 0);
        const int y = static_cast<int>(TextEditor->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, position));
        return QRect(area.left(), area.top() + y, area.width(), lineHeight);
    };
    const QRect covered = cover->frameGeometry().intersected(area);
    if (!rowRect().intersects(covered))
        return;
    // Free rows: [0, above) over the window, [below, visible) under it.
    const int visible = area.height() / lineHeight;
    const int above = (covered.top() - area.top()) / lineHeight;
    const int below = (covered.bottom() + 1 - area.top() + lineHeight - 1) / lineHeight;
    std::pair<int, int> bands[] = {{0, above}, {below, visible}};
    if (visible - below > above)
        std::swap(bands[0], bands[1]);
    for (const auto &[first, end] : bands) {
        if (end <= first)
            continue;
        TextEditor->setFirstVisibleLine(qMax(0, row - (first + end) / 2));
        if (!rowRect().intersects(covered))
            return;
    }
    TextEditor->ensureLineVisible(row);
    const QRect shown = rowRect();
    if (!shown.intersects(covered) || !area.intersects(shown))
        return;
    const QRect frame = cover->frameGeometry();
    const QRect screen = cover->screen() ? cover->screen()->availableGeometry() : QRect();
    const int under = shown.bottom() + 1 + lineHeight;
    const int over = shown.top() - lineHeight - frame.height();
    if (screen.isNull() || under + frame.height() <= screen.bottom() + 1)
        cover->move(frame.left(), under);
    else if (over >= screen.top())
        cover->move(frame.left(), over);
}

// Scrolls so that the line (from 1) is in view, about in the middle.
void TProfilEditor::MakeLineVisible(int line)
{
    ScrollRowIntoView(TextEditor, line);
}

void TProfilEditor::actCompiledCodeExecute()
{
    if (Debugger && Debugger->active() && DebugView) {
        DebugView->actCompiledCodeExecute();
        return;
    }
    if (fCodeActual && FDebuggerActive && FCompile && FCompile->code()) {
        int row = 0, col = 0;
        TextEditor->getCursorPosition(&row, &col);
        const std::int32_t address = FCompile->code()->Line2Address(row);
        setPanelText(4, HasCode(address) ? Cp1252ToUnicode(FCompile->code()->Line2BincodeString(row))
                                         : QStringLiteral("Line has no code"));
    } else {
        setPanelText(4, QStringLiteral("Only available in active debugger!"));
    }
    QApplication::processEvents();
}

// A click on the glyph margin of a line with code shows its address and code bytes.
void TProfilEditor::gutterClick(int line, const QPoint &screenPos)
{
    if (!fCodeActual || !FCompile || !FCompile->code())
        return;
    const int mapLine = FDebuggerActive ? line - 1 : line;
    const std::int32_t address = FCompile->code()->Line2Address(mapLine);
    if (!HasCode(address))
        return;
    HintWindow->showLines({QStringLiteral("Address :") + QStringLiteral("%1").arg(address, 4, 16, QLatin1Char('0')).toUpper(),
                           Cp1252ToUnicode(FCompile->code()->Line2BincodeString(mapLine))},
                          screenPos + QPoint(10, 16));
}
