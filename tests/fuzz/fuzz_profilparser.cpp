// Fuzz target: any text read as a profile file must end in a result or an exception, never a crash or a hang.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include "language/pd_init.h"
#include "compiler/symboltable.h"
#include "language/devicemanager.h"
#include "language/dialoglist.h"
#include "language/errorlist.h"
#include "language/keywordlist.h"
#include "language/profilfile.h"
#include "language/profilparser.h"
#include "language/scriptitemlist.h"
#include "precompiler/precompile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    PrimaryScanner().onUnknownSymbol = [](const std::string &) {};
    try {
        PrimaryScanner().SetText(text);
        ProfilParser().parse();
    } catch (const std::exception &) {
    }
    ClearLanguage();
    return 0;
}
