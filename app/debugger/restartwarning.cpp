/*
 * Builds the restart warning: a large red italic heading, a read-only memo holding the fixed
 * warning lines in red, and two buttons, where "Download again" accepts and "Stop debugging"
 * rejects. execute either hands the dialog to the prompts object given through setPrompts, which
 * answers in its place, or runs it modally and reports whether it was accepted.
 */
#include "app/debugger/restartwarning.h"

#include "app/debugger/debugprompts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>


namespace {

// The warning's lines, in order.
const char *const WarningLines[] = {
    "The debugger detected a restart from the gateway.",
    "",
    "You must download the actual project again for ",
    "continuing debugging.",
    "All debugger data will be set to zero again, all ",
    "LED's are going to off.",
    "The bus was at least for a short moment off or a bus ",
    "connection was broken.",
    "",
    "If you do not download the actual project again ",
    "debugging will finish.",
};

} // namespace

TRestartWarning::TRestartWarning(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("RestartWarning"));
    setWindowTitle(QStringLiteral("Restart warning"));
    auto *warning = new QLabel(QStringLiteral("Warning !"), this);
    QFont big = warning->font();
    big.setPointSize(18);
    big.setItalic(true);
    warning->setFont(big);
    warning->setStyleSheet(QStringLiteral("color: red"));
    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(QStringLiteral("Memo1"));
    Memo->setReadOnly(true);
    QPalette palette = Memo->palette();
    palette.setColor(QPalette::Text, Qt::red);
    Memo->setPalette(palette);
    QStringList lines;
    for (const char *line : WarningLines)
        lines << QString::fromLatin1(line);
    // The lines are joined with LF only, and the empty entries become blank lines between
    // paragraphs.
    Memo->setPlainText(lines.join(QLatin1Char('\n')));
    DownloadBtn = new QPushButton(QStringLiteral("Download again"), this);
    // As the default button, Download again is what Enter chooses.
    DownloadBtn->setDefault(true);
    StopBtn = new QPushButton(QStringLiteral("Stop debugging"), this);
    connect(DownloadBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(StopBtn, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(DownloadBtn);
    buttons->addWidget(StopBtn);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(warning);
    layout->addWidget(Memo);
    layout->addLayout(buttons);
    resize(420, 300);
}

bool TRestartWarning::execute()
{
    // With prompts set, exec is not called and the prompts' answer is returned. Without prompts,
    // closing the dialog by Escape or the title bar rejects it, so that counts as stopping.
    if (FPrompts)
        return FPrompts->restartWarning(*this);
    return exec() == QDialog::Accepted;
}
