// The baud rate calculator: the rate a quartz really gives and its error.
#include "app/settings/baudratenrechner.h"
#include "apptestsupport.h"

#include <QComboBox>
#include <QLineEdit>
#include <QtTest>

// Each case fills the desired rate and chooses a quartz by its combo index, runs Calculate(), and
// compares the exact text of the rate and error fields.
class BaudratenrechnerTest : public QObject {
    Q_OBJECT
private slots:
    void baudRates_data()
    {
        QTest::addColumn<QString>("desired");
        QTest::addColumn<int>("quartz");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("error");
        // The quartz column is a combo index, not a frequency; results have two decimals and are
        // padded on the left to at least eight characters.
        QTest::newRow("57600 40MHz") << "57600" << 0 << "56818.18" << "    1.36";
        QTest::newRow("9600 24MHz") << "9600" << 1 << " 9615.38" << "    0.16";
        QTest::newRow("115200 20MHz") << "115200" << 2 << "125000.00" << "    8.51";
        // 1250000 / 500000 = 2.5 rounds to the even 2.
        QTest::newRow("half to even") << "500000" << 0 << "625000.00" << "   25.00";
        // A zero or non-numeric rate leaves both "old" markers in place and shows no message.
        QTest::newRow("zero unchanged") << "0" << 0 << "old" << "old";
        QTest::newRow("letters unchanged") << "abc" << 0 << "old" << "old";
    }
    void baudRates()
    {
        QFETCH(QString, desired);
        QFETCH(int, quartz);
        QFETCH(QString, rate);
        QFETCH(QString, error);
        TPromptRecorder recorder;
        TBaudratenrechner calc;
        // The calculator's messages land in recorder.messages, which each case expects to stay
        // empty.
        recorder.answerFor(calc);
        calc.EditBaudrate->setText(QStringLiteral("old"));
        calc.EditError->setText(QStringLiteral("old"));
        calc.EditDesiredBaudrate->setText(desired);
        calc.ComboBoxQuartz->setCurrentIndex(quartz);
        calc.Calculate();
        QCOMPARE(calc.EditBaudrate->text(), rate);
        QCOMPARE(calc.EditError->text(), error);
        QVERIFY(recorder.messages.isEmpty());
    }

    // A rate above twice the base clock rounds the divisor to 0: a clear message, fields kept.
    void baudDivisorZero()
    {
        TPromptRecorder recorder;
        TBaudratenrechner calc;
        recorder.answerFor(calc);
        calc.EditBaudrate->setText(QStringLiteral("old"));
        // No quartz is chosen here, so the combo's initial selection is used.
        calc.EditDesiredBaudrate->setText(QStringLiteral("3000000"));
        calc.Calculate();
        QCOMPARE(calc.EditBaudrate->text(), QStringLiteral("old"));
        QCOMPARE(recorder.messages.size(), 1);
        QVERIFY(recorder.messages[0].text.contains(QStringLiteral("divisor rounds to 0")));
    }
};

QTEST_MAIN(BaudratenrechnerTest)
#include "baudratenrechner_test.moc"
