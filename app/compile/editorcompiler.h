#pragma once
// The editor's compiler: runs the compile pipeline of the language context
// for the editor text and shows the driver's progress in the Compile window.
#include "app/compile/compilerwindow.h"
#include "compiler/compiler.h"
#include "pipeline/compilepipeline.h"
#include "pipeline/diagnostics.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <memory>

class TEEROM;
class TLanguageContext;

class TEditorCompiler : public QObject, public IScriptCompiler, public ICompilerObserver, public ICompileDriver {
    Q_OBJECT
public:
    // Compiles with the context's precompiler and compiler into the image.
    TEditorCompiler(TLanguageContext &context, TCompilerWindow *window, TEEROM &image, QObject *parent = nullptr);
    ~TEditorCompiler() override;

    // Runs a whole compilation of the editor text (precompiler, then driver).
    TCompileOutcome compile(const std::string &editText, const std::string &fileName);

    TCompiler &compiler() { return *FCompiler; }
    [[nodiscard]] int errors() const { return FCompiler->errors(); }
    [[nodiscard]] const TCode *code() const { return FCompiler->iCode.get(); }

    // IScriptCompiler
    void prepare() override;
    int run(const std::string &text) override;
    // ICompilerObserver
    void compileStarted() override;
    void processMessages() override;
    void message(const TCompilerMessage &message) override;
    void compileFinished() override;
    // ICompileDriver: the progress labels of the window, formatted from the driver's state.
    [[nodiscard]] TCompileProgress progressTexts() const override;

    // Puts the compiler's message list into the window; once the compilation
    // has ended, a message from an include file names its file and line after its text.
    void showMessages();
    // The listed messages of the last compilation with their places.
    [[nodiscard]] std::vector<TDiagnostic> diagnostics() const { return FCollector.diagnostics(); }

signals:
    void finished();

private:
    // Where a line of the driver's message list points, as the window reads it.
    [[nodiscard]] static TMessagePosition positionOf(const TListedMessage &message);

    // The editor's file name, shown in the window's File label in place of
    // "Editor" (the name of the editor's text); empty for an unnamed text.
    QString FFileName;
    TCompilerWindow *FWindow;
    QElapsedTimer FShown; // since the message list was last shown during a run
    TLanguageContext &FContext;
    TCompiler *FCompiler;
    TDiagnosticCollector FCollector;
    bool FFinished = false; // the last compilation has ended
};
