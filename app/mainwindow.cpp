/*
 * Sets up the main window with a QScintilla editor as its only central widget, using a monospace
 * font and a numbered margin. loadFile replaces the editor's text with a whole file.
 */
#include "mainwindow.h"

#include <QFile>
#include <QFont>
#include <Qsci/qsciscintilla.h>

TProfilEditor::TProfilEditor(QWidget *parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Veltrix"));
    FEditor = new QsciScintilla(this);
    QFont font(QStringLiteral("Courier New"), 10);
    font.setStyleHint(QFont::TypeWriter);
    FEditor->setFont(font);
    FEditor->setMarginsFont(font);
    FEditor->setMarginType(0, QsciScintilla::NumberMargin);
    // The margin width is measured from this sample text, so five digits fit.
    FEditor->setMarginWidth(0, QStringLiteral("00000"));
    FEditor->setMarginLineNumbers(0, true);
    setCentralWidget(FEditor);
    resize(900, 650);
}

bool TProfilEditor::loadFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Each byte is decoded as Latin-1 and becomes one character, so no file content is rejected.
    FEditor->setText(QString::fromLatin1(file.readAll()));
    return true;
}
