// veltrix-scriptgen: writes a generated benchmark script to a file or stdout.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "scriptgen.h"

int main(int argc, char **argv)
{
    TScriptGenOptions options;
    const char *output = nullptr;
    bool assembly = false;
    for (int i = 1; i < argc; ++i) {
        const char *arg = argv[i];
        // Options that take a value need a following argument; without one they fall through to
        // the usage message and exit code 2, like unknown arguments.
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(arg, "--lines") == 0 && hasValue)
            options.lines = std::strtoull(argv[++i], nullptr, 10);
        else if (std::strcmp(arg, "--variables") == 0 && hasValue)
            options.variables = std::strtoull(argv[++i], nullptr, 10);
        else if (std::strcmp(arg, "--constants") == 0 && hasValue)
            options.constants = std::strtoull(argv[++i], nullptr, 10);
        else if (std::strcmp(arg, "--comments") == 0 && hasValue)
            options.commentPercent = std::strtoull(argv[++i], nullptr, 10);
        else if (std::strcmp(arg, "--assembly") == 0)
            assembly = true;
        else if (std::strcmp(arg, "--seed") == 0 && hasValue)
            options.seed = static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        else if (std::strcmp(arg, "-o") == 0 && hasValue)
            output = argv[++i];
        else {
            std::fprintf(stderr,
                         "usage: veltrix-scriptgen [--lines N] [--variables N] [--constants N] [--comments PERCENT] "
                         "[--seed N] [--assembly] [-o FILE]\n");
            return 2;
        }
    }
    // Both generators take the same options, so their outputs have matching layouts.
    const std::string text = assembly ? GenerateAssembly(options) : GenerateScript(options);
    // Without -o the text goes to stdout.
    std::FILE *file = output ? std::fopen(output, "wb") : stdout;
    if (!file) {
        std::perror(output);
        return 1;
    }
    // A short write gives exit code 1. Only a file opened here is closed; stdout stays open.
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    if (output)
        std::fclose(file);
    return written ? 0 : 1;
}
