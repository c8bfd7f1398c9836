#pragma once
// The compiler driver: runs the three passes over a precompiled script, places
// the variables in user RAM, checks the target device's limits and keeps the
// message list (as records, see TMessageMemo) with its error, warning and note
// counts. How they are shown is the program's business.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/code.h"
#include "compiler/compilation.h"
#include "compiler/messagememo.h"

class TEEROM;

// One error, warning or note as a jump target: the line of the precompiled
// text (0 when unknown) and the column (0 when unknown) where it was found.
struct TCompilerMessage {
    TCompilerMessageKind kind = TCompilerMessageKind::Error;
    int line = 0;
    int column = 0;
    std::string_view text; // without the trailing line break; valid while it is reported
    bool listed = true; // false when the options hide it (still counted)
    // The line and column of the precompiled text that the text itself names
    // ("Pass 1 - Line 6, column 6: ..."), 0 when it names none.
    int namedLine = 0;
    int namedColumn = 0;
    // A message of the precompiler: its index in preErrors (an error) or in
    // prewarnings (a warning or note); -1 for the compiler's own.
    int precompilerIndex = -1;
};

// What the compile window shows while a compilation runs.
class ICompilerObserver {
public:
    virtual ~ICompilerObserver() = default;
    // A compilation starts (the window is shown when ShowProgress is set).
    virtual void compileStarted() {}
    // The progress changed (pass, counts); the app refreshes at its own pace.
    virtual void progress() {}
    // After each command of passes 1 and 2: pending window messages may run (Close).
    virtual void processMessages() {}
    // Every error, warning and note, listed or not.
    virtual void message(const TCompilerMessage &message) {}
    // The compilation ended (labels final, Compile may be enabled again).
    virtual void compileFinished() {}
};

class TCompiler final : public ICompilerMessages {
public:
    // A driver of the compilation; it becomes the compilation's note and warning
    // sink until it is destroyed.
    explicit TCompiler(TCompilation &compilation);
    ~TCompiler() override;
    TCompiler(const TCompiler &) = delete;
    TCompiler &operator=(const TCompiler &) = delete;

    // Compiles the text; the result lies in FErrors, iCode, the compilation's
    // symbol table and the image. Always false.
    bool run(std::string_view text);
    // What the Compile command does before the precompiler runs: the primary
    // scanner's file name emptied ("Editor"), the symbol table cleared, progress
    // shown and undeclared variables made errors.
    void prepareCompile();
    void Pass1();
    void pass2();
    void Pass3();

    // Counts a note or a warning and lists it when its option is on.
    void Note(const std::string &text) override;
    void Warning(const std::string &text) override;

    [[nodiscard]] int Pass() const { return FCompilation.CompileState().FPass; }
    void SetPass(int pass);
    [[nodiscard]] int errors() const { return FErrors; }
    [[nodiscard]] int warnings() const { return FWarnings; }
    [[nodiscard]] int notes() const { return FNotes; }

    // Close: stops pass 1 before its next command.
    void Stop();

    // The progress of the running (or last) compilation: the file the primary
    // scanner reads, the line of its current token, the time since it started.
    [[nodiscard]] const std::string &FileName() const;
    [[nodiscard]] int TokenLine() const;
    [[nodiscard]] double ElapsedSeconds() const;

    // The message list, line by line.
    [[nodiscard]] const TMessageMemo &Messages() const { return FMessages; }

    // The image the code is written to; the compiler's own one when none is set.
    void setImage(TEEROM *image) { FImage = image; }
    [[nodiscard]] TEEROM &Image();
    void setObserver(ICompilerObserver *observer) { FObserver = observer; }

    // State shared with the other compiler parts (the compilation's compile state).
    void SetVariablesMustExist(bool mustExist) { FCompilation.CompileState().iVariablesMustExist = mustExist; }
    [[nodiscard]] int SourceLine() const { return FCompilation.CompileState().SourceLine; }
    [[nodiscard]] TCompilation &Compilation() const { return FCompilation; }

    // Options of the compiler options page.
    bool ShowNotes = true;
    bool ShowWarnings = true;
    bool EnablePrecompile = true;
    bool NewMath = true;
    std::vector<std::string> IncludePaths; // "Include path list"

    // The precompiler's message lists shown before compiling; none when unset.
    const std::vector<std::string> *preErrors = nullptr;
    const std::vector<std::string> *prewarnings = nullptr;
    // The compilation date; the current local date and time when unset.
    std::optional<TCodeDate> compileDate;

    bool active = false;       // a compilation runs (set by the caller, cleared by run)
    bool ShowProgress = false; // show the window while compiling
    std::unique_ptr<TCode> iCode;

private:
    void addMessage(TCompilerMessage message);
    // Lists a note or warning (when `shown`) with its line and keeps its record.
    void noteOrWarning(TCompilerMessageKind kind, bool shown, std::string_view prefix, const std::string &text);
    void reportError(const std::exception &error, int line, int column);
    void placeVariables();

    TCompilation &FCompilation;
    bool fCompilerStop = false;
    std::int32_t FNecessaryUserRam = 0;
    std::int32_t FNotes = 0;
    std::int32_t FWarnings = 0;
    std::int32_t FErrors = 0;
    std::chrono::steady_clock::time_point fStarttick;
    std::string_view fText; // the text run compiles, while it runs
    TMessageMemo FMessages;
    TEEROM *FImage = nullptr;
    std::unique_ptr<TEEROM> FOwnImage;
    ICompilerObserver *FObserver = nullptr;
    ICompilerMessages *FPreviousSink = nullptr;
};
