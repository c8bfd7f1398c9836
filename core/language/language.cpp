// The tables and scanners of one loaded profile set.
#include "language/language.h"

// The place of script errors raised outside any compilation.
class TLanguage::TNoCompilation final : public IScriptErrorPlace {
public:
    explicit TNoCompilation(const TProfilFile &scanner) : FScanner(scanner) {}
    [[nodiscard]] int Pass() const override { return 0; }
    [[nodiscard]] const TProfilFile &Scanner() const override { return FScanner; }

private:
    const TProfilFile &FScanner;
};

TLanguage::TLanguage() : FNoCompilation(std::make_unique<TNoCompilation>(FPrimaryScanner)) {}

TLanguage::~TLanguage() = default;

const IScriptErrorPlace &TLanguage::ErrorPlace() const
{
    return *FNoCompilation;
}

void TLanguage::ClearLanguage()
{
    FScriptItems.clear();
    FDialogList.clear();
    FDeviceManager.clear();
    FErrorList.clear();
    FKeywordList.clear();
    FCommandSyntax.clear();
    FCommandCode.clear();
    FProfilParser.clearLog();
}
