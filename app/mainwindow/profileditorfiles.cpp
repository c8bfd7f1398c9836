// The main window's file commands: load, save, new (plain, from template, from
// example), open, drop, and the start-up file record.
#include "app/mainwindow/profileditor.h"

#include "app/common/constants.h"
#include "app/common/programfolder.h"
#include "app/compile/livecheck.h"
#include "app/language/profilparserwindow.h"
#include "app/mainwindow/statusfensterwindow.h"
#include "app/settings/options.h"
#include "pipeline/languagecontext.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QSaveFile>
#include <QSettings>
#include <QTabWidget>
#include <Qsci/qsciscintilla.h>

#include <stdexcept>

namespace {
// The folder part of a path, up to and including the last separator.
QString FolderOf(const QString &path)
{
    const int slash = static_cast<int>(qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\'))));
    return slash < 0 ? QString() : path.left(slash + 1);
}

// A text from a word processor's rich text export cut down to its plain text:
// everything up to the blank after "\deflang" goes, paragraph marks become
// line ends and the listed font switches are dropped.
QString CutRichText(const QString &text)
{
    if (!text.startsWith(QLatin1String("{\\rtf")))
        return text;
    const int at = static_cast<int>(text.indexOf(QLatin1String("\\deflang")));
    if (at < 0)
        return text;
    const int blank = static_cast<int>(text.indexOf(QLatin1Char(' '), at));
    QString plain = blank < 0 ? QString() : text.mid(blank + 1);
    plain.replace(QStringLiteral("\r\n\\par "), QStringLiteral("\r\n"));
    plain.remove(QStringLiteral("\\plain\\f3\\fs22\\i "));
    plain.remove(QStringLiteral("\\plain\\f3\\fs20"));
    plain.remove(QStringLiteral("\\plain\\f4\\fs20"));
    return plain;
}
} // namespace

QString TProfilEditor::GetStartupFile() const
{
    return Cp1252ToUnicode(FCurrentContext->PD_Init().GetStartupFile());
}

void TProfilEditor::SetStartupFile(const QString &fileName)
{
    FCurrentContext->PD_Init().SetStartupFile(UnicodeToCp1252(fileName));
    ProfilParser->log(QStringLiteral("store actual file's name..."));
}

// Reads the file as veltrixc does (Windows-1252, or by its byte-order mark; a
// pipe, a device, a zero byte or a character Windows-1252 lacks is refused with
// ETextFile and the editor keeps its text), cuts rich text, turns every TAB
// into four blanks and shows it with CR LF line ends.
void TProfilEditor::Loadfile(const QString &path)
{
    const TScriptText script = ReadScriptFile(QFile::encodeName(path).toStdString());
    FEncoding = script.encoding;
    QString text = Cp1252ToUnicode(script.text);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    text = CutRichText(text);
    text.replace(QLatin1Char('\t'), QStringLiteral("    "));
    clearDiagnostics();
    TextEditor->setText(text);
    forgetUndo();
    // A text read from a file is checked once the user types in it.
    FLiveCheck->cancel();
    fCodeActual = false;
    writeCaption(path);
    // The precompiler's file name (for includes relative to the script) is taken from sFileName.
    SetModified(false);
    bHasFileName = true;
    sFileName = path;
    updateCaretPanel();
}

void TProfilEditor::SaveFile()
{
    if (!bHasFileName || sFileName.isEmpty()) {
        actFileSaveAsExecute();
        return;
    }
    if (sFileName.endsWith(QLatin1String("ost"))) {
        const auto answer = TUiPrompts::question(
            this, QMessageBox::Warning, QStringLiteral("Save file"),
            QStringLiteral("Attention: You are saving a template or example file.\n\r\n\rDo you really want to "
                           "overwrite the deliverd template or example file? \n\r"),
            // No is the default: Enter must not overwrite a delivered file.
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        if (answer != QMessageBox::Yes)
            return;
    }
    if (action(ActionId::actViewCompiledSource)->isChecked())
        actViewCompiledSourceExecute();
    if (!confirmEmptySave())
        return;
    // Each line ends with CR LF; the old file stays until the new one is complete.
    QString text = TextEditor->text();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = text.split(QLatin1Char('\n'));
    QString content;
    for (const QString &line : lines)
        content += line + QStringLiteral("\r\n");
    if (text.isEmpty())
        content.clear();
    QSaveFile file(sFileName);
    const QByteArray bytes = EncodeTextFile(content, FEncoding);
    // Unbuffered, so that a failed write is seen before the new file replaces the old one.
    bool written = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && file.write(bytes) == bytes.size();
    if (!written)
        file.cancelWriting();
    written = file.commit() && written;
    if (!written) {
        TUiPrompts::message(this, QMessageBox::Critical, QStringLiteral("Save file"),
                            QStringLiteral("Not able to save file maybe you are trying to overwrite a template or "
                                           "example.\n\rPlease use \"Save as\" and choose another location or name."),
                            file.errorString());
        return;
    }
    SetModified(false);
    FRecentFiles.add(sFileName);
    SetStateText(QStringLiteral("File \"%1\" saved.").arg(sFileName));
    writeCaption(sFileName);
}

// An empty text that the user did not empty (it is unmodified) would wipe a
// file that holds something: that needs a yes.
bool TProfilEditor::confirmEmptySave()
{
    if (!TextEditor->text().isEmpty() || Modified())
        return true;
    const QFileInfo target(sFileName);
    if (!target.isFile() || target.size() == 0)
        return true;
    const auto answer = TUiPrompts::question(
        this, QMessageBox::Warning, QStringLiteral("Save file"),
        QStringLiteral("The editor is empty, but the file \"%1\" is not.\n\nOverwrite the file with an empty text?")
            .arg(sFileName),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer == QMessageBox::Yes)
        return true;
    SetStateText(QStringLiteral("File not saved."));
    return false;
}

void TProfilEditor::actFileSaveExecute()
{
    if (bHasFileName && !sFileName.isEmpty()) {
        SaveFile();
        return;
    }
    FileSavedialog.fileName = QString::fromStdString(EEROM.FFileName);
    FileSavedialog.initialDir = lastSaveRecentPath;
    if (!TUiPrompts::execute(this, FileSavedialog))
        return;
    SetStartupFile(FileSavedialog.fileName);
    sFileName = FileSavedialog.fileName;
    lastSaveRecentPath = FolderOf(sFileName);
    bHasFileName = true;
    SaveFile();
}

void TProfilEditor::actFileSaveAsExecute()
{
    FileSavedialog.fileName.clear();
    FileSavedialog.initialDir = lastSaveRecentPath;
    if (!TUiPrompts::execute(this, FileSavedialog))
        return;
    const QString path = FileSavedialog.fileName;
    SetStartupFile(path);
    bHasFileName = true;
    sFileName = path;
    lastSaveRecentPath = FolderOf(path);
    EEROM.FFileName = path.toStdString();
    SaveFile();
}

bool TProfilEditor::hasUnsavedWork() const
{
    return Modified() && (bHasFileName || !TextEditor->text().isEmpty());
}

bool TProfilEditor::askToSave()
{
    if (!hasUnsavedWork())
        return true;
    const auto answer = TUiPrompts::question(this, QMessageBox::Question, QStringLiteral("Confirm"),
                                             QStringLiteral("File is not saved. Save now ?"),
                                             QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (answer == QMessageBox::Cancel)
        return false;
    if (answer == QMessageBox::Yes) {
        SaveFile();
        // A failed or refused save must not let the command replace the text.
        if (Modified()) {
            SetStateText(QStringLiteral("File not saved."));
            return false;
        }
    }
    // No: the text stays until the command really replaces it, so that a
    // cancelled file dialog leaves the editor, its file and its state as they were.
    return true;
}

void TProfilEditor::actFileNewExecute()
{
    FileSavedialog.fileName.clear();
    if (!askToSave())
        return;
    clearStoredVariableSettings();
    sFileName.clear();
    clearDiagnostics();
    TextEditor->clear();
    forgetUndo();
    FLiveCheck->cancel();
    SetModified(true);
    FEncoding = TTextEncoding::cp1252;
    SetStateText(QStringLiteral("New editor file created."));
    writeCaption(QStringLiteral("new file"));
    fCodeActual = false;
    resetViewCompiledSource();
    bHasFileName = false;
    updateCaretPanel();
}

// New from template and New from example: the chosen file becomes an unnamed, modified text.
void TProfilEditor::newFromFileDialog(TFileDialog &dialog, const QString &folder, bool fromTemplate)
{
    if (!askToSave())
        return;
    dialog.initialDir = folder;
    dialog.filter = QStringLiteral("Script Source / Script Template files| *.ost;*.oss; | All files|*.*");
    if (fromTemplate)
        StatusFenster->log().logStringOnly(("New from Template " + folder).toStdString());
    if (!TUiPrompts::execute(this, dialog))
        return;
    PageControl->setCurrentIndex(0);
    try {
        Loadfile(dialog.fileName);
    } catch (const std::exception &e) {
        TUiPrompts::message(this, QMessageBox::Critical, appTitle(), QString::fromStdString(e.what()));
        return;
    }
    if (fromTemplate)
        SetStartupFile(dialog.fileName);
    clearStoredVariableSettings();
    SetStateText(fromTemplate ? QStringLiteral("New editor file form template created.")
                              : QStringLiteral("New editor file form example created."));
    SetModified(true);
    sFileName.clear();
    writeCaption(QStringLiteral("new file"));
    fCodeActual = false;
    resetViewCompiledSource();
    bHasFileName = false;
    updateCaretPanel();
}

void TProfilEditor::actNewFromTemplateExecute()
{
    newFromFileDialog(OpenDialogNew, ProgramPath(QStringLiteral("Scripts\\Templates\\")), true);
}

void TProfilEditor::actFileNewFormExampleExecute()
{
    newFromFileDialog(OpenDialogNewExample, ProgramPath(QStringLiteral("Scripts\\Examples\\")), false);
}

void TProfilEditor::actFileOpenExecute()
{
    if (!askToSave())
        return;
    OpenDialogRecent.initialDir =
        !OpenDialogRecent.initialDir.isEmpty() ? lastOpenRecentPath : FolderOf(GetStartupFile());
    if (OpenDialogRecent.initialDir.isEmpty())
        OpenDialogRecent.initialDir = ProgramPath(QStringLiteral("Scripts\\"));
    OpenDialogRecent.filter = QStringLiteral("Script Source / Script Template files| *.ost;*.oss; | All files|*.*");
    if (!TUiPrompts::execute(this, OpenDialogRecent))
        return;
    openFile(OpenDialogRecent.fileName);
}

void TProfilEditor::openFile(const QString &path)
{
    PageControl->setCurrentIndex(0);
    try {
        Loadfile(path);
    } catch (const std::exception &e) {
        TUiPrompts::message(this, QMessageBox::Critical, appTitle(), QString::fromStdString(e.what()));
        return;
    }
    FRecentFiles.add(path);
    SetStateText(path);
    SetStartupFile(path);
    SaveCompiled.initialDir = FolderOf(path);
    lastOpenRecentPath = FolderOf(fStateText);
    clearStoredVariableSettings();
    resetViewCompiledSource();
    QApplication::processEvents();
}

void TProfilEditor::openRecentFile(const QString &path)
{
    if (FDebuggerActive || !action(ActionId::actFileOpen)->isEnabled())
        return;
    if (!QFileInfo(path).isFile()) {
        FRecentFiles.remove(path);
        SetStateText(QStringLiteral("Error file not found \"%1\" - removed from the recent files.").arg(path));
        return;
    }
    if (!askToSave())
        return;
    openFile(path);
}

// Newest first, numbered 1 to 8 for the keyboard.
void TProfilEditor::fillRecentMenu()
{
    RecentMenu->clear();
    const QStringList files = FRecentFiles.files();
    for (int n = 0; n < files.size(); ++n) {
        const QString path = files[n];
        QAction *entry = RecentMenu->addAction(QStringLiteral("&%1 %2").arg(n + 1).arg(path));
        entry->setData(path);
        connect(entry, &QAction::triggered, this, [this, path] { openRecentFile(path); });
    }
    if (files.isEmpty())
        RecentMenu->addAction(QStringLiteral("(no recent files)"))->setEnabled(false);
}

// Only the first dropped file counts, and only a script source or template.
void TProfilEditor::dropFiles(const QStringList &paths)
{
    if (paths.isEmpty() || FDebuggerActive)
        return;
    const QString path = paths.first();
    const QString lower = path.toLower();
    if (!lower.endsWith(QLatin1String("oss")) && !lower.endsWith(QLatin1String("ost")))
        return;
    // A dropped file replaces the text as Open does: unsaved work is offered for saving first.
    if (!askToSave())
        return;
    SetStateText(QStringLiteral("Loading file ... "));
    try {
        Loadfile(path);
    } catch (const std::exception &) {
        SetStateText(QStringLiteral("Error file not found or not loaded."));
        return;
    }
    FRecentFiles.add(path);
    SetStateText(QStringLiteral("File loaded \"%1\"").arg(path));
}
