#pragma once
// A debugging run against the simulated gateway in memory: the controller on
// a virtual clock, the debugger's windows, an editor with its debug view, a
// hand-assembled script with its address map, and recorders for the boxes.
#include "app/common/constants.h"
#include "app/common/uiprompts.h"
#include "app/debugger/breakpointswindow.h"
#include "app/debugger/debugcontroller.h"
#include "app/debugger/debuggertools.h"
#include "app/debugger/debuggerui.h"
#include "app/debugger/debugview.h"
#include "compiler/code.h"
#include "compiler/eerom.h"
#include "debugger/dbgvariable.h"
#include "fakedebughost.h"
#include "language/language.h"
#include "language/symboltable.h"
#include "language/typecodes.h"
#include "sim/simdevice.h"
#include "sim/simport.h"

#include <QAction>
#include <QDockWidget>
#include <QMainWindow>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <Qsci/qsciscintilla.h>

#include <functional>
#include <map>
#include <memory>

// The script as the user wrote it and as it was precompiled (map lines from 1):
//   1 Var x : BYTE        no code
//   2 SetB x, 5           0009: 04 10 0005 05               x := 5
//   3 IncB x              000E: 0A 30 00 0005 0005 00000001  x := x + 1
//   4 IncB x              0019: the same
//   5 Nop                 0024: 01 01
//                         0026: FF end mark
struct TDebugScript {
    QString source = QStringLiteral("{ counts to 7 }\r\nVar x : BYTE\r\nSetB x, 5\r\nIncB x\r\nIncB x\r\nNop\r\n");
    std::string Debugtext = "Var x : BYTE\r\nSetB x, 5\r\nIncB x\r\nIncB x\r\nNop\r\n";
    std::map<int, int> lineAddress{{2, 0x09}, {3, 0x0E}, {4, 0x19}, {5, 0x24}};
    std::map<int, std::string> lineCode{{2, "04 10 00 05 05 "}, {3, "0A 30 00 00 05 00 05 00 00 00 01 "},
                                        {4, "0A 30 00 00 05 00 05 00 00 00 01 "}, {5, "01 01 "}};
    TEEROM image;

    TDebugScript()
    {
        const std::uint8_t bytes[] = {0x08, 0x17, 0x00, 0x20, 0x26, 0x01, 0x15, 0x00, 0x06,
                                      0x04, 0x10, 0x00, 0x05, 0x05,
                                      0x0A, 0x30, 0x00, 0x00, 0x05, 0x00, 0x05, 0x00, 0x00, 0x00, 0x01,
                                      0x0A, 0x30, 0x00, 0x00, 0x05, 0x00, 0x05, 0x00, 0x00, 0x00, 0x01,
                                      0x01, 0x01, 0xFF};
        for (std::size_t i = 0; i < sizeof bytes; ++i)
            image.SetByteIDX(static_cast<std::int64_t>(i), bytes[i]);
        image.SetUseSize(sizeof bytes);
    }

    // What a compilation without errors leaves; the symbol table gets x at 5.
    TDebugBuild build(TSymbolTable &symbols)
    {
        symbols.clear();
        auto x = std::make_unique<TVariableSymbol>("x");
        x->Value = 5;
        x->Size = 1;
        x->iTypeHashCode = tcBYTE;
        symbols.add(std::move(x));
        TDebugBuild result;
        result.Debugtext = Debugtext;
        result.fCodeActual = true;
        result.image = &image;
        result.map = std::make_shared<TMap>(*this);
        return result;
    }

    // The script's lines and their code.
    struct TMap final : IDebugAddressMap {
        explicit TMap(const TDebugScript &script) : script(script) {}
        std::int32_t Line2Address(std::int32_t line) const override
        {
            const auto found = script.lineAddress.find(line);
            return found == script.lineAddress.end() ? NoAddress : found->second;
        }
        std::int32_t Address2Line(std::int64_t address) const override
        {
            if (address == 0)
                return 0;
            for (const auto &[line, a] : script.lineAddress)
                if (a == address)
                    return line;
            return NoLine;
        }
        std::string Line2BincodeString(std::int32_t line) const override
        {
            const auto found = script.lineCode.find(line);
            return found == script.lineCode.end() ? std::string() : found->second;
        }
        const TDebugScript &script;
    };
};

// The boxes of a run: messages noted in boxes, questions answered by answer
// (Yes when unset), file dialogs cancelled.
class TDebugRunFixture : public IUiPrompts {
public:
    TDebugRunFixture()
    {
        port.open({"simulator"});
        pump.attach(port);
        controller.usePort(&port);
        host.settingsFile = settingsFile();
        ui.setHost(&host);
        ui.setView(&view);
        TUiPrompts::handTo(mainWindow, this);
        ui.setPrompts(&prompts);
        connect(controller, &TDebugController::stateTextChanged, [this](const QString &text) { states << text; });
        editor.setEolMode(QsciScintilla::EolWindows);
        editor.setText(script.source);
    }
    ~TDebugRunFixture() override = default;
    TDebugRunFixture(const TDebugRunFixture &) = delete;
    TDebugRunFixture &operator=(const TDebugRunFixture &) = delete;

    void message(QWidget *, const TPromptRecord &record) override { boxes << record.text; }
    QMessageBox::StandardButton question(QWidget *, const TPromptRecord &record) override
    {
        return answer ? answer(record) : QMessageBox::Yes;
    }
    bool execute(QWidget *, TFileDialog &) override { return false; }

    template <typename Signal, typename Handler> static void connect(TDebugController &sender, Signal signal, Handler handler)
    {
        QObject::connect(&sender, signal, handler);
    }

    [[nodiscard]] QString settingsFile() const { return dir.filePath(QStringLiteral("settings.ini")); }
    QAction *action(const char *id) const { return ui.Tools->action(id); }
    [[nodiscard]] bool stopped() const
    {
        return controller.active() && !controller.running() && controller.debugger().AsyncOperations().empty() &&
               action(ActionId::actStart)->isEnabled();
    }
    // Lets the virtual clock run until the device is stopped and every queued read is done.
    bool waitStopped(std::int64_t timeoutMs = 20000)
    {
        return pump.runUntil([this] { return stopped(); }, timeoutMs);
    }
    TDebugStart start() { return controller.startDebugging(script.source, script.build(symbols)); }
    [[nodiscard]] std::string written() const { return port.written(); }
    [[nodiscard]] int editorRow(int mapLine) const { return mapLine; }
    // The gutter text of an editor row (the debug view numbers rows from 0).
    [[nodiscard]] QString marginText(int row) const
    {
        QByteArray text(64, '\0');
        const_cast<QsciScintilla &>(editor).SendScintilla(QsciScintillaBase::SCI_MARGINGETTEXT,
                                                          static_cast<unsigned long>(row), text.data());
        return QString::fromUtf8(text.constData());
    }
    [[nodiscard]] bool hasMarker(int row, int marker) const { return editor.markersAtLine(row) & (1u << marker); }

    QTemporaryDir dir;
    TDebugScript script;
    TSimDevice device;
    TSimPump pump;
    TSimPort port{device, pump};
    TLanguage language;
    TSymbolTable symbols;
    TConnectedDevice connected;
    TDebugController controller{language, symbols, connected, pump};
    QMainWindow mainWindow;
    TFakeDebugPrompts prompts;
    TFakeDebuggerHost host;
    TDebuggerUi ui{controller, &mainWindow};
    QsciScintilla editor;
    TDebugView view{&editor, controller};
    QStringList boxes;
    std::function<QMessageBox::StandardButton(const TPromptRecord &)> answer;
    QStringList states;
};

// A variable of the symbol table at a debug memory address.
inline void AddVariable(TDebugRunFixture &f, const std::string &name, std::int64_t address, std::int32_t size,
                        std::uint32_t type)
{
    auto symbol = std::make_unique<TVariableSymbol>(name);
    symbol->Value = address;
    symbol->Size = size;
    symbol->iTypeHashCode = type;
    f.symbols.add(std::move(symbol));
}

// A watched variable shown in the given style.
inline std::shared_ptr<TDbgVariable> Watch(TDebugRunFixture &f, const std::string &name, TDisplayStyle style)
{
    auto variable = std::make_shared<TDbgVariable>(f.controller.debugger().Memory(), f.symbols);
    variable->VarName = name;
    variable->Style = style;
    f.controller.debugger().AddVariable(variable);
    variable->Style = style;
    return variable;
}

// A run stopped at its first command, with b (BYTE at 5), w (WORD at 6),
// f (FLOAT at 8) and buf (BUFFER of 4 at 12).
inline void StartStopped(TDebugRunFixture &f)
{
    QCOMPARE(f.start(), TDebugStart::started);
    QVERIFY(f.waitStopped());
    f.symbols.clear();
    AddVariable(f, "b", 5, 1, tcBYTE);
    AddVariable(f, "w", 6, 2, tcWORD);
    AddVariable(f, "f", 8, 4, tcFLOAT);
    AddVariable(f, "buf", 12, 4, tcBUFFER);
}
