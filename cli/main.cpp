// brisora-cli: the console front end; dispatches the command word to its command.
#include <cstdio>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "cli/ConsoleCrashReport.h"
#include "platform/win32/UrlCacheWin32.h"

namespace {

void PrintOverview(std::ostream& out) {
    out << "usage: brisora-cli COMMAND [OPTIONS]\n\ncommands:\n";
    for (const brisora::cli::Command& command : brisora::cli::AllCommands()) {
        const std::string name = command.name;
        out << "  " << name << std::string(name.size() < 10 ? 10 - name.size() : 1, ' ') << command.synopsis << "\n";
    }
    out << "\n'brisora-cli COMMAND --help' describes a command.\n";
}

}  // namespace

int main(int argc, char** argv) {
    using namespace brisora::cli;
    // A damaged cache index can make the platform's cache library fault inside a walk.
    InstallConsoleCrashReport();
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    CommandContext context{brisora::PlatformUrlCache(), brisora::SystemFileSystem(), std::cout, std::cerr};
    if (arguments.empty()) {
        PrintOverview(std::cerr);
        return kExitUsage;
    }
    const std::string& word = arguments[0];
    if (word == "--help" || word == "-h" || word == "help") {
        PrintOverview(std::cout);
        return kExitOk;
    }
    for (const Command& command : AllCommands()) {
        if (word != command.name) continue;
        const std::vector<std::string> rest(arguments.begin() + 1, arguments.end());
        for (const std::string& argument : rest) {
            if (argument == "--help" || argument == "-h") {
                std::cout << command.help;
                return kExitOk;
            }
        }
        try {
            const int code = command.run(rest, context);
            std::cout.flush();
            return code;
        } catch (const std::exception& failure) {
            std::cerr << "brisora-cli: " << failure.what() << "\n";
            return kExitFailed;
        } catch (...) {
            std::cerr << "brisora-cli: unexpected error\n";
            return kExitFailed;
        }
    }
    return UsageError(context, "", "unknown command '" + word + "'");
}
