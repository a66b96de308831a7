// Writes fixture entries into the current user's URL cache through WinINet.
#pragma once

#include <map>
#include <string>

#include "tools/cacheseed/Fixture.h"

namespace brisora::cacheseed {

struct SeededEntry {
    bool ok = false;        // the entry is in the cache
    std::string cacheUrl;   // the entry's URL as the cache reports it
    std::string localPath;  // empty for history entries
    std::string error;      // the line failed (always when !ok; when ok, seeding it cost another entry)
    std::string warning;    // ok, but worth a line: it replaced an earlier line's entry of the same URL
};

class Seeder {
public:
    Seeder();
    SeededEntry Seed(const FixtureEntry& entry);

private:
    SeededEntry SeedContent(const FixtureEntry& entry);
    SeededEntry SeedCookie(const FixtureEntry& entry);
    SeededEntry SeedHistory(const FixtureEntry& entry);
    // Why committing `url` must not go ahead ("" when it may), and a warning when it replaces an
    // earlier line's entry of the same URL.
    std::string CommitBlocker(const std::string& url, std::string& warning) const;
    std::string Origin(const std::string& cacheUrl) const;
    void Record(const SeededEntry& result, int line);

    std::string user_;
    std::map<std::string, int> lineOf_;  // cache URL -> fixture line of the entry seeded for it
};

}  // namespace brisora::cacheseed
