// The table of brisora-cli's commands and their help texts.
#include "cli/Commands.h"

#include <ostream>

namespace brisora::cli {

const std::vector<Command>& AllCommands() {
    static const std::vector<Command> commands = {
        {"sites", "list the sites that have cached content, with their trace counts",
         "usage: brisora-cli sites\n"
         "\n"
         "Lists every site that has cached content, as the cached-sites browser does: one\n"
         "line per site, tab separated: SITE FILES COOKIES HISTORY, where FILES, COOKIES and\n"
         "HISTORY count the site's cached files, cookie files and history entries. Names are\n"
         "derived from the content URLs, unique without regard to case, and sorted.\n",
         RunSites},
        {"preview", "print the files and cache entries a clean would remove",
         "usage: brisora-cli preview --site TEXT [--kinds LIST]\n"
         "       brisora-cli preview --all\n"
         "\n"
         "Prints the work list of a clean, in its order: one line per file, LOCAL-PATH TAB\n"
         "CACHE-URL, then one line per history entry, \"history\" TAB CACHE-URL.\n"
         "  --site TEXT   a site as the black list keeps it; TEXT may be a URL and becomes a\n"
         "                site name the way the black-list editor converts what is typed\n"
         "  --kinds LIST  comma-separated trace kinds: pages, images, other, cookies, history\n"
         "                (default: all five)\n"
         "  --all         every cached file and cookie of every site (no history)\n",
         RunPreview},
    };
    return commands;
}

int UsageError(CommandContext& context, const std::string& command, const std::string& message) {
    context.err << "brisora-cli: " << message << "\n"
                << "Try 'brisora-cli " << (command.empty() ? "" : command + " ") << "--help'.\n";
    return kExitUsage;
}

}  // namespace brisora::cli
