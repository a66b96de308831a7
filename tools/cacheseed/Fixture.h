// cacheseed's fixture: one cache entry per line (content file, cookie or history visit).
#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

namespace brisora::cacheseed {

enum class EntryKind { Content, Cookie, History };

struct FixtureEntry {
    EntryKind kind = EntryKind::Content;
    std::string url;
    std::string fileName;   // content: the local file's name, "-" for the name the cache picks
    uint64_t fileSize = 0;  // content: bytes written to the local file
    std::string cookie;     // cookie: "name=value"
    int line = 0;
};

struct FixtureError {
    int line = 0;
    std::string message;
};

// Reads the whole fixture; malformed lines land in `errors` and are skipped.
std::vector<FixtureEntry> ParseFixture(std::istream& in, std::vector<FixtureError>& errors);

}  // namespace brisora::cacheseed
