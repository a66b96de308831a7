// CachedSites: which sites the cached-sites browser lists, and what it shows for one of them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/CachedSites.h"
#include "fakes/FakeUrlCache.h"

namespace brisora {
namespace {

using Strings = std::vector<std::string>;

TEST(CachedSites, ListsEachContentSiteOnceSortedWithoutRegardToCase) {
    fakes::FakeUrlCache cache;
    cache.AddContent("http://www.Beta.test/a.htm", "C:\\c\\a.htm");
    cache.AddContent("https://BETA.test/b.gif", "C:\\c\\b.gif");    // other scheme, other case: same site
    cache.AddContent("http://alpha.test:81/x", "C:\\c\\x");         // the port is part of the name
    cache.AddContent("http://alpha.test:82/y", "C:\\c\\y");
    cache.AddContent("file:///c:/local.htm", "C:\\c\\local.htm");  // empty name: not listed
    cache.AddContent("http://www.\xC9t\xE9.test/", "C:\\c\\e1");    // locale lower case: 0xC9 -> 0xE9
    cache.AddContent("http://\xE9t\xE9.test/z", "C:\\c\\e2");
    cache.AddCookie("Cookie:user@cookieonly.test/", "C:\\k\\c.txt");  // no content: not listed
    cache.AddHistory("Visited: user@http://historyonly.test/");

    CachedSites sites(cache);
    sites.Load();
    EXPECT_EQ(sites.SiteNames(), (Strings{"alpha.test:81", "alpha.test:82", "beta.test", "\xE9t\xE9.test"}));
    EXPECT_EQ(sites.ContentCount(), 7u);
    EXPECT_EQ(sites.CookieCount(), 1u);
    EXPECT_EQ(sites.HistoryCount(), 1u);
}

// The browser lists sites in the locale's case-insensitive order, not by byte value: hyphens weigh
// only when the rest ties, digits come before letters, accented letters sit beside their base.
TEST(CachedSites, SitesComeInTheLocaleOrder) {
    fakes::FakeUrlCache cache;
    for (const char* host : {"zeta.test", "co-op.test", "\xC4ngel.test", "a-b.test", "cop.test", "angels.test",
                             "a1.test", "coop.test", "R\xC9SUM\xC9.test", "resumes.test", "9.test"})
        cache.AddContent(std::string("http://") + host + "/", std::string("C:\\c\\") + host);
    CachedSites sites(cache);
    sites.Load();
    EXPECT_EQ(sites.SiteNames(), (Strings{"9.test", "a1.test", "a-b.test", "\xE4ngel.test", "angels.test", "coop.test",
                                          "co-op.test", "cop.test", "r\xE9sum\xE9.test", "resumes.test", "zeta.test"}));
}

TEST(CachedSites, TracesOfASiteKeepOnlyLiveEntriesWithFiles) {
    fakes::FakeUrlCache cache;
    cache.AddContent("http://www.abc.test/a.htm", "C:\\c\\a.htm");
    cache.AddContent("http://www.abc.test/nofile", "");                 // no local file
    cache.AddContent("http://www.abc.test/gone.gif", "C:\\c\\gone.gif");  // vanishes after Load
    cache.AddContent("http://xabc.test/q?abc", "C:\\c\\q");               // substring match, as the clean
    cache.AddContent("http://other.test/p", "C:\\c\\p");
    cache.AddCookie("Cookie:user@abc.test/", "C:\\k\\abc.txt");
    cache.AddCookie("Cookie:user@other.test/", "C:\\k\\other.txt");
    cache.AddHistory("Visited: user@http://www.abc.test/a.htm");
    cache.AddHistory("Visited:\t \x01");  // nothing left after trimming: no row

    CachedSites sites(cache);
    sites.Load();
    cache.Remove("http://www.abc.test/gone.gif");
    const SiteTraces traces = sites.TracesOf("ABC.test");
    EXPECT_EQ(traces.filePaths, (Strings{"C:\\c\\a.htm", "C:\\c\\q"}));
    EXPECT_EQ(traces.cookiePaths, (Strings{"C:\\k\\abc.txt"}));
    EXPECT_EQ(traces.historyRows, (Strings{"user@http://www.abc.test/a.htm"}));
    EXPECT_TRUE(sites.TracesOf("").filePaths.empty());
}

TEST(CachedSites, HistoryRows) {
    const struct {
        const char* url;
        const char* row;
    } cases[] = {
        {"Visited: user@http://a.test/", "user@http://a.test/"},
        {"visited: user@http://a.test/", "visited: user@http://a.test/"},  // case-sensitive prefix
        {" \tVisited: u@x\r\n", "u@x"},
        {"u@Visited:x", "u@x"},  // the first occurrence, wherever it is
        {"Visited:   ", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(HistoryRow(c.url), c.row) << c.url;
}

}  // namespace
}  // namespace brisora
