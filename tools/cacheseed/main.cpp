// cacheseed: fills the current user's URL cache from a text fixture and prints what it created.
//
// Usage: cacheseed FIXTURE      (FIXTURE "-" reads the standard input)
//
// Fixture format: one entry per line, fields separated by blanks or tabs (so URLs hold no
// blanks; bytes 0x80-0xFF are fine). Empty lines and lines starting with "#" are skipped.
//   content URL NAME SIZE   a cached file: the local file NAME (its extension included, "-"
//                           for the name the cache chooses) with SIZE filler bytes, in a
//                           subdirectory of the content container, committed as URL
//   cookie URL NAME=VALUE   a persistent cookie set for URL (expires in 2050); the cache keeps
//                           it as "Cookie:<user>@<host><path>" in a file under INetCookies
//   history URL             a history entry "Visited: <user>@URL", which has no local file
// A NAME already taken in the chosen subdirectory becomes NAME[1], NAME[2]... before the dot.
//
// Output: one line per seeded entry, "<cache URL>\t<local path>" (the path is empty for history
// entries). Lines that fail are reported on stderr with their line number; the rest is seeded.
// A line whose URL the cache would file under another entry (Wine's WinINet confuses some URLs
// with bytes 0x80-0xFF) fails rather than replace that entry; a cookie that replaced one fails too.
// Committing a fixture line's URL again is a warning on stderr.
// Exit code: 0 all seeded, 1 some line failed, 2 bad arguments or unreadable fixture.
//
// Cookies are set in this process on purpose: WinINet keeps an in-memory copy of the cookies,
// so a process under test must see them arrive through the cache, not its own memory.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "tools/cacheseed/Fixture.h"
#include "tools/cacheseed/Seeder.h"

int main(int argc, char** argv) {
    using namespace brisora::cacheseed;
    if (argc != 2) {
        std::fprintf(stderr, "usage: cacheseed FIXTURE   (\"-\" reads the standard input)\n");
        return 2;
    }
    const std::string name = argv[1];
    std::ifstream file;
    if (name != "-") {
        file.open(name, std::ios::binary);
        if (!file) {
            std::fprintf(stderr, "cacheseed: cannot open %s\n", name.c_str());
            return 2;
        }
    }
    std::vector<FixtureError> errors;
    const std::vector<FixtureEntry> entries = ParseFixture(name == "-" ? std::cin : file, errors);
    for (const FixtureError& error : errors)
        std::fprintf(stderr, "cacheseed: %s:%d: %s\n", name.c_str(), error.line, error.message.c_str());

    Seeder seeder;
    bool allSeeded = errors.empty();
    for (const FixtureEntry& entry : entries) {
        const SeededEntry seeded = seeder.Seed(entry);
        if (seeded.ok) std::printf("%s\t%s\n", seeded.cacheUrl.c_str(), seeded.localPath.c_str());
        if (!seeded.warning.empty())
            std::fprintf(stderr, "cacheseed: %s:%d: warning: %s\n", name.c_str(), entry.line, seeded.warning.c_str());
        if (!seeded.error.empty()) {
            std::fprintf(stderr, "cacheseed: %s:%d: %s\n", name.c_str(), entry.line, seeded.error.c_str());
            allSeeded = false;
        }
    }
    std::fflush(stdout);
    return allSeeded ? 0 : 1;
}
