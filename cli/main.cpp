// brisora-cli: the console front end; dispatches the command word to its command.
#include <cstdio>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "cli/ConsoleCrashReport.h"
#include "cli/ConsoleOutput.h"
#include "cli/TypedArguments.h"
#include "platform/FileSystem.h"
#include "platform/UrlCache.h"

namespace {

void PrintOverview(std::ostream& out) {
    out << "usage: brisora-cli COMMAND [OPTIONS]\n\ncommands:\n";
    for (const brisora::cli::Command& command : brisora::cli::AllCommands()) {
        const std::string name = command.name;
        out << "  " << name << std::string(name.size() < 10 ? 10 - name.size() : 1, ' ') << command.synopsis << "\n";
    }
    out << "\n'brisora-cli COMMAND --help' describes a command.\n";
}

const brisora::cli::Command* FindCommand(const std::string& word) {
    for (const brisora::cli::Command& command : brisora::cli::AllCommands())
        if (word == command.name) return &command;
    return nullptr;
}

bool IsHelp(const std::string& argument) { return argument == "--help" || argument == "-h"; }

// Output that could not be written (a full disk, a closed handle) must not pass for an empty
// listing. A clean's summary is only a report: its exit code stays that of the clean.
int CheckOutput(int code, bool outputIsTheResult) {
    std::cout.flush();
    if (std::cout || !outputIsTheResult) return code;
    std::cerr << "brisora-cli: the output could not be written\n";
    return brisora::cli::kExitFailed;
}

int Run(const brisora::cli::Command& command, const std::vector<std::string>& arguments,
        brisora::cli::CommandContext& context) {
    using namespace brisora::cli;
    try {
        return CheckOutput(command.run(arguments, context), command.outputIsTheResult);
    } catch (const std::exception& failure) {
        std::cerr << "brisora-cli: " << failure.what() << "\n";
    } catch (...) {
        std::cerr << "brisora-cli: unexpected error\n";
    }
    std::cout.flush();
    return kExitFailed;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace brisora::cli;
    // A damaged cache index can make the platform's cache library fault inside a walk.
    InstallConsoleCrashReport();
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    CommandContext context{brisora::SystemUrlCache(), brisora::SystemFileSystem(), std::cout, std::cerr,
                           StandardOutputIsConsole()};
    if (arguments.empty()) {
        PrintOverview(std::cerr);
        return kExitUsage;
    }
    const std::string& word = arguments[0];
    if (IsHelp(word) || word == "help") {
        // "help", or "help COMMAND" for that command's own text.
        if (arguments.size() == 1) {
            PrintOverview(std::cout);
            return CheckOutput(kExitOk, true);
        }
        if (arguments.size() > 2) return UsageError(context, "", "'" + word + "' takes one command name at most");
        const Command* command = FindCommand(arguments[1]);
        if (!command) return UsageError(context, "", "unknown command '" + arguments[1] + "'");
        std::cout << command->help;
        return CheckOutput(kExitOk, true);
    }
    const Command* command = FindCommand(word);
    if (!command) return UsageError(context, "", "unknown command '" + word + "'");
    const std::vector<std::string> rest(arguments.begin() + 1, arguments.end());
    if (const auto typed = TypedArguments(argc); typed.size() == arguments.size())
        context.typedArguments.assign(typed.begin() + 1, typed.end());
    // Help wins wherever it stands, even where a value was expected ("--site --help").
    for (const std::string& argument : rest) {
        if (IsHelp(argument)) {
            std::cout << command->help;
            return CheckOutput(kExitOk, true);
        }
    }
    return Run(*command, rest, context);
}
