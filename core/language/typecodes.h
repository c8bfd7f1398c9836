#pragma once
// The type codes of the compiler: the keyword hash of each type name, rule
// element kind and code item kind, with the sizes and names derived from them.
#include <cstdint>
#include <string>

// Every code is StringHash of the upper-case keyword.
inline constexpr std::uint32_t tcLONG = 752;        // variable type, 4 bytes
inline constexpr std::uint32_t tcWORD = 763;        // variable type, 2 bytes
inline constexpr std::uint32_t tcBYTE = 772;        // variable type, 1 byte
inline constexpr std::uint32_t tcTYPE = 778;        // rule element kind
inline constexpr std::uint32_t tcBPTR = 806;        // rule element kind and code item kind
inline constexpr std::uint32_t tcLPTR = 816;        // rule element kind and code item kind
inline constexpr std::uint32_t tcSPTR = 823;        // rule element kind and code item kind
inline constexpr std::uint32_t tcWPTR = 827;        // rule element kind and code item kind
inline constexpr std::uint32_t tcXPTR = 828;        // rule element kind and code item kind
inline constexpr std::uint32_t tcLABEL = 1060;      // rule element kind, code item kind, type of labels
inline constexpr std::uint32_t tcVALUE = 1129;      // rule element kind and code item kind
inline constexpr std::uint32_t tcFLOAT = 1139;      // variable type, 4 bytes (IEEE single)
inline constexpr std::uint32_t tcBUFFER = 1563;     // variable type, size given at declaration
inline constexpr std::uint32_t tcNUMBER = 1580;     // rule element kind
inline constexpr std::uint32_t tcLENGTH = 1584;     // code item kind
inline constexpr std::uint32_t tcSTRING = 1605;     // rule element kind and code item kind
inline constexpr std::uint32_t tcVOID = 2036;       // type of the predefined VOID, 0 bytes
inline constexpr std::uint32_t tcADDRESS = 2157;    // rule element kind and code item kind
inline constexpr std::uint32_t tcMINTYPE = 2201;    // code item kind
inline constexpr std::uint32_t tcVARIABLE = 2559;   // rule element kind
inline constexpr std::uint32_t tcPARAMETER = 3393;  // rule element kind and code item kind
inline constexpr std::uint32_t tcPARAMVALUE = 4135; // rule element kind and code item kind

struct TTypeCodeRow {
    std::uint32_t code;
    const char *name;       // TypeNameFromHashCode; nullptr for "unknown"
    std::uint8_t size;      // VariableSizeFromTypeHashcode
};

// Names and sizes of the codes that have one; every other code is "unknown", size 0.
inline constexpr TTypeCodeRow TypeCodeTable[] = {
    {tcLONG, "LONG", 4},
    {tcWORD, "WORD", 2},
    {tcBYTE, "BYTE", 1},
    {tcBUFFER, "BUFFER", 0},
    {tcFLOAT, nullptr, 4}, // FLOAT has a size but no name here
    {tcBPTR, "BPTR", 0},
    {tcLPTR, "LPTR", 0},
    {tcSPTR, "SPTR", 0},
    {tcWPTR, "WPTR", 0},
    {tcXPTR, "XPTR", 0},
};

// Bytes a value of the type occupies: 4 LONG and FLOAT, 2 WORD, 1 BYTE, else 0.
[[nodiscard]] constexpr std::uint8_t VariableSizeFromTypeHashcode(std::uint32_t code)
{
    for (const TTypeCodeRow &row : TypeCodeTable)
        if (row.code == code)
            return row.size;
    return 0;
}

// Name of a variable type or pointer kind; "unknown" for any other code (FLOAT included).
[[nodiscard]] inline std::string TypeNameFromHashCode(std::uint32_t code)
{
    for (const TTypeCodeRow &row : TypeCodeTable)
        if (row.code == code && row.name)
            return row.name;
    return "unknown";
}
