// Discovery at load under Wine: 2,000 seeded entries over 50 hosts (some spelt with accents), a
// black list of ten sites; `sites`, `preview` and `clean` checked against lists this test
// computes from its own fixture.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/IECache.h"
#include "platform/win32/UrlCacheWin32.h"
#include "urlcache_support.h"

namespace brisora::wintest {
namespace {

constexpr int kHosts = 50;
constexpr int kFilesPerHost = 35;
const char* const kExtensions[] = {"htm", "gif", "css", "jpg", "js", "png", "txt"};

// Host n and the site name the cache browser derives from it (locale lower case, no "www.").
// Two kinds carry a code page 1252 accent: a lower-case one, which the site match (ASCII lower
// case) reaches, and an upper-case one, which it never reaches, so a clean must leave it alone.
// One accented byte per host: Wine's WinINet hashes URLs with two or more of them so poorly that
// it confuses many (tools/cacheseed/README.md); cacheseed fails rather than lose one.
constexpr int kHostKinds = 7;
std::string Host(int n) {
    char text[64];
    switch (n % kHostKinds) {
        case 0: std::snprintf(text, sizeof text, "www.a-%02d.test", n); break;
        case 1: std::snprintf(text, sizeof text, "A%02d.test", n); break;
        case 2: std::snprintf(text, sizeof text, "%02d-b.test", n); break;
        case 3: std::snprintf(text, sizeof text, "WWW.Mixed%02d.Test", n); break;
        case 4: std::snprintf(text, sizeof text, "co-op%02d.test", n); break;
        case 5: std::snprintf(text, sizeof text, "WWW.Caf\xE9%02d.Test", n); break;
        default: std::snprintf(text, sizeof text, "\xC9""cole%02d.test", n); break;
    }
    return text;
}
std::string Site(int n) {
    char text[64];
    switch (n % kHostKinds) {
        case 0: std::snprintf(text, sizeof text, "a-%02d.test", n); break;
        case 1: std::snprintf(text, sizeof text, "a%02d.test", n); break;
        case 2: std::snprintf(text, sizeof text, "%02d-b.test", n); break;
        case 3: std::snprintf(text, sizeof text, "mixed%02d.test", n); break;
        case 4: std::snprintf(text, sizeof text, "co-op%02d.test", n); break;
        case 5: std::snprintf(text, sizeof text, "caf\xE9%02d.test", n); break;
        default: std::snprintf(text, sizeof text, "\xE9""cole%02d.test", n); break;
    }
    return text;
}

std::string AsciiLower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}
bool Matches(const std::string& url, const std::string& site) { return AsciiLower(url).find(site) != std::string::npos; }

std::string Extension(const std::string& path) {
    const size_t dot = path.rfind('.');
    return dot == std::string::npos || path.find('\\', dot) != std::string::npos ? "" : AsciiLower(path.substr(dot + 1));
}

struct BlackListed {
    int host;
    bool pages, images, other, cookies, history;
    int32_t level;
};
// Ten sites of every kind mix, one the cache does not hold. Hosts 5 and 6 carry the two accents:
// host 5 loses all its traces but its cookie (Wine keeps cookie hosts in UTF-8), host 6 none.
const BlackListed kBlackList[] = {
    {0, true, true, true, true, true, 0},     {1, true, false, false, false, false, 1},
    {2, false, true, false, false, false, 0}, {3, false, false, true, false, false, 2},
    {4, false, false, false, true, true, 0},  {5, true, true, true, true, true, 0},
    {6, true, true, false, false, false, 4},  {7, false, false, false, false, false, 0},
    {8, true, true, true, true, true, 3},     {9, false, false, false, false, true, 0},
    {-1, true, true, true, true, true, 0}};

bool Accepts(const BlackListed& entry, const std::string& path) {
    const std::string ext = Extension(path);
    if (entry.images && (ext == "gif" || ext == "jpg" || ext == "png")) return true;
    if (entry.pages && (ext == "htm" || ext == "txt")) return true;
    return entry.other;
}

bool InCache(const std::string& url) {
    TIECache cache(PlatformUrlCache());
    return cache.GetEntryInfo(url) == 0;
}

bool FileExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

class DiscoveryLoadTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ClearUrlCache();
        std::string fixture;
        for (int n = 0; n < kHosts; ++n) {
            const std::string host = Host(n);
            for (int f = 0; f < kFilesPerHost; ++f) {
                const char* ext = kExtensions[f % 7];
                char line[256];
                std::snprintf(line, sizeof line, "content http://%s/p%d/f%02d.%s h%02d_f%02d.%s %d\n", host.c_str(), f % 3,
                              f, ext, n, f, ext, 10 + f);
                fixture += line;
            }
            fixture += "cookie http://" + host + "/ id=" + std::to_string(n) + "\n";
            for (int v = 0; v < 4; ++v) fixture += "history http://" + host + "/visit" + std::to_string(v) + "\n";
        }
        seeded = new std::map<std::string, std::string>(Seed(fixture));
    }
    static void TearDownTestSuite() {
        delete seeded;
        seeded = nullptr;
    }

    void SetUp() override {
        ASSERT_EQ(seeded->size(), size_t{kHosts} * (kFilesPerHost + 5));
        cli = PrivateCopyOf("brisora-cli.exe", "brisora-load");
        ASSERT_FALSE(cli.empty());
        installDir = cli.substr(0, cli.rfind('\\') + 1);
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Halvorn\\Brisora", 0, nullptr, 0, KEY_ALL_ACCESS,
                                  nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        const DWORD removeAll = 0;
        RegSetValueExA(key, "RemoveAll", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&removeAll), sizeof removeAll);
        RegCloseKey(key);

        std::string file;
        const auto put32 = [&file](int32_t value) {
            for (int shift = 0; shift < 32; shift += 8) file += static_cast<char>((value >> shift) & 0xFF);
        };
        put32(static_cast<int32_t>(std::size(kBlackList)));
        for (const BlackListed& entry : kBlackList) {
            const std::string site = entry.host < 0 ? "absent.test" : Site(entry.host);
            put32(static_cast<int32_t>(site.size()));
            file += site;
            for (bool on : {entry.pages, entry.images, entry.other, entry.cookies, entry.history}) file += char(on);
            file += std::string(2, '\0');
            put32(entry.level);
        }
        std::ofstream(installDir + "blist.dat", std::ios::binary) << file;
    }
    void TearDown() override {
        DeleteFileA((installDir + "blist.dat").c_str());
        DeleteFileA(cli.c_str());
        RemoveDirectoryA(installDir.c_str());
    }

    // What a clean removes, from the fixture alone: "level\tpath\turl" and "history\turl".
    void Expected(std::multiset<std::string>& files, std::multiset<std::string>& history) const {
        for (const BlackListed& entry : kBlackList) {
            const std::string site = entry.host < 0 ? "absent.test" : Site(entry.host);
            for (const auto& [url, path] : *seeded) {
                if (!Matches(url, site)) continue;
                const bool cookie = url.rfind("Cookie:", 0) == 0, visit = url.rfind("Visited:", 0) == 0;
                if (visit) {
                    if (entry.history) history.insert("history\t" + url);
                } else if (cookie ? entry.cookies : Accepts(entry, path)) {
                    files.insert(std::to_string(entry.level) + "\t" + path + "\t" + url);
                }
            }
        }
    }

    static std::map<std::string, std::string>* seeded;  // cache URL -> local path ("" for history)
    std::string installDir, cli;
};
std::map<std::string, std::string>* DiscoveryLoadTest::seeded = nullptr;

// The fault this guards: hosts with accents that Wine's cache confused lost files while seeding,
// which the clean checks below would then blame on the clean.
TEST_F(DiscoveryLoadTest, SeedingKeptEveryFileOfEveryHost) {
    for (int n = 0; n < kHosts; ++n) {
        const std::string prefix = "http://" + Host(n) + "/";
        int files = 0;
        for (const auto& [url, path] : *seeded) files += url.rfind(prefix, 0) == 0 && FileExists(path) && InCache(url);
        EXPECT_EQ(files, kFilesPerHost) << Host(n);
    }
}

TEST_F(DiscoveryLoadTest, SitesListsEveryHostWithItsCountsInTheLocaleOrder) {
    std::vector<std::string> expected;
    for (int n = 0; n < kHosts; ++n) {
        const std::string site = Site(n);
        int files = 0, cookies = 0, visits = 0;
        for (const auto& [url, path] : *seeded) {
            if (!Matches(url, site)) continue;
            if (url.rfind("Visited:", 0) == 0) ++visits;
            else if (url.rfind("Cookie:", 0) == 0) cookies += !path.empty();
            else files += !path.empty();
        }
        // An upper-case accent stays in the URL's ASCII lower case, so its own site never reaches it.
        EXPECT_EQ(files, Matches("http://" + Host(n) + "/", site) ? kFilesPerHost : 0) << site;
        expected.push_back(site + "\t" + std::to_string(files) + "\t" + std::to_string(cookies) + "\t" +
                           std::to_string(visits));
    }
    std::sort(expected.begin(), expected.end(), [](const std::string& a, const std::string& b) {
        const std::string siteA = a.substr(0, a.find('\t')), siteB = b.substr(0, b.find('\t'));
        return CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, siteA.data(), int(siteA.size()), siteB.data(),
                              int(siteB.size())) == CSTR_LESS_THAN;
    });
    const ToolRun run = RunProgram(cli, {"sites"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(Lines(run.out), expected);
}

TEST_F(DiscoveryLoadTest, PreviewListsExactlyWhatTheBlackListSelectsShortestPathFirst) {
    std::multiset<std::string> files, history;
    Expected(files, history);
    ASSERT_GT(files.size(), 100u);
    // The accented host black-listed with every kind has all its files selected.
    const std::string accented = "\thttp://" + Host(5) + "/";
    EXPECT_EQ(std::count_if(files.begin(), files.end(),
                            [&](const std::string& line) { return line.find(accented) != std::string::npos; }),
              kFilesPerHost);
    const ToolRun run = RunProgram(cli, {"preview"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::multiset<std::string> seenFiles, seenHistory;
    size_t lastLength = 0;
    for (const std::string& line : Lines(run.out)) {
        if (line.rfind("history\t", 0) == 0) {
            seenHistory.insert(line);
            continue;
        }
        EXPECT_TRUE(seenHistory.empty()) << "files come before history: " << line;
        const size_t tab1 = line.find('\t'), tab2 = line.find('\t', tab1 + 1);
        const size_t length = tab2 - tab1 - 1;
        EXPECT_GE(length, lastLength) << line;
        lastLength = length;
        seenFiles.insert(line);
    }
    EXPECT_EQ(seenFiles, files);
    EXPECT_EQ(seenHistory, history);
}

// Last in the suite: it changes the cache the others read.
TEST_F(DiscoveryLoadTest, ZCleanRemovesExactlyThePreviewAndLeavesTheRest) {
    std::multiset<std::string> files, history;
    Expected(files, history);
    std::set<std::string> gone;
    for (const std::string& line : files) gone.insert(line.substr(line.rfind('\t') + 1));
    for (const std::string& line : history) gone.insert(line.substr(line.find('\t') + 1));
    const ToolRun run = RunProgram(cli, {"clean"});
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    for (const auto& [url, path] : *seeded) {
        const bool expectGone = gone.count(url) != 0;
        EXPECT_EQ(InCache(url), !expectGone) << url;
        if (!path.empty()) {
            EXPECT_EQ(FileExists(path), !expectGone) << path;
        }
    }
}

}  // namespace
}  // namespace brisora::wintest
