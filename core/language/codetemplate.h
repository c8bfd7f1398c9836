#pragma once
// A command's code template as its CODE text describes it: the sub-items in
// order, each with its kind, the element or constant it takes its value from,
// when it is emitted and what it depends on. The compiler builds the code of a
// line from it.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "language/typecodes.h"

class TProfilFile;

// When a sub-item of a template is emitted.
enum tCodeOption : std::uint8_t {
    coNonOptional = 0, // always
    coOptional = 1,    // only when the command's last optional syntax group matched
    coDynOptional = 2  // only when the element it refers to was given in the line
};

// The sub-item kinds a template can name, by the keyword hash of their kind word.
inline constexpr std::uint32_t CodeItemKinds[] = {
    tcLENGTH,    // the length byte (also the empty kind word)
    tcBYTE,      // 1-byte constant or value, at most 255
    tcWORD,      // 2-byte constant or value, at most 65535
    tcLONG,      // 4-byte constant or value
    tcVALUE,     // a parameter's value, sized by the catalogue
    tcPARAMETER, // a parameter's number
    tcPARAMVALUE, // a parameter value element
    tcSTRING,    // string or number constant for a destination
    tcLABEL,     // place of the line's label, no bytes
    tcADDRESS,   // a label's address
    tcBPTR,      // address of a variable read as a byte
    tcWPTR,      // ... as a word
    tcLPTR,      // ... as a long
    tcSPTR,      // ... as a string (bytes)
    tcXPTR,      // ... as the type a parameter requires
    tcMINTYPE,   // two variables in their common type
};

// The kind code of a kind word (ignoring case; the empty word is LENGTH), or 0
// for a word that names no kind.
[[nodiscard]] std::uint32_t CodeItemKind(std::string_view kindWord);

// One sub-item of a template.
struct TCodeTemplateItem {
    std::uint32_t Kind = tcLENGTH;    // one of CodeItemKinds
    std::string Value;                // element name or constant text
    tCodeOption Option = coNonOptional;
    std::string TypeDependency;       // element that supplies the destination type
    std::string Operand1, Operand2;   // MINTYPE: upper-case names of the compared elements
};

struct TCodeTemplate {
    std::vector<TCodeTemplateItem> Items; // the length byte first
};

// Reads a CODE text, with the given scanner (whose unknown-symbol messages go
// where it sends them) or with one of its own; the item's name appears in
// notation errors, and an unknown kind word throws "type %s is unknown to Veltrix.".
[[nodiscard]] TCodeTemplate ReadCodeTemplate(TProfilFile &scanner, std::string_view text,
                                             std::string_view itemName = {});
[[nodiscard]] TCodeTemplate ReadCodeTemplate(std::string_view text, std::string_view itemName = {});
