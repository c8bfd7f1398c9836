/*
 * Joins the language context's compiler to the Compile window: it is the compiler's observer and
 * the window's driver, supplying the progress texts. compile copies the options page into the
 * compiler and into the compile options, then passes itself to CompileScript. The observer calls
 * compileStarted, message and compileFinished feed the diagnostics collector and rebuild the
 * window's list from the compiler's message records. The destructor unregisters the observer.
 */
#include "app/compile/editorcompiler.h"

#include "app/common/cp1252.h"
#include "app/compile/compilerwindow.h"
#include "foundation/conversions.h"
#include "pipeline/languagecontext.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QListWidget>
#include <QMap>

// The window's Close reaches the compiler through stopRequested, which calls Stop.
TEditorCompiler::TEditorCompiler(TLanguageContext &context, TCompilerWindow *window, TEEROM &image, QObject *parent)
    : QObject(parent), FWindow(window), FContext(context), FCompiler(&context.Compiler()),
      FCollector(context.Compiler(), context.Precompiler())
{
    FCompiler->setImage(&image);
    FCompiler->setObserver(this);
    FWindow->setDriver(this);
    connect(FWindow, &TCompilerWindow::stopRequested, this, [this] { FCompiler->Stop(); });
}

TCompileProgress TEditorCompiler::progressTexts() const
{
    const TCompiler &compiler = *FCompiler;
    QString file = Cp1252ToUnicode(Format("File:\t%s", compiler.FileName().c_str()));
    // When the compiler names its input "Editor", the label shows the file name stored by compile
    // instead: "File:\tEditor" becomes "File:\tscript.txt".
    if (!FFileName.isEmpty() && file == QStringLiteral("File:\tEditor"))
        file = QStringLiteral("File:\t") + FFileName;
    return TCompileProgress{
        file, Cp1252ToUnicode(Format("Phase:\t%d", compiler.Pass())),
        Cp1252ToUnicode(Format("Line: \t%d", compiler.TokenLine())),
        Cp1252ToUnicode(Format("Errors / Warnings / Notes:\t%d / %d / %d", compiler.errors(), compiler.warnings(),
                               compiler.notes())),
        Cp1252ToUnicode(Format("%5.1f s", compiler.ElapsedSeconds()))};
}

TMessagePosition TEditorCompiler::positionOf(const TListedMessage &message)
{
    TMessagePosition pos;
    // A message without a kind keeps an empty type, and one without a line keeps line -1, so
    // jumpToMessage only toggles the view for it.
    if (message.hasKind) {
        switch (message.kind) {
        case TCompilerMessageKind::Error:
            pos.type = QStringLiteral("error");
            break;
        case TCompilerMessageKind::Warning:
            pos.type = QStringLiteral("warn");
            break;
        case TCompilerMessageKind::Note:
            pos.type = QStringLiteral("note");
            break;
        }
    }
    if (message.line >= 0) {
        pos.line = message.line;
        pos.column = message.column;
    }
    return pos;
}

TEditorCompiler::~TEditorCompiler()
{
    // Clears the observer so the context's compiler holds no pointer to this destroyed object.
    FCompiler->setObserver(nullptr);
}

// The options page's check boxes and include list go to the driver and the
// precompiler before every compilation.
TCompileOutcome TEditorCompiler::compile(const std::string &editText, const std::string &fileName)
{
    // Only the name part is kept for the label: "/a/b/x.txt" gives "x.txt".
    FFileName = QFileInfo(Cp1252ToUnicode(fileName)).fileName();
    FCompiler->ShowNotes = FWindow->ShowNotes->isChecked();
    FCompiler->ShowWarnings = FWindow->ShowWarnings->isChecked();
    FCompiler->EnablePrecompile = FWindow->EnablePrecompile->isChecked();
    FCompiler->NewMath = FWindow->NewMath->isChecked();
    TCompileOptions options;
    options.EnablePrecompile = FCompiler->EnablePrecompile;
    options.NewMath = FCompiler->NewMath;
    options.IncludePaths = FWindow->includePaths();
    FCompiler->IncludePaths = options.IncludePaths;
    Tprecompile &pre = FContext.Precompiler();
    // These point into the precompiler's own lists, which must live as long as the compiler uses
    // them.
    FCompiler->preErrors = &pre.preErrors;
    FCompiler->prewarnings = &pre.prewarnings;
    return CompileScript(pre, editText, fileName, options, *this);
}

void TEditorCompiler::prepare()
{
    FCompiler->prepareCompile();
}

int TEditorCompiler::run(const std::string &text)
{
    FCompiler->run(text);
    // The error count after the run is the result.
    return FCompiler->errors();
}

void TEditorCompiler::compileStarted()
{
    FFinished = false;
    FCollector.compileStarted();
    // The window is raised only when the compiler shows progress, but startProgress always runs,
    // so the list is emptied even when the window stays hidden.
    if (FCompiler->ShowProgress) {
        FWindow->show();
        FWindow->raise();
    }
    FWindow->startProgress();
}

void TEditorCompiler::processMessages()
{
    // Lets the window repaint and handle Close during a long compilation.
    QCoreApplication::processEvents();
}

// The list is shown again at most every 100 ms while a compilation runs (and
// in full when it ends): redrawing it per message made long scripts with
// thousands of notes take minutes.
void TEditorCompiler::message(const TCompilerMessage &message)
{
    FCollector.message(message);
    // FShown is invalid at the start, so the first message is shown at once.
    if (FShown.isValid() && FShown.elapsed() < 100)
        return;
    showMessages();
    FShown.start();
}

void TEditorCompiler::compileFinished()
{
    FFinished = true;
    showMessages();
    // Invalidated so that the next compilation's first message is shown at once.
    FShown.invalidate();
    FWindow->stopProgress();
    emit finished();
}

void TEditorCompiler::showMessages()
{
    QStringList lines;
    QList<TMessagePosition> positions;
    for (const TListedMessage &message : FCompiler->Messages().Records()) {
        lines << Cp1252ToUnicode(message.text);
        positions << positionOf(message);
    }
    QMap<int, QString> places;
    const auto map = FContext.Precompiler().sourceMap();
    // Places are added only after the compilation ends and when the precompiler has a source map.
    // They cover diagnostics from files other than the script whose row lies inside the list.
    if (FFinished && map) {
        for (const TDiagnostic &d : FCollector.diagnostics())
            if (d.place.known() && d.place.File != TSourceMap::ScriptFile && d.row >= 0 && d.row < lines.size())
                places.insert(d.row, Cp1252ToUnicode(PlaceText(*map, d.place)));
    }
    FWindow->setMessages(lines, positions, places);
}
