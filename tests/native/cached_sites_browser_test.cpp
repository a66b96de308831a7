// CachedSitesBrowser: the browser's site list, rows, count labels and what "open" opens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/CachedSitesBrowser.h"
#include "fakes/FakeUrlCache.h"

namespace brisora {
namespace {

using Strings = std::vector<std::string>;

// Records what would be opened, as the shell would receive it.
class RecordingShell final : public IShell {
public:
    void OpenFile(const std::string& file, const std::string& directory) override {
        opened.push_back("file " + file + " in " + directory);
    }
    void OpenDocument(const std::string& target) override { opened.push_back("document " + target); }
    Strings opened;
};

struct SiteListCase {
    const char* name;
    Strings contentUrls;
    Strings sites;
};

TEST(CachedSitesBrowser, ListsOneNamePerHostAndPort) {
    const SiteListCase cases[] = {
        {"two schemes", {"http://www.a.test/x", "https://a.test/y"}, {"a.test"}},
        {"two letter cases", {"http://WWW.A.Test/x", "http://a.test/y"}, {"a.test"}},
        {"two ports", {"http://a.test:81/x", "http://a.test:82/y"}, {"a.test:81", "a.test:82"}},
        {"only names that come out empty", {"file:///c:/x.htm"}, {}},
    };
    for (const auto& c : cases) {
        fakes::FakeUrlCache cache;
        int n = 0;
        for (const auto& url : c.contentUrls) cache.AddContent(url, "C:\\c\\f" + std::to_string(n++));
        RecordingShell shell;
        CachedSitesBrowser browser(cache, shell);
        browser.LoadSites();
        EXPECT_EQ(browser.Sites(), c.sites) << c.name;
        EXPECT_EQ(browser.SelectedSite(), c.sites.empty() ? -1 : 0) << c.name;
    }
}

TEST(CachedSitesBrowser, ACacheWithoutContentListsNothingAndKeepsTheInitialLabels) {
    fakes::FakeUrlCache cache;
    cache.AddCookie("Cookie:user@a.test/", "C:\\k\\user@a.test[1].txt");
    cache.AddHistory("Visited: user@http://a.test/");
    RecordingShell shell;
    CachedSitesBrowser browser(cache, shell);
    browser.LoadSites();
    EXPECT_TRUE(browser.Sites().empty());
    EXPECT_EQ(browser.SelectedSite(), -1);
    EXPECT_EQ(browser.TotalLabel(), "");
    EXPECT_EQ(browser.CurrentLabel(), "Label2");
}

// The cache of the next tests: two sites, an entry without a file, one that vanishes, history
// rows with and without "@".
class CachedSitesBrowserShown : public testing::Test {
protected:
    void SetUp() override {
        cache.AddContent("http://www.b.test/index.htm", "C:\\cache\\X1\\index[1].htm");
        cache.AddContent("http://www.b.test/nofile", "");  // counted in the total, never a row
        cache.AddContent("http://www.b.test/odd", "D:odd.gif");  // a name after a drive colon
        cache.AddContent("http://a.test/p.gif", "C:\\cache\\X2\\p[1].gif");
        cache.AddCookie("Cookie:user@b.test/", "C:\\cookies\\user@b.test[1].txt");
        cache.AddHistory("Visited: user@http://www.b.test/index.htm");
        cache.AddHistory("Visited: http://b.test/without-at");
        cache.AddHistory("Visited: user@http://a.test/");
        browser.LoadSites();
    }
    fakes::FakeUrlCache cache;
    RecordingShell shell;
    CachedSitesBrowser browser{cache, shell};
};

TEST_F(CachedSitesBrowserShown, RowsAndLabelsOfTheSelectedSite) {
    ASSERT_EQ(browser.Sites(), (Strings{"a.test", "b.test"}));
    EXPECT_EQ(browser.Rows(TracePage::CachedFiles), (Strings{"p[1].gif"}));
    EXPECT_EQ(browser.CurrentLabel(), "Selected site: 1 cached files, 0 cookies, 1 history entires");

    browser.SelectSite(1);
    EXPECT_EQ(browser.Rows(TracePage::CachedFiles), (Strings{"index[1].htm", "odd.gif"}));
    EXPECT_EQ(browser.Rows(TracePage::Cookies), (Strings{"user@b.test[1].txt"}));
    EXPECT_EQ(browser.Rows(TracePage::History), (Strings{"user@http://www.b.test/index.htm", "http://b.test/without-at"}));
    EXPECT_EQ(browser.TotalLabel(), "Total: 4 cached files, 1 cookies, 3 history entires");
    EXPECT_EQ(browser.CurrentLabel(), "Selected site: 2 cached files, 1 cookies, 2 history entires");

    // A selection outside the list empties the rows and leaves the labels.
    browser.SelectSite(2);
    EXPECT_EQ(browser.SelectedSite(), -1);
    EXPECT_TRUE(browser.Rows(TracePage::CachedFiles).empty());
    EXPECT_TRUE(browser.Rows(TracePage::History).empty());
    EXPECT_EQ(browser.CurrentLabel(), "Selected site: 2 cached files, 1 cookies, 2 history entires");
}

TEST_F(CachedSitesBrowserShown, OpensTheSelectedRowOfTheActivePage) {
    browser.SelectSite(1);
    const struct {
        TracePage page;
        int row;
        const char* opened;  // nullptr: nothing
    } cases[] = {
        {TracePage::CachedFiles, 0, "file C:\\cache\\X1\\index[1].htm in C:\\cache\\X1\\"},
        {TracePage::CachedFiles, 1, "file D:odd.gif in D:"},
        {TracePage::Cookies, 0, "file C:\\cookies\\user@b.test[1].txt in C:\\cookies\\"},
        {TracePage::History, 0, "document http://www.b.test/index.htm"},
        {TracePage::History, 1, "document http://b.test/without-at"},
        {TracePage::CachedFiles, -1, nullptr},
        {TracePage::Cookies, 1, nullptr},  // a row of another page's length is not this page's
        {TracePage::History, 2, nullptr},
    };
    for (const auto& c : cases) {
        shell.opened.clear();
        browser.OpenSelFile(c.page, c.row);
        EXPECT_EQ(shell.opened, c.opened ? Strings{c.opened} : Strings{}) << static_cast<int>(c.page) << " row " << c.row;
    }
}

// The fake cache, noting the pattern of each walk that starts (a size query and the read that
// follows it are one walk) and counting the look-ups.
class WalkNotingCache final : public fakes::FakeUrlCache {
public:
    CacheFindHandle FindFirstEntry(const char* pattern, uint32_t filter, int64_t groupId, CacheEntryBuffer* buffer,
                                   uint32_t* size) override {
        const std::string name = pattern ? pattern : "(all)";
        if (walks.empty() || walks.back() != name) walks.push_back(name);
        return FakeUrlCache::FindFirstEntry(pattern, filter, groupId, buffer, size);
    }
    bool GetEntryInfo(const char* url, CacheEntryBuffer* buffer, uint32_t* size) override {
        if (buffer) lookedUp.push_back(url);
        return FakeUrlCache::GetEntryInfo(url, buffer, size);
    }
    Strings walks;
    Strings lookedUp;
};

TEST(CachedSitesBrowserCost, ReadsTheCacheInThreeWalksAndLooksUpOnlyTheSelectedSitesUrls) {
    WalkNotingCache cache;
    cache.AddContent("http://a.test/x", "C:\\c\\x");
    cache.AddContent("http://b.test/y", "C:\\c\\y");
    cache.AddCookie("Cookie:user@b.test/", "C:\\k\\b.txt");
    RecordingShell shell;
    CachedSitesBrowser browser(cache, shell);
    browser.LoadSites();
    EXPECT_EQ(cache.walks, (Strings{"Cookie:", "Visited:", ""}));
    EXPECT_EQ(cache.lookedUp, (Strings{"http://a.test/x"}));  // the first site is shown at once
    cache.lookedUp.clear();
    browser.SelectSite(1);
    EXPECT_EQ(cache.walks.size(), 3u);
    EXPECT_EQ(cache.lookedUp, (Strings{"http://b.test/y", "Cookie:user@b.test/"}));
}

TEST(CachedSitesBrowserParts, PathAndHistoryParts) {
    EXPECT_EQ(FileNamePart("C:\\a\\b.htm"), "b.htm");
    EXPECT_EQ(FileNamePart("C:b.htm"), "b.htm");
    EXPECT_EQ(FileNamePart("plain"), "plain");
    EXPECT_EQ(DirectoryPart("C:\\a\\b.htm"), "C:\\a\\");
    EXPECT_EQ(DirectoryPart("plain"), "");
    EXPECT_EQ(VisitedTarget("u@http://x/@y"), "http://x/@y");
    EXPECT_EQ(VisitedTarget("http://x/"), "http://x/");
}

}  // namespace
}  // namespace brisora
