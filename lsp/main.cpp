// veltrix-lsp: the language server, on standard input and output.
#include "lspserver.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <unistd.h>

int main(int argc, char **argv)
{
    TLspSettings settings;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--config" && i + 1 < argc) {
            settings.config.push_back(argv[++i]);
        } else if (argument.rfind("--config=", 0) == 0) {
            settings.config.push_back(argument.substr(9));
        } else if (argument == "--stdio") {
            // The transport editors name; it is the only one.
        } else if (argument == "--help" || argument == "-h") {
            std::printf("Usage: veltrix-lsp [--config DIR]\n"
                        "The language server of Veltrix scripts, on standard input and output.\n"
                        "  --config DIR   load the profile set from DIR\n"
                        "  --stdio        talk on standard input and output (the only transport)\n"
                        "  -h, --help     print this help\n");
            return 0;
        } else {
            std::fprintf(stderr, "veltrix-lsp: unknown argument %s\nUsage: veltrix-lsp [--config DIR]\n", argv[i]);
            return 2;
        }
    }
    // A client that goes away makes writes fail, not end the program.
    std::signal(SIGPIPE, SIG_IGN);
    TLspServer server(STDIN_FILENO, STDOUT_FILENO, settings);
    return server.run();
}
