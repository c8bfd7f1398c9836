// Scans arbitrary bytes to the end: the scanner may throw its messages but must
// never read outside its buffer or stop advancing.
#include "language/profilfile.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static TProfilFile scanner;
    try {
        scanner.SetText(std::string_view(reinterpret_cast<const char *>(data), size));
        std::size_t steps = 0;
        while (scanner.FToken.Typ != ttEndOfFile) {
            (void)scanner.FToken.HashCode();
            scanner.match(scanner.FToken.Typ);
            if (++steps > size + 1)
                __builtin_trap(); // every token consumes at least one byte
        }
    } catch (const std::exception &) {
    }
    return 0;
}
