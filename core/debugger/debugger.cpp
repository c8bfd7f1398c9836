/*
 * Builds the debugger from its layers: TDebuggerLayers is a base listed before TRunControl, so the
 * protocol, progress and transfer layers exist before the run control receives references to them.
 */
#include "debugger/debugger.h"

#include "language/language.h"

TDebuggerLayers::TDebuggerLayers(const TLanguage &language, TConnectedDevice &device, ISerialPort &port,
                                 IEventPump &pump, IDebuggerEvents &events)
    : FProtocolLayer(port, pump, events), FProgressLayer(events),
      FTransferLayer(FProtocolLayer, pump, language.DeviceManager(), device, FProgressLayer, events)
{
}

TDebugger::TDebugger(const TLanguage &language, TSymbolTable &symbols, TConnectedDevice &device, ISerialPort &port,
                     IEventPump &pump, IDebuggerEvents &events)
    : TDebuggerLayers(language, device, port, pump, events),
      TRunControl(language, symbols, device, FProtocolLayer, FTransferLayer, FProgressLayer, pump, events)
{
}

TDebugger::~TDebugger() = default;

void TDebugger::Initialize()
{
    FProtocolLayer.Initialize();
    TRunControl::Initialize();
}
