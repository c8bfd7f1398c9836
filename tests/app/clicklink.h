#pragma once
// Clicks the link of a text browser that shows `text`, as the user does.
#include <QTest>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>

inline void ClickLink(QTextBrowser *browser, const QString &text)
{
    QVERIFY(QTest::qWaitForWindowExposed(browser->window()));
    const QTextCursor found = browser->document()->find(text);
    QVERIFY2(!found.isNull(), qPrintable(text));
    QTextCursor inside(browser->document());
    inside.setPosition(found.selectionStart() + 1);
    QTest::mouseClick(browser->viewport(), Qt::LeftButton, {}, browser->cursorRect(inside).center());
}
