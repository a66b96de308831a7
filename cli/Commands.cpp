// The table of brisora-cli's commands and their help texts.
#include "cli/Commands.h"

#include <ostream>

#include "engine/IECache.h"

namespace brisora::cli {

// A function-local static, so the table is built once on the first call, with C++11 initialisation
// being thread-safe. Each entry is aggregate-initialised in field order: name, synopsis, help, run
// function, outputIsTheResult. The string literals that follow one another in a help text join
// into one literal with static storage. This lets Command hold plain const char* pointers without
// copies or ownership concerns.
const std::vector<Command>& AllCommands() {
    // outputIsTheResult is true only for sites and preview, whose printed lines are what the
    // command delivers, so output that can't be written fails them. The exit codes each help text
    // lists follow the constants in Commands.h: 0 kExitOk, 1 kExitFailed, 2 kExitUsage. Only clean
    // documents 3, kExitIncomplete, for files left in place. The entries appear here in the order
    // the overview prints them.
    static const std::vector<Command> commands = {
        {"sites", "list the sites that have cached content, with their trace counts",
         "usage: brisora-cli sites\n"
         "\n"
         "Lists every site that has cached content, as the cached-sites browser does: one\n"
         "line per site, tab separated: SITE FILES COOKIES HISTORY, where FILES, COOKIES and\n"
         "HISTORY count the site's cached files, cookie files and history entries. Names are\n"
         "derived from the content URLs, unique without regard to case, and sorted.\n"
         "\n"
         "Exit codes: 0 done, 1 failed (URL cache unavailable or its index damaged,\n"
         "output not written), 2 bad arguments.\n",
         RunSites, true},
        {"preview", "print what a clean would remove, or what one site's traces are",
         "usage: brisora-cli preview\n"
         "       brisora-cli preview --site TEXT [--kinds LIST]\n"
         "       brisora-cli preview --url URL [--kinds LIST]\n"
         "       brisora-cli preview --all\n"
         "\n"
         "Without options: exactly what a clean with the current settings, black list and\n"
         "keep list would remove, in removal order: one line per file, LEVEL TAB\n"
         "LOCAL-PATH TAB CACHE-URL, where LEVEL is the level the file is wiped at (0-4); then one line per\n"
         "file the clean leaves in place with its cache entries, \"left\" TAB REASON TAB\n"
         "LOCAL-PATH TAB CACHE-URL, where REASON is \"outside the browser's cache folders\"\n"
         "(a \"..\" in its path or a link leads out of them), \"not a file\" or \"could not\n"
         "be examined\"; then one line per history entry in deletion order, \"history\" TAB\n"
         "CACHE-URL. Each file appears once: when several cache entries name it, their URLs\n"
         "follow one another, tab separated. A preview changes nothing, not even the cache\n"
         "entries of files that are already gone.\n"
         "\n"
         "With --site, --url or --all: the trace list of one site or of all traces, in its\n"
         "order: one line per file, LOCAL-PATH TAB CACHE-URL, then the history lines.\n"
         "  --site TEXT   a site exactly as the black list keeps it: every cache URL that\n"
         "                contains TEXT (without regard to ASCII case) belongs to it\n"
         "  --url URL     a URL or typed text, made a site name the way the black-list\n"
         "                editor converts what is typed (http://www.abc.com/x gives abc.com)\n"
         "  --kinds LIST  comma-separated trace kinds: pages, images, other, cookies, history\n"
         "                (default: all five)\n"
         "  --all         every cached file and cookie of every site (no history)\n"
         "An option's value may be neither empty nor another option.\n"
         "\n"
         "Exit codes: 0 done, 1 failed (URL cache unavailable or its index damaged, black\n"
         "list unreadable, keep list unreadable or damaged in remove-all mode, output not\n"
         "written), 2 bad arguments.\n",
         RunPreview, true},
        {"clean", "remove the traces now, silently, as the program's clean does",
         "usage: brisora-cli clean\n"
         "\n"
         "Runs a clean with the current settings and black list (the black list beside this\n"
         "program; in remove-all mode everything except what the keep list beside it keeps)\n"
         "without any window, then prints one line: files removed, files left in\n"
         "place (held open by another program, access denied, or never touched: outside the\n"
         "browser's cache folders, not a file, as 'preview' lists them; their cache entries\n"
         "stay for the next clean), cache entries deleted and history entries deleted.\n"
         "For the files left in place, stderr gets one line per reason with its count, such\n"
         "as \"1 file left: in use by another program\" (counts only: no file is named).\n"
         "Like every command it reads the settings and never writes them, not even their\n"
         "defaults into an empty registry. On a console a line \"c of n files\" shows the\n"
         "progress until the summary replaces it; redirected output holds the summary alone.\n"
         "\n"
         "Exit codes: 0 every listed file removed, 1 failed (URL cache unavailable or its\n"
         "index damaged, black list unreadable, keep list unreadable or damaged in\n"
         "remove-all mode: nothing removed), 2 bad arguments, 3 some files left in place.\n",
         RunClean, false},
        {"blacklist", "list the black list, add a site to it or remove one",
         "usage: brisora-cli blacklist list\n"
         "       brisora-cli blacklist add URL [--kinds LIST] [--level N]\n"
         "       brisora-cli blacklist remove SITE\n"
         "\n"
         "Works on the black list beside this program (blist.dat), the one the program's\n"
         "black-list editor and its clean use. A change is saved completely or not at all.\n"
         "\n"
         "list     one line per entry, in the order a clean processes them, tab separated:\n"
         "         SITE KINDS LEVEL LEVEL-NAME, where KINDS are the trace kinds removed\n"
         "         (\"none\" when none is) and LEVEL the security level (0-4). A control\n"
         "         character in a site is shown as \\xNN.\n"
         "add      adds the site the black-list editor makes of URL (http://www.abc.com/x\n"
         "         gives abc.com) and prints its new line. A host with letters beyond\n"
         "         ASCII is kept in the ASCII form (\"xn--\" labels) in which the URL cache\n"
         "         holds it. Refused: a URL with a control character, and a site without\n"
         "         a letter or digit (such as \".\"), which would match nearly every URL.\n"
         "  --kinds LIST  comma-separated trace kinds: pages, images, other, cookies, history\n"
         "                (default: all five)\n"
         "  --level N     0 Delete, 1 Wipe by zero data, 2 Wipe by random data, 3 Stop\n"
         "                software recovery (2 passes), 4 Stop hardware recovery (DoD)\n"
         "                (default: the program's default security level)\n"
         "         A site that is already listed is not added again: remove it first.\n"
         "remove   removes the entry whose site is exactly SITE, as 'list' prints it (every\n"
         "         such entry, should the list hold the site twice), and prints its line.\n"
         "\n"
         "Exit codes: 0 done, 1 failed (black list unreadable or not saved, site already\n"
         "listed or not listed, output not written): the file is unchanged, 2 bad\n"
         "arguments (unknown kind, level outside 0-4, a URL without a site name or\n"
         "refused as above): the file is unchanged.\n",
         RunBlacklist, false},
        {"keep", "list the keep list, add a site to it or remove one",
         "usage: brisora-cli keep list\n"
         "       brisora-cli keep add URL [--kinds LIST]\n"
         "       brisora-cli keep remove SITE\n"
         "\n"
         "Works on the keep list beside this program (keep.dat): the sites whose traces a\n"
         "clean leaves when the settings say to remove all traces (\"Do not use black list\n"
         "and remove all traces\"). A trace stays when its URL contains a kept site, as the\n"
         "black list matches sites, and its kind is kept for that site; a file that a kept\n"
         "trace shares with another stays too. The history kind is kept in the list but\n"
         "changes nothing: a clean that removes all traces leaves the history anyway. In\n"
         "black-list mode the keep list is not used. A change is saved completely or not\n"
         "at all; a keep list that is damaged stops a remove-all clean before it removes\n"
         "anything.\n"
         "\n"
         "list     one line per entry, tab separated: SITE KINDS, where KINDS are the trace\n"
         "         kinds kept (\"none\" when none is). A control character in a site is\n"
         "         shown as \\xNN.\n"
         "add      adds the site the black-list editor makes of URL, as 'blacklist add'\n"
         "         does, and prints its new line.\n"
         "  --kinds LIST  comma-separated trace kinds: pages, images, other, cookies, history\n"
         "                (default: all five)\n"
         "         A site that is already listed is not added again: remove it first.\n"
         "remove   removes the entry whose site is exactly SITE, as 'list' prints it (every\n"
         "         such entry, should the list hold the site twice), and prints its line.\n"
         "\n"
         "Exit codes: 0 done, 1 failed (keep list unreadable, damaged or not saved, site\n"
         "already listed or not listed, output not written): the file is unchanged,\n"
         "2 bad arguments (unknown kind or option, a URL without a site name or refused\n"
         "as 'blacklist add' refuses it): the file is unchanged.\n",
         RunKeep, false},
    };
    // Every call returns a reference to the same static vector. It lives until the program exits,
    // so callers may keep pointers or references to its entries for the whole run.
    return commands;
}

// Commands that read the URL cache call this first and stop with kExitFailed when it returns
// false. RunClean does so right after parsing its options, before any settings are read or any
// file is touched. The check runs against the context's cache object, so the same test covers
// whatever IUrlCache main() put there.
bool UrlCacheAvailable(CommandContext& context) {
    if (TIECache::CheckLibrary(context.urlCache)) return true;
    // The message goes to the error stream, so a command whose standard output is redirected still
    // shows it on the console. Nothing is written on success.
    context.err << "brisora-cli: the URL cache functions (wininet.dll) are not available\n";
    return false;
}

// Every argument error leaves through here with the same two-line shape, so a caller can write
// `return UsageError(...)` directly, as RunClean does when ParseOptions fails.
int UsageError(CommandContext& context, const std::string& command, const std::string& message) {
    // With command "clean" the hint reads "Try 'brisora-cli clean --help'."; with an empty command
    // it reads "Try 'brisora-cli --help'.", since the trailing space is only added after a
    // non-empty command word.
    context.err << "brisora-cli: " << message << "\n"
                << "Try 'brisora-cli " << (command.empty() ? "" : command + " ") << "--help'.\n";
    // Always kExitUsage (2), which every help text lists as "bad arguments".
    return kExitUsage;
}

}  // namespace brisora::cli
