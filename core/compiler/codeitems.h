#pragma once
// The kinds of sub-items a code template is made of: constants, element values,
// variable and label addresses, strings, the compare type and the length byte.
// Each writes its bytes at its position in pass 1 or, when it depends on
// addresses or types, in pass 2.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "compiler/codeitem.h"

class TCompilation;
class TEEROM;
class TSymbol;

class TSubCodeItem {
public:
    explicit TSubCodeItem(TCodeItem *owner) : FOwner(owner) {}
    virtual ~TSubCodeItem() = default;
    TSubCodeItem(const TSubCodeItem &) = delete;
    TSubCodeItem &operator=(const TSubCodeItem &) = delete;

    // A new sub-item of the same kind for the given owner, with the template
    // fields copied (position, value text, option, size, destination type, dependency).
    [[nodiscard]] virtual std::unique_ptr<TSubCodeItem> Duplicate(TCodeItem *owner) const;
    // Binds the element values of the line just matched; constant kinds write here.
    virtual void pass1(TEEROM &image);
    // Writes what depends on addresses and types.
    virtual void pass2(TEEROM &image);
    // Whether pass2 has anything to do; a laid-out command keeps only such sub-items.
    [[nodiscard]] virtual bool hasPass2() const { return false; }
    // The kind word of the class ("BYTE", "XPTR", ...).
    [[nodiscard]] virtual const char *KindWord() const = 0;

    // The texts are the compilation's interned names (see TCompilation::Intern)
    // or the language's own template texts: they stay while the compilation does.
    TSymbol *iSymbol = nullptr;          // symbol bound in pass 1 (not owned)
    TCodeItem *FOwner = nullptr;         // the command that owns the sub-item
    std::int32_t position = 0;           // image address of the first byte
    std::int32_t iEEROMSize = 2;         // bytes the sub-item occupies
    std::uint32_t hDestinationType = 0;  // type code of the destination (XPTR, STRING)
    tCodeOption fOptional = coNonOptional;
    bool tookRoom = false;               // it has its bytes in the command's last layout
    std::uint16_t fBufferOffset = 0;     // buffer index of a pointer operand
    std::string_view fValue;                 // element name or constant text from the template
    std::string_view TypeDependencySymbol;   // element that supplies the destination type
    std::string_view TypeDependencyVariable; // text bound to that element
    std::string_view VariableName;           // variable or label bound in pass 1

protected:
    // The compilation of the owning command.
    [[nodiscard]] TCompilation &compilation() const;
    // The symbol of the name in the compilation's symbol table; none for an empty name.
    [[nodiscard]] TSymbol *lookupSymbol(std::string_view name) const;
    // The text as one of the compilation's names.
    [[nodiscard]] std::string_view intern(std::string_view text) const;
    // Copies the template fields into a fresh duplicate.
    void copyTemplateFields(TSubCodeItem &copy) const;
    // Writes the value at position: 1 byte, 2 or 4 bytes big-endian; other sizes write nothing.
    void writeValue(TEEROM &image, std::int64_t value) const;
    // The value of the symbol named fValue, or fValue read as a hexadecimal constant.
    [[nodiscard]] std::int64_t constantValue();
};

// Whether a sub-item of the kind has done all its work once pass 1 wrote its
// bytes (its class has no pass 2).
[[nodiscard]] inline bool KindEndsInPass1(std::uint32_t kind)
{
    switch (kind) {
    case tcBYTE:
    case tcWORD:
    case tcLONG:
    case tcVALUE:
    case tcPARAMETER:
    case tcPARAMVALUE:
    case tcLABEL:
        return true;
    default:
        return false;
    }
}
// The pass 1 of such a kind for the command `owner`: reads the element or
// constant named `value`, writes its bytes at position and sets its size and
// the symbol it read (unchanged for a kind that reads none).
void EndInPass1(std::uint32_t kind, TCodeItem &owner, std::string_view value, std::int32_t position, TEEROM &image,
                TSymbol *&symbol, std::int32_t &size);

// Pass 2 of a length byte at position: the number of the command's bytes after it.
void WriteLengthByte(const TCodeItem &owner, std::int32_t position, TEEROM &image);

// Creates the sub-item class of a kind (one of CodeItemKinds).
[[nodiscard]] std::unique_ptr<TSubCodeItem> CreateSubCodeItem(std::uint32_t kind, TCodeItem *owner);

// The length byte: the number of bytes of the command that follow it.
class TLengthCodeItem final : public TSubCodeItem {
public:
    explicit TLengthCodeItem(TCodeItem *owner);
    void pass2(TEEROM &image) override;
    [[nodiscard]] bool hasPass2() const override { return true; }
    [[nodiscard]] const char *KindWord() const override { return "LENGTH"; }
};

// A constant or element value of 1, 2 or 4 bytes, range-checked for BYTE and WORD.
class TByteCodeItem final : public TSubCodeItem {
public:
    explicit TByteCodeItem(TCodeItem *owner);
    void pass1(TEEROM &image) override;
    [[nodiscard]] const char *KindWord() const override { return "BYTE"; }
};

class TWordCodeItem final : public TSubCodeItem {
public:
    using TSubCodeItem::TSubCodeItem;
    void pass1(TEEROM &image) override;
    [[nodiscard]] const char *KindWord() const override { return "WORD"; }
};

class TLongCodeItem final : public TSubCodeItem {
public:
    explicit TLongCodeItem(TCodeItem *owner);
    void pass1(TEEROM &image) override;
    [[nodiscard]] const char *KindWord() const override { return "LONG"; }
};

// The number of a parameter's value, sized by the catalogue.
class TValueCodeItem final : public TSubCodeItem {
public:
    using TSubCodeItem::TSubCodeItem;
    void pass1(TEEROM &image) override;
    [[nodiscard]] const char *KindWord() const override { return "VALUE"; }
};

// The number of a parameter element, sized by the element symbol.
class TParameterCodeItem final : public TSubCodeItem {
public:
    using TSubCodeItem::TSubCodeItem;
    void pass1(TEEROM &image) override;
    [[nodiscard]] const char *KindWord() const override { return "PARAMETER"; }
};

// A parameter value element; 0 in 2 bytes when the element does not exist.
class TParamValueCodeItem final : public TSubCodeItem {
public:
    using TSubCodeItem::TSubCodeItem;
    void pass1(TEEROM &image) override;
    [[nodiscard]] const char *KindWord() const override { return "PARAMVALUE"; }
};

// A string or number constant, written in the form its destination needs.
class TStringCodeItem final : public TSubCodeItem {
public:
    using TSubCodeItem::TSubCodeItem;
    void pass1(TEEROM &image) override;
    void pass2(TEEROM &image) override;
    [[nodiscard]] bool hasPass2() const override { return true; }
    [[nodiscard]] const char *KindWord() const override { return "STRING"; }

    std::string_view StrValue; // the constant as written

private:
    std::string_view FDestinationName; // the destination variable, for messages
};

// Marks the place of the line's label: the label gets the command's address.
class TLabelCodeItem final : public TSubCodeItem {
public:
    explicit TLabelCodeItem(TCodeItem *owner);
    void pass1(TEEROM &image) override;
    [[nodiscard]] const char *KindWord() const override { return "LABEL"; }
};

// The address of a label.
class TAddressCodeItem final : public TSubCodeItem {
public:
    using TSubCodeItem::TSubCodeItem;
    void pass1(TEEROM &image) override;
    void pass2(TEEROM &image) override;
    [[nodiscard]] bool hasPass2() const override { return true; }
    [[nodiscard]] const char *KindWord() const override { return "ADDRESS"; }

private:
    std::string_view FElementName; // the template's element name, kept for messages
};

// The address of a variable operand that the device reads or writes as the
// pointer's type; the address points at the low-order part of a wider variable.
class TPointerCodeItem : public TSubCodeItem {
public:
    TPointerCodeItem(TCodeItem *owner, std::uint32_t kind);
    void pass1(TEEROM &image) override;
    void pass2(TEEROM &image) override;
    [[nodiscard]] bool hasPass2() const override { return true; }
    [[nodiscard]] const char *KindWord() const override;

    const std::uint32_t FKind; // BPTR, WPTR, LPTR, SPTR or XPTR

private:
    void pass2Xptr(TEEROM &image, const TSymbol &variable);
    // The address when no variable is bound (SPTR numbers) or the error naming the operand.
    void writeUnboundOperand(TEEROM &image);
    // The symbol VariableName names: the variable matching found for the
    // operand while the symbol table still holds it, else a look-up.
    [[nodiscard]] const TSymbol *boundVariable() const;
    // The symbol table's generation when pass 1 took FVariable (its low bits:
    // a table is not cleared four billion times between the passes).
    std::uint32_t FVariableGeneration = 0;
    std::string_view FElementName; // the template's element name, kept for messages
    const TSymbol *FVariable = nullptr; // the variable matching found, in pass 1
};

class TBPTRCodeItem final : public TPointerCodeItem {
public:
    explicit TBPTRCodeItem(TCodeItem *owner);
};

class TWPTRCodeItem final : public TPointerCodeItem {
public:
    explicit TWPTRCodeItem(TCodeItem *owner);
};

class TLPTRCodeItem final : public TPointerCodeItem {
public:
    explicit TLPTRCodeItem(TCodeItem *owner);
};

class TSPTRCodeItem final : public TPointerCodeItem {
public:
    explicit TSPTRCodeItem(TCodeItem *owner);
};

class TXPTRCodeItem final : public TPointerCodeItem {
public:
    explicit TXPTRCodeItem(TCodeItem *owner);
};

// Compares or combines two variables in their common type: two addresses and a type byte.
class TMinTypeCodeItem final : public TSubCodeItem {
public:
    explicit TMinTypeCodeItem(TCodeItem *owner);
    [[nodiscard]] std::unique_ptr<TSubCodeItem> Duplicate(TCodeItem *owner) const override;
    void pass1(TEEROM &image) override;
    void pass2(TEEROM &image) override;
    [[nodiscard]] bool hasPass2() const override { return true; }
    [[nodiscard]] const char *KindWord() const override { return "MINTYPE"; }

    TSymbol *SymbolOp1 = nullptr; // the compared variables (not owned)
    TSymbol *SymbolOp2 = nullptr;
    std::int32_t idx1 = 0;        // their buffer indices
    std::int32_t idx2 = 0;
    std::string_view Symbol1;     // upper-case names of the operand elements
    std::string_view Symbol2;
};
