// The debugger's windows on their own: the variable editor's checks and
// conversions, the memory view, the stored watch list, the fieldbus styles,
// the error window, the stop window, the tool bar hints and the trace file.
#include "debugrunfixture.h"

#include "debugger/dbgvareditor.h"
#include "debugger/dbgvariable.h"
#include "debugger/debugerrorwindow.h"
#include "debugger/debugplus.h"
#include "debugger/fieldbusdatawindow.h"
#include "debugger/gwstopwindow.h"
#include "debugger/variablewindow.h"
#include "language/errorlist.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTreeWidget>
#include <QtTest>

Q_DECLARE_METATYPE(TDisplayStyle)

class DebugWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void editorWritesValues_data();
    void editorWritesValues();
    void editorFiltersKeys();
    void editorOkIsDisabledWhileTheDeviceRuns();
    void memoryViewLines();
    void storedWatchListDropsUnknownNames();
    void longValuesAreCut();
    void fieldbusStyles();
    void errorWindowListsReturnCodes();
    void stopWindowIsReplaced();
    void hintsAndDisabledReasons();
    void traceIsSaved();
};

namespace {

void AddVariable(const std::string &name, std::int64_t address, std::int32_t size, std::uint32_t type)
{
    auto symbol = std::make_unique<TVariableSymbol>(name);
    symbol->Value = address;
    symbol->Size = size;
    symbol->iTypeHashCode = type;
    SymbolTable().add(std::move(symbol));
}

std::shared_ptr<TDbgVariable> Watch(TDebugRunFixture &f, const std::string &name, TDisplayStyle style)
{
    auto variable = std::make_shared<TDbgVariable>(f.controller.debugger().Memory());
    variable->VarName = name;
    variable->Style = style;
    f.controller.debugger().AddVariable(variable);
    variable->Style = style;
    return variable;
}

// A run stopped at its first command, with b (BYTE at 5), w (WORD at 6),
// f (FLOAT at 8) and buf (BUFFER of 4 at 12).
void StartStopped(TDebugRunFixture &f)
{
    QCOMPARE(f.start(), TDebugStart::started);
    QVERIFY(f.waitStopped());
    SymbolTable().clear();
    AddVariable("b", 5, 1, tcBYTE);
    AddVariable("w", 6, 2, tcWORD);
    AddVariable("f", 8, 4, tcFLOAT);
    AddVariable("buf", 12, 4, tcBUFFER);
}

} // namespace

void DebugWindowsTest::editorWritesValues_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<TDisplayStyle>("style");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("message");  // the box shown, empty for none
    QTest::addColumn<bool>("stays");       // the editor stays open
    QTest::addColumn<QString>("written");  // what reaches the device, empty for nothing
    QTest::addColumn<QByteArray>("mirror"); // the debug memory from the variable's address on

    const QString noPrefix = QStringLiteral("Wrong format, value must start with \"0x\"");
    const QString twoX = QStringLiteral("Wrong format, too many \"x\" in value");
    const QString lineError = QStringLiteral("Input line has an error, check for not allowed empty lines");
    QTest::newRow("hex without 0x") << "b" << TDisplayStyle::dsHex << "1A" << noPrefix << true << "" << QByteArray(1, 0);
    QTest::newRow("hex with two x") << "b" << TDisplayStyle::dsHex << "0x0x1" << twoX << true << "" << QByteArray(1, 0);
    QTest::newRow("hex byte") << "b" << TDisplayStyle::dsHex << "0x1A" << "" << false << "W0005011A" << QByteArray("\x1A", 1);
    QTest::newRow("hex prefix in capitals") << "b" << TDisplayStyle::dsHex << "0X2b" << "" << false << "W0005012B"
                                            << QByteArray("\x2B", 1);
    QTest::newRow("decimal byte wraps") << "b" << TDisplayStyle::dsDez << "300" << "" << false << "W0005012C"
                                        << QByteArray("\x2C", 1);
    QTest::newRow("decimal word") << "w" << TDisplayStyle::dsDez << "4660" << "" << false << "W0006021234"
                                  << QByteArray("\x12\x34", 2);
    QTest::newRow("float with comma") << "f" << TDisplayStyle::dsFloat << "1,5"
                                      << "Please use the decimal dot \".\" for your input value" << true << ""
                                      << QByteArray(4, 0);
    QTest::newRow("float") << "f" << TDisplayStyle::dsFloat << "1.5" << "" << false << "W000804" << QByteArray("\x3F\xC0\x00\x00", 4);
    QTest::newRow("buffer decimal") << "buf" << TDisplayStyle::dsDez << "1 2 3" << "" << false << "W000C04010203"
                                    << QByteArray("\x01\x02\x03\x00", 4);
    QTest::newRow("buffer empty value") << "buf" << TDisplayStyle::dsDez << "1,,2" << lineError << false << "W000C0401"
                                        << QByteArray("\x01\x00\x00\x00", 4);
    QTest::newRow("buffer hex") << "buf" << TDisplayStyle::dsHex << "0x0A 0xff" << "" << false << "W000C040AFF"
                                << QByteArray("\x0A\xFF\x00\x00", 4);
    QTest::newRow("buffer longer than the variable") << "buf" << TDisplayStyle::dsDez << "1 2 3 4 5 6" << "" << false
                                                     << "W000C0401020304" << QByteArray("\x01\x02\x03\x04", 4);
    QTest::newRow("buffer as text") << "buf" << TDisplayStyle::dsAscii << "AB"
                                    << "Saving a value using this format is not supported yet, use Hex or Dez instead."
                                    << false << "" << QByteArray(4, 0);
}

void DebugWindowsTest::editorWritesValues()
{
    QFETCH(QString, name);
    QFETCH(TDisplayStyle, style);
    QFETCH(QString, input);
    QFETCH(QString, message);
    QFETCH(bool, stays);
    QFETCH(QString, written);
    QFETCH(QByteArray, mirror);

    TDebugRunFixture f;
    StartStopped(f);
    const auto variable = Watch(f, name.toStdString(), style);
    TDbgVarEditor &editor = *f.ui.VarEditor;
    editor.execute(variable, true);
    if (name == QLatin1String("buf"))
        editor.SynEdit1->setPlainText(input);
    else
        editor.Edit1->setText(input);
    f.port.clearWritten();
    editor.ButtonOkClick();

    QCOMPARE(f.boxes.isEmpty() ? QString() : f.boxes.first(), message);
    QCOMPARE(editor.isVisible(), stays);
    QCOMPARE(QString::fromStdString(f.port.written().substr(0, static_cast<std::size_t>(written.size()))), written);
    const TDbgMemory &memory = f.controller.debugger().Memory();
    for (int i = 0; i < mirror.size(); ++i)
        QCOMPARE(memory.GetByte(SymbolTable().lookup(name.toStdString())->Value + i), static_cast<std::uint8_t>(mirror[i]));
}

void DebugWindowsTest::editorFiltersKeys()
{
    TDebugRunFixture f;
    StartStopped(f);
    TDbgVarEditor &editor = *f.ui.VarEditor;
    editor.execute(Watch(f, "b", TDisplayStyle::dsDez), true);
    editor.Edit1->clear();
    QTest::keyClicks(editor.Edit1, QStringLiteral("1x2A-"));
    QCOMPARE(editor.Edit1->text(), QStringLiteral("12"));
    editor.rbHex->click();
    editor.Edit1->clear();
    QTest::keyClicks(editor.Edit1, QStringLiteral("0x1Ag."));
    QCOMPARE(editor.Edit1->text(), QStringLiteral("0x1A"));
    editor.execute(Watch(f, "f", TDisplayStyle::dsFloat), true);
    QVERIFY(editor.rbFloat->isEnabled());
    QVERIFY(!editor.rbDez->isEnabled());
    editor.Edit1->clear();
    QTest::keyClicks(editor.Edit1, QStringLiteral("-1.5e"));
    QCOMPARE(editor.Edit1->text(), QStringLiteral("1.5"));
}

void DebugWindowsTest::editorOkIsDisabledWhileTheDeviceRuns()
{
    TDebugRunFixture f;
    StartStopped(f);
    TDbgVarEditor &editor = *f.ui.VarEditor;
    editor.execute(Watch(f, "b", TDisplayStyle::dsDez), true);
    QVERIFY(editor.ButtonOk->isEnabled());
    f.action("actContinue")->trigger();
    f.pump.runFor(2);
    QVERIFY(!editor.ButtonOk->isEnabled());
    f.action("actStop")->trigger();
    QVERIFY(f.waitStopped());
    f.pump.runFor(10); // the editor hears of the stop through a posted call

    QVERIFY(editor.ButtonOk->isEnabled());
}

void DebugWindowsTest::memoryViewLines()
{
    QCOMPARE(Tdebugplus::Lines(QStringLiteral("01020304"), QStringLiteral("....")),
             QStringList{QStringLiteral("0x0000  0102 0304            ....")});
    const QStringList lines = Tdebugplus::Lines(QStringLiteral("4142434445464748494A"), QStringLiteral("ABCDEFGHIJ"));
    QCOMPARE(lines, (QStringList{QStringLiteral("0x0000  4142 4344 4546 4748  ABCDEFGH"),
                                 QStringLiteral("0x0008  494A                 IJ")}));
}

void DebugWindowsTest::storedWatchListDropsUnknownNames()
{
    TDebugRunFixture f;
    StartStopped(f);
    QSettings settings(f.settingsFile(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("VariableWindow/Count"), 2);
    settings.setValue(QStringLiteral("VariableWindow/V0"), QStringLiteral("w,1"));
    settings.setValue(QStringLiteral("VariableWindow/V1"), QStringLiteral("gone,0"));
    f.ui.Variables->ReadSettings(settings);
    const auto &watched = f.controller.debugger().WatchVariables();
    QCOMPARE(watched.size(), std::size_t(1));
    QCOMPARE(QString::fromStdString(watched[0]->VarName), QStringLiteral("w"));
    QCOMPARE(watched[0]->Style, TDisplayStyle::dsHex);
    f.ui.Variables->Refresh();
    QTreeWidgetItem *row = f.ui.Variables->ListView1->topLevelItem(0);
    QCOMPARE(row->text(1), QStringLiteral("0x0000"));
    QCOMPARE(row->text(2), QStringLiteral("WORD"));
    QCOMPARE(row->text(3), QStringLiteral("0x0006"));
    QCOMPARE(row->text(4), QStringLiteral("2"));
    f.ui.Variables->ClearStoredVariableSettings(settings);
    QCOMPARE(settings.value(QStringLiteral("VariableWindow/Count")).toInt(), 0);
    QVERIFY(f.controller.debugger().WatchVariables().empty());
}

void DebugWindowsTest::longValuesAreCut()
{
    TDebugRunFixture f;
    StartStopped(f);
    AddVariable("big", 100, 60, tcBUFFER); // 60 × "0x00 " = 300 characters
    Watch(f, "big", TDisplayStyle::dsHex);
    f.ui.Variables->Refresh();
    const QString value = f.ui.Variables->ListView1->topLevelItem(0)->text(1);
    QCOMPARE(value.size(), 210 + 39);
    QVERIFY(value.endsWith(QStringLiteral("... Select and press space to show more")));
}

void DebugWindowsTest::fieldbusStyles()
{
    TDebugRunFixture f;
    f.device.setBusInput({0x41, 0x0D, 0xFF});
    StartStopped(f);
    f.action("actSingleStep")->trigger();
    QVERIFY(f.waitStopped());
    TFieldbusDataWindow &window = *f.ui.FieldbusData;
    QSettings settings(f.settingsFile(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("FieldbusDataWindow/Style"), 2);
    window.ReadSettings(settings);
    QVERIFY(window.Ascii->isChecked());
    window.RefreshDisplay();
    QCOMPARE(window.BusDataList->topLevelItem(0)->text(2), QStringLiteral("A<0D><FF>"));
    window.Hexadezimal->trigger();
    QCOMPARE(window.BusDataList->topLevelItem(0)->text(2), QStringLiteral("0x41 0x0D 0xFF "));
    QVERIFY(!window.Ascii->isChecked());
    settings.setValue(QStringLiteral("FieldbusDataWindow/Style"), 5);
    window.ReadSettings(settings);
    QVERIFY(window.Hexadezimal->isChecked());
    window.RefreshDisplay();
    QCOMPARE(window.BusDataList->topLevelItem(0)->text(2), QStringLiteral(" - undefined style - "));
    QVERIFY(!window.WriteToGateway->isEnabled());
}

void DebugWindowsTest::errorWindowListsReturnCodes()
{
    ErrorList().clear();
    ErrorList().Add({0x12, "Range", "Value out of range"});
    TDebugErrorWindow window;
    QStringList panel4;
    int shown = 0;
    connect(&window, &TDebugErrorWindow::statusPanel4, [&](const QString &text) { panel4 << text; });
    connect(&window, &TDebugErrorWindow::showPanel, [&] { ++shown; });
    window.setErrorCode(0x12);
    QCOMPARE(shown, 1);
    QCOMPARE(panel4.last(), QStringLiteral("Return code: 0x12"));
    QCOMPARE(window.LabelLongError->text(), QStringLiteral("Return code 0x12 "));
    QCOMPARE(window.LabelShortError->text(), QStringLiteral("Range"));
    QVERIFY(window.Memo1->toPlainText().endsWith(QStringLiteral(" - Return code: 0x12 Value out of range")));
    window.setErrorCode(0x00);
    QCOMPARE(shown, 1);
    QCOMPARE(panel4.last(), QStringLiteral("Return code: 0x00"));
    QCOMPARE(window.Memo1->blockCount(), 1);
    window.setErrorCode(0x77);
    QCOMPARE(window.LabelShortError->text(), QStringLiteral("Undefined error code"));
    window.Clear();
    QVERIFY(window.Memo1->toPlainText().isEmpty());
    ErrorList().clear();
}

void DebugWindowsTest::stopWindowIsReplaced()
{
    TDebugRunFixture f;
    f.controller.stopWindow(THintMessages::hmTimeout);
    f.controller.stopWindow(THintMessages::gwStop);
    QCOMPARE(f.ui.StopWindow->windowTitle(), QStringLiteral("Device stopped"));
    QVERIFY(f.ui.StopWindow->text().startsWith(QStringLiteral("The last command executed by the device was a stop command.\n\r")));
    QCOMPARE(f.mainWindow.findChildren<TGWStopWindow *>().size(), 1);
}

void DebugWindowsTest::hintsAndDisabledReasons()
{
    TDebugRunFixture f;
    f.port.close();
    f.controller.usePort(&f.port);
    QCOMPARE(f.action("actStart")->toolTip(), QStringLiteral("Restart (no port open)"));
    f.port.open({"simulator"});
    f.controller.usePort(&f.port);
    QCOMPARE(f.action("actStart")->toolTip(), QStringLiteral("Restart (debugger not running)"));
    QCOMPARE(f.action("actStopDebugging")->toolTip(), QStringLiteral("Stop debug (debugger not running)"));
    f.ui.boolSetting = [](const QString &name) { return name == QLatin1String("ToolBarExtendedHints"); };
    QCOMPARE(f.start(), TDebugStart::started);
    QVERIFY(f.waitStopped());
    QCOMPARE(f.action("actReset")->toolTip(), QStringLiteral("Reset - the device"));
    QCOMPARE(f.action("actSingleStep")->toolTip(), QStringLiteral("Single Step - execute a single instruction"));
    QCOMPARE(f.action("actStart")->shortcut(), QKeySequence(Qt::Key_F9));
    QCOMPARE(f.action("actStopDebugging")->text(), QStringLiteral("Stop debug "));
}

void DebugWindowsTest::traceIsSaved()
{
    TDebugRunFixture f;
    QCOMPARE(f.start(), TDebugStart::started);
    QVERIFY(f.waitStopped());
    const QString path = f.dir.filePath(QStringLiteral("trace.txt"));
    QVERIFY(f.controller.saveTrace(path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.first(), QStringLiteral("Memo1 - Debug"));
    // Every traced line carries its time: "hh:mm:ss.zzz -->X".
    QVERIFY(lines.filter(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d -->X$"))).size() >= 1);
    QString error;
    QVERIFY(!f.controller.saveTrace(f.dir.filePath(QStringLiteral("no/such/dir/trace.txt")), &error));
    QVERIFY(!error.isEmpty());
}

QTEST_MAIN(DebugWindowsTest)
#include "dbgvareditor_test.moc"
