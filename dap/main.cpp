// veltrix-dap: the debug adapter. Speaks the Debug Adapter Protocol on
// standard input and output; logs go to standard error.
#include "dapadapter.h"
#include "dapframing.h"

#include <QCoreApplication>

#include <cerrno>
#include <cstdio>
#include <string>

#include <poll.h>
#include <unistd.h>

namespace {

// Writes all of the bytes; false when the client is gone.
bool writeAll(int fd, const std::string &bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += static_cast<std::size_t>(written);
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            std::printf("Usage: veltrix-dap\n"
                        "A debug adapter for gateway scripts: speaks the Debug Adapter Protocol\n"
                        "on standard input and output. Its launch request takes program, port\n"
                        "(\"simulator\" or a serial device path), config, includePaths, autoTypes,\n"
                        "stopOnEntry and timeout (seconds).\n");
            return 0;
        }
        std::fprintf(stderr, "veltrix-dap: unknown argument %s\n", argument.c_str());
        return 2;
    }
    // The protocol has standard output to itself: what else is written there
    // goes to standard error.
    const int protocolOut = dup(STDOUT_FILENO);
    dup2(STDERR_FILENO, STDOUT_FILENO);
    // Qt's event loop machinery for a serial port.
    QCoreApplication application(argc, argv);

    TDapAdapter adapter;
    bool clientGone = false;
    adapter.send = [protocolOut, &clientGone](const nlohmann::json &message) {
        if (!clientGone && !writeAll(protocolOut, DapFrame(message.dump(-1, ' ', false,
                                                                        nlohmann::json::error_handler_t::replace))))
            clientGone = true;
    };
    TDapFramer framer;
    bool inputEnded = false;
    while (!adapter.finished() && !clientGone) {
        const bool busy = adapter.poll();
        // A client that is gone ends the debugging run (the adapter's end does).
        if (inputEnded)
            break;
        pollfd input{STDIN_FILENO, POLLIN, 0};
        const int ready = ::poll(&input, 1, busy ? 1 : 100);
        if (ready <= 0)
            continue;
        char buffer[65536];
        const ssize_t count = read(STDIN_FILENO, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0) {
            inputEnded = true;
            continue;
        }
        framer.feed(std::string_view(buffer, static_cast<std::size_t>(count)));
        TDapFrame frame;
        while (framer.next(frame)) {
            if (frame.kind != TDapFrame::TKind::body) {
                adapter.malformed(frame.text);
                continue;
            }
            nlohmann::json message;
            try {
                message = nlohmann::json::parse(frame.text);
            } catch (const nlohmann::json::exception &error) {
                adapter.malformed(std::string("no JSON: ") + error.what());
                continue;
            }
            adapter.handle(message);
        }
        if (framer.broken())
            break;
    }
    return 0;
}
