// TMyIECacheList's Build and brisora-cli's sites and preview on Wine's real URL cache.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/CachedSites.h"
#include "engine/MyIECacheList.h"
#include "platform/win32/UrlCacheWin32.h"
#include "urlcache_support.h"

namespace brisora {
namespace {

using wintest::BaseCache;
using Strings = std::vector<std::string>;
using UrlSet = std::set<std::string>;

// Build fills files and urls as parallel vectors, so files[i] is the local copy behind urls[i];
// pending takes whatever PendingHistory returns after that Build.
struct Built {
    Strings files, urls, pending;
};

// Each switch feeds one setter of the list in BuildSite, in the same order: pages, images, other,
// cookies, history.
struct Kinds {
    bool pages, images, other, cookies, history;
};

// A fresh list per call, so no kind or site from an earlier case carries over; PendingHistory is
// read only after Build has run.
Built BuildSite(const std::string& site, Kinds kinds) {
    TMyIECacheList list(PlatformUrlCache());
    list.SetPageContent(kinds.pages);
    list.SetImagesAndMedia(kinds.images);
    list.SetOtherFiles(kinds.other);
    list.SetCookies(kinds.cookies);
    list.SetHistory(kinds.history);
    list.SetSite(site);
    Built built;
    list.Build(&built.files, &built.urls);
    built.pending = list.PendingHistory();
    return built;
}

Built BuildAll() {
    TMyIECacheList list(PlatformUrlCache());
    list.SetAllTraces(true);
    list.SetHistory(true);  // never collected in all-traces mode
    Built built;
    list.Build(&built.files, &built.urls);
    built.pending = list.PendingHistory();
    return built;
}

// Each file must be the one cacheseed made for its URL; returns the URLs as a set.
UrlSet CheckedUrls(const Built& built) {
    // Unequal sizes are reported here, and the loop stops at the shorter vector so it never reads
    // past either end.
    EXPECT_EQ(built.files.size(), built.urls.size());
    for (size_t i = 0; i < built.urls.size() && i < built.files.size(); ++i) {
        // BaseCache maps each seeded URL to the file cacheseed made for it; a URL missing there
        // fails but does not stop the check.
        const auto seeded = BaseCache().find(built.urls[i]);
        if (seeded == BaseCache().end()) {
            ADD_FAILURE() << "not seeded: " << built.urls[i];
            continue;
        }
        EXPECT_EQ(built.files[i], seeded->second) << built.urls[i];
    }
    return UrlSet(built.urls.begin(), built.urls.end());
}

// Same layout as the preview output: one "path TAB url" line per file, then one "history TAB url"
// line per pending visit, so CliPreviewPrintsWhatBuildReturns can compare text directly.
std::string Lines(const Built& built) {
    std::string text;
    for (size_t i = 0; i < built.files.size(); ++i) text += built.files[i] + "\t" + built.urls[i] + "\n";
    for (const std::string& url : built.pending) text += "history\t" + url + "\n";
    return text;
}

// rfind from position 0 is a prefix test: "Cookie:" found anywhere else does not count.
bool IsCookie(const std::string& url) { return url.rfind("Cookie:", 0) == 0; }

TEST(DiscoveryLists, BuildForOneSiteSortsContentByKindAndAddsCookiesAndHistory) {
    const std::string a = "http://www.alpha.test/";
    const std::string index = a + "index.htm", logo = a + "img/logo.gif", photo = a + "img/PHOTO.JPG",
                      script = a + "app.js", feed = a + "feed", port = "http://alpha.test:8080/port.htm";
    std::string cookie;
    for (const auto& [url, path] : BaseCache())
        if (IsCookie(url) && url.find("@www.alpha.test/") != std::string::npos) cookie = url;
    ASSERT_FALSE(cookie.empty());
    const UrlSet history = {"Visited: " + cookie.substr(7, cookie.find('@') - 7) + "@http://www.alpha.test/",
                            "Visited: " + cookie.substr(7, cookie.find('@') - 7) + "@http://www.alpha.test/img/"};

    const struct {
        const char* name;
        Kinds kinds;
        UrlSet urls;
    } cases[] = {
        {"every kind", {true, true, true, true, true}, {index, logo, photo, script, feed, port, cookie}},
        {"images: upper-case JPG counts", {false, true, false, false, false}, {logo, photo}},
        {"pages: no extension counts", {true, false, false, false, false}, {index, feed, port}},
        {"other: every content file", {false, false, true, false, false}, {index, logo, photo, script, feed, port}},
        {"cookies only", {false, false, false, true, false}, {cookie}},
        {"history only: no files", {false, false, false, false, true}, {}},
    };
    for (const auto& c : cases) {
        const Built built = BuildSite("alpha.test", c.kinds);
        EXPECT_EQ(CheckedUrls(built), c.urls) << c.name;
        // The set comparison hides duplicates; equal sizes prove each URL is listed once.
        EXPECT_EQ(built.urls.size(), c.urls.size()) << c.name;
        // Content in walk order first, cookies last.
        if (c.kinds.cookies && !built.urls.empty()) {
            EXPECT_TRUE(IsCookie(built.urls.back())) << c.name;
        }
        EXPECT_EQ(UrlSet(built.pending.begin(), built.pending.end()), c.kinds.history ? history : UrlSet{}) << c.name;
        // Exactly two, so a visit listed twice fails even though the set matches.
        EXPECT_EQ(built.pending.size(), c.kinds.history ? 2u : 0u) << c.name;
    }
    // Bytes 0x80-0xFF: the site name of such a URL finds its file.
    const std::string high = "http://www.caf\xE9.test/\xC0\xFF\x80.htm";
    EXPECT_EQ(SiteNameFromUrl(high), "caf\xE9.test");
    EXPECT_EQ(CheckedUrls(BuildSite(SiteNameFromUrl(high), {true, true, true, true, true})), UrlSet{high});
}

TEST(DiscoveryLists, BuildForAllTracesListsEveryCookieThenEveryContentFile) {
    const Built built = BuildAll();
    UrlSet expected;
    for (const auto& [url, path] : BaseCache())
        if (!path.empty()) expected.insert(url);
    EXPECT_EQ(CheckedUrls(built), expected);
    EXPECT_EQ(built.urls.size(), expected.size());
    ASSERT_GE(built.urls.size(), 2u);
    // With every other URL checked below, this pins the fixture to exactly two cookies with a
    // file, both listed first.
    EXPECT_TRUE(IsCookie(built.urls[0]) && IsCookie(built.urls[1]));
    for (size_t i = 2; i < built.urls.size(); ++i) EXPECT_FALSE(IsCookie(built.urls[i])) << built.urls[i];
    EXPECT_TRUE(built.pending.empty());
}

// One list serves a whole clean run: an entry deleted after its walk is not listed later.
TEST(DiscoveryLists, EntryDeletedBetweenWalkAndLookupIsSkipped) {
    // Called before Seed with its result unused, so the base fixture is in place before the two
    // extra entries are added.
    BaseCache();
    const auto seeded = wintest::Seed("content http://gone.test/a.gif a.gif 5\ncontent http://gone.test/b.gif b.gif 5\n");
    ASSERT_EQ(seeded.size(), 2u);
    TMyIECacheList list(PlatformUrlCache());
    list.SetImagesAndMedia(true);
    list.SetSite("alpha.test");
    Strings files, urls;
    // This walk happens while both gone.test entries exist, so the list already knows about b.gif.
    list.Build(&files, &urls);  // walks the content, gone.test included

    // Loaded before the delete, so these traces also date from before it.
    CachedSites sites(PlatformUrlCache());
    sites.Load();
    TIECache other(PlatformUrlCache());
    // Deleted through a second cache object, so neither the list nor the loaded sites see the
    // change except when they look the entry up again.
    ASSERT_EQ(other.DeleteEntry("http://gone.test/b.gif"), kCacheOk);

    list.SetSite("gone.test");
    list.Build(&files, &urls);
    // Only a.gif survives the lookup; b.gif, though walked, is skipped.
    EXPECT_EQ(urls, Strings{"http://gone.test/a.gif"});
    EXPECT_EQ(sites.TracesOf("gone.test").filePaths, Strings{seeded.at("http://gone.test/a.gif")});
    // Removes the last extra entry so later tests read the base cache alone.
    other.DeleteEntry("http://gone.test/a.gif");
}

TEST(DiscoveryLists, CliSitesListsContentSitesWithTheirCounts) {
    BaseCache();
    const wintest::ToolRun run = wintest::RunTool("brisora-cli.exe", {"sites"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // alpha.test also matches the :8080 URL (a substring match, as the clean does).
    EXPECT_EQ(run.out,
              "alpha.test\t6\t1\t2\n"
              "alpha.test:8080\t1\t0\t0\n"
              "beta.test\t1\t1\t1\n"
              "caf\xE9.test\t1\t0\t0\n"
              "longurl.test\t1\t0\t0\n");
    EXPECT_EQ(run.err, "");
}

TEST(DiscoveryLists, CliPreviewPrintsWhatBuildReturns) {
    BaseCache();
    const struct {
        Strings arguments;
        std::string expected;
    } cases[] = {
        {{"preview", "--url", "http://www.ALPHA.test/x"}, Lines(BuildSite("alpha.test", {true, true, true, true, true}))},
        {{"preview", "--site", "alpha.test", "--kinds", "images,history"},
         Lines(BuildSite("alpha.test", {false, true, false, false, true}))},
        {{"preview", "--site", "beta.test", "--kinds", "cookies"}, Lines(BuildSite("beta.test", {false, false, false, true, false}))},
        {{"preview", "--all"}, Lines(BuildAll())},
    };
    for (const auto& c : cases) {
        const wintest::ToolRun run = wintest::RunTool("brisora-cli.exe", c.arguments);
        EXPECT_EQ(run.exitCode, 0) << c.arguments[2] << run.err;
        EXPECT_EQ(run.out, c.expected) << c.arguments[2];
        // Guards against a case that passes only because both sides are empty.
        EXPECT_FALSE(c.expected.empty());
    }
}

TEST(DiscoveryLists, CliRefusesBadArgumentsWithExitCode2) {
    // Each case is a usage error: exit code 2, nothing on standard output, a message on standard
    // error.
    const Strings cases[] = {
        {},
        {"nosuch"},
        {"sites", "extra"},
        {"preview", "--site"},
        {"preview", "--kinds", "pages"},
        {"clean", "--all"},
        {"preview", "--site", "a", "--all"},
        {"preview", "--all", "--kinds", "pages"},
        {"preview", "--site", "a", "--kinds", "pages,,images"},
        {"preview", "--site", "a", "--kinds", "cookie"},
        {"preview", "--site", "a", "--site", "b"},
        {"preview", "--url", "file:///c:/x"},
    };
    for (const Strings& arguments : cases) {
        std::string shown;
        for (const std::string& a : arguments) shown += a + " ";
        const wintest::ToolRun run = wintest::RunTool("brisora-cli.exe", arguments);
        EXPECT_EQ(run.exitCode, 2) << shown;
        EXPECT_EQ(run.out, "") << shown;
        EXPECT_FALSE(run.err.empty()) << shown;
    }
    // --help is not an error: it exits with 0 and lists the options on standard output.
    const wintest::ToolRun help = wintest::RunTool("brisora-cli.exe", {"preview", "--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("--kinds"), std::string::npos);
}

}  // namespace
}  // namespace brisora
