#pragma once
// The language part of a language context: everything a loaded profile set
// consists of (catalogue, dialogs, devices, error codes, highlighter keywords,
// the commands' SYNTAX and CODE texts), the scanners and the profile log that
// loading uses. Once loaded it is only read: each compilation has its own
// symbol table and scanner, and the parameter dialogs and the command text
// work on element symbols of their own (TElementSymbols).
#include <memory>
#include <string>
#include <vector>

#include "language/compileerrors.h"
#include "language/devicemanager.h"
#include "language/dialoglist.h"
#include "language/errorlist.h"
#include "language/keywordlist.h"
#include "language/pd_init.h"
#include "language/profilfile.h"
#include "language/profilparser.h"
#include "language/scriptitemlist.h"

class TLanguage {
public:
    TLanguage();
    ~TLanguage();
    TLanguage(const TLanguage &) = delete;
    TLanguage &operator=(const TLanguage &) = delete;

    [[nodiscard]] TScriptItemList &ScriptItems() { return FScriptItems; }
    [[nodiscard]] const TScriptItemList &ScriptItems() const { return FScriptItems; }
    [[nodiscard]] TDialogList &DialogList() { return FDialogList; }
    [[nodiscard]] const TDialogList &DialogList() const { return FDialogList; }
    [[nodiscard]] TDeviceManager &DeviceManager() { return FDeviceManager; }
    [[nodiscard]] const TDeviceManager &DeviceManager() const { return FDeviceManager; }
    [[nodiscard]] TErrorList &ErrorList() { return FErrorList; }
    [[nodiscard]] const TErrorList &ErrorList() const { return FErrorList; }
    [[nodiscard]] TKeywordList &KeywordList() { return FKeywordList; }
    [[nodiscard]] const TKeywordList &KeywordList() const { return FKeywordList; }
    // The scanner of the profile loader, the profile parser and the compiler.
    [[nodiscard]] TProfilFile &PrimaryScanner() { return FPrimaryScanner; }
    [[nodiscard]] const TProfilFile &PrimaryScanner() const { return FPrimaryScanner; }
    // The scanner that reads the catalogue items' syntax strings and code templates.
    [[nodiscard]] TProfilFile &RuleScanner() { return FRuleScanner; }
    [[nodiscard]] TProfilParser &ProfilParser() { return FProfilParser; }
    [[nodiscard]] TPD_Init &PD_Init() { return FPD_Init; }

    // The SYNTAX and CODE texts of the commands in the order the profile files
    // give them (entry k of each list belongs to the same command as long as
    // every command has both); the precompiler reads them.
    [[nodiscard]] const std::vector<std::string> &CommandSyntaxTexts() const { return FCommandSyntax; }
    [[nodiscard]] const std::vector<std::string> &CommandCodeTexts() const { return FCommandCode; }
    void addCommandSyntax(std::string text) { FCommandSyntax.push_back(std::move(text)); }
    void addCommandCode(std::string text) { FCommandCode.push_back(std::move(text)); }

    // Where script errors raised outside any compilation are placed: pass 0
    // and the primary scanner.
    [[nodiscard]] const IScriptErrorPlace &ErrorPlace() const;

    // Empties every table the profile files fill (catalogue, dialogs, devices
    // and list values, error codes, highlighter keywords, the command texts)
    // and the parser's log, so a profile set can be loaded anew.
    void ClearLanguage();

private:
    class TNoCompilation;

    TScriptItemList FScriptItems;
    TDialogList FDialogList;
    TDeviceManager FDeviceManager;
    TErrorList FErrorList;
    TKeywordList FKeywordList;
    TProfilFile FPrimaryScanner;
    TProfilFile FRuleScanner;
    TProfilParser FProfilParser{*this};
    TPD_Init FPD_Init{*this};
    std::vector<std::string> FCommandSyntax;
    std::vector<std::string> FCommandCode;
    std::unique_ptr<TNoCompilation> FNoCompilation;
};
