// veltrixc: compiles a script the way the IDE's Compile command does and talks
// to a device without a window.
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "clioptions.h"
#include "clisession.h"
#include "devicehook.h"
#include "foundation/conversions.h"

int main(int argc, char **argv)
{
    TCliOptions options;
    try {
        options = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::invalid_argument &error) {
        std::fprintf(stderr, "veltrixc: %s\n%s", error.what(), UsageText());
        return ExitUsage;
    }
    if (options.help) {
        std::fputs(UsageText(), stdout);
        return ExitOk;
    }
    if (options.version) {
        std::printf("veltrixc (%s)\n", GetProductNameAndVersion().c_str());
        return ExitOk;
    }

    TCliSession session(options);
    if (options.checkProfiles)
        return session.checkProfiles();
    if (!options.port.empty()) {
        // --port with --info or --download: the device part (cli/device.cpp).
        if (!DeviceCommand()) {
            std::fprintf(stderr, "veltrixc: device commands are not available in this build\n");
            return ExitUsage;
        }
        return DeviceCommand()(session);
    }
    if (options.script.empty()) {
        std::fprintf(stderr, "veltrixc: no SCRIPT given\n%s", UsageText());
        return ExitUsage;
    }
    return session.compile();
}
