// Writes fixture entries into the current user's URL cache through WinINet.
#pragma once

#include <string>

#include "tools/cacheseed/Fixture.h"

namespace brisora::cacheseed {

struct SeededEntry {
    bool ok = false;
    std::string cacheUrl;   // the entry's URL as the cache reports it
    std::string localPath;  // empty for history entries
    std::string error;      // when !ok
};

class Seeder {
public:
    Seeder();
    SeededEntry Seed(const FixtureEntry& entry);

private:
    SeededEntry SeedContent(const FixtureEntry& entry);
    SeededEntry SeedCookie(const FixtureEntry& entry);
    SeededEntry SeedHistory(const FixtureEntry& entry);

    std::string user_;
};

}  // namespace brisora::cacheseed
