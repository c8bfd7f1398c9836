#pragma once
// The IDE's main window: tool bar, menus and actions, the script editor, the
// left and bottom dock areas, the status bar, and the file commands.
#include "app/common/actionregistry.h"
#include "app/common/cp1252.h"
#include "app/common/languageselect.h"
#include "app/common/settingssource.h"
#include "app/common/uiprompts.h"
#include "app/mainwindow/portpicker.h"
#include "app/mainwindow/recentfiles.h"
#include "compiler/eerom.h"
#include "language/pd_init.h"
#include "pipeline/diagnostics.h"

#include <QMainWindow>
#include <QStringList>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QMenu;
class QTabWidget;
class QTimer;
class QToolBar;
class QsciScintilla;
class IDialogErrors;
class TBaudratenrechner;
class TCmdTreeForm;
class TCOM;
class TCompilerWindow;
class TCompletionList;
class TDebugController;
class TDebuggerUi;
class TDebugView;
class TDiagnosticMarks;
class TLiveCheck;
class TDialogWindow;
class TDockLayout;
class TEditorCommands;
class TEditorCompiler;
class TEditorPrinting;
class TEditorSearch;
class TFileListe;
class TStartupHintDialog;
class THelpAbout;
class THelpViewer;
class THintWindow;
class TOptions;
class TPortPicker;
class TProfilOptions;
class TProfilParserWindow;
class TScriptLexer;
class TSerialOptions;
class TStatusFensterWindow;
class TStatusPanel;
class TTerminal;
class IPrecompilerEvents;
class TLanguageContext;

// The "StartupFile" value in the program's settings key.
class TStartupFileSetting : public IStartupFileSetting {
public:
    [[nodiscard]] std::optional<std::string> read() const override;
    void write(const std::string &fileName) override;
};

// The main window is where its parts open the settings and find the ports to pick from.
class TProfilEditor : public QMainWindow, private ISettingsSource, private IPortList {
    Q_OBJECT
public:
    // prompts: what shows the boxes and file dialogs of the window and all it owns.
    // arguments: the command line after the program name ("/A", a .oss/.ost file).
    explicit TProfilEditor(IUiPrompts &prompts, const QStringList &arguments = {}, QWidget *parent = nullptr);
    ~TProfilEditor() override;

    // The start-up sequence on the first activation; later activations only sync the view action.
    void FormActivate();
    // Serial port, editor font and colours, line numbers and tool bars from the settings.
    void applyOptions();
    // Chooses the port on the Serial Options page and opens it as confirming
    // the page does: a port that cannot be opened is reported and the page
    // then reads "offline". Status panel 3 and Debug follow the port (showPortState).
    void applyPort(const QString &portText);
    // The tool bar's port choice: does what confirming the Serial Options page
    // with that port does (stored, then applyPort). Nothing while debugging.
    void choosePort(const QString &port);

    [[nodiscard]] QString StateText() const { return fStateText; }
    void SetStateText(const QString &value);
    // Loads a source file into the editor; throws std::runtime_error when it cannot be read.
    void Loadfile(const QString &path);
    // Saves the editor text under sFileName (asks for a name when there is none).
    void SaveFile();
    void MakeLineVisible(int line);
    void resetViewCompiledSource();
    // The flags of a line (1 current line, 2 breakpoint, 4 code, 8 error line, 32 no line for the PC).
    [[nodiscard]] int GetLineInfos(int line) const;
    // The start-up file (value "StartupFile"), or Scripts/welcome.ost beside the program.
    [[nodiscard]] QString GetStartupFile() const;
    void SetStartupFile(const QString &fileName);

    // File and other commands (also run by their actions).
    void actFileNewExecute();
    void actNewFromTemplateExecute();
    void actFileNewFormExampleExecute();
    void actFileOpenExecute();
    // File > Open recent: asks to save as Open does and opens the file; a file
    // that is gone leaves the list with a status text instead.
    void openRecentFile(const QString &path);
    void actFileSaveExecute();
    void actFileSaveAsExecute();
    void actSettingsExecute();
    void actCompileExecute();
    void actfileSaveCompiledExecute();
    void actViewCompiledSourceExecute();
    void actCompiledCodeExecute();
    // Start debugging (Ctrl+F9): precompiled view off, save, compile, then the run.
    void actStartDebuggingExecute();
    void dropFiles(const QStringList &paths);
    // A click into the glyph margin at an editor row (from 1), the pointer at screenPos: the hint 10 right and 16 below it.
    void gutterClick(int line, const QPoint &screenPos);
    // Ctrl+Alt+T: brings the terminal forward or floats it at (0, 0, 250, 300).
    void showTerminalWindow();

    // The editor's modified flag (shown as "*" in panel 1); New marks an empty text modified.
    [[nodiscard]] bool Modified() const;
    void SetModified(bool modified);

    // The script editor, the action with that id (ActionId::actCompile, ...) and a status panel (0 to 4).
    [[nodiscard]] QsciScintilla *editor() const { return TextEditor; }
    [[nodiscard]] QAction *action(std::string_view id) const { return FActions.action(id); }
    [[nodiscard]] TStatusPanel *statusPanel(int index) const { return FPanels[index]; }
    // Colour rules of the owner-drawn panels 0 and 4.
    [[nodiscard]] static QColor panel0Color(const QString &text);
    [[nodiscard]] static QColor panel4FontColor(const QString &text);

    // The file in the editor, and whether the compiled image and its precompiled text belong to its text.
    [[nodiscard]] const QString &fileName() const { return sFileName; }
    [[nodiscard]] bool hasFileName() const { return bHasFileName; }
    [[nodiscard]] bool codeActual() const { return fCodeActual; }
    [[nodiscard]] const TEEROM &image() const { return EEROM; }
    [[nodiscard]] const std::string &precompiledText() const { return Debugtext; }
    // Whether a debugging run is active (the debugger tells; file commands stop then).
    [[nodiscard]] bool isDebuggerActive() const { return FDebuggerActive; }
    [[nodiscard]] bool isFirstActivation() const { return FirstActivation; }
    // The start-up hint is shown (stored value "Hinton" 1) or not (0).
    [[nodiscard]] int startupHint() const { return FStartupHintSetting; }
    // "/A" on the command line: the extended start-up report.
    [[nodiscard]] bool extendedReport() const { return FExtendedReport; }
    // Where the parameter help page goes; set before the first activation to
    // override the page named by the translation "parameterHelpNamePath".
    void setParameterHelpPage(const QString &path) { FParameterHelpPage = path; }

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class TStopWindowErrors;
    class TTypedText;

    void createEditor();
    void createActions();
    void createMenus();
    void createFileMenu();
    void createEditMenu();
    void createProjectMenus();
    void createViewMenu();
    void createToolsAndHelpMenus();
    void createToolBar();
    void createPopupMenus();
    void createStatusBar();
    void createWindows();
    void createToolWindows();
    void connectCompileWindow();
    void createEditorHelpers();
    void connectRestartHint();
    void connectWindowActions();
    void createDebugger();
    void connectDebugView();
    void connectDebuggerUi();
    void followDebugRuns();
    void addDebugCommands();
    void createPortPicker();
    // The check of the text while typing, with what it reads from the window.
    void createLiveCheck();
    // The tool bar's picker shows the port in use.
    void showPickedPort();
    // The picker's choices when its list opens.
    [[nodiscard]] QStringList pickablePorts() const override;
    // The settings store's key (Options->Reg()).
    [[nodiscard]] std::unique_ptr<QSettings> openSettings() const override;
    void connectViewMenu();
    // A debugging run starts or ends: the windows that behave otherwise meanwhile are told.
    void setDebugging(bool active);
    void addDebugPanelEntries(QMenu *view);

    // The steps of the start-up sequence, in the order FormActivate runs them.
    void restoreWindowLayout();
    void startWithoutFile();
    void registerSettingsPages();
    void readTranslations();
    void readSettings();
    [[nodiscard]] bool loadProfileFiles();
    void takeCommandLine();
    void loadStartupFile();
    void buildCommandLists();
    [[nodiscard]] bool applyStartupOptions();
    void showEditor();
    // The Script Commands action is checked exactly when the command tree panel is shown.
    void syncScriptCommandsAction();
    void loadProfiles();

    // "File is not saved. Save now ?": false when the user cancelled or the
    // save failed or was refused ("File not saved."); the command then stops.
    bool askToSave();
    // Saving an empty, unmodified text over a file that is not empty asks first; false when refused.
    bool confirmEmptySave();
    // What Open does with the chosen file (also for Open recent); the file
    // becomes the newest of the recent files.
    void openFile(const QString &path);
    // The entries of File > Open recent, made when the menu opens.
    void fillRecentMenu();
    // The text is modified and would be lost: an empty text without a file
    // (as New leaves it) holds nothing to save.
    [[nodiscard]] bool hasUnsavedWork() const;
    void newFromFileDialog(TFileDialog &dialog, const QString &folder, bool fromTemplate);
    void writeCaption(const QString &suffix);
    void updateCaretPanel();
    void updateStatusColors();
    void setPanelText(int index, const QString &text);
    // Status panel 3 shows the open port (" COM n", its name) or "offline";
    // Debug needs an open port.
    void showPortState();
    void showStartupHint();
    void textChanged();
    void enableEditActions(bool on);
    void updateGutterMarkers();
    // The variables window forgets the watch list of the previous script.
    void clearStoredVariableSettings();
    // The page's file: beside the program, else the current folder, else the user's data folder.
    [[nodiscard]] QString parameterHelpFile() const;
    [[nodiscard]] QString parameterHelpPlace() const;
    // A run has started its panels: those stored as visible come back, the command tree goes when set so.
    void showDebugPanels();
    // The run has ended: the layout written, the debugger's panels hidden.
    void debugRunEnding();
    // Error-line colours of the message double-clicked in the Compile window.
    void updateLineColors();
    // The marks of a compilation's messages on the text it compiled, kept to
    // come back when that text is shown again (after the precompiled view or a run).
    void showDiagnostics(const std::vector<TDiagnostic> &diagnostics, const QString &text);
    // The kept marks again when the editor shows their text for editing.
    void restoreDiagnostics();
    [[nodiscard]] bool editingSource() const;
    // No marks while the editor shows another text than the one marked.
    void clearDiagnostics();
    // Shows the row (from 0) where the window (one over the editor) does not cover it.
    void showRowBeside(int row, QWidget *cover);
    // Sets the editor text without counting as a change of the user's text.
    void setEditorTextQuietly(const QString &text);
    // The editor's undo history goes (another text replaced the one edited).
    void forgetUndo();
    void updateUndoActions();
    [[nodiscard]] QString appTitle() const;

    // The main window's own fields.
    LanguageSelect language;
    bool FirstActivation = true;
    QString fStateText;
    bool bHasFileName = false;
    QString sFileName;
    bool fCodeActual = false;
    QString lastOpenRecentPath;
    QString lastSaveRecentPath;
    // The last serial port that opened (kept when it goes away).
    QString FLastPort;
    QString htmlHelpHeader;
    QString htmlHelpFooter;
    // The stored value "Hinton": 1 shows the start-up hint, 0 does not.
    int FStartupHintSetting = 1;
    int fcurrentLine = 0;
    bool bSyntaxHints = false;
    TEEROM EEROM;
    QString EditText;
    std::string Debugtext;
    TTextEncoding FEncoding = TTextEncoding::cp1252;
    bool FDebuggerActive = false;
    bool FExtendedReport = false;
    QString FCommandLineFile;
    QString FParameterHelpPage;
    // What profile loading reported, for the start-up sequence and the start-up hint.
    struct TProfileLoad {
        bool success = true;
        int revision = 0;
        bool newMathAvailable = true;
        bool defaultPathSet = false;
    } FProfiles;

    // Controls and the windows the main window owns.
    QToolBar *MainToolBar = nullptr;
    TPortPicker *PortPicker = nullptr;
    QTabWidget *PageControl = nullptr;
    QsciScintilla *TextEditor = nullptr;
    TScriptLexer *Lexer = nullptr;
    QMenu *TextEditPopup = nullptr;
    QMenu *DebugPopup = nullptr;
    QMenu *OptionsMenu = nullptr;
    QMenu *RecentMenu = nullptr;
    QTimer *StartupHintTimer = nullptr;
    TFileDialog OpenDialogNew, OpenDialogNewExample, OpenDialogRecent, FileSavedialog, SaveCompiled;
    TOptions *Options = nullptr;
    TProfilOptions *ProfilOptions = nullptr;
    TCOM *COM = nullptr;
    TSerialOptions *SerialOptions = nullptr;
    TFileListe *FileListe = nullptr;
    TProfilParserWindow *ProfilParser = nullptr;
    TStatusFensterWindow *StatusFenster = nullptr;
    TTerminal *Terminal = nullptr;
    THelpAbout *HelpAbout = nullptr;
    TBaudratenrechner *Baudratenrechner = nullptr;
    THintWindow *HintWindow = nullptr;
    TStartupHintDialog *StartupHint = nullptr;
    TCompilerWindow *Compiler = nullptr;
    TEditorCompiler *FCompile = nullptr;
    TCmdTreeForm *CmdTreeForm = nullptr;
    TEditorCommands *EditorCmds = nullptr;
    TCompletionList *Completion = nullptr;
    THelpViewer *HelpViewer = nullptr;
    TDialogWindow *DialogWindow = nullptr;
    TEditorSearch *Search = nullptr;
    TEditorPrinting *Printing = nullptr;
    TDockLayout *DockLayout = nullptr;
    TDebugController *Debugger = nullptr;
    TDebuggerUi *DebuggerUi = nullptr;
    TDebugView *DebugView = nullptr;
    TDiagnosticMarks *FMarks = nullptr;
    TLiveCheck *FLiveCheck = nullptr;
    std::vector<TDiagnostic> FMarkedDiagnostics;
    QString FMarkedText;

    TActionRegistry FActions;
    TStatusPanel *FPanels[5] = {};
    bool FActivating = false;
    bool FClosing = false;
    bool FQuietChange = false;
    bool FForcedModified = false;
    // The command tree was hidden by "Hide when debugging" for the active run.
    bool FTreeHiddenForRun = false;
    TStartupFileSetting FStartupSetting;
    TRecentFiles FRecentFiles;
    std::unique_ptr<IDialogErrors> FDialogErrors;
    std::unique_ptr<IPrecompilerEvents> FPrecompilerMessages;
    std::unique_ptr<TTypedText> FTypedText;
    // The IDE's language context: the loaded profile set and the compilation
    // that the editor, the windows and the debugger work on, handed to the
    // windows the main window creates. Goes before the windows (Qt deletes
    // them after the members); no window uses it when it is deleted.
    std::unique_ptr<TLanguageContext> FCurrentContext;
};
