#include "debugger/debugger.h"

#include "language/language.h"

TDebuggerLayers::TDebuggerLayers(TLanguage &language, ISerialPort &port, IEventPump &pump, IDebuggerEvents &events)
    : FProtocolLayer(port, pump, events), FProgressLayer(events),
      FTransferLayer(FProtocolLayer, pump, language.DeviceManager(), FProgressLayer, events)
{
}

TDebugger::TDebugger(TLanguage &language, ISerialPort &port, IEventPump &pump, IDebuggerEvents &events)
    : TDebuggerLayers(language, port, pump, events),
      TRunControl(language, FProtocolLayer, FTransferLayer, FProgressLayer, pump, events)
{
}

TDebugger::~TDebugger() = default;

void TDebugger::Initialize()
{
    FProtocolLayer.Initialize();
    TRunControl::Initialize();
}
