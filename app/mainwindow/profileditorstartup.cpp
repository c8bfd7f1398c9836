// The main window's start-up sequence, the settings it applies, the Settings
// command, the start-up hint and the close sequence.
#include "app/mainwindow/profileditor.h"

#include "app/common/constants.h"
#include "app/common/programfolder.h"
#include "app/common/wincolor.h"
#include "app/compile/compilerwindow.h"
#include "app/compile/livecheck.h"
#include "app/debugger/debugcontroller.h"
#include "app/debugger/debuggertools.h"
#include "app/debugger/debuggerui.h"
#include "app/debugger/gwstopwindow.h"
#include "app/debugger/terminal.h"
#include "app/debugger/variablewindow.h"
#include "app/editor/completionlist.h"
#include "app/editor/scriptlexer.h"
#include "app/help/helpabout.h"
#include "app/help/helpviewer.h"
#include "app/language/cmdtreeform.h"
#include "app/language/fileliste.h"
#include "app/language/profilparserwindow.h"
#include "app/mainwindow/docklayout.h"
#include "app/mainwindow/startuphintdialog.h"
#include "app/mainwindow/statuspanel.h"
#include "app/settings/baudratenrechner.h"
#include "app/settings/com.h"
#include "app/settings/options.h"
#include "app/settings/profiloptions.h"
#include "app/settings/serialoptions.h"
#include "debugger/serialport.h"
#include "foundation/conversions.h"
#include "pipeline/languagecontext.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QListWidget>
#include <QScopeGuard>
#include <QSettings>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <Qsci/qsciscintilla.h>

namespace {
// Default colours of the highlighter attributes (Windows colour values).
constexpr int DefaultCommandColor = 8388608; // navy
constexpr int DefaultCommentColor = 32768;   // green
constexpr int DefaultStringColor = 128;      // maroon
// The status bar's colour after a failed profile load: red 255, green 144, blue 0.
constexpr int LoadErrorColor = 37119;
} // namespace

// Runs the start-up sequence on the first activation; every activation then
// syncs the Script Commands action with the command tree panel.
void TProfilEditor::FormActivate()
{
    if (FActivating || FClosing)
        return;
    if (!FirstActivation) {
        syncScriptCommandsAction();
        return;
    }
    FActivating = true;
    FirstActivation = false;
    const auto activated = qScopeGuard([this] { FActivating = false; });

    restoreWindowLayout();
    startWithoutFile();
    registerSettingsPages();
    readTranslations();
    // The debugger was initialised with its controller when the window was created.
    readSettings();
    if (!loadProfileFiles())
        return;
    takeCommandLine();
    loadStartupFile();
    buildCommandLists();
    if (!applyStartupOptions())
        return;
    showEditor();
}

// Window position and dock layout: the tool panels and the two dock areas.
void TProfilEditor::restoreWindowLayout()
{
    DockLayout->restoreWindowProps();
    const QList<QDockWidget *> clients{CmdTreeForm,           DebuggerUi->VariableDock, DebuggerUi->BreakpointsDock,
                                       DebuggerUi->DeviceDock, DebuggerUi->LabelsDock,   DebuggerUi->BusDataDock,
                                       DebuggerUi->ErrorsDock};
    statusPanel(1)->setFixedWidth(statusPanel(1)->fontMetrics().horizontalAdvance(QStringLiteral(" 0000:0000 * ")) + 8);
    statusBar()->repaint();
    DockLayout->setDockingClients(clients);
    DockLayout->setViewControls(Terminal, DebuggerUi->ErrorsDock, MainToolBar, action(ActionId::actTerminal),
                                action(ActionId::actScriptCommands), action(ActionId::actErrorList),
                                action(ActionId::actViewToolbar));
    DockLayout->readLayout();
}

// An empty editor without a file until the start-up file is loaded.
void TProfilEditor::startWithoutFile()
{
    setEditorTextQuietly(QString());
    bHasFileName = false;
    sFileName.clear();
}

// The start-up hint's setting, the settings store's product name and its pages in their order.
void TProfilEditor::registerSettingsPages()
{
    SetStateText(QStringLiteral("Registering dialogs ..."));
    {
        const QSettings reg;
        FStartupHintSetting = reg.contains(SettingsKey::Hinton) ? reg.value(SettingsKey::Hinton).toInt() : 1;
    }
    Options->setFieldBusName(QLatin1String(SettingsKey::Application));
    Options->RegisterSheet(ProfilOptions->EditorOptions);
    Options->RegisterSheet(Compiler->CompilerOptions);
    Options->RegisterSheet(FileListe->ConfigFiles);
    Options->RegisterSheet(SerialOptions);
}

// The translations for the settings store and the About box, and the parameter help page's frame.
void TProfilEditor::readTranslations()
{
    Options->setLanguage(&language);
    HelpAbout->setLanguage(&language);
    language.readDefaultLang();
    HelpAbout->setContentFile(QStringLiteral("help.readme"));
    HelpAbout->setEulaText(QStringLiteral("help.eula"));
    htmlHelpHeader = language.translateBlock(QStringLiteral("htmlHelpHeader"));
    htmlHelpFooter = language.translateBlock(QStringLiteral("htmlHelpFooter"));
}

// Every settings page read from the settings; the help file and the scripts
// folder beside the program when they are not set.
void TProfilEditor::readSettings()
{
    SetStateText(QStringLiteral("Read global settings ..."));
    Options->Read();
    bSyntaxHints = Options->GetBoolProp(QLatin1String(SettingsKey::CmdHints));

    if (Options->GetProp(QLatin1String(SettingsKey::HelpfilePathname)).isEmpty())
        Options->SetProp(QLatin1String(SettingsKey::HelpfilePathname), ProgramPath(QStringLiteral("help\\index.html")));
    if (Options->GetProp(QLatin1String(SettingsKey::ScriptsDir)).isEmpty())
        Options->SetProp(QLatin1String(SettingsKey::ScriptsDir), ProgramPath(QStringLiteral("Scripts\\")));
}

// The profile files loaded, and what the loader reported: a missing
// "profile_n.xml" asked about, the script revision in the About box and the
// version panel, a failure coloured in the status bar. False when the user
// chose to end the program.
bool TProfilEditor::loadProfileFiles()
{
    SetStateText(QStringLiteral("Read files ..."));
    statusBar()->repaint();
    loadProfiles();
    if (FProfiles.defaultPathSet)
        Options->Store();

    if (!FProfiles.newMathAvailable && Compiler->NewMath->isChecked()) {
        const auto answer = TUiPrompts::question(
            this, QMessageBox::Warning, QStringLiteral("Warning"),
            QStringLiteral("The file \"profile_n.xml\" is missing in your config directory.\r\nSee \"Options -> "
                           "Settings -> Config files\" to determine the location.\r\nYou may run into compile "
                           "errors.\r\n\r\nContinue anyway?"),
            QMessageBox::Yes | QMessageBox::No);
        if (answer != QMessageBox::Yes) {
            QTimer::singleShot(0, this, &QWidget::close);
            return false;
        }
    }

    HelpAbout->additionalVersionInfo += QStringLiteral(" - Script revision %1").arg(FProfiles.revision);
    HelpAbout->RegisterSheet(FileListe->TabSheetCurrentConfigFiles);
    HelpAbout->setContentFile(QStringLiteral("readme.rtf"));
    HelpAbout->setWindowIcon(windowIcon());

    if (!FProfiles.success) {
        statusBar()->setAutoFillBackground(true);
        QPalette p = statusBar()->palette();
        p.setColor(QPalette::Window, WinColorToQColor(LoadErrorColor));
        statusBar()->setPalette(p);
        setPanelText(4, QStringLiteral("    Error(s) loading config file(s) - see ProfilParser window for more "
                                       "information"));
    }

    const QString version = QStringLiteral("  V ") + QString::fromStdString(GetProductVersion()) +
                            QStringLiteral(" [%1]").arg(FProfiles.revision);
    setPanelText(2, version);
    statusPanel(2)->setFixedWidth(statusPanel(2)->fontMetrics().horizontalAdvance(QStringLiteral("...........") + version));
    return true;
}

// Command line: a script file becomes the start-up file.
void TProfilEditor::takeCommandLine()
{
    if (!FCommandLineFile.isEmpty()) {
        const QString path = QFileInfo(FCommandLineFile).absoluteFilePath();
        SetStartupFile(path);
        SaveCompiled.initialDir = QFileInfo(path).absolutePath() + QLatin1Char('/');
    }
}

// The start-up file, or the welcome template when it does not exist.
void TProfilEditor::loadStartupFile()
{
    SetStateText(QStringLiteral("Loading file ... "));
    const QString startup = GetStartupFile();
    try {
        if (QFileInfo(startup).isFile()) {
            Loadfile(startup);
            // A script named on the command line was opened like any other.
            if (!FCommandLineFile.isEmpty())
                FRecentFiles.add(startup);
            SetStateText(QStringLiteral("File loaded \"%1\"").arg(startup));
        } else {
            Loadfile(ProgramPath(QStringLiteral("Scripts\\welcome.ost")));
            SetStateText(QStringLiteral("Error file not found \"%1\"").arg(startup));
        }
    } catch (const std::exception &) {
        SetStateText(QStringLiteral("Error file not found or not loaded."));
    }
}

// The command tree, the parameter help page and the completion list from the
// loaded catalogue (with "/A", commands declared twice are reported), and the
// key words that colour the editor.
void TProfilEditor::buildCommandLists()
{
    const QStringList doubles = CmdTreeForm->buildCommandTree();
    const QString helpPage = parameterHelpFile();
    CmdTreeForm->ParameterHelp.toHTMLFile(QFile::encodeName(helpPage).toStdString(), UnicodeToCp1252(htmlHelpHeader),
                                          UnicodeToCp1252(htmlHelpFooter));
    // The help index links the page at its place beside the program.
    HelpViewer->setMovedPage(parameterHelpPlace(), helpPage);
    Completion->buildCompletionList();
    if (!doubles.isEmpty() && FExtendedReport) {
        QString report = TCmdTreeForm::doublesReport(doubles);
        report.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        for (const QString &line : report.split(QLatin1Char('\n')))
            ProfilParser->log(line);
        ProfilParser->showInFront();
    }
    CmdTreeForm->setSyntaxHints(bSyntaxHints);

    QStringList words;
    for (const std::string &w : FCurrentContext->KeywordList().words())
        words << QString::fromStdString(w);
    Lexer->setKeywords(words);
}

// The settings applied; a failure other than the serial port's (which
// applyOptions reports itself) is shown and ends the start-up sequence.
bool TProfilEditor::applyStartupOptions()
{
    try {
        applyOptions();
    } catch (const std::exception &e) {
        TUiPrompts::message(this, QMessageBox::Critical, appTitle(), QString::fromStdString(e.what()));
        return false;
    }
    return true;
}

// The editor in front with the focus; the terminal and the debugger's actions hidden until needed.
void TProfilEditor::showEditor()
{
    Terminal->hide();
    PageControl->setCurrentIndex(0);
    TextEditor->setFocus();
    TextEditor->update();
    Debugger->toolState().setActionsVisible(false);
    syncScriptCommandsAction();
}

void TProfilEditor::syncScriptCommandsAction()
{
    action(ActionId::actScriptCommands)->setChecked(!CmdTreeForm->isHidden());
}

void TProfilEditor::applyPort(const QString &portText)
{
    SerialOptions->PortNumber->setCurrentText(portText);
    try {
        COM->ApplySettings(portText);
        if (COM->isOpen() && portText != QLatin1String("simulator"))
            FLastPort = portText;
    } catch (const ECOMSettings &e) {
        QString detail = QString::fromStdString(e.what());
        if (!e.detail.empty())
            detail += QLatin1Char('\n') + QString::fromStdString(e.detail);
        TUiPrompts::message(this, QMessageBox::Warning, appTitle(),
                            QStringLiteral("Error setting Port -> Port changed to offline"), detail);
        SerialOptions->PortNumber->setCurrentText(QStringLiteral("offline"));
    }
}

void TProfilEditor::showPortState()
{
    setPanelText(3, COM->statusText());
    action(ActionId::actStartDebugging)->setEnabled(COM->isOpen());
    showPickedPort();
}

// Serial port, editor font and colours, line numbers and tool bars from the settings.
void TProfilEditor::applyOptions()
{
    applyPort(SerialOptions->PortNumber->currentText());

    QFont font = TextEditor->font();
    QString fontName = Options->GetProp(QLatin1String(SettingsKey::Fontname));
    if (fontName.isEmpty()) {
        const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        fontName = fixed.family();
        Options->SetProp(QLatin1String(SettingsKey::Fontname), fontName);
        Options->SetProp(QLatin1String(SettingsKey::fontsize), QString::number(fixed.pointSize()));
    }
    font.setFamily(fontName);
    int size = 10;
    try {
        size = Options->GetIntProp(QLatin1String(SettingsKey::fontsize));
    } catch (const std::exception &) {
        Options->SetIntProp(QLatin1String(SettingsKey::fontsize), size);
    }
    font.setPointSize(size > 0 ? size : 10);
    font.setFixedPitch(true);
    font.setStyleHint(QFont::TypeWriter);
    TextEditor->setFont(font);
    TextEditor->setMarginsFont(font);
    Lexer->setEditorFont(font);
    DebuggerUi->Variables->memoryViewFont = font;
    HelpViewer->setHelpFile(Options->GetProp(QLatin1String(SettingsKey::HelpfilePathname)));

    auto colour = [this](const char *name, int fallback) {
        try {
            return Options->GetIntProp(QLatin1String(name));
        } catch (const std::exception &) {
            Options->SetIntProp(QLatin1String(name), fallback);
            return fallback;
        }
    };
    Lexer->setKeywordColor(WinColorToQColor(colour(SettingsKey::CommandColor, DefaultCommandColor)));
    Lexer->setCommentColor(WinColorToQColor(colour(SettingsKey::CommentColor, DefaultCommentColor)));
    Lexer->setStringColor(WinColorToQColor(colour(SettingsKey::StringColor, DefaultStringColor)));
    TextEditor->recolor();

    const bool numbers = Options->GetBoolProp(QLatin1String(SettingsKey::Linenumbers));
    TextEditor->setMarginLineNumbers(0, numbers);
    TextEditor->setMarginWidth(0, numbers ? QStringLiteral("00000") : QString());
    if (!numbers)
        TextEditor->setMarginWidth(0, 0);

    const bool toolbars = Options->GetBoolProp(QLatin1String(SettingsKey::Toolbars));
    const bool asList = Options->GetBoolProp(QLatin1String(SettingsKey::ToolbarList));
    const bool captions = Options->GetBoolProp(QLatin1String(SettingsKey::ToolBarText));
    MainToolBar->setVisible(toolbars);
    action(ActionId::actViewToolbar)->setChecked(toolbars);
    MainToolBar->setToolButtonStyle(captions ? (asList ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonTextUnderIcon)
                                          : Qt::ToolButtonIconOnly);
    for (QAction *act : MainToolBar->actions()) {
        if (auto *button = qobject_cast<QToolButton *>(MainToolBar->widgetForAction(act)))
            button->setToolTip(captions ? QString() : act->text().remove(QLatin1Char('&')));
    }
    MainToolBar->update();
    // The debugger's run buttons follow the same list style and captions; its
    // window buttons the list style (they always show their captions).
    DebuggerUi->Tools->DebuggerTools->setToolButtonStyle(MainToolBar->toolButtonStyle());
    DebuggerUi->Tools->WindowTools->setToolButtonStyle(asList ? Qt::ToolButtonTextBesideIcon
                                                              : Qt::ToolButtonTextUnderIcon);
    CmdTreeForm->setSyntaxHints(bSyntaxHints);
}

void TProfilEditor::actSettingsExecute()
{
    Options->OptionPages->setCurrentWidget(ProfilOptions->EditorOptions);
    Options->resize(600, Options->height());
    if (Options->execute()) {
        applyOptions();
        if (FileListe->changed)
            DebuggerUi->StopWindow->execute(this, THintMessages::hmRestartRequired);
    }
    bSyntaxHints = Options->GetBoolProp(QLatin1String(SettingsKey::CmdHints));
    CmdTreeForm->setSyntaxHints(bSyntaxHints);
}

// Profile loading: the folders of the "Config files" page (the program's
// config folder when the list is empty) are read by the profile loader.
void TProfilEditor::loadProfiles()
{
    // The profiles are read into empty tables of the current context, which
    // the live check shares: a run of it ends first.
    if (FLiveCheck)
        FLiveCheck->waitForWorker();
    FCurrentContext->ClearLanguage();
    FCurrentContext->ProfilParser().setLogObserver(ProfilParser);
    TPD_Init &loader = FCurrentContext->PD_Init();
    loader.Files.clear();
    for (const QString &dir : FileListe->directories())
        loader.Files.push_back(UnicodeToCp1252(dir));
    loader.NewMath = Compiler->NewMath->isChecked();
    loader.CurrentConfigFiles.clear();
    loader.Problems.clear();
    loader.ReadFilesFromDir();
    if (loader.defaultPathSet) {
        FileListe->Files->clear();
        for (const std::string &dir : loader.Files)
            FileListe->Files->addItem(Cp1252ToUnicode(dir));
    }
    FileListe->ListBoxCurrentConfigFiles->clear();
    for (const std::string &file : loader.CurrentConfigFiles)
        FileListe->addCurrentFile(Cp1252ToUnicode(file));
    FProfiles.success = loader.success;
    FProfiles.revision = loader.revision;
    FProfiles.newMathAvailable = loader.newMathAvailable;
    FProfiles.defaultPathSet = loader.defaultPathSet;
}

// The page's place in the program's folder, as the help index links it; empty
// when the translation names an absolute path.
QString TProfilEditor::parameterHelpPlace() const
{
    QString page = language.translate(QStringLiteral("parameterHelpNamePath"));
    page.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return page.isEmpty() || QDir::isAbsolutePath(page) ? QString() : ProgramPath(page);
}

// The page's name comes from the translations and is relative as a rule; the
// help viewer reads the pages beside the program, so in a build tree it goes
// there when that folder can be written, else into the current folder, else the
// user's data folder. An installed program never writes into its data folder
// (nor into whatever folder it was started in): the page goes to the user's data
// folder.
QString TProfilEditor::parameterHelpFile() const
{
    if (!FParameterHelpPage.isEmpty())
        return FParameterHelpPage;
    QString page = language.translate(QStringLiteral("parameterHelpNamePath"));
    page.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (page.isEmpty() || QDir::isAbsolutePath(page))
        return page;
    const auto writable = [](const QString &path) {
        const QFileInfo folder(QFileInfo(path).absolutePath());
        return folder.isDir() && folder.isWritable();
    };
    if (ProgramFolderIsBesideProgram())
        for (const QString &candidate : {ProgramPath(page), QDir::current().filePath(page)})
            if (writable(candidate))
                return candidate;
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    if (data.isEmpty() || !QDir().mkpath(data))
        return {};
    return QDir(data).filePath(QFileInfo(page).fileName());
}

void TProfilEditor::showStartupHint()
{
    StartupHintTimer->stop();
    if (FStartupHintSetting == 1 && Compiler->NewMath->isChecked() && FProfiles.newMathAvailable) {
        StartupHint->show();
        StartupHint->raise();
    }
}

// Asks to save a modified text first, so that a cancelled close changes
// nothing (the run, the port and the layout stay as they are); once the window
// really closes it stops debugging, closes the port, records the file and
// writes the layout.
void TProfilEditor::closeEvent(QCloseEvent *event)
{
    // A run is ended only when the user says so.
    if (Debugger->active()) {
        const auto answer = TUiPrompts::question(
            this, QMessageBox::Question, QStringLiteral("Confirm"),
            QStringLiteral("The debugger is active. Stop debugging and close the window?"),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        if (answer != QMessageBox::Yes) {
            event->ignore();
            return;
        }
    }
    FClosing = true;
    if (hasUnsavedWork()) {
        // The question is about the user's text, which a run has replaced by the precompiled one.
        Debugger->stopDebugging();
        const auto answer = TUiPrompts::question(this, QMessageBox::Question, QStringLiteral("Confirm"),
                                                 QStringLiteral("File has changed. Save?"),
                                                 QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        if (answer == QMessageBox::Cancel) {
            FClosing = false;
            event->ignore();
            return;
        }
        if (answer == QMessageBox::Yes) {
            SaveFile();
            if (Modified()) {
                FClosing = false;
                event->ignore();
                return;
            }
        }
    }
    Debugger->stopDebugging();
    COM->close();
    if (Options && !Options->FieldBusName().isEmpty())
        SetStartupFile(sFileName);
    // The layout is written only when the start-up sequence has read it.
    const bool layoutRead = !DockLayout->DockingClients().isEmpty();
    if (layoutRead)
        DockLayout->writeLayout(false);
    if (StartupHint->notAgain())
        FStartupHintSetting = 0;
    QSettings().setValue(SettingsKey::Hinton, FStartupHintSetting);
    if (layoutRead)
        DockLayout->saveWindowProps();
    StartupHint->close();
    ProfilParser->close();
    HelpAbout->close();
    Baudratenrechner->close();
    Compiler->close();
    event->accept();
}
