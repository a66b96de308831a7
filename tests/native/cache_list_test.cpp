// TMyIECacheList: builds in both modes, the kind decision, site names, and reused walks kept truthful.
#include <gtest/gtest.h>

#include <algorithm>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "engine/IECache.h"
#include "engine/MyIECacheList.h"
#include "tests/fakes/FakeUrlCache.h"

namespace brisora {
namespace {

using fakes::FakeUrlCache;
using Strings = std::vector<std::string>;

// Brace-initialised cases below rely on this field order, e.g. {false, false, false, true, true,
// false} means cookies and history only.
struct Switches {
    bool images = false, page = false, other = false, cookies = false, history = false, all = false;
};

// Every switch and the site are set on each call, so a reused list keeps no switch from an earlier
// build.
void Apply(TMyIECacheList& list, const Switches& s, const std::string& site) {
    list.SetImagesAndMedia(s.images);
    list.SetPageContent(s.page);
    list.SetOtherFiles(s.other);
    list.SetCookies(s.cookies);
    list.SetHistory(s.history);
    list.SetAllTraces(s.all);
    list.SetSite(site);
}

class CacheListTest : public ::testing::Test {
protected:
    // The library check is reset before and after each test so no test inherits whether an earlier
    // one found the library.
    void SetUp() override {
        detail::ResetLibraryCheck();
        // Fixture cache: two cookies, two history entries and five content entries, among them a
        // mixed-case host and extension, a query URL with no extension and one entry with no local
        // file, which is never listed. Content is added in the walk order the tests expect.
        fake.AddCookie("Cookie:user@abc.com/", "C:\\ck\\user@abc[1].txt");
        fake.AddCookie("Cookie:user@other.org/", "C:\\ck\\user@other[1].txt");
        fake.AddHistory("Visited: user@http://www.abc.com/a");
        fake.AddHistory("Visited: user@http://other.org/");
        fake.AddContent("http://www.ABC.com/logo.GIF", "C:\\c\\X1\\logo[1].GIF");
        fake.AddContent("http://other.org/page.htm", "C:\\c\\X1\\page[1].htm");
        fake.AddContent("http://other.org/?q=abc", "C:\\c\\X2\\q[1]");
        fake.AddContent("http://abc.com/nofile", "");
        fake.AddContent("http://abc.com/index.html", "C:\\c\\X2\\index[1].html");
    }
    void TearDown() override { detail::ResetLibraryCheck(); }

    void Build(const Switches& s, const std::string& site) {
        Apply(list, s, site);
        list.Build(&files, &urls);
    }

    FakeUrlCache fake;
    TMyIECacheList list{fake};
    // Both lists start with "stale" so each test also shows that Build clears them before filling.
    Strings files{"stale"}, urls{"stale"};
};

TEST_F(CacheListTest, SiteModeListsContentInWalkOrderThenCookiesAndQueuesHistory) {
    const Switches everything{true, true, true, true, true, false};
    Build(everything, "ABC");
    EXPECT_EQ(urls, (Strings{"http://www.ABC.com/logo.GIF", "http://other.org/?q=abc",
                             "http://abc.com/index.html", "Cookie:user@abc.com/"}));
    EXPECT_EQ(files, (Strings{"C:\\c\\X1\\logo[1].GIF", "C:\\c\\X2\\q[1]", "C:\\c\\X2\\index[1].html",
                              "C:\\ck\\user@abc[1].txt"}));
    EXPECT_EQ(list.PendingHistory(), Strings{"Visited: user@http://www.abc.com/a"});

    // A second identical build gives identical lists, but pending history is appended to, not
    // replaced, so the one visit is now queued twice.
    const Strings firstFiles = files, firstUrls = urls;
    Build(everything, "ABC");
    EXPECT_EQ(files, firstFiles);
    EXPECT_EQ(urls, firstUrls);
    EXPECT_EQ(list.PendingHistory(),
              (Strings{"Visited: user@http://www.abc.com/a", "Visited: user@http://www.abc.com/a"}));

    // The user name is part of cookie and history URLs, so "user" takes all of them.
    Build({false, false, false, true, true, false}, "user");
    EXPECT_EQ(urls, (Strings{"Cookie:user@abc.com/", "Cookie:user@other.org/"}));
    // Four = the two visits queued before plus both history entries, each matching "user".
    EXPECT_EQ(list.PendingHistory().size(), 4u);

    // DeletePendingHistory removes every queued URL from the cache, including one queued twice,
    // and leaves the queue empty.
    EXPECT_TRUE(list.DeletePendingHistory());
    EXPECT_TRUE(list.PendingHistory().empty());
    EXPECT_FALSE(fake.Contains("Visited: user@http://www.abc.com/a"));
    EXPECT_FALSE(fake.Contains("Visited: user@http://other.org/"));
}

// All traces ignores the site and the history switch: cookies come first, then content with a file
// (abc.com/nofile is still left out), and no history is listed or queued.
TEST_F(CacheListTest, AllTracesListsEveryCookieThenEveryContentFileAndNoHistory) {
    Build({false, false, false, false, true, true}, "ignored");
    EXPECT_EQ(urls, (Strings{"Cookie:user@abc.com/", "Cookie:user@other.org/", "http://www.ABC.com/logo.GIF",
                             "http://other.org/page.htm", "http://other.org/?q=abc",
                             "http://abc.com/index.html"}));
    EXPECT_EQ(files.size(), urls.size());
    // Index 3 is the second content file, shifted by the two cookies ahead of it.
    EXPECT_EQ(files[3], "C:\\c\\X1\\page[1].htm");
    EXPECT_TRUE(list.PendingHistory().empty());
}

// Wine's cache finds entries by hash alone: a look-up may answer with a colliding URL's entry,
// whose file belongs to that other URL and must not be listed under this one.
TEST_F(CacheListTest, ALookUpAnsweredWithAnotherUrlsEntryListsNoFile) {
    // Look-ups of index.html are answered with page.htm's entry; the list must compare the
    // answered URL with the asked one, so index.html drops out and page.htm's file is listed under
    // no URL.
    fake.AnswerLookUpsOf("http://abc.com/index.html", "http://other.org/page.htm");
    Build({true, true, true, false, false, false}, "abc");
    EXPECT_EQ(urls, (Strings{"http://www.ABC.com/logo.GIF", "http://other.org/?q=abc"}));
    EXPECT_EQ(std::count(files.begin(), files.end(), "C:\\c\\X1\\page[1].htm"), 0);
}

TEST_F(CacheListTest, NothingToDo) {
    // FindFirstCalls staying at zero shows that no walk starts when no switch is on.
    Build({}, "abc");  // no switch: the lists are only emptied
    EXPECT_TRUE(files.empty() && urls.empty());
    EXPECT_EQ(fake.FindFirstCalls(), 0);

    // Unlike all traces, the site counts here, and an empty one lists nothing and queues no
    // history.
    Build({true, true, true, true, true, false}, "");  // an empty site matches nothing
    EXPECT_TRUE(files.empty() && urls.empty());
    EXPECT_TRUE(list.PendingHistory().empty());

    Strings untouched{"x"};
    Apply(list, {true, true, true, true, true, false}, "abc");
    // A null for either output makes Build do nothing, so the list that was given stays as it was.
    list.Build(&untouched, nullptr);
    list.Build(nullptr, &untouched);
    EXPECT_EQ(untouched, Strings{"x"});
}

TEST_F(CacheListTest, HostileUrlsAreMatchedLikeAnyOther) {
    // Thousands of characters and bytes above 0x7F must be matched by the same substring rule as
    // plain URLs.
    const std::string longUrl = "http://" + std::string(3000, 'a') + "xyzabc.com/" + std::string(3000, 'b') + ".gif";
    fake.AddContent(longUrl, "C:\\c\\long.gif");
    fake.AddContent("http://\xC4rger-abc.com/\x80\xFF.gif", "C:\\c\\\xC4.gif");
    fakes::FakeCacheEntry nameless;
    nameless.localFile = "C:\\c\\nameless.gif";
    fake.Add(fakes::FakeContainer::Content, nameless);  // an entry whose URL is null

    const Switches images{true, false, false, false, false, false};
    Build(images, "xyzabc.com");  // long enough for the index
    EXPECT_EQ(urls, Strings{longUrl});
    // 0xC4 is not lowered, so it matches the 0xC4 in the URL; "\xE4rger-abc" below differs in that
    // byte and matches nothing.
    Build(images, "\xC4rger-ABC");  // only A-Z are lowered on either side
    EXPECT_EQ(urls, Strings{"http://\xC4rger-abc.com/\x80\xFF.gif"});
    Build(images, "\xE4rger-abc");
    EXPECT_TRUE(urls.empty());
    const Switches pages{false, true, false, false, false, false};
    Build(pages, "INDEX.HTML");  // at the very end of a URL, through the index
    EXPECT_EQ(urls, Strings{"http://abc.com/index.html"});
    Build(pages, "HTML");  // the same, by the scan
    EXPECT_EQ(urls, Strings{"http://abc.com/index.html"});
    Build({false, false, false, false, false, true}, "");  // the nameless entry has nothing to look up
    EXPECT_EQ(urls.size(), 8u);  // two cookies, four fixture files, the two above
    // No empty URL is listed, so the null-URL entry was not turned into "".
    EXPECT_EQ(std::count(urls.begin(), urls.end(), ""), 0);
}

// The first build walks the content; after index.html is removed, the abc.com build's look-up of
// it fails and the entry is dropped. "?q=abc" does not contain "abc.com" and nofile has no file,
// which leaves only logo.
TEST_F(CacheListTest, VanishedEntriesAndMissingLibraryGiveNothing) {
    const Switches content{false, false, true, false, false, false};
    Build(content, "other.org");  // walks the content
    fake.Remove("http://abc.com/index.html");  // gone between the walk and the next look-up
    Build(content, "abc.com");
    EXPECT_EQ(urls, Strings{"http://www.ABC.com/logo.GIF"});

    FakeUrlCache missing;
    missing.AddContent("http://abc.com/a.htm", "C:\\a.htm");
    missing.AddHistory("Visited: user@http://abc.com/");
    // The reset makes the new list ask for the library afresh instead of using the answer the
    // fixture's list got.
    missing.SetLibraryPresent(false);
    detail::ResetLibraryCheck();
    TMyIECacheList blind(missing);
    Apply(blind, {true, true, true, true, true, false}, "abc");
    blind.Build(&files, &urls);
    EXPECT_TRUE(files.empty() && urls.empty());
    EXPECT_TRUE(blind.PendingHistory().empty());
    // Without the library a look-up gives an empty file name.
    EXPECT_EQ(blind.LocalFileFor("http://abc.com/a.htm"), "");

    // Found later: the list asks again instead of keeping the empty walk.
    missing.SetLibraryPresent(true);
    blind.Build(&files, &urls);
    EXPECT_EQ(urls, Strings{"http://abc.com/a.htm"});
}

// Each case sets only the three content switches and asks whether a file's extension falls under
// one that is on.
TEST(KindDecisionTest, ExtensionDecidesUnderTheSwitches) {
    struct Case {
        bool images, page, other;
        const char* file;
        bool accepted;
    };
    const Case cases[] = {
        {false, false, true, "C:\\c\\a.gif", true},  // other takes what the switched-on kinds left
        {false, false, true, "C:\\c\\a.htm", true},
        {false, false, true, "C:\\c\\a", true},
        {false, true, false, "C:\\c\\a", true},  // no extension: page content or other files
        {false, true, false, "C:\\c\\a.gif", false},
        {true, false, false, "C:\\c\\a", false},
        {true, false, false, "C:\\c\\a.JPG", true},
        {true, false, false, "C:\\c\\a.jpe", false},
        {false, false, true, "C:\\c\\a.jpe", true},
        {true, true, false, "C:\\c\\a.TXT", true},
        {true, true, false, "C:\\c\\a.exe", false},
        {true, false, false, "C:\\c.gif\\a", false},  // a dot in a folder is no extension
        {false, true, false, "C:\\c.gif\\a", true},
        {true, false, false, "C:\\c\\a.gif.", false},  // trailing dot: empty extension
        {false, true, false, "C:\\c\\a.\xC4", false},
        {false, false, false, "C:\\c\\a.htm", false},
    };
    FakeUrlCache fake;
    TMyIECacheList list(fake);
    for (const Case& c : cases) {
        Apply(list, {c.images, c.page, c.other, false, false, false}, "x");
        EXPECT_EQ(list.AcceptsByKind(c.file), c.accepted) << c.file << " " << c.images << c.page << c.other;
    }

    // Each image extension is accepted only under images and each page extension only under page
    // content; neither table shares an extension with the other.
    const char* images[] = {"gif", "jpg", "jpeg", "tif", "tiff", "xbm", "fif", "bmp", "png", "mpg", "avi", "ani",
                            "mpeg", "mov", "fli", "flc", "viv", "wav", "mp3", "mp2", "mid", "aif", "riff"};
    const char* pages[] = {"htm", "html", "phtml", "asp", "stm", "stml", "ids", "shtml", "htx",
                           "txt", "text", "xml", "cfm", "php", "php3", "pl", "cgi"};
    Apply(list, {true, false, false, false, false, false}, "x");
    for (const char* e : images) EXPECT_TRUE(list.AcceptsByKind(std::string("f.") + e)) << e;
    for (const char* e : pages) EXPECT_FALSE(list.AcceptsByKind(std::string("f.") + e)) << e;
    Apply(list, {false, true, false, false, false, false}, "x");
    for (const char* e : pages) EXPECT_TRUE(list.AcceptsByKind(std::string("f.") + e)) << e;
    for (const char* e : images) EXPECT_FALSE(list.AcceptsByKind(std::string("f.") + e)) << e;
}

TEST(SiteNameTest, DerivedNames) {
    struct Case {
        std::string url, site;
    };
    const Case cases[] = {
        {"http://www.ABC:81/x?y", "abc:81"},
        {"ftp://ftp.abc/", "ftp.abc"},
        // Cookie URLs have no "://": the name keeps the prefix and the user.
        {"Cookie:user@example.com/", "cookie:user@example.com"},
        {"Cookie:user@abc/", "cookie:user@abc"},
        {"Visited: user@http://www.abc/p", "abc"},
        {"WWW.ABC", "abc"},
        {"file:///c:/x", ""},
        {"a.www.abc", "abc"},
        {"", ""},
        {"abc.com/x/y", "abc.com"},
        {"http://a b.com?q=1", "a b.com?q=1"},
        {"http://www.\xC4\xD6\xD7.de/", "\xE4\xF6\xD7.de"},  // locale lower case, not only A-Z
        {"http://" + std::string(6000, 'W') + "/", std::string(6000, 'w')},
    };
    for (const Case& c : cases) EXPECT_EQ(SiteNameFromUrl(c.url), c.site) << c.url.substr(0, 40);
}

// Only A-Z are lowered on both sides, and an empty site never matches, though it is a substring of
// every URL.
TEST(SiteMatchTest, AsciiLowerCaseSubstring) {
    struct Case {
        const char* url;
        const char* site;
        bool matches;
    };
    const Case cases[] = {
        {"http://xABC.com/", "abc", true},
        {"http://x.com/abc", "abc", true},
        {"http://x.com/?q=ABC", "AbC", true},
        {"Cookie:abcuser@x.com/", "abc", true},
        {"http://x.com/", "", false},
        {"http://\xC4x.com/", "\xE4x", false},  // only A-Z change
        {"http://\xC4x.com/", "\xC4x", true},
    };
    for (const Case& c : cases) EXPECT_EQ(UrlMatchesSite(c.url, c.site), c.matches) << c.url << " " << c.site;
}

// The plain algorithm, walking the cache anew on every build.
class PlainBuilder {
public:
    // Every entry is let through the filter, and each walked entry's source URL is collected in
    // walked.
    explicit PlainBuilder(IUrlCache& cache) : ie(cache) {
        ie.SetFilterOptions(TFilterOptions::All());
        ie.SetOnEntry([this](TIECache& sender, bool&) { walked.push_back(sender.EntryInfo().SourceUrlName); });
    }
    // Each call is a fresh walk from the first entry, so this builder's FindFirstCalls grows with
    // every build.
    Strings Walk(TSearchPattern pattern) {
        walked.clear();
        ie.SetSearchPattern(pattern);
        ie.RetrieveEntries(0);
        return walked;
    }
    std::string FileOf(const std::string& url) {
        // GetEntryInfo returns 0 on success; a missing entry or a failed look-up gives an empty
        // name, which add treats as no file.
        return ie.GetEntryInfo(url) == 0 ? ie.EntryInfo().LocalFileName : std::string();
    }
    void Build(const Switches& s, const std::string& site, const TMyIECacheList& kinds, Strings& files,
               Strings& urls) {
        files.clear();
        urls.clear();
        const bool content = s.images || s.page || s.other;
        // A URL is listed only with a non-empty file; only content passes the kind test, while
        // cookies are taken whatever their extension.
        auto add = [&](const std::string& url, bool testKind) {
            const std::string f = FileOf(url);
            if (!f.empty() && (!testKind || kinds.AcceptsByKind(f))) {
                files.push_back(f);
                urls.push_back(url);
            }
        };
        // All traces: cookies then content, with no site or kind test and no history queued.
        if (s.all) {
            Strings all = Walk(spCookies);
            for (const std::string& u : Walk(spUrl)) all.push_back(u);
            for (const std::string& u : all) add(u, false);
            return;
        }
        // Returning before any walk matches the list's zero FindFirstCalls when no switch is on.
        if (!content && !s.cookies && !s.history) return;
        // The walks run cookies, history, content, but rows are listed content first, then
        // cookies.
        const Strings cookies = s.cookies ? Walk(spCookies) : Strings{};
        const Strings history = s.history ? Walk(spHistory) : Strings{};
        const Strings cached = content ? Walk(spUrl) : Strings{};
        for (const std::string& u : cached)
            if (UrlMatchesSite(u, site)) add(u, true);
        for (const std::string& u : cookies)
            if (UrlMatchesSite(u, site)) add(u, false);
        // Matching visits accumulate in pending across builds, as the list's PendingHistory does.
        for (const std::string& u : history)
            if (UrlMatchesSite(u, site)) pending.push_back(u);
    }

    TIECache ie;
    Strings walked;
    Strings pending;
};

// 400 entries, about a quarter cookies, a quarter history and half content; a fifth of cookies and
// a seventh of content have no file. Equal seeds give equal caches, and hosts with "abc" inside,
// mixed case, 0xC4 and the user "abcuser" test substring matching.
void FillRandomCache(FakeUrlCache& cache, unsigned seed, Strings& allUrls) {
    std::mt19937 random(seed);
    const char* hosts[] = {"abc.com", "www.ABC.net", "xabc.org", "foo.com", "bar.abc.com", "news.foo.net",
                           "ab.io", "\xC4rger.de", "q.com", "BuZZ.AZ"};
    const char* exts[] = {".gif", ".JPG", ".htm", ".html", ".jpe", ".txt", "", ".exe", ".png", ".Php"};
    const char* users[] = {"user", "abcuser"};
    auto pick = [&](auto& table) { return table[random() % std::size(table)]; };
    for (int i = 0; i < 400; ++i) {
        const std::string host = pick(hosts);
        const std::string n = std::to_string(i);
        switch (random() % 4) {
            case 0: {
                const std::string url = "Cookie:" + std::string(pick(users)) + "@" + host + "/" + n + "/";
                cache.AddCookie(url, random() % 5 == 0 ? "" : "C:\\ck\\c" + n + ".txt");
                allUrls.push_back(url);
                break;
            }
            case 1: {
                const std::string url = "Visited: " + std::string(pick(users)) + "@http://" + host + "/" + n;
                cache.AddHistory(url);
                allUrls.push_back(url);
                break;
            }
            default: {
                const std::string url = "http://" + host + "/p" + n + "?x=" + pick(hosts);
                cache.AddContent(url, random() % 7 == 0 ? "" : "C:\\c\\X" + n + "\\f" + n + pick(exts));
                allUrls.push_back(url);
            }
        }
    }
}

// For each seed, the list and the plain builder run the same 60 steps over two identical caches
// and must agree after every step.
TEST(CacheListReuseTest, ManyBuildsWalkAtMostThreeTimesAndMatchThePlainAlgorithm) {
    for (unsigned seed = 1; seed <= 4; ++seed) {
        detail::ResetLibraryCheck();
        FakeUrlCache listCache, plainCache;
        Strings allUrls, unused;
        FillRandomCache(listCache, seed, allUrls);
        FillRandomCache(plainCache, seed, unused);
        TMyIECacheList list(listCache);
        PlainBuilder plain(plainCache);
        // A different seed keeps the steps from repeating the fill's sequence.
        std::mt19937 random(seed * 7919);
        // Short texts are scanned, longer ones go through the index: both kinds are needed here.
        const char* sites[] = {"abc", "ABC.com", "", "ab", "a", "foo", "user", "\xE4rger.de", "\xC4rger", "c.n",
                               "zzz", "abc.com/p1", "www.abc.net", "news.foo.net", "abcuser@bar.abc",
                               "/p1?x=ab", "cookie:user@", "zzzzzzzz", "BAR.ABC.COM/",
                               "buzz", "buzz.az/"};

        for (int step = 0; step < 60; ++step) {
            const unsigned bits = random();
            // bits % 13 == 0 turns on all traces in about one step in thirteen.
            const Switches s{bool(bits & 1), bool(bits & 2), bool(bits & 4), bool(bits & 8), bool(bits & 16),
                             bits % 13 == 0};
            const std::string site = sites[random() % std::size(sites)];
            Strings files, urls, plainFiles, plainUrls;
            Apply(list, s, site);
            list.Build(&files, &urls);
            // The plain builder takes the list's AcceptsByKind, so the comparison checks walking,
            // matching and order, not the kind rule.
            plain.Build(s, site, list, plainFiles, plainUrls);
            ASSERT_EQ(urls, plainUrls) << "seed " << seed << " step " << step;
            ASSERT_EQ(files, plainFiles) << "seed " << seed << " step " << step;
            ASSERT_EQ(list.PendingHistory(), plain.pending) << "seed " << seed << " step " << step;

            // Deletions between builds, as a clean run makes them; a refused one keeps the entry.
            for (int d = 0; d < 3; ++d) {
                const std::string& url = allUrls[random() % allUrls.size()];
                // In one case in four the list's cache refuses the next delete, so the entry stays
                // in both caches; otherwise the plain cache loses it directly and the list deletes
                // it through DeleteEntry. LocalFileFor must agree either way without a new walk.
                if (random() % 4 == 0) {
                    listCache.FailNext(fakes::FakeOperation::DeleteEntry, 5);
                } else {
                    plainCache.Remove(url);
                }
                list.DeleteEntry(url);
                ASSERT_EQ(list.LocalFileFor(url), plain.FileOf(url));
            }
            // After steps 19, 39 and 59 both sides delete their queued history and start with an
            // empty queue.
            if (step % 20 == 19) {
                for (auto u = plain.pending.rbegin(); u != plain.pending.rend(); ++u) plainCache.Remove(*u);
                plain.pending.clear();
                ASSERT_TRUE(list.DeletePendingHistory());
            }
        }
        // The list may walk each of its three kinds once for all 60 builds; the plain builder
        // walks on nearly every build.
        EXPECT_LE(listCache.FindFirstCalls(), 3 * 2) << "three walks of two calls each";
        EXPECT_GT(plainCache.FindFirstCalls(), 60);
    }
}

// A walk that stops on an error saw only part of the cache. Reusing it would hide every entry behind
// the failure point from every later site of the run; only a walk that reached "no more items" is kept.
TEST(CacheListWalkEndTest, AWalkEndingOnAnErrorIsNotReusedForLaterSites) {
    // Each kind's walk is made to end on each of these codes; out of memory is expected to throw
    // bad_alloc.
    constexpr uint32_t kAccessDenied = 5, kOutOfMemory = 8, kInsufficientBuffer = 122;
    const struct {
        const char* kind;
        Switches switches;
    } kinds[] = {{"content", {false, true, false, false, false, false}},
                 {"cookies", {false, false, false, true, false, false}},
                 {"history", {false, false, false, false, true, false}}};
    for (const auto& kind : kinds) {
        for (const uint32_t code : {kAccessDenied, kInsufficientBuffer, kOutOfMemory}) {
            SCOPED_TRACE(std::string(kind.kind) + ", walk ends on error " + std::to_string(code));
            detail::ResetLibraryCheck();
            FakeUrlCache fake;
            fake.AddContent("http://a.test/1.htm", "C:\\c\\1.htm");
            fake.AddContent("http://b.test/2.htm", "C:\\c\\2.htm");
            fake.AddCookie("Cookie:u@a.test/", "C:\\k\\a.txt");
            fake.AddCookie("Cookie:u@b.test/", "C:\\k\\b.txt");
            fake.AddHistory("Visited: u@http://a.test/");
            fake.AddHistory("Visited: u@http://b.test/");
            TMyIECacheList list(fake);
            // Whatever the list does, "b.test" found means it saw the entry behind the failure.
            auto found = [&](const std::string& site) {
                Strings files, urls;
                Apply(list, kind.switches, site);
                list.Build(&files, &urls);
                Strings seen = urls;
                seen.insert(seen.end(), list.PendingHistory().begin(), list.PendingHistory().end());
                return seen;
            };

            // The first entry is read, then the next read fails, so the walk saw only the a.test
            // entry.
            fake.FailNext(fakes::FakeOperation::FindNext, code);  // the walk stops after its first entry
            if (code == kOutOfMemory) {
                EXPECT_THROW(found("a.test"), std::bad_alloc);
            } else {
                // Only the a.test entry matched, from the part the walk did see.
                EXPECT_EQ(found("a.test").size(), 1u);
            }
            // Finding b.test means the list walked again instead of keeping the walk that failed.
            const Strings b = found("b.test");
            ASSERT_FALSE(b.empty());
            EXPECT_NE(b.back().find("b.test"), std::string::npos);
            // Pending history keeps growing over builds: a's (unless the build failed), b's, b's again.
            const size_t pendingA = code == kOutOfMemory ? 0 : 1;
            EXPECT_EQ(found("b.test").size(), kind.switches.history ? pendingA + 2 : 1u);
        }
    }
}

}  // namespace
}  // namespace brisora
