#pragma once
// What a value typed for a watched variable means: the variable editor's rules
// for numbers, floats and buffers, turned into the bytes of the debugger's
// memory mirror.
#include "debugger/dbgmemory.h"

#include <stdexcept>
#include <string_view>

class TVariableSymbol;

// A value that cannot be stored; the message is the complete text for the user.
class EVariableInput : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Stores the text as the variable's value into the mirror, in the given style
// (the style the variable is shown in). BYTE, WORD and LONG take a whole number
// in decimal or after "0x" in hexadecimal (in the hexadecimal style "0x" is
// required), FLOAT a decimal number with a dot, BUFFER its bytes separated by
// blanks (hexadecimal ones each after "0x"). A value that does not fit the
// variable is refused; a refused value leaves the mirror unchanged. Bytes beyond
// a buffer's size are not stored. Throws EVariableInput.
void StoreVariableText(TDbgMemory &memory, const TVariableSymbol &symbol, TDisplayStyle style, std::string_view text);
