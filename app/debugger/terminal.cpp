/*
 * A dock panel holding the terminal memo in 9-point fixed-pitch Courier on white. Text reaches the
 * memo only while it is visible and is dropped otherwise.
 */
#include "app/debugger/terminal.h"

#include "app/common/cp1252.h"
#include "app/debugger/mymemo.h"

TTerminal::TTerminal(QWidget *parent) : QDockWidget(QStringLiteral("Terminal"), parent)
{
    setObjectName(QStringLiteral("TerminalPanel"));
    MyMemo1 = new TMyMemo(this);
    MyMemo1->setObjectName(QStringLiteral("MyMemo1"));
    QFont font(QStringLiteral("Courier"), 9);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    MyMemo1->setFont(font);
    QPalette p = MyMemo1->palette();
    p.setColor(QPalette::Base, Qt::white);
    MyMemo1->setPalette(p);
    MyMemo1->setWhatsThis(QStringLiteral("Terminal Window"));
    setWidget(MyMemo1);
}

void TTerminal::Showstring(const QString &s)
{
    if (MyMemo1->isVisible())
        MyMemo1->Output(UnicodeToCp1252(s + QLatin1Char('\r')));
}

void TTerminal::ShowChar(char key)
{
    if (MyMemo1->isVisible())
        MyMemo1->Output(std::string_view(&key, 1));
}
