#pragma once
// Names used in more than one place: the ids of the main window's and the
// debugger's actions, the object names of menu entries that stand for them,
// and the settings key with the groups and values stored under it. Stored
// names are read back by their spelling, so none of them may change.

// An action's id is its object name, the command's name in the program's
// documentation (the handler of actCompile is actCompileExecute).
namespace ActionId {
// File
inline constexpr char actFileNew[] = "actFileNew";
inline constexpr char actNewFromTemplate[] = "actNewFromTemplate";
inline constexpr char actFileNewFormExample[] = "actFileNewFormExample";
inline constexpr char actFileOpen[] = "actFileOpen";
inline constexpr char actFileSave[] = "actFileSave";
inline constexpr char actFileSaveAs[] = "actFileSaveAs";
inline constexpr char actfileSaveCompiled[] = "actfileSaveCompiled";
inline constexpr char actPrint[] = "actPrint";
inline constexpr char actPrinterOptions[] = "actPrinterOptions";
inline constexpr char actFileExit[] = "actFileExit";
// Edit
inline constexpr char actUndo[] = "actUndo";
inline constexpr char actRedo[] = "actRedo";
inline constexpr char actCut[] = "actCut";
inline constexpr char actCopy[] = "actCopy";
inline constexpr char actPaste[] = "actPaste";
inline constexpr char actDelete[] = "actDelete";
inline constexpr char actMarkAll[] = "actMarkAll";
inline constexpr char actGotoLine[] = "actGotoLine";
inline constexpr char actSearch[] = "actSearch";
inline constexpr char actSearchNext[] = "actSearchNext";
inline constexpr char actSearchPrev[] = "actSearchPrev";
inline constexpr char actSearchReplace[] = "actSearchReplace";
// Compile and debug commands of the main window
inline constexpr char actCompile[] = "actCompile";
// The next and the previous compiler message marked in the script.
inline constexpr char actNextMessage[] = "actNextMessage";
inline constexpr char actPreviousMessage[] = "actPreviousMessage";
inline constexpr char actStartDebugging[] = "actStartDebugging";
inline constexpr char actToggleBreak[] = "actToggleBreak";
inline constexpr char actSetProgramCounter[] = "actSetProgramCounter";
inline constexpr char actCompiledCode[] = "actCompiledCode";
// Options, View, Help
inline constexpr char actSettings[] = "actSettings";
inline constexpr char actTerminal[] = "actTerminal";
inline constexpr char actErrorList[] = "actErrorList";
inline constexpr char actScriptCommands[] = "actScriptCommands";
inline constexpr char actViewToolbar[] = "actViewToolbar";
inline constexpr char actViewCompiledSource[] = "actViewCompiledSource";
inline constexpr char actionCheckControlVisibility[] = "actionCheckControlVisibility";
inline constexpr char actDockDebugPanels[] = "actDockDebugPanels";
inline constexpr char actContextSensitiveHelp[] = "actContextSensitiveHelp";
inline constexpr char actHelp[] = "actHelp";
inline constexpr char actGettingStarted[] = "actGettingStarted";

// The debugger's run commands
inline constexpr char actStart[] = "actStart";
inline constexpr char actStop[] = "actStop";
inline constexpr char actSingleStep[] = "actSingleStep";
inline constexpr char actContinue[] = "actContinue";
inline constexpr char actReset[] = "actReset";
inline constexpr char actStopDebugging[] = "actStopDebugging";
inline constexpr char actProgramScript[] = "actProgramScript";
inline constexpr char actAddSelectedVariable[] = "actAddSelectedVariable";
// The debugger's windows and their menus
inline constexpr char actVariables[] = "actVariables";
inline constexpr char actBreakpoints[] = "actBreakpoints";
inline constexpr char actBusData[] = "actBusData";
inline constexpr char actShowLabels[] = "actShowLabels";
inline constexpr char actShowDeviceInfo[] = "actShowDeviceInfo";
inline constexpr char actReadDeviceInfo[] = "actReadDeviceInfo";
inline constexpr char actRefreshDeviceInfo[] = "actRefreshDeviceInfo";
inline constexpr char actBinaryUpload[] = "actBinaryUpload";
inline constexpr char actShowCode[] = "actShowCode";
inline constexpr char actShowLabelCode[] = "actShowLabelCode";
inline constexpr char actOnlineVariable[] = "actOnlineVariable";
inline constexpr char actSaveTrace[] = "actSaveTrace";

// The debugger's run actions in the order of the TDebugAction numbers.
inline constexpr const char *DebugActions[] = {actStart, actStop,          actSingleStep, actContinue,
                                               actReset, actProgramScript, actStopDebugging};
// The run buttons in the order of the debugger's tool bar (and of the editor's
// context menu while debugging).
inline constexpr const char *RunButtons[] = {actContinue, actStop, actSingleStep, actStart, actReset};
} // namespace ActionId

// Menus and menu entries found by their object names.
namespace MenuId {
inline constexpr char RunDebugMenu[] = "RunDebugMenu";
inline constexpr char ViewMenu[] = "ViewMenu";
// The View menu's entries for the view actions.
inline constexpr char ViewErrorList[] = "ViewErrorList";
inline constexpr char ViewScriptCommands[] = "ViewScriptCommands";
inline constexpr char ViewTerminal[] = "ViewTerminal";
// The View menu's entries for the debugger's panels (shown or hidden as their tool buttons do).
inline constexpr char ViewVariables[] = "ViewVariables";
inline constexpr char ViewBreakpoints[] = "ViewBreakpoints";
inline constexpr char ViewBusData[] = "ViewBusData";
inline constexpr char ViewDeviceInfo[] = "ViewDeviceInfo";
inline constexpr char ViewLabels[] = "ViewLabels";
// File > Open recent.
inline constexpr char OpenRecentMenu[] = "OpenRecentMenu";
} // namespace MenuId

namespace SettingsKey {
// The program's settings key, set once in main(): on Windows the registry key
// HKCU\Software\Orvanto\Veltrix.3, elsewhere the INI file of that name.
inline constexpr char Organization[] = "Orvanto";
inline constexpr char Application[] = "Veltrix.3";

// Values at the top of the key.
inline constexpr char StartupFile[] = "StartupFile";
inline constexpr char Hinton[] = "Hinton";
inline constexpr char WindowPosSize[] = "WindowPosSize";
inline constexpr char WindowState[] = "WindowState";
inline constexpr char DefaultMonitor[] = "DefaultMonitor";

// Group of the dock layout: the panel names of each dock site, and one record
// per panel under the panel's name.
inline constexpr char DockInfo[] = "DockInfo";
inline constexpr char LeftDockArea[] = "LeftDockArea";
inline constexpr char BottomDockArea[] = "BottomDockArea";
// The panels docked at the right of the editor (kept only when there are any).
inline constexpr char RightDockArea[] = "RightDockArea";
inline constexpr char CmdTreePanel[] = "CmdTreePanel";
inline constexpr char VariableList[] = "VariableList";
inline constexpr char BusData[] = "BusData";
inline constexpr char Errors[] = "Errors";
inline constexpr char BreakpointsPanel[] = "BreakpointsPanel";
inline constexpr char Labels[] = "Labels";
inline constexpr char deviceInfosPanel[] = "deviceInfosPanel";

// Group of the watch list: the number of entries and "name,style" per entry.
inline constexpr char VariableWindow[] = "VariableWindow";
inline constexpr char VariableCount[] = "Count";
inline constexpr char VariableEntry[] = "V%1";
// Group of the recent scripts: File1 (the newest) to File8.
inline constexpr char RecentFiles[] = "RecentFiles";
inline constexpr char RecentFile[] = "File%1";
// Group of the fieldbus data window: its display style.
inline constexpr char FieldbusDataWindow[] = "FieldbusDataWindow";
inline constexpr char FieldbusStyle[] = "Style";

// The settings pages: each page's group is its name, and each control on it
// is stored under its own name (looked up without regard to case).
inline constexpr char EditorOptions[] = "EditorOptions";
inline constexpr char HelpfilePathname[] = "HelpfilePathname";
inline constexpr char ScriptsDir[] = "ScriptsDir";
inline constexpr char Fontname[] = "Fontname";
inline constexpr char fontsize[] = "fontsize";
inline constexpr char CommandColor[] = "CommandColor";
inline constexpr char CommentColor[] = "CommentColor";
inline constexpr char StringColor[] = "StringColor";
inline constexpr char Linenumbers[] = "Linenumbers";
inline constexpr char CommandTree[] = "CommandTree";
inline constexpr char HideCmdOnDebug[] = "HideCmdOnDebug";
inline constexpr char CmdHints[] = "CmdHints";
inline constexpr char Toolbars[] = "Toolbars";
inline constexpr char ToolBarText[] = "ToolBarText";
inline constexpr char ToolbarList[] = "ToolbarList";
inline constexpr char ToolBarExtendedHints[] = "ToolBarExtendedHints";

inline constexpr char CompilerOptions[] = "CompilerOptions";
inline constexpr char ShowNotes[] = "ShowNotes";
inline constexpr char ShowWarnings[] = "ShowWarnings";
inline constexpr char EnablePrecompile[] = "EnablePrecompile";
inline constexpr char NewMath[] = "NewMath";
inline constexpr char ListBox1[] = "ListBox1"; // the include folders
// The editor's text is compiled in the background while the user types.
inline constexpr char CheckWhileTyping[] = "CheckWhileTyping";

inline constexpr char ConfigFiles[] = "ConfigFiles";
inline constexpr char Files[] = "Files";

// The serial options page and its port choice (the page names itself and its control with these).
inline constexpr char SerialOptions[] = "SerialOptions";
inline constexpr char PortNumber[] = "PortNumber";
} // namespace SettingsKey
