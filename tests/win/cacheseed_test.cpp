// cacheseed under Wine: every line it prints is in the cache under its own URL with its file, and a
// line whose commit would replace another line's entry is reported, never lost in silence.
#include <windows.h>
#include <wininet.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "urlcache_support.h"

namespace brisora::wintest {
namespace {

ToolRun SeedFixture(const std::string& fixture) {
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    const std::string path = std::string(temp) + "cacheseed-test-" + std::to_string(GetCurrentProcessId()) + ".txt";
    std::ofstream(path, std::ios::binary) << fixture;
    ToolRun run = RunTool("cacheseed.exe", {path});
    DeleteFileA(path.c_str());
    return run;
}

// The URL and local file of the entry the cache finds under `url` ("" when none).
std::pair<std::string, std::string> FoundUnder(const std::string& url) {
    DWORD size = 0;
    if (GetUrlCacheEntryInfoA(url.c_str(), nullptr, &size) || GetLastError() != ERROR_INSUFFICIENT_BUFFER) return {};
    std::vector<char> buffer(size);
    auto* info = reinterpret_cast<INTERNET_CACHE_ENTRY_INFOA*>(buffer.data());
    if (!GetUrlCacheEntryInfoA(url.c_str(), info, &size)) return {};
    return {info->lpszSourceUrlName ? info->lpszSourceUrlName : "", info->lpszLocalFileName ? info->lpszLocalFileName : ""};
}

bool FileExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

struct SeedCase {
    const char* what;
    std::string fixture;
    int exitCode;
    std::vector<std::string> printedUrls;  // what stdout lists, in order
    std::vector<std::string> stderrHas;    // texts the report must contain
};

// Wine 8's WinINet reads URL bytes as signed chars when it hashes them, so each byte 0x80-0xFF
// indexes the 256 bytes in front of its hash table (mostly zeros) and the hash loses most of what
// came before; it then finds entries by that hash alone. These two URLs hash alike (C9C9C9C9):
// committing the second would replace the first's entry and delete its file.
const std::string kMergedFirst = "http://\xC9t\xE9.test/a.htm";
const std::string kMergedSecond = "http://b\xC9t\xE9.test/a.htm";

TEST(CacheSeed, NoPrintedLineLosesItsEntryAndEveryReplacementIsReported) {
    const SeedCase cases[] = {
        {"two URLs the cache confuses: the second is refused, the first keeps its file",
         "content " + kMergedFirst + " first.htm 11\ncontent " + kMergedSecond + " second.htm 12\n", 1,
         {kMergedFirst},
         {":2: ", kMergedFirst, "line 1"}},
        {"the same URL twice: the second replaces the first, with a warning",
         "content http://again.test/a.htm one.htm 5\ncontent http://again.test/a.htm two.htm 6\n", 0,
         {"http://again.test/a.htm", "http://again.test/a.htm"},
         {":2: warning", "line 1"}},
        {"distinct accented hosts the cache keeps apart are all seeded",
         "content http://caf\xE9.test/a.htm cafe.htm 7\ncontent http://\xC9""cole.test/a.htm ecole.htm 8\n"
         "history http://caf\xE9.test/a.htm\n",
         0, {"http://caf\xE9.test/a.htm", "http://\xC9""cole.test/a.htm"}, {}},
    };
    for (const SeedCase& c : cases) {
        SCOPED_TRACE(c.what);
        ClearUrlCache();
        const ToolRun run = SeedFixture(c.fixture);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        for (const std::string& text : c.stderrHas) EXPECT_NE(run.err.find(text), std::string::npos) << run.err;
        std::vector<std::string> printed;
        std::vector<std::pair<std::string, std::string>> entries;
        for (const std::string& line : Lines(run.out)) {
            const size_t tab = line.find('\t');
            ASSERT_NE(tab, std::string::npos) << line;
            entries.emplace_back(line.substr(0, tab), line.substr(tab + 1));
            if (line.rfind("Visited:", 0) != 0) printed.push_back(entries.back().first);
        }
        EXPECT_EQ(printed, c.printedUrls);
        // The last line printed for a URL is the one its entry holds.
        for (size_t i = 0; i < entries.size(); ++i) {
            const auto& [url, path] = entries[i];
            bool later = false;
            for (size_t j = i + 1; j < entries.size(); ++j) later = later || entries[j].first == url;
            if (later) continue;
            EXPECT_EQ(FoundUnder(url), std::make_pair(url, path)) << url;
            if (!path.empty()) {
                EXPECT_TRUE(FileExists(path)) << path;
            }
        }
    }
    ClearUrlCache();
}

}  // namespace
}  // namespace brisora::wintest
