// CachedSitesBrowser: the browser's site list, rows, count labels and what "open" opens; the
// decision what a trace may open, per file type and per address.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/CachedSitesBrowser.h"
#include "engine/TraceOpening.h"
#include "fakes/FakeFileSystem.h"
#include "fakes/FakeShell.h"
#include "fakes/FakeUrlCache.h"

namespace brisora {

void PrintTo(OpenOutcome outcome, std::ostream* out) {
    constexpr const char* names[] = {"Nothing", "Opened", "ShownInFolder", "NotInCache", "NotAWebPage"};
    *out << names[static_cast<int>(outcome)];
}

namespace {

using Strings = std::vector<std::string>;
using fakes::RecordingShell;

// The services of a browser that never opens a file (no cache folder).
struct NoOpening {
    RecordingShell shell;
    FakeFileSystem files;
    TraceOpenServices services{shell, files, {}};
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
        NoOpening opening;
        CachedSitesBrowser browser(cache, opening.services);
        browser.LoadSites();
        EXPECT_EQ(browser.Sites(), c.sites) << c.name;
        EXPECT_EQ(browser.SelectedSite(), c.sites.empty() ? -1 : 0) << c.name;
    }
}

TEST(CachedSitesBrowser, ACacheWithoutContentListsNothingAndKeepsTheInitialLabels) {
    fakes::FakeUrlCache cache;
    cache.AddCookie("Cookie:user@a.test/", "C:\\k\\user@a.test[1].txt");
    cache.AddHistory("Visited: user@http://a.test/");
    NoOpening opening;
    CachedSitesBrowser browser(cache, opening.services);
    browser.LoadSites();
    EXPECT_TRUE(browser.Sites().empty());
    EXPECT_EQ(browser.SelectedSite(), -1);
    EXPECT_EQ(browser.TotalLabel(), "");
    EXPECT_EQ(browser.CurrentLabel(), "Label2");
}

// The cache of the next tests: two sites, an entry without a file, one that vanishes, history
// rows with and without "@"; the cache's folders are C:\cache and C:\cookies.
class CachedSitesBrowserShown : public testing::Test {
protected:
    void SetUp() override {
        for (const char* path : {"C:\\cache\\X1\\index[1].htm", "C:\\cache\\X2\\p[1].gif",
                                 "C:\\cookies\\user@b.test[1].txt"})
            files.AddFile(path, "text");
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
    FakeFileSystem files;
    CachedSitesBrowser browser{cache, {shell, files, {"C:\\cache", "C:\\cookies"}}};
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
        OpenOutcome outcome;
    } cases[] = {
        {TracePage::CachedFiles, 0, "file C:\\cache\\X1\\index[1].htm in C:\\cache\\X1\\", OpenOutcome::Opened},
        // A drive-relative name means the current folder of D:, never a cache folder.
        {TracePage::CachedFiles, 1, nullptr, OpenOutcome::NotInCache},
        {TracePage::Cookies, 0, "file C:\\cookies\\user@b.test[1].txt in C:\\cookies\\", OpenOutcome::Opened},
        {TracePage::History, 0, "document http://www.b.test/index.htm", OpenOutcome::Opened},
        {TracePage::History, 1, "document http://b.test/without-at", OpenOutcome::Opened},
        {TracePage::CachedFiles, -1, nullptr, OpenOutcome::Nothing},
        {TracePage::Cookies, 1, nullptr, OpenOutcome::Nothing},  // a row of another page's length is not this page's
        {TracePage::History, 2, nullptr, OpenOutcome::Nothing},
    };
    for (const auto& c : cases) {
        shell.opened.clear();
        EXPECT_EQ(browser.OpenSelFile(c.page, c.row), c.outcome) << static_cast<int>(c.page) << " row " << c.row;
        EXPECT_EQ(shell.opened, c.opened ? Strings{c.opened} : Strings{}) << static_cast<int>(c.page) << " row " << c.row;
    }
}

// What a site can put into the cache, opened from the browser: only a file of a safe type inside
// the cache's folders is opened, a program is shown in its folder, a history entry opens only a
// web page. Nothing else reaches the shell.
TEST(CachedSitesBrowserHostile, OpensOnlySafeFilesInsideTheCacheAndOnlyWebPages) {
    fakes::FakeUrlCache cache;
    FakeFileSystem files;
    RecordingShell shell;
    files.AddFile("C:\\cache\\X1\\notes[1].txt", "text");
    files.AddFile("C:\\cache\\X1\\setup[1].exe", "MZ");
    files.AddFile("C:\\cache\\X1\\run[1].BAT", "@echo");
    files.AddFile("C:\\cache\\X1\\link[1].txt", "").finalPath = "C:\\Users\\u\\Documents\\secret.txt";
    files.AddFile("C:\\cache\\X1\\..\\..\\outside\\climb.txt", "text");
    cache.AddContent("http://evil.test/notes.txt", "C:\\cache\\X1\\notes[1].txt");
    cache.AddContent("http://evil.test/setup.exe", "C:\\cache\\X1\\setup[1].exe");
    cache.AddContent("http://evil.test/run.bat", "C:\\cache\\X1\\run[1].BAT");
    cache.AddContent("http://evil.test/link.txt", "C:\\cache\\X1\\link[1].txt");  // a link out of the cache
    cache.AddContent("http://evil.test/climb.txt", "C:\\cache\\X1\\..\\..\\outside\\climb.txt");
    cache.AddContent("http://evil.test/gone.txt", "C:\\cache\\X1\\gone[1].txt");  // no such file
    cache.AddHistory("Visited: user@file:///C:/evil.test/tool.exe");
    cache.AddHistory("Visited: user@https://evil.test/page");
    cache.AddHistory("Visited: user@javascript:location='evil.test'");
    CachedSitesBrowser browser(cache, {shell, files, {"C:\\cache"}});
    browser.LoadSites();
    ASSERT_EQ(browser.Sites(), Strings{"evil.test"});

    const struct {
        TracePage page;
        const char* row;
        const char* opened;  // nullptr: nothing
        OpenOutcome outcome;
    } cases[] = {
        {TracePage::CachedFiles, "notes[1].txt", "file C:\\cache\\X1\\notes[1].txt in C:\\cache\\X1\\", OpenOutcome::Opened},
        {TracePage::CachedFiles, "setup[1].exe", "show C:\\cache\\X1\\setup[1].exe", OpenOutcome::ShownInFolder},
        {TracePage::CachedFiles, "run[1].BAT", "show C:\\cache\\X1\\run[1].BAT", OpenOutcome::ShownInFolder},
        {TracePage::CachedFiles, "link[1].txt", nullptr, OpenOutcome::NotInCache},
        {TracePage::CachedFiles, "climb.txt", nullptr, OpenOutcome::NotInCache},
        {TracePage::CachedFiles, "gone[1].txt", nullptr, OpenOutcome::NotInCache},
        {TracePage::History, "user@file:///C:/evil.test/tool.exe", nullptr, OpenOutcome::NotAWebPage},
        {TracePage::History, "user@https://evil.test/page", "document https://evil.test/page", OpenOutcome::Opened},
        {TracePage::History, "user@javascript:location='evil.test'", nullptr, OpenOutcome::NotAWebPage},
    };
    for (const auto& c : cases) {
        const Strings& rows = browser.Rows(c.page);
        const auto row = std::find(rows.begin(), rows.end(), c.row);
        ASSERT_NE(row, rows.end()) << c.row;
        shell.opened.clear();
        EXPECT_EQ(browser.OpenSelFile(c.page, static_cast<int>(row - rows.begin())), c.outcome) << c.row;
        EXPECT_EQ(shell.opened, c.opened ? Strings{c.opened} : Strings{}) << c.row;
    }
}

// The decision per file type, with the system's verdict and its associations as a row gives them.
TEST(TraceOpening, OpensAFileOnlyWhenItsTypeIsSafe) {
    const struct {
        const char* path;
        std::optional<bool> systemVerdict;  // AssocIsDangerous's answer; nothing where it is missing
        bool associated;
        bool opened;
    } cases[] = {
        {"C:\\c\\notes.txt", false, true, true},
        {"C:\\c\\page[1].HTM", std::nullopt, true, true},
        {"C:\\c\\setup.exe", false, true, false},  // Wine: "not dangerous" for every type
        {"C:\\c\\setup.exe", std::nullopt, true, false},
        {"C:\\c\\SETUP.EXE", false, true, false},
        {"C:\\c\\setup.exe.", false, true, false},  // the system drops trailing dots and blanks
        {"C:\\c\\setup.exe  ", false, true, false},
        {"C:\\c\\picture.gif", true, true, false},  // flagged by the system
        {"C:\\c\\data.xyz", false, false, false},  // no association
        {"C:\\c\\data.xyz", std::nullopt, false, false},
        {"C:\\c\\feed", false, true, false},  // no type at all
        {"C:\\c\\notes.txt:payload.exe", false, true, false},  // a stream
        {"C:\\c.d\\readme", false, true, false},  // a dot in a folder is no type
        {"C:\\c\\archive.tar.gz", false, false, false},
    };
    for (const auto& c : cases) {
        RecordingShell shell;
        shell.givesVerdicts = c.systemVerdict.has_value();
        shell.associated.clear();
        if (c.systemVerdict.value_or(false)) shell.flagged.insert(FileTypeOf(c.path));
        if (c.associated) shell.associated.insert(FileTypeOf(c.path));
        EXPECT_EQ(IsSafeToOpen(c.path, shell), c.opened) << c.path;
    }
}

// Every type that starts something is shown in its folder, even where the system calls it safe
// and has an association for it.
TEST(TraceOpening, TheDangerousTypesAreNeverOpened) {
    for (const char* type : {"exe", "com", "scr", "pif", "bat", "cmd", "vbs", "vbe", "js", "jse", "wsf", "wsh", "hta",
                             "msi", "msp", "lnk", "url", "reg", "cpl", "jar", "ps1", "psm1", "scf", "inf", "application",
                             "gadget", "msc", "chm"}) {
        RecordingShell shell;
        shell.associated = {std::string(".") + type};
        EXPECT_TRUE(IsOnDangerousTypeList(std::string(".") + type)) << type;
        EXPECT_FALSE(IsSafeToOpen(std::string("C:\\c\\file.") + type, shell)) << type;
    }
}

// The decision per history row: the text after its first "@" must be a web address.
TEST(TraceOpening, OpensOnlyWebAddresses) {
    const struct {
        const char* row;
        bool opened;
    } cases[] = {
        {"user@http://a.test/", true},
        {"user@HTTPS://a.test/x?q=1", true},
        {"user@ftp://a.test/f.zip", true},
        {"http://a.test/without-user", true},
        {"user@http://a.test/@second-at", true},
        {"user@file:///C:/x/tool.exe", false},
        {"user@FILE://server/share/tool.exe", false},
        {"user@javascript:alert(1)", false},
        {"user@res://shell32.dll/x", false},
        {"user@shell:startup", false},
        {"user@\\\\server\\share\\tool.exe", false},
        {"user@C:\\Windows\\notepad.exe", false},
        {"user@tool.exe", false},
        {"user@", false},
        {"", false},
        {"user@http://", false},
        {"user@http:/a.test/", false},
        {"user@httpx://a.test/", false},
        {"user@mailto:a@a.test", false},
        {"user@http://a.test/\" -new-window", false},  // a quote would end the address on a command line
        {"user@http://a.test/ x", false},
        {"user@http://a.test/\tx", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsWebAddress(VisitedTarget(c.row)), c.opened) << c.row;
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
    NoOpening opening;
    CachedSitesBrowser browser(cache, opening.services);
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
    EXPECT_EQ(FileTypeOf("C:\\a\\B.Txt"), ".txt");
    EXPECT_EQ(FileTypeOf("C:\\a.b\\c"), "");
    EXPECT_EQ(DirectoryPart("C:\\a\\b.htm"), "C:\\a\\");
    EXPECT_EQ(DirectoryPart("plain"), "");
    EXPECT_EQ(VisitedTarget("u@http://x/@y"), "http://x/@y");
    EXPECT_EQ(VisitedTarget("http://x/"), "http://x/");
}

}  // namespace
}  // namespace brisora
