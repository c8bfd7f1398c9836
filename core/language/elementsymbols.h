#pragma once
// The element symbols of a command text and of a parameter dialog: the symbol
// table in which the syntax elements of a command are bound to their texts,
// with the place that the command text's script errors name. Either a table
// of their own (for a command's default text) or the symbols of a compilation
// that compiled the command alone (so that its elements hold the command's
// operands). Nothing of the language is written: the language stays as loaded.
#include <memory>

#include "language/compileerrors.h"
#include "language/symboltable.h"

class TLanguage;

class TElementSymbols {
public:
    // A table of their own, holding only the standard types; errors name pass 0.
    explicit TElementSymbols(const TLanguage &language);
    // The symbols of a compilation; errors name the compilation's pass and place.
    TElementSymbols(TSymbolTable &symbols, const IScriptErrorPlace &place);
    ~TElementSymbols();
    TElementSymbols(const TElementSymbols &) = delete;
    TElementSymbols &operator=(const TElementSymbols &) = delete;

    [[nodiscard]] TSymbolTable &Symbols() { return FSymbols; }
    [[nodiscard]] const TSymbolTable &Symbols() const { return FSymbols; }
    [[nodiscard]] const IScriptErrorPlace &ErrorPlace() const { return FPlace; }

private:
    std::unique_ptr<TSymbolTable> FOwn;
    TSymbolTable &FSymbols;
    const IScriptErrorPlace &FPlace;
};
