/*
 * Builds its widgets in the constructor, then shows a compilation that is driven elsewhere.
 * startProgress empties the message list and the per-row data, then starts a 100 ms timer that
 * pulls label texts from the ICompileDriver given to setDriver; stopProgress, which also runs on
 * every hide, stops the timer. setMessages replaces the whole list together with FPositions and
 * FPlaceTexts, both keyed by row. The viewport's event filter reads them for tool tips and double
 * clicks, and double clicks become editor signals through jumpToMessage. The options page is a
 * hidden child whose check boxes and include list are read by the code that compiles.
 */
#include "app/compile/compilerwindow.h"

#include "app/common/constants.h"

#include <QCheckBox>
#include <QEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QHelpEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

namespace {
// [ERROR] and ERROR (any case) in red, brace comments in blue.
class TMessageHighlighter : public QSyntaxHighlighter {
public:
    using QSyntaxHighlighter::QSyntaxHighlighter;

protected:
    void highlightBlock(const QString &text) override
    {
        QTextCharFormat blue;
        blue.setForeground(Qt::blue);
        QTextCharFormat red;
        red.setForeground(Qt::red);
        // Static, so each expression is compiled once for every block. The closing brace is
        // optional, so an unclosed comment is coloured to the end of its block: in "x {note" the
        // text "{note" turns blue.
        static const QRegularExpression braces(QStringLiteral("\\{[^}]*\\}?"));
        // The word boundaries leave "ERRORS" uncoloured but match "error:" in any case.
        static const QRegularExpression errors(QStringLiteral("\\[ERROR\\]|\\bERROR\\b"),
                                               QRegularExpression::CaseInsensitiveOption);
        for (auto it = braces.globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            setFormat(static_cast<int>(m.capturedStart()), static_cast<int>(m.capturedLength()), blue);
        }
        // Applied after the braces, so an ERROR inside a brace comment ends up red rather than
        // blue.
        for (auto it = errors.globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            setFormat(static_cast<int>(m.capturedStart()), static_cast<int>(m.capturedLength()), red);
        }
    }
};

QCheckBox *NewCheck(QWidget *page, const char *name, const QString &caption)
{
    // Every option starts checked, and the page owns the box.
    auto *box = new QCheckBox(caption, page);
    box->setObjectName(QString::fromLatin1(name));
    box->setChecked(true);
    return box;
}

} // namespace

// Each later step uses widgets made by earlier ones: connectButtons needs Button1, layOutWindow
// needs the labels and Memo1, and layOutOptionsPage needs the page's widgets.
TCompilerWindow::TCompilerWindow(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Compiler"));
    setWindowTitle(QStringLiteral("Compile"));
    setMinimumSize(360, 300);
    resize(560, 420);
    createProgressLabels();
    createMessageList();
    createButtons();
    createRefreshTimer();
    connectButtons();
    layOutWindow();
    createOptionsPage();
    layOutOptionsPage();
}

// The labels that show the running compilation: file, phase, line, counts, time.
void TCompilerWindow::createProgressLabels()
{
    FileLabel = new QLabel(QStringLiteral("File:\t"), this);
    LPass = new QLabel(QStringLiteral("Phase:\t0"), this);
    Label5 = new QLabel(QStringLiteral("Line: \t"), this);
    LErrCount = new QLabel(QStringLiteral("Errors / Warnings / Notes:\t0 / 0 / 0"), this);
    LTime = new QLabel(this);
}

// The message list: read-only, monospaced, its messages coloured by kind.
void TCompilerWindow::createMessageList()
{
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    // A long message (one of an include file names its file, line and column
    // after its text) wraps at the window's edge; a row stays one message.
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo1->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    QFont font(QStringLiteral("Courier New"), 9);
    font.setStyleHint(QFont::TypeWriter);
    Memo1->setFont(font);
    Memo1->setToolTip(QStringLiteral("In the case of compiler errors, use the button \"View compiled source\" to be "
                                     "able to map the error message to the exact line."));
    // The highlighter is parented to the document, which owns it and re-runs it on every change.
    new TMessageHighlighter(Memo1->document());
    // Mouse and tool tip events reach the viewport, not the edit itself, so the filter is
    // installed there.
    Memo1->viewport()->installEventFilter(this);
}

// "C&lose" and "View compiled source".
void TCompilerWindow::createButtons()
{
    Button1 = new QPushButton(QStringLiteral("C&lose"), this);
    buttonViewCompiledSource = new QPushButton(QStringLiteral("View compiled source"), this);
    buttonViewCompiledSource->setToolTip(QStringLiteral("The code to be compiled may be composed of several files, "
                                                        "here the code can be seen, which is actually compiled"));
}

// The labels are refreshed every 100 ms while a compilation runs.
void TCompilerWindow::createRefreshTimer()
{
    RefreshTimer = new QTimer(this);
    RefreshTimer->setInterval(100);
    connect(RefreshTimer, &QTimer::timeout, this, &TCompilerWindow::refreshLabels);
}

// Closing stops the compilation and forgets the selected error line.
void TCompilerWindow::connectButtons()
{
    // hide() triggers hideEvent, which stops the refresh timer, so Close needs no stopProgress of
    // its own.
    connect(Button1, &QPushButton::clicked, this, [this] {
        fCompilerStop = true;
        selectedErrorLine = 0;
        emit stopRequested();
        hide();
    });
    connect(buttonViewCompiledSource, &QPushButton::clicked, this, &TCompilerWindow::viewCompiledSourceRequested);
}

// The labels above the list, the buttons below it.
void TCompilerWindow::layOutWindow()
{
    auto *labels = new QGridLayout;
    labels->addWidget(FileLabel, 0, 0, 1, 2);
    labels->addWidget(LPass, 1, 0);
    labels->addWidget(Label5, 1, 1);
    labels->addWidget(LErrCount, 2, 0);
    labels->addWidget(LTime, 2, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(buttonViewCompiledSource);
    buttons->addStretch();
    buttons->addWidget(Button1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(labels);
    layout->addWidget(Memo1, 1);
    layout->addLayout(buttons);
}

// The compiler options page, hidden in this window: the options' check boxes
// and the include path list with its buttons.
void TCompilerWindow::createOptionsPage()
{
    CompilerOptions = new QWidget(this);
    CompilerOptions->hide();
    CompilerOptions->setObjectName(QLatin1String(SettingsKey::CompilerOptions));
    CompilerOptions->setWindowTitle(QStringLiteral("Compiler options"));
    ShowNotes = NewCheck(CompilerOptions, SettingsKey::ShowNotes, QStringLiteral("Show notes"));
    ShowWarnings = NewCheck(CompilerOptions, SettingsKey::ShowWarnings, QStringLiteral("Show warnings"));
    EnablePrecompile = NewCheck(CompilerOptions, SettingsKey::EnablePrecompile, QStringLiteral("Enable precompile"));
    NewMath = NewCheck(CompilerOptions, SettingsKey::NewMath, QStringLiteral("Automatic type handling"));
    CheckWhileTyping = NewCheck(CompilerOptions, SettingsKey::CheckWhileTyping, QStringLiteral("Check while typing"));
    CheckWhileTyping->setToolTip(QStringLiteral("Compiles the text in the background when typing pauses and marks "
                                                "the messages in the editor"));
    ListBox1 = new QListWidget(CompilerOptions);
    ListBox1->setObjectName(QLatin1String(SettingsKey::ListBox1));
    ListBox1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Button2 = new QPushButton(QStringLiteral("Add"), CompilerOptions);
    Button3 = new QPushButton(QStringLiteral("Delete"), CompilerOptions);
    connect(Button2, &QPushButton::clicked, this, [this] {
        // A cancelled dialog returns an empty string and adds nothing. The same folder can be
        // added more than once.
        const QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("Include path"));
        if (!folder.isEmpty())
            ListBox1->addItem(folder);
    });
    // Deleting a QListWidgetItem takes it out of its list, so this removes every selected row.
    connect(Button3, &QPushButton::clicked, this, [this] { qDeleteAll(ListBox1->selectedItems()); });
    // Emits only while the page is visible, so a setChecked while it is hidden reports nothing.
    connect(NewMath, &QCheckBox::toggled, this, [this](bool checked) {
        if (CompilerOptions->isVisible())
            emit newMathChanged(checked);
    });
}

// The check boxes in a column, the include path list below them.
void TCompilerWindow::layOutOptionsPage()
{
    auto *page = new QGridLayout(CompilerOptions);
    page->addWidget(ShowNotes, 0, 0);
    page->addWidget(ShowWarnings, 1, 0);
    page->addWidget(EnablePrecompile, 2, 0);
    page->addWidget(NewMath, 3, 0);
    page->addWidget(CheckWhileTyping, 4, 0);
    page->addWidget(new QLabel(QStringLiteral("Include path list"), CompilerOptions), 5, 0);
    // The list spans rows 6 to 8 beside the two buttons, and row 8 stretches, so the list takes
    // the extra height while the buttons stay at its top.
    page->addWidget(ListBox1, 6, 0, 3, 1);
    page->addWidget(Button2, 6, 1);
    page->addWidget(Button3, 7, 1);
    page->setRowStretch(8, 1);
}

std::vector<std::string> TCompilerWindow::includePaths() const
{
    // The paths come in list order, converted with toStdString, which yields UTF-8.
    std::vector<std::string> paths;
    for (int i = 0; i < ListBox1->count(); ++i)
        paths.push_back(ListBox1->item(i)->text().toStdString());
    return paths;
}

void TCompilerWindow::startProgress()
{
    fCompilerStop = false;
    FPositions.clear();
    FPlaceTexts.clear();
    Memo1->clear();
    // An immediate refresh, so the labels do not show the previous run for the first 100 ms.
    refreshLabels();
    RefreshTimer->start();
}

void TCompilerWindow::stopProgress()
{
    RefreshTimer->stop();
    // A last refresh, so the labels show the final state rather than a tick up to 100 ms old.
    refreshLabels();
}

void TCompilerWindow::refreshLabels()
{
    // Without a driver the labels keep their texts from construction.
    if (!FDriver)
        return;
    const TCompileProgress p = FDriver->progressTexts();
    FileLabel->setText(p.file);
    LPass->setText(p.pass);
    Label5->setText(p.line);
    LErrCount->setText(p.errCount);
    LTime->setText(p.time);
}

void TCompilerWindow::appendMessage(const QString &text)
{
    QString t = text;
    // appendPlainText starts a new block itself, so a trailing break is dropped: "a\r\n" becomes
    // one row "a", not a row followed by an empty one.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (t.endsWith(QLatin1Char('\n')))
        t.chop(1);
    Memo1->appendPlainText(t);
}

void TCompilerWindow::setMessages(const QStringList &lines, const QList<TMessagePosition> &positions,
                                  const QMap<int, QString> &places)
{
    // The positions are kept as given. Rows beyond them get a default position in jumpToMessage.
    FPositions = positions;
    FPlaceTexts.clear();
    QStringList shown = lines;
    for (auto it = places.begin(); it != places.end(); ++it) {
        // Places for rows outside the list are ignored: with 5 lines, key 5 is skipped.
        if (it.key() < 0 || it.key() >= shown.size())
            continue;
        // For a place "inc.h:12", the row "msg" is shown as "msg  (inc.h:12)", and the tool tip
        // filter finds that row by its key.
        FPlaceTexts.insert(it.key(), QStringLiteral("  (%1)").arg(it.value()));
        shown[it.key()] += FPlaceTexts.value(it.key());
    }
    // Joined with line breaks, one line per block, so a block number equals the row only while no
    // line contains a break itself.
    Memo1->setPlainText(shown.join(QLatin1Char('\n')));
    // The cursor goes to the start of the last block, which scrolls the view to the newest
    // message.
    QTextCursor end = Memo1->textCursor();
    end.movePosition(QTextCursor::End);
    end.movePosition(QTextCursor::StartOfBlock);
    Memo1->setTextCursor(end);
}

// A message's line number refers to the precompiled text: that view is shown
// (a second double click keeps it rather than going back to the source, where
// the number would mark another line), then the editor goes to the line and
// column. A message without a line toggles the view.
void TCompilerWindow::jumpToMessage(int row)
{
    // QList::value gives a default position (line -1, empty type) for a row past the end, so a
    // double click below the last message toggles the view.
    const TMessagePosition pos = FPositions.value(row);
    const bool namesLine = pos.line >= 0;
    if (namesLine)
        emit showCompiledSourceRequested();
    else
        emit viewCompiledSourceRequested();
    // A message without a kind keeps the previously selected type.
    if (!pos.type.isEmpty())
        selectedErrorType = pos.type;
    if (!namesLine)
        return;
    selectedErrorLine = pos.line;
    emit gotoLineRequested(pos.line, pos.column);
}

bool TCompilerWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Over a row that names a file and line, the tool tip is the whole row.
    if (watched == Memo1->viewport() && event->type() == QEvent::ToolTip) {
        // The cast matches the event type checked above.
        const auto *help = static_cast<QHelpEvent *>(event);
        const QTextBlock block = Memo1->cursorForPosition(help->pos()).block();
        // Only rows with a place text get the whole row as their tool tip; any other row falls
        // through to the normal handling.
        if (FPlaceTexts.contains(block.blockNumber())) {
            QToolTip::showText(help->globalPos(), block.text(), Memo1->viewport());
            return true;
        }
    }
    if (watched == Memo1->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // The block under the pointer is the row clicked.
        jumpToMessage(Memo1->cursorForPosition(mouse->position().toPoint()).blockNumber());
        // Consuming the double click keeps the edit from selecting a word as well.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TCompilerWindow::hideEvent(QHideEvent *event)
{
    // Runs however the window is hidden, so the timer stops even when the window is closed without
    // the Close button.
    stopProgress();
    QDialog::hideEvent(event);
    emit visibilityChanged();
}

void TCompilerWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    emit visibilityChanged();
}
