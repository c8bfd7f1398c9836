/*
 * Builds the "Editor and view" page as child widgets of EditorOptions whose object names are the
 * setting keys, so that a store naming settings after controls can reach them. The editor font and
 * the three colours are kept as text in hidden line edits, and the four labels only preview that
 * text. The Select buttons open a font or colour dialog seeded from the editor and lexer given to
 * setEditor. Each choice goes through fontChosen or colorChosen, which write the hidden edits and
 * refresh the labels; a colour choice also recolours the lexer at once. Every Show of the page
 * refreshes the labels through the event filter.
 */
#include "app/settings/profiloptions.h"

#include "app/common/constants.h"
#include "app/common/wincolor.h"
#include "app/editor/scriptlexer.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QEvent>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <Qsci/qsciscintilla.h>

namespace {
// The object name is the setting key; `checked` is only the state the box starts with.
QCheckBox *NewCheck(QWidget *page, const char *name, const QString &caption, bool checked)
{
    auto *box = new QCheckBox(caption, page);
    box->setObjectName(QString::fromLatin1(name));
    box->setChecked(checked);
    return box;
}

// A hidden edit whose placeholder-like design text stays until the first read.
QLineEdit *NewHiddenEdit(QWidget *page, const char *name, const QString &designText)
{
    auto *edit = new QLineEdit(designText, page);
    edit->setObjectName(QString::fromLatin1(name));
    edit->hide();
    return edit;
}

// The value is read as a decimal integer and converted by WinColorToQColor. Text that is no
// number, such as the design text "CommandColor" or an empty string, gives black.
void SetLabelColor(QLabel *label, const QString &value)
{
    bool ok = false;
    const int n = value.toInt(&ok);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, ok ? WinColorToQColor(n) : QColor(Qt::black));
    label->setPalette(p);
}
} // namespace

TProfilOptions::TProfilOptions(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ProfilOptions"));
    setWindowTitle(QStringLiteral("Profil Options"));
    // The page is a separate child widget rather than this one; its object name is the key of its
    // settings.
    EditorOptions = new QWidget(this);
    EditorOptions->setObjectName(QLatin1String(SettingsKey::EditorOptions));
    EditorOptions->setWindowTitle(QStringLiteral("Editor and view"));
    QWidget *page = EditorOptions;

    HelpfilePathname = new QLineEdit(page);
    HelpfilePathname->setObjectName(QLatin1String(SettingsKey::HelpfilePathname));
    ScriptsDir = new QLineEdit(page);
    ScriptsDir->setObjectName(QLatin1String(SettingsKey::ScriptsDir));
    Fontname = NewHiddenEdit(page, SettingsKey::Fontname, QStringLiteral("Fontname"));
    fontsize = NewHiddenEdit(page, SettingsKey::fontsize, QStringLiteral("Fontsize"));
    CommandColor = NewHiddenEdit(page, SettingsKey::CommandColor, QStringLiteral("CommandColor"));
    CommentColor = NewHiddenEdit(page, SettingsKey::CommentColor, QStringLiteral("CommentColor"));
    StringColor = NewHiddenEdit(page, SettingsKey::StringColor, QStringLiteral("CommentColor"));
    Linenumbers = NewCheck(page, SettingsKey::Linenumbers, QStringLiteral("Show line numbers"), true);
    CommandTree = NewCheck(page, SettingsKey::CommandTree, QStringLiteral("Command tree"), true);
    HideCmdOnDebug = NewCheck(page, SettingsKey::HideCmdOnDebug, QStringLiteral("Hide when debugging"), false);
    CmdHints = NewCheck(page, SettingsKey::CmdHints, QStringLiteral("Show hints"), false);
    Toolbars = NewCheck(page, SettingsKey::Toolbars, QStringLiteral("Toolbar"), true);
    ToolBarText = NewCheck(page, SettingsKey::ToolBarText, QStringLiteral("Show labels"), true);
    ToolbarList = NewCheck(page, SettingsKey::ToolbarList, QStringLiteral("Display as list"), false);
    ToolBarExtendedHints = NewCheck(page, SettingsKey::ToolBarExtendedHints, QStringLiteral("Show extended hints"), true);
    ToolBarExtendedHints->setToolTip(QStringLiteral("Display more information in Hints of Debugger Actions"));

    LabelFont = new QLabel(QStringLiteral("Editor font"), page);
    LabelCommandColor = new QLabel(QStringLiteral("Command color"), page);
    LabelCommentColor = new QLabel(QStringLiteral("Comment color"), page);
    LabelStringColor = new QLabel(QStringLiteral("Text/String color"), page);
    auto *selectFontBtn = new QPushButton(QStringLiteral("Select"), page);
    selectFontBtn->setObjectName(QStringLiteral("SelectFontBtn"));
    auto *selectCommandBtn = new QPushButton(QStringLiteral("Select"), page);
    auto *selectCommentBtn = new QPushButton(QStringLiteral("Select"), page);
    auto *selectStringBtn = new QPushButton(QStringLiteral("Select"), page);
    connect(selectFontBtn, &QPushButton::clicked, this, &TProfilOptions::selectFont);
    // Each lambda passes its hidden edit, and that pointer later decides which lexer attribute and
    // which label the chosen colour goes to.
    connect(selectCommandBtn, &QPushButton::clicked, this, [this] { selectColor(CommandColor); });
    connect(selectCommentBtn, &QPushButton::clicked, this, [this] { selectColor(CommentColor); });
    connect(selectStringBtn, &QPushButton::clicked, this, [this] { selectColor(StringColor); });

    // Column 0 holds captions, column 1 the buttons and second check boxes, and the two path edits
    // span columns 1 and 2.
    auto *grid = new QGridLayout(page);
    int row = 0;
    grid->addWidget(new QLabel(QStringLiteral("Helpfile full name"), page), row, 0);
    grid->addWidget(HelpfilePathname, row++, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Scripts directory"), page), row, 0);
    grid->addWidget(ScriptsDir, row++, 1, 1, 2);
    grid->addWidget(LabelFont, row, 0);
    grid->addWidget(selectFontBtn, row++, 1);
    grid->addWidget(LabelCommandColor, row, 0);
    grid->addWidget(selectCommandBtn, row++, 1);
    grid->addWidget(LabelCommentColor, row, 0);
    grid->addWidget(selectCommentBtn, row++, 1);
    grid->addWidget(LabelStringColor, row, 0);
    grid->addWidget(selectStringBtn, row++, 1);
    grid->addWidget(Linenumbers, row++, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Appearance on startup:"), page), row++, 0, 1, 2);
    grid->addWidget(CommandTree, row, 0);
    grid->addWidget(HideCmdOnDebug, row++, 1);
    grid->addWidget(CmdHints, row++, 0);
    grid->addWidget(Toolbars, row, 0);
    grid->addWidget(ToolBarText, row++, 1);
    grid->addWidget(ToolbarList, row, 0);
    grid->addWidget(ToolBarExtendedHints, row++, 1);
    // The stretching last row and column 2 keep the controls packed at the top left.
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(2, 1);
    // The filter is installed on the page, not on this widget, so eventFilter receives the page's
    // Show events.
    page->installEventFilter(this);
}

void TProfilOptions::setEditor(QsciScintilla *editor, TScriptLexer *lexer)
{
    FEditor = editor;
    FLexer = lexer;
}

bool TProfilOptions::eventFilter(QObject *watched, QEvent *event)
{
    // The editor's font is used once setEditor has given one; otherwise this widget's own font.
    if (watched == EditorOptions && event->type() == QEvent::Show)
        updateLabels(FEditor ? FEditor->font() : font());
    return QWidget::eventFilter(watched, event);
}

// The four labels take the font; the colour labels the setting colours; all
// the size of the setting fontSize (when it is a number).
void TProfilOptions::updateLabels(const QFont &font)
{
    QFont f = font;
    bool ok = false;
    // A fontsize text of "12" sets 12 points. The design text "Fontsize", "0" or a negative number
    // keeps the size of the font passed in.
    const int size = fontsize->text().toInt(&ok);
    if (ok && size > 0)
        f.setPointSize(size);
    for (QLabel *label : {LabelFont, LabelCommandColor, LabelCommentColor, LabelStringColor})
        label->setFont(f);
    SetLabelColor(LabelCommandColor, CommandColor->text());
    SetLabelColor(LabelCommentColor, CommentColor->text());
    SetLabelColor(LabelStringColor, StringColor->text());
}

void TProfilOptions::fontChosen(const QFont &font)
{
    Fontname->setText(font.family());
    // A font sized in pixels reports a point size of -1. That stores "-1", which updateLabels then
    // ignores because it checks for a size above zero.
    fontsize->setText(QString::number(font.pointSize()));
    updateLabels(font);
}

// The highlighter attribute takes the colour at once; the hidden edit keeps its
// decimal Windows value until the dialog stores it.
void TProfilOptions::colorChosen(QLineEdit *edit, const QColor &color)
{
    // Without a lexer only the hidden edit and its label change.
    if (FLexer) {
        if (edit == CommandColor)
            FLexer->setKeywordColor(color);
        else if (edit == CommentColor)
            FLexer->setCommentColor(color);
        else if (edit == StringColor)
            FLexer->setStringColor(color);
    }
    // The colour is stored as the decimal number from QColorToWinColor, and SetLabelColor converts
    // it back for the preview.
    edit->setText(QString::number(QColorToWinColor(color)));
    // Any edit other than CommandColor or CommentColor maps to the string label.
    SetLabelColor(edit == CommandColor ? LabelCommandColor : edit == CommentColor ? LabelCommentColor
                                                                                   : LabelStringColor,
                  edit->text());
}

// The dialog starts from the font the editor really shows: the family the
// system resolved its name to (a name such as "monospace" is in no font list)
// and that family's own name of the style for the editor's weight and slant
// (a family names its upright style "Book" or "Regular"; a style the dialog
// does not find makes it take the family's first, often "Oblique").
void TProfilOptions::selectFont()
{
    // QFontInfo reports the font that was actually matched, not the one requested.
    const QFontInfo shown(FEditor ? FEditor->font() : font());
    const QString family = shown.family();
    QFont initial(family, shown.pointSize(), shown.weight(), shown.italic());
    QString style = shown.styleName();
    const QStringList styles = QFontDatabase::styles(family);
    if (!styles.contains(style)) {
        // Takes the first style of the family whose italic flag and weight both match the shown
        // font.
        for (const QString &each : styles)
            if (QFontDatabase::italic(family, each) == shown.italic() &&
                QFontDatabase::weight(family, each) == shown.weight()) {
                style = each;
                break;
            }
    }
    // When no style matched, the style name stays unset and only the weight and slant given to the
    // constructor apply.
    if (styles.contains(style))
        initial.setStyleName(style);
    QFontDialog dialog(initial, this);
    dialog.setObjectName(QStringLiteral("FontDialog"));
    dialog.setWindowTitle(QStringLiteral("Editor font"));
    // Fixed-pitch fonts are offered, unless the editor's own font is not one the system marks so.
    dialog.setOptions(QFontDatabase::isFixedPitch(family) ? QFontDialog::MonospacedFonts | QFontDialog::ScalableFonts
                                                          : QFontDialog::ScalableFonts);
    dialog.setCurrentFont(initial);
    if (dialog.exec() == QDialog::Accepted)
        fontChosen(dialog.selectedFont());
}

void TProfilOptions::selectColor(QLineEdit *edit)
{
    // Without a lexer the dialog starts from black; otherwise it starts from the lexer's current
    // colour for that edit.
    QColor initial = Qt::black;
    if (FLexer)
        initial = edit == CommandColor ? FLexer->keywordColor()
                  : edit == CommentColor ? FLexer->commentColor()
                                         : FLexer->stringColor();
    const QColor chosen = QColorDialog::getColor(initial, this);
    // A cancelled colour dialog returns an invalid colour, so nothing changes.
    if (chosen.isValid())
        colorChosen(edit, chosen);
}
