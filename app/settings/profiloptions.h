#pragma once
// The owner of the settings page "Editor and view" (EditorOptions): help file,
// scripts folder, editor font and colours, tool bar and command tree choices.
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QsciScintilla;
class TScriptLexer;

class TProfilOptions : public QWidget {
    Q_OBJECT
public:
    explicit TProfilOptions(QWidget *parent = nullptr);

    // The editor whose font and highlighter colours the Select buttons start from.
    void setEditor(QsciScintilla *editor, TScriptLexer *lexer);
    // Shows the four labels in the font and the colours of the settings.
    void updateLabels(const QFont &font);

    // Choosers, separated from the dialogs so that they can be driven directly.
    void fontChosen(const QFont &font);
    void colorChosen(QLineEdit *edit, const QColor &color);

    QWidget *EditorOptions = nullptr;
    QLineEdit *HelpfilePathname = nullptr;
    QLineEdit *ScriptsDir = nullptr;
    QLineEdit *Fontname = nullptr;
    QLineEdit *fontsize = nullptr;
    QLineEdit *CommandColor = nullptr;
    QLineEdit *CommentColor = nullptr;
    QLineEdit *StringColor = nullptr;
    QCheckBox *Linenumbers = nullptr;
    QCheckBox *CommandTree = nullptr;
    QCheckBox *HideCmdOnDebug = nullptr;
    QCheckBox *CmdHints = nullptr;
    QCheckBox *Toolbars = nullptr;
    QCheckBox *ToolBarText = nullptr;
    QCheckBox *ToolbarList = nullptr;
    QCheckBox *ToolBarExtendedHints = nullptr;
    QLabel *LabelFont = nullptr;
    QLabel *LabelCommandColor = nullptr;
    QLabel *LabelCommentColor = nullptr;
    QLabel *LabelStringColor = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void selectFont();
    void selectColor(QLineEdit *edit);

    QsciScintilla *FEditor = nullptr;
    TScriptLexer *FLexer = nullptr;
};
