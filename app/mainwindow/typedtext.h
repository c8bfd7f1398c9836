/*
 * Declares TProfilEditor::TTypedText, which adapts the main window to the live check's source
 * interface. Each call reads the window's editor, compiler options and language context as they
 * are at that moment, and nothing is cached. It holds only a reference to the window, so it must
 * not outlive it.
 */
#pragma once
// What the main window gives the check while typing: read when typing pauses.
#include "app/compile/compilerwindow.h"
#include "app/compile/livecheck.h"
#include "app/mainwindow/profileditor.h"
#include "pipeline/languagecontext.h"

#include <QCheckBox>
#include <Qsci/qsciscintilla.h>

// What the live check reads from the window when typing pauses.
class TProfilEditor::TTypedText : public ILiveCheckSource {
public:
    explicit TTypedText(const TProfilEditor &window) : FWindow(window) {}
    [[nodiscard]] bool mayCheck() const override
    {
        // A check may run only when "check while typing" is on, a source is being edited and the
        // editor accepts input; failing any one of these skips the check.
        return FWindow.Compiler->CheckWhileTyping->isChecked() && FWindow.editingSource() &&
               !FWindow.TextEditor->isReadOnly();
    }
    [[nodiscard]] QString text() const override { return FWindow.TextEditor->text(); }
    [[nodiscard]] QString fileName() const override { return FWindow.sFileName; }
    [[nodiscard]] TLiveCheckSettings settings() const override
    {
        // A fresh value is built on each call: the profile directories, the profile's maths flag
        // and the program directory come from the current context's loader, and the remaining
        // flags and include paths come from the compiler window.
        const TPD_Init &loader = FWindow.FCurrentContext->PD_Init();
        const TCompilerWindow &options = *FWindow.Compiler;
        TLiveCheckSettings settings;
        settings.ProfileDirectories = loader.Files;
        settings.ProfileNewMath = loader.NewMath;
        settings.ProgramDir = loader.ProgramDir;
        settings.EnablePrecompile = options.EnablePrecompile->isChecked();
        settings.NewMath = options.NewMath->isChecked();
        settings.ShowNotes = options.ShowNotes->isChecked();
        settings.ShowWarnings = options.ShowWarnings->isChecked();
        settings.IncludePaths = options.includePaths();
        return settings;
    }

private:
    const TProfilEditor &FWindow;
};
