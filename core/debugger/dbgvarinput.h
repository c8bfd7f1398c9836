#pragma once
// What a value typed for a watched variable means: the variable editor's rules
// for numbers, floats and buffers, turned into the bytes of the debugger's
// memory mirror. The editor and a debugging session share them.
#include "debugger/dbgmemory.h"

#include <string>
#include <string_view>

class TVariableSymbol;

enum class TVariableInputOutcome {
    Stored,       // the value is in the mirror: write the variable
    StoredInPart, // a buffer's input stopped at an error: the bytes before it are in
                  // the mirror and are written; the message is shown and the input ends
    Refused,      // a format the user is asked to correct; nothing stored
    Failed,       // nothing stored; the message is shown and the input ends
};

struct TVariableInput {
    TVariableInputOutcome outcome = TVariableInputOutcome::Stored;
    std::string message; // the complete text for the user; empty when stored
    // A whole number wider than the variable was stored by its low bytes only
    // (the editor does so silently): the stored value differs from the one typed.
    bool cut = false;
};

// Stores the text as the variable's value into the mirror, in the given style
// (the style the variable is shown in):
// - BYTE, WORD, LONG: a whole number in decimal or after "0x" in hexadecimal
//   (in the hexadecimal style "0x" is required and one "x" only), truncated to
//   the variable's width without a range test;
// - FLOAT: a decimal number with a dot (a comma is refused);
// - BUFFER (decimal or hexadecimal style): values each followed by exactly one
//   separator, a decimal value a run of digits, a hexadecimal one a run of hex
//   digits and "x" whose first two characters (the "0x") are skipped; values
//   beyond the buffer's size are not stored.
[[nodiscard]] TVariableInput StoreVariableText(TDbgMemory &memory, const TVariableSymbol &symbol, TDisplayStyle style,
                                               std::string_view text);
