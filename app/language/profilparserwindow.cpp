/*
 * Provides a read-only, unwrapped, monospace log window that stays above other windows. The
 * profile loader's messages arrive as Windows-1252 bytes, are converted to Unicode and appended
 * one entry per call.
 */
#include "app/language/profilparserwindow.h"

#include "app/common/cp1252.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

TProfilParserWindow::TProfilParserWindow(QWidget *parent) : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("ProfilParser"));
    setWindowTitle(QStringLiteral("ProfilParser"));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont font(QStringLiteral("Courier New"), 8);
    font.setStyleHint(QFont::TypeWriter);
    Memo1->setFont(font);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Memo1);
    resize(600, 400);
}

// CR LF inside the text are line breaks of the log; the line itself ends with one.
void TProfilParserWindow::log(const QString &line)
{
    QString text = line;
    // CR LF pairs are replaced before lone CRs, so a pair becomes one break. For example "a\r\nb"
    // gives "a\nb", while the reverse order would give "a\n\nb".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    Memo1->appendPlainText(text);
}

void TProfilParserWindow::showInFront()
{
    show();
    raise();
}

void TProfilParserWindow::logMessage(const std::string &message)
{
    log(Cp1252ToUnicode(message));
}
