// End to end under Wine: cacheseed fills the real URL cache, settings and a black list are
// written, brisora-cli previews and cleans, and every file and cache entry is checked after.
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "engine/IECache.h"
#include "cache_entry_support.h"
#include "file_support.h"
#include "platform/win32/UrlCacheWin32.h"
#include "urlcache_support.h"

namespace brisora::wintest {
namespace {

// Reads the whole file in binary; a file that can't be opened yields an empty string, just like an
// empty file.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// stderr as text: the console's "\r\n" line ends read as "\n".
std::string ErrText(const ToolRun& run) {
    std::string text = run.err;
    // Removes every carriage return, not only those in front of a newline.
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

// Folders count as absent, so an entry whose path has been turned into a folder does not pass as a
// file that is still there.
bool FileExists(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Opens for reading only, so checking never creates the key; false also covers any other reason
// the open fails.
bool SettingsKeyExists() {
    HKEY key = nullptr;
    const LONG result = RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Halvorn\\Brisora", 0, KEY_READ, &key);
    if (key) RegCloseKey(key);
    return result == ERROR_SUCCESS;
}

// The one line a fault nothing caught leaves on stderr: the exception code and its address.
bool IsCrashLine(const std::string& err, const char* code) {
    // regex_match needs the whole text to match: one line starting "brisora-cli: ", holding the
    // given code, and ending in an upper-case hex address of 8 to 16 digits and a newline; "."
    // never crosses a line break.
    return std::regex_match(err, std::regex(std::string("brisora-cli: .*") + code + ".* 0x[0-9A-F]{8,16}\n"));
}

bool InCache(const std::string& url) {
    // Goes through the program's own cache wrapper over the platform URL cache; a 0 from
    // GetEntryInfo is taken as the entry being there.
    TIECache cache(PlatformUrlCache());
    return cache.GetEntryInfo(url) == 0;
}

void SetSetting(HKEY key, const char* name, DWORD value) {
    // ASSERT_EQ returns only from this helper, so after a failed write the calling test goes on.
    ASSERT_EQ(RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value)),
              ERROR_SUCCESS);
}

// One black-list record as the file keeps it: length, text, five switches, two zero bytes, level.
void AppendRecord(std::string& file, const std::string& site, const char (&switches)[5], int32_t level) {
    // Appends the value low byte first, four bytes whatever the host: 2 becomes "\x02\0\0\0".
    const auto put32 = [&file](int32_t value) {
        for (int shift = 0; shift < 32; shift += 8) file += static_cast<char>((value >> shift) & 0xFF);
    };
    // Example: "alpha.test" with {1,1,0,1,1} and level 2 makes 4 length bytes (10), 10 text bytes,
    // 5 switch bytes, 2 zeros and 4 level bytes, 25 in all.
    put32(static_cast<int32_t>(site.size()));
    file += site;
    // Copies exactly five bytes, zeros included; the switch array has no terminator.
    file.append(switches, 5);
    file += std::string(2, '\0');
    put32(level);
}

// brisora-cli installed in a folder of its own, with its own "blist.dat" beside it.
class CleanCliTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An empty path means no private copy was made, and the test stops before the registry or
        // the cache is touched.
        cli = PrivateCopyOf("brisora-cli.exe", "brisora-e2e");
        ASSERT_FALSE(cli.empty());
        // installDir keeps its trailing backslash, so file names are appended to it directly.
        installDir = cli.substr(0, cli.rfind('\\') + 1);

        HKEY key = nullptr;
        // Creates the key when it is missing; RemoveAll 0 leaves the choice of what goes to the
        // black list written below.
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Halvorn\\Brisora", 0, nullptr, 0, KEY_ALL_ACCESS,
                                  nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        SetSetting(key, "RemoveAll", 0);
        SetSetting(key, "SecLevel", 2);
        RegCloseKey(key);

        // Emptied first, so the entries seeded next are the only ones the runs can find.
        ClearUrlCache();
        seeded = Seed(
            "content http://www.alpha.test/index.htm index.htm 3000\n"
            "content http://www.alpha.test/logo.gif logo.gif 5000\n"
            "content http://www.alpha.test/app.js app.js 100\n"
            "cookie  http://www.alpha.test/ id=1\n"
            "history http://www.alpha.test/\n"
            "content http://beta.test/page.htm page.htm 2000\n"
            "content http://beta.test/pic.png pic.png 4097\n"
            "cookie  http://beta.test/ id=2\n"
            "history http://beta.test/\n");
        // Nine lines give nine entries: seven with files (five content entries and two cookies)
        // and two history entries whose path is empty.
        ASSERT_EQ(seeded.size(), 9u);

        // alpha.test: pages, images, cookies and history at level 2; beta.test: images at level 4.
        std::string blackList = std::string("\x02\x00\x00\x00", 4);
        // The file opens with a four-byte record count, 2 here; each record follows in
        // AppendRecord's layout.
        AppendRecord(blackList, "alpha.test", {1, 1, 0, 1, 1}, 2);
        AppendRecord(blackList, "beta.test", {0, 1, 0, 0, 0}, 4);
        // Written beside the private copy, so this run's black list never touches another
        // installation's.
        std::ofstream(installDir + "blist.dat", std::ios::binary) << blackList;

        // Snapshots each seeded file so the tests can later compare, byte for byte, what should
        // have stayed.
        for (const auto& [url, path] : seeded)
            if (!path.empty()) before[path] = ReadFile(path);
    }
    // Runs after a failed test too; DeleteFileA just fails when keep.dat was never written, and
    // RemoveDirectoryA needs the folder empty.
    void TearDown() override {
        DeleteFileA((installDir + "blist.dat").c_str());
        DeleteFileA((installDir + "keep.dat").c_str());
        DeleteFileA(cli.c_str());
        RemoveDirectoryA(installDir.c_str());
        ClearUrlCache();
    }

    // The seeded cache URL that starts with `prefix` and contains `part`.
    std::string UrlWith(const std::string& part) const { return UrlWith("", part); }
    // Returns the first match in the map's URL order; the empty prefix matches any URL, and when
    // nothing matches it records a non-fatal failure and returns "".
    std::string UrlWith(const std::string& prefix, const std::string& part) const {
        for (const auto& [url, path] : seeded)
            if (url.rfind(prefix, 0) == 0 && url.find(part) != std::string::npos) return url;
        ADD_FAILURE() << "nothing seeded with " << part;
        return {};
    }

    // The file column of "preview --site/--url" output as cache URLs, and its history lines.
    struct SiteLines {
        std::set<std::string> fileUrls;
        std::vector<std::string> history;
    };
    // A line without a tab goes in whole, since npos + 1 wraps to 0; every other line contributes
    // everything after its first tab.
    SiteLines ParseSiteLines(const std::string& out) const {
        SiteLines parsed;
        for (const std::string& line : Lines(out)) {
            const size_t tab = line.find('\t');
            if (line.rfind("history\t", 0) == 0)
                parsed.history.push_back(line.substr(tab + 1));
            else
                parsed.fileUrls.insert(line.substr(tab + 1));
        }
        return parsed;
    }

    // trunc replaces the black list SetUp wrote.
    void WriteBlackList(const std::string& content) {
        std::ofstream(installDir + "blist.dat", std::ios::binary | std::ios::trunc) << content;
    }

    std::string installDir;
    std::string cli;
    std::map<std::string, std::string> seeded;  // cache URL -> local path ("" for history)
    std::map<std::string, std::string> before;  // local path -> content before the run
};

TEST_F(CleanCliTest, PreviewListsTheRunInRemovalOrderAndChangesNothing) {
    // No options, so SetUp's settings and black list alone decide what is listed.
    const ToolRun run = RunProgram(cli, {"preview"});
    ASSERT_EQ(run.exitCode, 0) << run.err;

    const std::vector<std::string> lines = Lines(run.out);
    // Five lines: the four files the black list selects (alpha's page, image and cookie, beta's
    // image) and alpha's history entry last.
    ASSERT_EQ(lines.size(), 5u) << run.out;
    // Shortest path first; each file with the level of the site that selected it.
    std::vector<size_t> lengths;
    // Only the first four lines are files, each "LEVEL\tPATH\tURL"; the URL field runs to the end
    // of the line.
    for (size_t i = 0; i < 4; ++i) {
        const std::string& line = lines[i];
        const size_t tab1 = line.find('\t'), tab2 = line.find('\t', tab1 + 1);
        const std::string level = line.substr(0, tab1), path = line.substr(tab1 + 1, tab2 - tab1 - 1),
                          url = line.substr(tab2 + 1);
        EXPECT_EQ(seeded.at(url), path);
        // Each file carries the level of the record that chose it: 4 for beta.test, 2 for
        // alpha.test.
        EXPECT_EQ(level, url.find("beta.test") != std::string::npos ? "4" : "2") << line;
        lengths.push_back(path.size());
    }
    // is_sorted allows equal lengths, so two paths of one length may come in either order.
    EXPECT_TRUE(std::is_sorted(lengths.begin(), lengths.end())) << run.out;
    EXPECT_EQ(lines[4], "history\t" + UrlWith("Visited:", "alpha.test"));

    for (const auto& [path, content] : before) EXPECT_EQ(ReadFile(path), content) << path;
    for (const auto& [url, path] : seeded) EXPECT_TRUE(InCache(url)) << url;
}

TEST_F(CleanCliTest, PreviewWritesNoSettings) {
    // With the key gone the run sees no stored settings at all and must fall back on its defaults.
    ASSERT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Halvorn\\Brisora"), ERROR_SUCCESS);
    const ToolRun run = RunProgram(cli, {"preview"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(Lines(run.out).size(), 5u) << run.out;  // the defaults: the black list decides
    HKEY key = nullptr;
    // ERROR_FILE_NOT_FOUND proves the preview did not create the key again.
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Halvorn\\Brisora", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    if (key) RegCloseKey(key);
}

TEST_F(CleanCliTest, CleanRemovesExactlyTheSelectedTracesAndLeavesEverythingElseUnchanged) {
    const ToolRun run = RunProgram(cli, {"clean"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The counts follow SetUp's black list: four files with their four cache entries, and alpha's
    // single history entry.
    EXPECT_EQ(run.out, "4 files removed, 0 files left in place, 4 cache entries and 1 history entries deleted\n");
    // A clean that leaves nothing in place writes nothing at all to stderr.
    EXPECT_EQ(ErrText(run), "");

    // Every seeded URL starts as kept; the three selected content URLs, then alpha's cookie and
    // history entries, are marked gone.
    std::map<std::string, bool> expectGone;
    for (const auto& [url, path] : seeded) expectGone[url] = false;
    for (const char* part : {"alpha.test/index.htm", "alpha.test/logo.gif", "beta.test/pic.png"})
        expectGone[UrlWith(part)] = true;
    for (const auto& [url, path] : seeded) {
        const bool alpha = url.find("alpha.test") != std::string::npos;
        if (alpha && (url.rfind("Cookie:", 0) == 0 || url.rfind("Visited:", 0) == 0)) expectGone[url] = true;
    }
    for (const auto& [url, gone] : expectGone) {
        EXPECT_EQ(InCache(url), !gone) << url;
        const std::string& path = seeded.at(url);
        // History entries have no file, so only the cache check applies to them.
        if (path.empty()) continue;
        if (gone) {
            EXPECT_FALSE(FileExists(path)) << path;
        } else {
            EXPECT_EQ(ReadFile(path), before.at(path)) << path;  // byte for byte
        }
    }
}

// Remove-all mode with alpha.test's cookies kept: the preview lists everything else, the clean
// removes exactly that, and the kept cookie and the history (no part of remove-all mode) stay.
TEST_F(CleanCliTest, RemoveAllLeavesAKeptSitesCookiesAndRemovesEverythingElse) {
    // Opens the key SetUp created only to change values in it.
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Halvorn\\Brisora", 0, KEY_SET_VALUE, &key), ERROR_SUCCESS);
    SetSetting(key, "RemoveAll", 1);
    RegCloseKey(key);
    std::string keepList = std::string("\x01\x00\x00\x00", 4);
    // alpha.test is kept with only the fourth switch set, the one SetUp's alpha record uses for
    // cookies.
    AppendRecord(keepList, "alpha.test", {0, 0, 0, 1, 0}, 0);
    std::ofstream(installDir + "keep.dat", std::ios::binary) << keepList;
    const std::string keptCookie = UrlWith("Cookie:", "alpha.test");

    const ToolRun preview = RunProgram(cli, {"preview"});
    ASSERT_EQ(preview.exitCode, 0) << preview.err;
    std::set<std::string> previewed;
    // Takes the text after the last tab, the URL, however many fields the line has.
    for (const std::string& line : Lines(preview.out)) previewed.insert(line.substr(line.rfind('\t') + 1));
    std::set<std::string> expectGone;
    for (const auto& [url, path] : seeded)
        if (!path.empty() && url != keptCookie) expectGone.insert(url);
    EXPECT_EQ(previewed, expectGone) << preview.out;

    const ToolRun run = RunProgram(cli, {"clean"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "6 files removed, 0 files left in place, 6 cache entries and 0 history entries deleted\n");
    for (const auto& [url, path] : seeded) {
        const bool gone = expectGone.count(url) != 0;
        EXPECT_EQ(InCache(url), !gone) << url;
        if (path.empty()) continue;
        if (gone) {
            EXPECT_FALSE(FileExists(path)) << path;
        } else {
            EXPECT_EQ(ReadFile(path), before.at(path)) << path;
        }
    }
}

// A keep list that can't be read whole stops a remove-all clean before it removes anything.
TEST_F(CleanCliTest, ADamagedKeepListStopsARemoveAllCleanWithNothingRemoved) {
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Halvorn\\Brisora", 0, KEY_SET_VALUE, &key), ERROR_SUCCESS);
    SetSetting(key, "RemoveAll", 1);
    RegCloseKey(key);
    std::string keepList = std::string("\x02\x00\x00\x00", 4);  // two entries, one written
    AppendRecord(keepList, "alpha.test", {0, 0, 0, 1, 0}, 0);
    std::ofstream(installDir + "keep.dat", std::ios::binary) << keepList;

    // Exit code 1 with keep.dat named as damaged, and no cache entry or file touched.
    const ToolRun run = RunProgram(cli, {"clean"});
    EXPECT_EQ(run.exitCode, 1) << run.out;
    EXPECT_NE(ErrText(run).find("keep.dat: the file is damaged"), std::string::npos) << run.err;
    for (const auto& [url, path] : seeded) {
        EXPECT_TRUE(InCache(url)) << url;
        if (!path.empty()) EXPECT_EQ(ReadFile(path), before.at(path)) << path;
    }
}

TEST_F(CleanCliTest, AFileHeldWithoutWriteSharingStaysWithItsCacheEntry) {
    const std::string url = UrlWith("alpha.test/index.htm");
    const std::string& path = seeded.at(url);
    // Shares reading only, so any open by the clean for writing or deleting fails while this
    // handle is open.
    HANDLE held = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);

    const ToolRun run = RunProgram(cli, {"clean"});
    // Closed only after the run, so the file stays held through the whole clean.
    CloseHandle(held);

    EXPECT_EQ(run.exitCode, 3) << run.out << run.err;
    // The held file's entry stays with it, so three cache entries go rather than four.
    EXPECT_EQ(run.out, "3 files removed, 1 files left in place, 3 cache entries and 1 history entries deleted\n");
    // Why it stayed, as a count: nothing on stderr names the file.
    EXPECT_EQ(ErrText(run), "1 file left: in use by another program\n");
    EXPECT_EQ(ReadFile(path), before.at(path));
    EXPECT_TRUE(InCache(url));  // the next clean finds it again
    EXPECT_FALSE(InCache(UrlWith("alpha.test/logo.gif")));
}

TEST_F(CleanCliTest, BadArgumentsAreRefusedWithExitCodeTwo) {
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"clean", "--now"}, {"preview", "--site"}, {"wipe"}}) {
        const ToolRun run = RunProgram(cli, arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments[0];
        EXPECT_NE(run.err.find("brisora-cli: "), std::string::npos) << run.err;
        EXPECT_TRUE(run.out.empty());
    }
    // Refused arguments change no seeded file.
    for (const auto& [path, content] : before) EXPECT_EQ(ReadFile(path), content) << path;
}

TEST_F(CleanCliTest, AnOptionValueMustNotBeAnotherOptionNorEmpty) {
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"preview", "--site", "--all"},
          {"preview", "--url", "--kinds", "pages"},
          {"preview", "--site", ""},
          {"preview", "--url", ""},
          {"preview", "--url", "http:///alpha.test"},  // a slash right after "://": no site name
          {"preview", "--site", "alpha.test", "--url", "alpha.test"},
          {"preview", "--url", "alpha.test", "--all"},
          {"preview", "--kinds", "pages"},
          {"preview", "--site", "alpha.test", "--kinds", ""},
          {"preview", "--site", "alpha.test", "--kinds", "pages,"},
          {"preview", "--site", "alpha.test", "--site", "beta.test"},
          {"preview", "--site=alpha.test"},
          {"preview", "-site", "alpha.test"},
          {"preview", "--"},
          {"sites", "alpha.test"},
          {""},
          {"--all"}}) {
        // Each argument is shown in brackets so an empty one appears as "[]" in a failure message.
        std::string shown;
        for (const std::string& argument : arguments) shown += "[" + argument + "]";
        const ToolRun run = RunProgram(cli, arguments);
        EXPECT_EQ(run.exitCode, 2) << shown << "\n" << run.out;
        // rfind(..., 0) == 0 demands the message at the very start of stderr, stricter than the
        // find in the previous test.
        EXPECT_EQ(run.err.rfind("brisora-cli: ", 0), 0u) << shown << ": " << run.err;
        EXPECT_TRUE(run.out.empty()) << shown << ": " << run.out;
    }
}

TEST_F(CleanCliTest, PreviewSiteTakesTheTextAsTheBlackListKeepsItAndUrlConvertsIt) {
    // A host without "www.": matched by "alpha.test" but not by "www.alpha.test".
    const auto plain = Seed("content http://alpha.test/plain.htm plain.htm 10\n");
    ASSERT_EQ(plain.size(), 1u);
    const std::string plainUrl = plain.begin()->first;
    const std::string alphaCookie = UrlWith("Cookie:", "alpha.test"), betaCookie = UrlWith("Cookie:", "beta.test");
    const std::string alphaHistory = UrlWith("Visited:", "alpha.test"), betaHistory = UrlWith("Visited:", "beta.test");
    const std::set<std::string> wwwAlpha = {UrlWith("alpha.test/index.htm"), UrlWith("alpha.test/logo.gif"),
                                            UrlWith("alpha.test/app.js"), alphaCookie};
    std::set<std::string> anyAlpha = wwwAlpha;
    anyAlpha.insert(plainUrl);

    struct Case {
        std::vector<std::string> arguments;
        std::set<std::string> fileUrls;
        std::vector<std::string> history;
    };
    const Case cases[] = {
        {{"preview", "--site", "www.alpha.test"}, wwwAlpha, {alphaHistory}},
        {{"preview", "--url", "www.alpha.test"}, anyAlpha, {alphaHistory}},
        {{"preview", "--url", "http://WWW.Alpha.test/index.htm?x=1"}, anyAlpha, {alphaHistory}},
        {{"preview", "--site", "beta.test/pic"}, {UrlWith("beta.test/pic.png")}, {}},
        {{"preview", "--url", "http://beta.test/pic.png"},
         {UrlWith("beta.test/page.htm"), UrlWith("beta.test/pic.png"), betaCookie}, {betaHistory}},
        {{"preview", "--url", "http://beta.test/pic.png", "--kinds", "images,history"},
         {UrlWith("beta.test/pic.png")}, {betaHistory}},
    };
    for (const Case& c : cases) {
        const ToolRun run = RunProgram(cli, c.arguments);
        // arguments[2] is the option's value, used to label failures.
        ASSERT_EQ(run.exitCode, 0) << c.arguments[2] << ": " << run.err;
        const SiteLines lines = ParseSiteLines(run.out);
        EXPECT_EQ(lines.fileUrls, c.fileUrls) << c.arguments[2] << "\n" << run.out;
        EXPECT_EQ(lines.history, c.history) << c.arguments[2] << "\n" << run.out;
    }
}

TEST_F(CleanCliTest, PreviewShowsTheLevelTheCleanWipesAtForEveryStoredLevel) {
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Halvorn\\Brisora", 0, KEY_ALL_ACCESS, &key),
              ERROR_SUCCESS);
    SetSetting(key, "RemoveAll", 1);
    // Stored level -> the level a clean wipes at: anything outside 0..4 is the strongest.
    for (const auto& [stored, shown] : {std::pair<DWORD, const char*>{5, "4"}, {7, "4"}, {255, "4"}, {3, "3"}}) {
        SetSetting(key, "SecLevel", stored);
        const ToolRun run = RunProgram(cli, {"preview"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const std::vector<std::string> lines = Lines(run.out);
        EXPECT_EQ(lines.size(), 7u) << run.out;  // every cached file and cookie, no history
        for (const std::string& line : lines) EXPECT_EQ(line.substr(0, line.find('\t')), shown) << stored;
    }
    RegCloseKey(key);
}

TEST_F(CleanCliTest, PreviewListsHistoryInTheOrderTheCleanDeletesIt) {
    // One more alpha history entry, so alpha.test has two and beta.test one.
    Seed("history http://www.alpha.test/second.htm\n");
    // The clean deletes the collected history last first: beta's before alpha's, and within a
    // site against the walk order.
    std::string blackList = std::string("\x02\x00\x00\x00", 4);
    // Only the fifth switch, history, is set for both sites, so the preview lists history lines
    // alone.
    AppendRecord(blackList, "alpha.test", {0, 0, 0, 0, 1}, 2);
    AppendRecord(blackList, "beta.test", {0, 0, 0, 0, 1}, 2);
    WriteBlackList(blackList);

    std::vector<std::string> collected;  // as the analysis collects them: list order, walk order
    // Walks the history in the test process to learn the order in which the cache hands entries
    // out.
    TIECache cache(PlatformUrlCache());
    cache.SetFilterOptions(TFilterOptions::All());
    cache.SetSearchPattern(spHistory);
    std::vector<std::string> walk;
    cache.SetOnEntry([&](TIECache& sender, bool&) { walk.push_back(sender.EntryInfo().SourceUrlName); });
    cache.RetrieveEntries(0);
    // Grouped by site in list order, keeping walk order within each site: for example [alpha
    // first, alpha second, beta].
    for (const char* site : {"alpha.test", "beta.test"})
        for (const std::string& url : walk)
            if (url.find(site) != std::string::npos) collected.push_back(url);
    // Alpha's two history entries and beta's one.
    ASSERT_EQ(collected.size(), 3u);

    const ToolRun run = RunProgram(cli, {"preview"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::vector<std::string> expected;
    // Reversed, [alpha first, alpha second, beta] becomes beta, alpha second, alpha first.
    for (auto url = collected.rbegin(); url != collected.rend(); ++url) expected.push_back("history\t" + *url);
    EXPECT_EQ(Lines(run.out), expected);
}

// The preview's lines split by tab: a removal ("LEVEL PATH URL..."), a file left in place
// ("left WHY PATH URL..."), or history.
struct PreviewLine {
    std::string first;  // the level, "left" or "history"
    std::string path;   // empty for history
    std::string why;    // for "left"
};
std::vector<PreviewLine> ParsePreview(const std::string& out) {
    std::vector<PreviewLine> parsed;
    for (const std::string& line : Lines(out)) {
        std::vector<std::string> fields;
        // Splits on every tab; the last field runs to the end of the line, since substr with npos
        // - start takes the rest.
        for (size_t start = 0;;) {
            const size_t tab = line.find('\t', start);
            fields.push_back(line.substr(start, tab - start));
            if (tab == std::string::npos) break;
            start = tab + 1;
        }
        // A line with too few fields keeps an empty path and reason instead of failing here.
        PreviewLine entry{fields[0], {}, {}};
        // A "left" line carries its reason and path before the URL, so it needs at least four
        // fields.
        if (entry.first == "left" && fields.size() >= 4) {
            entry.why = fields[1];
            entry.path = fields[2];
        } else if (entry.first != "history" && fields.size() >= 3) {
            entry.path = fields[1];
        }
        parsed.push_back(entry);
    }
    return parsed;
}

// Entries a clean must refuse (a path that climbs out with "..", a symbolic link out of the
// cache, a folder), each listed by two black-list entries: the preview lists every file once,
// as removed exactly when the clean removes it, and as left, with a reason, when it stays.
TEST_F(CleanCliTest, PreviewListsExactlyWhatTheCleanRemovesAndLeaves) {
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    const std::string outside = std::string(temp) + "brisora-agree\\";
    CreateDirectoryA(outside.c_str(), nullptr);

    struct Entry {
        std::string url, path;
        std::string keep;  // a file that must stay byte for byte
    };
    std::vector<Entry> entries;
    // push_back within the reserved four never reallocates, so plain, climbing, link and folder
    // stay valid; a fifth add would break that.
    entries.reserve(4);  // the references below stay valid
    const auto add = [&](const std::string& name) -> Entry& {
        // Each entry's file is reserved and written first; the cases below then change its path or
        // what lies at it.
        entries.push_back({"http://agree.test/" + name, CreateContentEntry("http://agree.test/" + name, "cached"), {}});
        return entries.back();
    };
    Entry& plain = add("plain");
    // Committed as it is: the one entry the clean must remove.
    CommitEntry(plain.url, plain.path);
    Entry& climbing = add("climbing");
    climbing.keep = outside + "climbed-to.txt";
    WriteWholeFile(climbing.keep, "the user's own data 1");
    // The committed path starts in the entry's cache folder and climbs out to the file in temp;
    // the reserved cache file stays where it was.
    climbing.path = ClimbingPath(FolderOf(climbing.path), climbing.keep);
    CommitEntry(climbing.url, climbing.path);
    Entry& link = add("link");
    link.keep = outside + "linked-to.txt";
    WriteWholeFile(link.keep, "the user's own data 2");
    // The reserved file is deleted so that ln can put the link at its path.
    DeleteFileA(link.path.c_str());
    MakeSymlink(link.keep, link.path);
    CommitEntry(link.url, link.path);
    Entry& folder = add("folder");
    // Committed while still a file, then replaced by a folder holding the user's file, so the
    // entry's path names a folder.
    CommitEntry(folder.url, folder.path);
    DeleteFileA(folder.path.c_str());
    ASSERT_TRUE(CreateDirectoryA(folder.path.c_str(), nullptr));
    folder.keep = folder.path + "\\inside.txt";
    WriteWholeFile(folder.keep, "the user's own data 3");

    // Both entries select every file: "agree" wipes at 3, "agree.test" at 1.
    std::string blackList = std::string("\x02\x00\x00\x00", 4);
    AppendRecord(blackList, "agree.test", {1, 1, 1, 0, 0}, 1);
    AppendRecord(blackList, "agree", {1, 1, 1, 0, 0}, 3);
    WriteBlackList(blackList);

    const ToolRun preview = RunProgram(cli, {"preview"});
    ASSERT_EQ(preview.exitCode, 0) << preview.err;
    // Counted per path to show no file is listed twice, though two records select every one of
    // them.
    std::map<std::string, int> times;
    std::set<std::string> listedRemoved, listedLeft;
    for (const PreviewLine& line : ParsePreview(preview.out)) {
        if (line.first == "history") continue;
        ++times[line.path];
        if (line.first == "left") {
            listedLeft.insert(line.path);
            EXPECT_FALSE(line.why.empty()) << line.path;
        } else {
            listedRemoved.insert(line.path);
            EXPECT_EQ(line.first, "3") << line.path;  // the stronger of the two levels
        }
    }
    // times[] starts at 0, so a file the preview leaves out fails here as well.
    for (const Entry& entry : entries) EXPECT_EQ(times[entry.path], 1) << entry.path << "\n" << preview.out;
    EXPECT_EQ(listedRemoved, std::set<std::string>{plain.path}) << preview.out;
    EXPECT_EQ(listedLeft, (std::set<std::string>{climbing.path, link.path, folder.path})) << preview.out;

    const ToolRun clean = RunProgram(cli, {"clean"});
    // Exit code 3, as with the held file: some files were left in place.
    EXPECT_EQ(clean.exitCode, 3) << clean.out << clean.err;
    // The counts come from the preview, so the preview and the clean must agree; only the plain
    // entry's cache entry is deleted.
    EXPECT_EQ(clean.out, std::to_string(listedRemoved.size()) + " files removed, " +
                             std::to_string(listedLeft.size()) +
                             " files left in place, 1 cache entries and 0 history entries deleted\n");
    // One stderr line per reason with its count: the climbing path and the link are outside, the
    // folder is not a file.
    EXPECT_EQ(ErrText(clean),
              "2 files left: outside the browser's cache folders\n"
              "1 file left: not a file\n");
    for (const Entry& entry : entries) {
        const bool removed = listedRemoved.count(entry.path) > 0;
        // A removed entry loses both its cache entry and its path; a refused one keeps both, the
        // link and the folder included.
        EXPECT_EQ(EntryExists(entry.url), !removed) << entry.path;
        EXPECT_EQ(GetFileAttributesA(entry.path.c_str()) != INVALID_FILE_ATTRIBUTES, !removed) << entry.path;
    }
    EXPECT_EQ(ReadFile(climbing.keep), "the user's own data 1");
    EXPECT_EQ(ReadFile(link.keep), "the user's own data 2");
    EXPECT_EQ(ReadFile(folder.keep), "the user's own data 3");
    for (const auto& [path, content] : before) EXPECT_EQ(ReadFile(path), content) << path;  // other sites

    // Removes the test's own leftovers, the folder's file before the folder since RemoveDirectoryA
    // needs it empty; the refused cache entries go with TearDown's ClearUrlCache.
    DeleteFileA(folder.keep.c_str());
    RemoveDirectoryA(folder.path.c_str());
    DeleteFileA(link.path.c_str());
    DeleteFileA(climbing.keep.c_str());
    DeleteFileA(link.keep.c_str());
    RemoveDirectoryA(outside.c_str());
}

TEST_F(CleanCliTest, NoCommandWritesSettings) {
    for (const char* command : {"sites", "preview", "clean"}) {
        // Deleted before each command so each run starts without the key; the result is unchecked,
        // as the key may already be gone.
        RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Halvorn\\Brisora");
        const ToolRun run = RunProgram(cli, {command});
        EXPECT_EQ(run.exitCode, 0) << command << ": " << run.err;
        EXPECT_FALSE(SettingsKeyExists()) << command;  // the program's first run is still to come
    }
}

// Runs brisora-cli with a standard output it can't write to (a handle open for reading only);
// returns the exit code and what went to stderr.
ToolRun RunWithUnwritableOutput(const std::string& cli, const std::vector<std::string>& arguments) {
    // GetTempFileNameA with 0 creates both files empty, which the OPEN_EXISTING below relies on.
    char dir[MAX_PATH] = {}, outPath[MAX_PATH] = {}, errPath[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, dir);
    GetTempFileNameA(dir, "out", 0, outPath);
    GetTempFileNameA(dir, "err", 0, errPath);
    // bInheritHandle here, together with TRUE for bInheritHandles in CreateProcessA, passes both
    // handles to the child.
    SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
    // Standard output is opened with GENERIC_READ only, so every write the program makes to it
    // fails.
    HANDLE out = CreateFileA(outPath, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);
    HANDLE err = CreateFileA(errPath, GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
    std::string commandLine = "\"" + cli + "\"";
    for (const std::string& argument : arguments) commandLine += " \"" + argument + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    // Only stdout and stderr are set; hStdInput stays null from the zeroed struct.
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION process{};
    ToolRun run;
    // If the process never starts, run.exitCode keeps the value ToolRun starts with and err is
    // read from the still empty file.
    if (CreateProcessA(cli.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
        WaitForSingleObject(process.hProcess, 120000);
        DWORD code = 0;
        GetExitCodeProcess(process.hProcess, &code);
        run.exitCode = static_cast<int>(code);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    // Both handles are closed before the error file is read back and deleted.
    CloseHandle(out);
    CloseHandle(err);
    run.err = ReadFile(errPath);
    DeleteFileA(outPath);
    DeleteFileA(errPath);
    return run;
}

TEST_F(CleanCliTest, OutputThatCannotBeWrittenFailsAListingButNotAClean) {
    struct Case {
        std::vector<std::string> arguments;
        int exitCode;
    };
    const Case cases[] = {
        {{"sites"}, 1}, {{"preview"}, 1}, {{"preview", "--all"}, 1}, {{"help"}, 1}, {{"clean", "--help"}, 1},
        {{"clean"}, 0},  // the clean's work is done; its summary is only a report
    };
    for (const Case& c : cases) {
        const ToolRun run = RunWithUnwritableOutput(cli, c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments[0] << ": " << run.err;
        // The report must open stderr, and it must appear exactly in the cases that fail.
        const bool reported = run.err.rfind("brisora-cli: the output could not be written", 0) == 0;
        EXPECT_EQ(reported, c.exitCode != 0) << c.arguments[0] << ": " << run.err;
    }
    // The clean case still did its work: a selected entry is gone although its summary could not
    // be written.
    EXPECT_FALSE(InCache(UrlWith("alpha.test/index.htm")));
}

TEST_F(CleanCliTest, HelpNamesACommandOrNothing) {
    const ToolRun preview = RunProgram(cli, {"help", "preview"});
    EXPECT_EQ(preview.exitCode, 0);
    // Help for a command starts with that command's usage line.
    EXPECT_EQ(preview.out.rfind("usage: brisora-cli preview\n", 0), 0u) << preview.out;
    EXPECT_EQ(RunProgram(cli, {"preview", "--site", "--help"}).out, preview.out);  // help wins anywhere
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"help", "wipe"}, {"help", "preview", "clean"}, {"--help", "--all"}}) {
        const ToolRun run = RunProgram(cli, arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments[1];
        EXPECT_TRUE(run.out.empty()) << run.out;
    }
}

// The user reads what is wrong first; the exception line follows for a report.
TEST_F(CleanCliTest, AFaultInsideTheCacheLibraryNamesTheDamagedIndexAndEndsWithExitCodeOne) {
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"sites"}, {"preview"}, {"preview", "--all"}, {"clean"}}) {
        ToolRun run;
        {
            // Scoped so the destructor puts the field back right after the run, also when the
            // assertion returns early.
            DamagedIndex damage;
            ASSERT_TRUE(damage.Damaged());
            run = RunProgram(cli, arguments);
        }
        EXPECT_EQ(run.exitCode, 1) << arguments[0] << "\n" << run.out << run.err;
        // The first line is the message meant for the user; with no newline find gives npos, and
        // npos + 1 is 0, so the first line is empty and the check fails.
        const size_t firstLineEnd = run.err.find('\n') + 1;
        EXPECT_EQ(run.err.substr(0, firstLineEnd),
                  "brisora-cli: the browser's cache index is damaged: the URL cache library failed reading it\n")
            << arguments[0] << ": " << run.err;
        // What follows must be the single crash line with the access-violation code.
        EXPECT_TRUE(IsCrashLine(run.err.substr(firstLineEnd), "0xC0000005")) << arguments[0] << ": " << run.err;
        EXPECT_TRUE(run.out.empty()) << run.out;
    }
    // The fault came before anything was removed: every seeded file is unchanged.
    for (const auto& [path, content] : before) EXPECT_EQ(ReadFile(path), content) << path;
}

// A program that installs the console's crash report, writes a line without flushing it and
// faults outside the cache library: the exception line alone, no word of a damaged index.
TEST(ConsoleCrashReportTest, OutputWrittenBeforeTheFaultIsKept) {
    // Two ways of faulting, each paired with the code its crash line must carry.
    for (const auto& [how, code] : {std::pair<const char*, const char*>{"access", "0xC0000005"}, {"raise", "0xE0424F52"}}) {
        const ToolRun run = RunTool("crash_probe.exe", {how});
        EXPECT_EQ(run.exitCode, 1) << how << ": " << run.err;
        // The line written without a flush still reaches stdout before the process ends.
        EXPECT_EQ(run.out, "written before the fault\n") << how;
        EXPECT_TRUE(IsCrashLine(run.err, code)) << how << ": " << run.err;
    }
}

}  // namespace
}  // namespace brisora::wintest
