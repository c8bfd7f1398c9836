#pragma once
// Commands that tie the editor to the catalogue: inserting a command after its
// parameter dialog, the help topic of the word at the caret, and the editor's
// click counting (a repeated click on the caret's line selects that line).
#include <QObject>
#include <QPoint>
#include <QString>

#include <string>

#include "language/dialoglist.h"

class QsciScintilla;
class TBaseScriptItem;
class TCompilation;
class TCmdTreeForm;
class TLanguage;
class TLanguageContext;

class TEditorCommands : public QObject {
    Q_OBJECT
public:
    // Counts the editor's clicks (a press and release without moving) and double clicks.
    // Commands of the editor over the context's catalogue and symbols.
    TEditorCommands(TLanguageContext &context, QsciScintilla *editor, QObject *parent = nullptr);

    // Inserts a command: looks it up; a command with a parameter dialog is
    // compiled alone, in a compilation of its own, so that its syntax items take
    // the text's values, its dialog runs over that compilation's symbols and the
    // selection is replaced with the item's Text + CR LF (a cancelled dialog
    // inserts nothing); a command without one is inserted as the text given +
    // CR LF. The window's compilation and the language are left as they are.
    // True when inserted.
    bool InsertCommand(const std::string &commandText);
    // The window that shows the parameter dialogs and where their errors go.
    void setDialogHost(const TDialogHost &host) { FDialogHost = host; }
    // The tree's double click: InsertCommand with the item's default text; a
    // failure's message goes to the status text.
    void insertItem(const TBaseScriptItem *item);
    // The text a command is inserted with, by the tree and by the completion
    // list alike: its DefaultText from its own defaults only, in element
    // symbols of its own, so that operands which another command's defaults or
    // a compilation bound do not show up; an operand without a default shows its name.
    [[nodiscard]] static std::string defaultTextOf(const TLanguage &language, const TBaseScriptItem &item);
    // The help address for Ctrl+F1: the word at the caret (or one column left
    // of it) when the editor has the focus, else the tree's selected command.
    [[nodiscard]] QString contextHelpURL(bool editorHasFocus, const TCmdTreeForm *tree) const;

    // The editor's click and double click.
    void TextEditorClick();
    void TextEditorDblClick();

    // Whether a debugging run is active (a double click then asks for the word's value).
    void setDebugging(bool active) { FDebugging = active; }

    int clickCount = 0;
    int oldCaretY = -1;

signals:
    // A status text for the main window (a command that could not be inserted).
    void stateText(const QString &text);
    // A click into the text: the small hint form goes when it is visible.
    void hintCloseRequested();
    // While debugging, a double click asks for the value of the word under the
    // caret, shown at this screen point.
    void onlineVariableRequested(const QString &word, const QPoint &screenPos);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Compiles one command line with undeclared variables allowed and no
    // progress window into a compilation of its own (the dialog's element symbols).
    virtual void compileCommand(const std::string &commandText, TCompilation &compilation);

private:
    TLanguageContext &FContext;
    TDialogHost FDialogHost;
    QsciScintilla *FEditor;
    QObject *FViewport = nullptr; // compared only, never dereferenced: the editor may be going away
    QPoint FPressPos;
    bool FPressed = false;
    bool FDebugging = false;
};
