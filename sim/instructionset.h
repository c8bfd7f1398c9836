#pragma once
// The instruction set of the simulated gateway: the byte layout of every command
// that the sample profile's code templates emit and that the simulator executes.
//
// Script image (all multi-byte values big-endian, addresses 16-bit):
//
//   offset 0..2   08 17 00            image signature
//   offset 3..6   CC YY MM DD         compilation date, binary-coded decimal
//   offset 7..8   user-RAM size used by the script's variables
//   offset 9..    the commands, one after another
//   last byte     FF                  end mark (executes as a stop)
//
// Every command is
//
//   [length] [code] [operands ...]
//
// where the length byte counts the bytes that follow it (code + operands), so the
// next command starts at (address + 1 + length). The program counter and every
// label operand is the image offset of a command's length byte; the first command
// sits at offset 9. The end mark stops the script like the Stop command, and so
// does running past the end of the image (a length byte 0xFF counts as the end
// mark unless 255 more bytes follow it). A command whose code the device does
// not know, or whose length byte is too short for its operands, is stepped over
// using its length byte; extra bytes after the operands of a known command are
// ignored.
//
// Operand kinds used in the table below:
//   var    2 bytes  address of a variable in user RAM (0x0000..0x7FFF); the
//                   variable's value is stored big-endian at that address
//   type   1 byte   common type of the operands: 0 BYTE (1 byte, unsigned),
//                   1 WORD (2 bytes, unsigned), 2 LONG (4 bytes, signed),
//                   3 FLOAT (4 bytes, IEEE 754 single precision)
//   c1/c2/c4        constant of 1, 2 or 4 bytes; a c4 compared with or combined
//                   with a typed operand holds the value in the type's own
//                   encoding (BYTE/WORD zero-extended, LONG two's complement,
//                   FLOAT the IEEE bits); only the type's low bytes are used
//   label  2 bytes  image offset of the target command's length byte
//   ms     2 bytes  milliseconds
//
// Arithmetic stores dest = op1 OP op2 in the type's width (results wrap; BYTE and
// WORD work unsigned, LONG signed). Shifts are logical; a shift by the type's bit
// width or more gives 0. DIV and MOD by zero stop the script with error 0x01.
// AND, OR, XOR, SHL, SHR and MOD on FLOAT stop the script with error 0x03.
// Comparisons are unsigned for BYTE and WORD, signed for LONG, numeric for FLOAT;
// the jump is taken when the comparison holds, else the next command follows. A
// conditional jump may carry an else label in the two bytes after its label (the
// length byte is then 2 larger: 0A for 0x40..0x45, 0C for 0x48..0x4D); when the
// comparison fails it continues there instead of at the next command.
//
// Example: the WORD variable x at 0x0000 counts to 10, then the script stops.
//   0009: 05 11 00 00 00 00                   MoveW  x := 0
//   000F: 0A 30 01 00 00 00 00 00 00 00 01    AddC   WORD x := x + 1
//   001A: 0A 4A 01 00 00 00 00 00 0A 00 0F    JumpLtC WORD if x < 10 goto 000F
//   0025: 01 03                               Stop
//   0027: FF                                  end mark
#include <cstdint>

// Type byte of the commands that work on a common type.
enum class TSimType : std::uint8_t {
    Byte = 0,  // 1 byte, unsigned
    Word = 1,  // 2 bytes, unsigned
    Long = 2,  // 4 bytes, signed
    Float = 3, // 4 bytes, IEEE 754 single
};

// Command codes (the byte after the length byte).
enum class TSimOp : std::uint8_t {
    Nop = 0x01,     // [01 01]                                 no operation
    Delay = 0x02,   // [03 02] ms                              wait ms milliseconds
    Stop = 0x03,    // [01 03]                                 stop the script (stop report with PC FFFF)

    MoveB = 0x10,   // [04 10] var c1                          var := byte constant
    MoveW = 0x11,   // [05 11] var c2                          var := word constant
    MoveConst = 0x12, // [04 12] var c1 | [05 12] var c2 | [07 12] var c4
                    //                                         var := constant as wide as the variable; the length
                    //                                         byte gives the width (4: 1 byte, 5: 2, 7: 4 bytes)
    MoveV = 0x13,   // [06 13] type dest:var src:var           dest := src
    MoveString = 0x14, // [nn 14] dest:var text ...            the nn - 3 text bytes are copied to dest onwards
    Swap = 0x15,    // [06 15] a:var b:var type                exchanges a and b in the type's width

    Add = 0x20,     // [08 20] type dest:var op1:var op2:var   dest := op1 + op2
    Sub = 0x21,     // [08 21] ...                              dest := op1 - op2
    Mul = 0x22,     // [08 22] ...                              dest := op1 * op2
    Div = 0x23,     // [08 23] ...                              dest := op1 / op2 (integer division truncates)
    And = 0x24,     // [08 24] ...                              dest := op1 AND op2 (bitwise)
    Or = 0x25,      // [08 25] ...                              dest := op1 OR op2 (bitwise)
    Shl = 0x26,     // [08 26] ...                              dest := op1 shifted left by op2
    Shr = 0x27,     // [08 27] ...                              dest := op1 shifted right by op2
    Mod = 0x28,     // [08 28] ...                              dest := op1 MOD op2
    Xor = 0x29,     // [08 29] ...                              dest := op1 XOR op2 (bitwise)

    AddC = 0x30,    // [0A 30] type dest:var op1:var op2:c4    as 0x20..0x29 with a constant as op2
    SubC = 0x31,
    MulC = 0x32,
    DivC = 0x33,
    AndC = 0x34,
    OrC = 0x35,
    ShlC = 0x36,
    ShrC = 0x37,
    ModC = 0x38,
    XorC = 0x39,

    JumpEq = 0x40,  // [08 40] type a:var b:var label          jump when a =  b
                    // [0A 40] type a:var b:var label else:label  ... else continue at else
    JumpNe = 0x41,  // [08 41] ...                              jump when a <> b
    JumpLt = 0x42,  // [08 42] ...                              jump when a <  b
    JumpGt = 0x43,  // [08 43] ...                              jump when a >  b
    JumpLe = 0x44,  // [08 44] ...                              jump when a <= b
    JumpGe = 0x45,  // [08 45] ...                              jump when a >= b

    JumpEqC = 0x48, // [0A 48] type a:var b:c4 label           as 0x40..0x45 with a constant as b
                    // [0C 48] type a:var b:c4 label else:label
    JumpNeC = 0x49,
    JumpLtC = 0x4A,
    JumpGtC = 0x4B,
    JumpLeC = 0x4C,
    JumpGeC = 0x4D,

    Goto = 0x50,    // [03 50] label                           continue at label
    Call = 0x51,    // [03 51] label                           push the next command's address, continue at label
    Return = 0x52,  // [01 52]                                 continue at the address pushed by the last Call
    Switch = 0x58,  // [nn 58] sel:var label1 label2 ...       a selector byte n (1..count) continues at label n;
                    //                                         0 or beyond the last label: the next command

    // Commands without an effect on the script's memory: the simulator steps
    // over them (the script header, declarations, device settings, messages).
    ScriptName = 0x60,    // [nn 60] text
    ScriptVersion = 0x61, // [03 61] major minor
    ScriptAuthor = 0x62,  // [nn 62] text
    ScriptStart = 0x63,   // [02 63] mode
    DeclareCustom = 0x64, // [04 64] area offset length
    SetByVar = 0x65,      // [04 65] parameter var
    Set = 0x66,           // [nn 66] parameter value
    SendMessage = 0x67,   // [06 67] buffer:var count size:c2
};

// Length byte (bytes after it) that each command needs at least.
inline constexpr std::uint8_t SimOpLength(TSimOp op)
{
    switch (op) {
    case TSimOp::Nop: case TSimOp::Stop: case TSimOp::Return: return 1;
    case TSimOp::Delay: case TSimOp::Goto: case TSimOp::Call: return 3;
    case TSimOp::MoveB: return 4;
    case TSimOp::MoveW: return 5;
    case TSimOp::MoveConst: return 4;
    case TSimOp::MoveV: return 6;
    case TSimOp::MoveString: case TSimOp::Switch: return 3;
    case TSimOp::Swap: return 6;
    case TSimOp::ScriptName: case TSimOp::ScriptVersion: case TSimOp::ScriptAuthor: case TSimOp::ScriptStart:
    case TSimOp::DeclareCustom: case TSimOp::SetByVar: case TSimOp::Set: case TSimOp::SendMessage: return 1;
    default: break;
    }
    const auto code = static_cast<std::uint8_t>(op);
    if ((code >= 0x20 && code <= 0x29) || (code >= 0x40 && code <= 0x45))
        return 8;
    if ((code >= 0x30 && code <= 0x39) || (code >= 0x48 && code <= 0x4D))
        return 10;
    return 0; // not a command of this set
}

// Error codes the device reports in a stop report when a command fails; the
// error address is the address of the failing command.
enum class TSimError : std::uint8_t {
    None = 0x00,
    DivisionByZero = 0x01,  // DIV or MOD by zero
    AddressRange = 0x02,    // a variable lies outside user RAM
    WrongType = 0x03,       // type byte above 3, or a bit operation on FLOAT
    CallStack = 0x04,       // Call nested deeper than 16, or Return without Call
    JumpRange = 0x05,       // a label outside the downloaded image
};

inline constexpr int SimImageHeaderSize = 9;          // the first command's address
inline constexpr std::uint8_t SimImageEndMark = 0xFF;  // end mark after the last command
inline constexpr int SimUserRamSize = 32768;          // user RAM for the variables
inline constexpr int SimCallDepth = 16;               // nesting of Call
