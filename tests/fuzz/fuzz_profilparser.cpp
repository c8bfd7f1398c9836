// Fuzz target: any text read as a profile file must end in a result or an exception, never a crash or a hang.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include "language/language.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    TLanguage language;
    language.PrimaryScanner().onUnknownSymbol = [](const std::string &) {};
    try {
        language.PrimaryScanner().SetText(text);
        language.ProfilParser().parse();
    } catch (const std::exception &) {
    }
    return 0;
}
