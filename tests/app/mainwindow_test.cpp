/*
 * Constructs the main window without a fixture and checks that it has an editor whose font family
 * is Courier New.
 */
#include "mainwindow.h"

#include <QtTest>
#include <Qsci/qsciscintilla.h>

class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    void createsWithEditor()
    {
        TProfilEditor window;
        QVERIFY(window.editor() != nullptr);
        QCOMPARE(window.editor()->font().family(), QStringLiteral("Courier New"));
    }
};

QTEST_MAIN(MainWindowTest)
#include "mainwindow_test.moc"
