#pragma once
// Reads one profile file from the language's primary scanner into its catalogue,
// dialog list, device table and error table, and keeps the profile log.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TLanguage;

// Element and attribute names of the profile files, compared by their keyword
// hash (StringHash of the upper-cased name). Names with equal hashes are
// accepted in each other's place: GROUP and SHORT are both 1212, EDIT and LEFT 760.
enum TProfilHash : std::uint32_t {
    phID = 209,                // DEVICE: identification number (number)
    phOK = 229,                // ACTION value: closes a dialog with OK
    phURL = 477,               // control: help address of the whole dialog
    phTOP = 482,               // DIALOG, control: position (number)
    phCODE = 705,              // COMMAND: code template; LISTVALUE, ERROR: the code (number)
    phNAME = 715,              // every element: the name
    phHELP = 758,              // help address; ACTION value: opens the dialog's help
    phLEFT = 760,              // DIALOG, control: position (number)
    phEDIT = 760,              // dialog control: single-line edit box
    phTYPE = 778,              // PARAMETER, VALUE, device PARAMETER: type name
    phTEXT = 822,              // ERROR: long text; control: initial text
    phLABEL = 1060,            // dialog control: label
    phVALUE = 1129,            // root child: value item; PARAMETER, VALUE: number; LISTVALUE: text
    phWIDTH = 1133,            // DIALOG, control: size (number)
    phERROR = 1205,            // root child: error code definition
    phGROUP = 1212,            // COMMAND: command tree group
    phSHORT = 1212,            // ERROR: short text
    phCANCEL = 1500,           // ACTION value: closes a dialog with Cancel
    phDEVICE = 1505,           // root child: device description
    phDIALOG = 1534,           // root child: parameter dialog; COMMAND: the dialog's name
    phHEIGHT = 1577,           // DIALOG, control: size (number)
    phACTION = 1606,           // button: OK, CANCEL or HELP
    phSYNTAX = 1684,           // COMMAND, PARAMETER, VALUE: syntax rule
    phBUTTON = 1687,           // dialog control: push button
    phCOMMAND = 2033,          // root child: command; PARAMETER: the command it belongs to
    phDEFAULT = 2145,          // COMMAND child: default values of the syntax items
    phCAPTION = 2158,          // DIALOG: window caption; label, button: caption
    phVARIABLE = 2559,         // DIALOG: hint text; control: the symbol it edits
    phCOMBOBOX = 2768,         // dialog control: drop-down combo box
    phPARAMETER = 3393,        // root child: parameter item; VALUE, LISTVALUE: parameter; DEVICE child
    phLISTVALUE = 3460,        // root child: text of a code of a list-typed device field
    phVALUETYPE = 3517,        // PARAMETER: operand width LONG, WORD or BYTE
    phSCRIPTREV = 3559,        // COMMAND, PARAMETER, VALUE: script revision (number)
    phEEROMPOSITION = 7113,    // device PARAMETER: offset in the information block (number)
    phSHORTSYNTAXHINT = 9496,  // COMMAND: one-line syntax hint
    phSHORTDESCRIPTION = 10500 // COMMAND: one-line description
};

// Receives the profile log: every message the parser and the loader write, and
// the request to show the log when loading a file failed.
class IProfilLog {
public:
    virtual ~IProfilLog() = default;
    virtual void logMessage(const std::string &message) = 0;
    virtual void showLog() = 0;
};

// Reads a numeric attribute value: 0x.. hexadecimal, 0b.. binary, else decimal
// ($ for hexadecimal, leading minus allowed); cut to 32 bits. Throws for text
// that is not a number.
[[nodiscard]] std::int32_t ProfilNumber(std::string_view value);

class TProfilParser {
public:
    // The parser of the language whose tables the files fill.
    explicit TProfilParser(TLanguage &language) : FLanguage(language) {}
    TProfilParser(const TProfilParser &) = delete;
    TProfilParser &operator=(const TProfilParser &) = delete;

    // Reads the file loaded in the primary scanner (positioned on its first token)
    // and writes "Items", "Time" and a blank line to the log. Structural errors
    // leave as exceptions; what was complete before them stays registered.
    void parse();

    // Appends the message and a line end to the log (a message ending in CR LF
    // gives an extra empty line).
    void Log(std::string_view message);
    // The log's lines.
    [[nodiscard]] const std::vector<std::string> &Memo1() const { return FMemo; }
    void clearLog() { FMemo.clear(); }
    void showLog();
    void setLogObserver(IProfilLog *observer) { FObserver = observer; }

private:
    TLanguage &FLanguage;
    std::vector<std::string> FMemo;
    IProfilLog *FObserver = nullptr;
};
