#pragma once
// The debugger on one serial port: the protocol on the port, the image
// transfer over the protocol and the run control over both, put together.
// Everything a front end does with the run goes through the run control; the
// protocol and the transfer are there for what a tool does on the wire
// itself (a download, a memory read).
#include "debugger/debugprotocol.h"
#include "debugger/debugtransfer.h"
#include "debugger/progressreport.h"
#include "debugger/runcontrol.h"

class ISerialPort;
class IEventPump;
class IDebuggerEvents;
class TConnectedDevice;
class TLanguage;
class TSymbolTable;

// The layers, constructed before the run control that uses them.
struct TDebuggerLayers {
    TDebuggerLayers(const TLanguage &language, TConnectedDevice &device, ISerialPort &port, IEventPump &pump,
                    IDebuggerEvents &events);
    TDebugProtocol FProtocolLayer;
    TProgressReport FProgressLayer;
    TImageTransfer FTransferLayer;
};

class TDebugger : private TDebuggerLayers, public TRunControl {
public:
    // A debugger of scripts compiled against the language (its device table
    // names the devices) into the symbols (the script's variables and labels),
    // on the port, waiting through the pump, showing everything through events;
    // the information block it reads selects the connected device.
    TDebugger(const TLanguage &language, TSymbolTable &symbols, TConnectedDevice &device, ISerialPort &port,
              IEventPump &pump, IDebuggerEvents &events);
    ~TDebugger() override;

    // Installs the protocol as the port's receive handler, shows the empty
    // breakpoint list.
    void Initialize();

    [[nodiscard]] TDebugProtocol &protocol() { return FProtocolLayer; }
    [[nodiscard]] TImageTransfer &transfer() { return FTransferLayer; }
};
