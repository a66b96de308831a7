// brisora-cli's commands: one entry per command word, each implemented in its own file.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/UrlCache.h"

namespace brisora::cli {

// Exit codes shared by every command.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitIncomplete = 3;  // clean: some files could not be removed

// What a command works with; main() fills it with the real platform services.
struct CommandContext {
    IUrlCache& urlCache;
    IFileSystem& files;
    std::ostream& out;
    std::ostream& err;
    // `out` is a console (not a file, pipe or NUL): it may show a progress line rewritten with '\r'.
    bool outIsConsole = false;
    // The same arguments as the command gets, as typed (UTF-8: nothing lost to the code page);
    // empty when that isn't known.
    std::vector<std::string> typedArguments = {};
};

struct Command {
    const char* name;
    const char* synopsis;  // one line for the overview
    const char* help;      // the command's own help text
    int (*run)(const std::vector<std::string>& arguments, CommandContext& context);
    bool outputIsTheResult;  // output that can't be written fails the command
};

// The known commands, in the order the overview lists them.
const std::vector<Command>& AllCommands();

int RunSites(const std::vector<std::string>& arguments, CommandContext& context);
int RunPreview(const std::vector<std::string>& arguments, CommandContext& context);
int RunClean(const std::vector<std::string>& arguments, CommandContext& context);
int RunBlacklist(const std::vector<std::string>& arguments, CommandContext& context);
int RunKeep(const std::vector<std::string>& arguments, CommandContext& context);

// False, with a message on stderr, when the URL cache functions can't be loaded.
bool UrlCacheAvailable(CommandContext& context);

// Prints "brisora-cli: <message>" and a hint to stderr; returns kExitUsage.
int UsageError(CommandContext& context, const std::string& command, const std::string& message);

}  // namespace brisora::cli
