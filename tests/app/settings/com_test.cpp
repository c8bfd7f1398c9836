// The IDE's small windows: terminal rendering, baud rate calculator, About box,
// serial options, the Compile window's message reading, and the code page table.
#include "apptestsupport.h"
#include "common/cp1252.h"
#include "common/languageselect.h"
#include "compile/compilerwindow.h"
#include "debugger/mymemo.h"
#include "debugger/serialport.h"
#include "help/helpabout.h"
#include "settings/baudratenrechner.h"
#include "settings/com.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTextEdit>
#include <QtTest>

namespace {
// A port that records what it was opened with, or fails.
class TRecordingPort : public ISerialPort {
public:
    void open(const TPortSettings &settings) override
    {
        if (fail)
            throw std::runtime_error("refused");
        opened = settings;
        FOpen = true;
    }
    void close() override { FOpen = false; }
    bool isOpen() const override { return FOpen; }
    void putChar(std::uint8_t) override {}
    void putString(std::string_view) override {}
    void flushIn() override {}
    void flushOut() override {}
    TPortSettings opened;
    bool fail = false;

private:
    bool FOpen = false;
};
} // namespace

class ToolWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void terminalRendering_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("beeps");
        QTest::newRow("letters and CR") << QByteArray("ab\r") << "ab\n" << 0;
        QTest::newRow("CR LF two breaks") << QByteArray("\r\n") << "\n\n" << 0;
        QTest::newRow("escape") << QByteArray("\x1b") << "<ESC>" << 0;
        QTest::newRow("control byte") << QByteArray("\x01") << "0x01" << 0;
        QTest::newRow("high byte") << QByteArray("\xab") << "0xAB" << 0;
        QTest::newRow("bell") << QByteArray("a\x07") << "a" << 1;
        QTest::newRow("backspace") << QByteArray("ab\bx") << "ax" << 0;
        QTest::newRow("two backspaces") << QByteArray("abc\b\bx") << "ax" << 0;
        QTest::newRow("umlaut") << QByteArray("\xe4") << QString::fromUtf8("ä") << 0;
    }
    void terminalRendering()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, shown);
        QFETCH(int, beeps);
        TMyMemo memo;
        int beeped = 0;
        memo.onBeep = [&] { ++beeped; };
        memo.Output(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        QCOMPARE(memo.toPlainText(), shown);
        QCOMPARE(beeped, beeps);
    }

    void typingIntoTerminalChangesNothing()
    {
        TMyMemo memo;
        QChar seen;
        memo.OnChar = [&](QChar &c) { seen = c; };
        QTest::keyClicks(&memo, QStringLiteral("x"));
        QCOMPARE(memo.toPlainText(), QString());
        QCOMPARE(seen, QChar(QLatin1Char('x')));
    }

    void baudRates_data()
    {
        QTest::addColumn<QString>("desired");
        QTest::addColumn<int>("quartz");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("error");
        QTest::newRow("57600 40MHz") << "57600" << 0 << "56818.18" << "    1.36";
        QTest::newRow("9600 24MHz") << "9600" << 1 << " 9615.38" << "    0.16";
        QTest::newRow("115200 20MHz") << "115200" << 2 << "125000.00" << "    8.51";
        // 1250000 / 500000 = 2.5 rounds to the even 2.
        QTest::newRow("half to even") << "500000" << 0 << "625000.00" << "   25.00";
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
        calc.EditBaudrate->setText(QStringLiteral("old"));
        calc.EditDesiredBaudrate->setText(QStringLiteral("3000000"));
        calc.Calculate();
        QCOMPARE(calc.EditBaudrate->text(), QStringLiteral("old"));
        QCOMPARE(recorder.messages.size(), 1);
        QVERIFY(recorder.messages[0].text.contains(QStringLiteral("divisor rounds to 0")));
    }

    void aboutBoxPages()
    {
        TPromptRecorder recorder;
        LanguageSelect language;
        language.readDefaultLang();
        THelpAbout about;
        about.setLanguage(&language);
        about.setContentFile(QStringLiteral("readme.rtf"));
        about.setEulaText(QStringLiteral("help.eula"));
        about.additionalVersionInfo = QStringLiteral(" - Script revision 7");
        about.FormActivate();
        QCOMPARE(about.windowTitle(), language.translate(QStringLiteral("captionHelpAbout")));
        QVERIFY(about.Memo1->toPlainText().startsWith(QStringLiteral("Veltrix")));
        QVERIFY(about.Memo1->toPlainText().contains(QStringLiteral(" - Script revision 7\n") + QString(102, QLatin1Char('-'))));
        QVERIFY(about.Memo2->toPlainText().contains(QStringLiteral("Copyright")));
        QVERIFY(about.PageControlVersionInfo->indexOf(about.TabSheetReadMe) >= 0);
        QVERIFY(about.PageControlVersionInfo->indexOf(about.TabSheetEulatext) >= 0);
        // Without the file (and no translation of the key) the page goes.
        about.setContentFile(QStringLiteral("nofile.rtf"));
        about.FormActivate();
        QCOMPARE(about.PageControlVersionInfo->indexOf(about.TabSheetReadMe), -1);
    }

    void serialSettings()
    {
        TPromptRecorder recorder;
        TCOM com;
        auto port = std::make_unique<TRecordingPort>();
        TRecordingPort *p = port.get();
        com.setPort(std::move(port));
        com.PortNumber->setCurrentText(QStringLiteral("offline"));
        com.ApplySettings();
        QVERIFY(!com.isOpen());
        QCOMPARE(com.statusText(), QStringLiteral("offline"));

        com.PortNumber->setCurrentText(QStringLiteral("COM12"));
        com.ApplySettings();
        QVERIFY(com.isOpen());
        QCOMPARE(com.ComNumber(), 12);
        QCOMPARE(p->opened.baudRate, 9600);
        QCOMPARE(com.statusText(), QStringLiteral(" COM 12"));

        com.PortNumber->setCurrentText(QStringLiteral("/dev/pts/7"));
        com.ApplySettings();
        QCOMPARE(com.statusText(), QStringLiteral("/dev/pts/7"));

        com.PortNumber->setCurrentText(QString());
        try {
            com.ApplySettings();
            QFAIL("no exception");
        } catch (const ECOMSettings &e) {
            QCOMPARE(QString::fromStdString(e.what()), QStringLiteral("Error setting Port Options"));
            QCOMPARE(QString::fromStdString(e.detail), QStringLiteral("No port information found in registry."));
        }
        QVERIFY(!com.isOpen());
    }

    // The real serial port says why a missing device cannot be opened.
    void missingDeviceIsExplained()
    {
        TPromptRecorder recorder;
        TCOM com;
        com.PortNumber->setCurrentText(QStringLiteral("/dev/veltrix-no-such-port"));
        try {
            com.ApplySettings();
            QFAIL("no exception");
        } catch (const ECOMSettings &e) {
            QCOMPARE(QString::fromStdString(e.what()), QStringLiteral("Error setting Port Options"));
            QVERIFY(QString::fromStdString(e.detail).contains(QStringLiteral("does not exist")));
        }
    }

    void portListStartsWithOfflineAndSimulator()
    {
        TPromptRecorder recorder;
        TCOM com;
        com.PortNumber->setCurrentText(QStringLiteral("COM3"));
        com.SerialOptionsShow();
        QCOMPARE(com.PortNumber->itemText(0), QStringLiteral("offline"));
        QCOMPARE(com.PortNumber->itemText(1), QStringLiteral("simulator"));
        QCOMPARE(com.PortNumber->currentText(), QStringLiteral("COM3"));
    }

    void messagePositions_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::newRow("note") << "[Note] Line 17: text" << "note" << 17 << 0;
        QTest::newRow("error with column") << "[Error] Pass 1 - Line 3, column 12: Unknown command" << "error" << 3 << 12;
        QTest::newRow("warning") << "{Warning} Line 5: x" << "warn" << 5 << 0;
        QTest::newRow("no line") << "Compilation successful" << "" << -1 << 0;
    }
    void messagePositions()
    {
        QFETCH(QString, line);
        QFETCH(QString, type);
        QFETCH(int, row);
        QFETCH(int, column);
        const TMessagePosition pos = TCompilerWindow::messagePosition(line);
        QCOMPARE(pos.type, type);
        QCOMPARE(pos.line, row);
        QCOMPARE(pos.column, column);
    }

    void codePageRoundTrip()
    {
        std::string all;
        for (int i = 0; i < 256; ++i)
            all.push_back(static_cast<char>(i));
        QCOMPARE(UnicodeToCp1252(Cp1252ToUnicode(all)), all);
        QCOMPARE(Cp1252ToUnicode("\x80\x9f"), QString::fromUtf8("€Ÿ"));
        QCOMPARE(UnicodeToCp1252(QString::fromUtf8("€ ✓")), std::string("\x80 ?"));
    }
};

QTEST_MAIN(ToolWindowsTest)
#include "com_test.moc"
