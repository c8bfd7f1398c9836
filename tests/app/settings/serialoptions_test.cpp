// The serial options page: its port list.
#include "app/settings/serialoptions.h"
#include "apptestsupport.h"

#include <QComboBox>
#include <QtTest>

class SerialOptionsTest : public QObject {
    Q_OBJECT
private slots:
    void portListStartsWithOfflineAndSimulator()
    {
        // Declared before the page, the recorder is destroyed after it.
        TPromptRecorder recorder;
        TSerialOptions page;
        recorder.answerFor(page);
        QCOMPARE(page.objectName(), QStringLiteral("SerialOptions"));
        QCOMPARE(page.PortNumber->objectName(), QStringLiteral("PortNumber"));
        // A port chosen before SerialOptionsShow must stay current after the list is refilled,
        // behind the offline and simulator entries at indexes 0 and 1.
        page.PortNumber->setCurrentText(QStringLiteral("COM3"));
        page.SerialOptionsShow();
        QCOMPARE(page.PortNumber->itemText(0), QStringLiteral("offline"));
        QCOMPARE(page.PortNumber->itemText(1), QStringLiteral("simulator"));
        QCOMPARE(page.PortNumber->currentText(), QStringLiteral("COM3"));
    }
};

QTEST_MAIN(SerialOptionsTest)
#include "serialoptions_test.moc"
