// The WinINet adapter and TIECache against Wine's real URL cache, filled by cacheseed.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "engine/IECache.h"
#include "platform/win32/UrlCacheWin32.h"
#include "urlcache_support.h"

namespace brisora {
namespace {

using wintest::BaseCache;
using UrlSet = std::set<std::string>;

// Win32 error numbers; the tests compare them with the adapter's LastError, with GetLastError and
// with the result codes that TIECache returns when a call fails.
constexpr uint32_t kErrorFileNotFound = 2;
constexpr uint32_t kErrorInsufficientBuffer = 122;
constexpr uint32_t kErrorNoMoreItems = 259;

// With content false, keeps the base-cache URLs that start with prefix (rfind at 0 is a
// starts-with test). With content true, it ignores prefix and keeps every URL that starts with
// neither "Cookie:" nor "Visited:".
UrlSet SeededWithPrefix(const std::string& prefix, bool content = false) {
    UrlSet urls;
    for (const auto& [url, path] : BaseCache()) {
        const bool cookieOrHistory = url.rfind("Cookie:", 0) == 0 || url.rfind("Visited:", 0) == 0;
        if (content ? !cookieOrHistory : url.rfind(prefix, 0) == 0) urls.insert(url);
    }
    return urls;
}

// A fresh TIECache over the shared platform adapter; URLs land in a vector in delivery order, so
// the callers can see container order and duplicates.
std::vector<std::string> Walk(TSearchPattern pattern, TFilterOptions options) {
    TIECache cache(PlatformUrlCache());
    cache.SetFilterOptions(options);
    cache.SetSearchPattern(pattern);
    std::vector<std::string> urls;
    cache.SetOnEntry([&](TIECache& sender, bool&) { urls.push_back(sender.EntryInfo().SourceUrlName); });
    cache.RetrieveEntries(0);
    return urls;
}

// Drops order and duplicates, for checks where only which URLs came matters.
UrlSet AsSet(const std::vector<std::string>& urls) { return UrlSet(urls.begin(), urls.end()); }

// Wine exports the Ex walk as a stub; the adapter must notice and walk the plain way.
TEST(UrlCacheAdapter, DetectsTheStubbedExWalkAndStillWalksEachContainer) {
    // The counts asserted below, 2, 3 and 9, pin the fixture so that the index slices at the end
    // line up with the containers.
    const UrlSet cookies = SeededWithPrefix("Cookie:"), history = SeededWithPrefix("Visited:");
    const UrlSet content = SeededWithPrefix("", true);
    ASSERT_EQ(cookies.size(), 2u);
    ASSERT_EQ(history.size(), 3u);
    ASSERT_EQ(content.size(), 9u);

    using FindFirstEx = HANDLE(WINAPI*)(LPCSTR, DWORD, DWORD, LONGLONG, void*, DWORD*, void*, DWORD*, void*);
    // Looks up the Ex export straight from wininet.dll, around the adapter, to see whether it
    // still answers as a stub.
    const auto findFirstEx = reinterpret_cast<FindFirstEx>(
        reinterpret_cast<void*>(GetProcAddress(LoadLibraryA("wininet.dll"), "FindFirstUrlCacheEntryExA")));
    ASSERT_NE(findFirstEx, nullptr);
    DWORD size = 0;
    // Every filter bit set and every out-pointer null except size: a real walk would not fail with
    // ERROR_FILE_NOT_FOUND here, so the message points at Wine changing underneath the test.
    EXPECT_EQ(findFirstEx(nullptr, 0, 0xFFFFFFFF, 0, nullptr, &size, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), kErrorFileNotFound) << "this Wine's Ex walk is no stub any more";

    EXPECT_EQ(AsSet(Walk(spCookies, TFilterOptions::All())), cookies);
    // Checked after a walk has run, so the adapter has had a call in which to probe the Ex walk.
    EXPECT_TRUE(PlatformUrlCache().UsesPlainWalk());
    EXPECT_EQ(AsSet(Walk(spHistory, TFilterOptions::All())), history);
    EXPECT_EQ(AsSet(Walk(spUrl, TFilterOptions::All())), content);

    // No pattern: every container, cookies first, then history, then content.
    const std::vector<std::string> all = Walk(spAll, TFilterOptions::All());
    // 2 + 3 + 9 = 14 entries: no container is skipped or walked twice.
    ASSERT_EQ(all.size(), cookies.size() + history.size() + content.size());
    // Slices by the counts: indexes 0-1 are cookies, 2-4 history and 5-13 content; order inside a
    // container is not checked.
    EXPECT_EQ(AsSet({all.begin(), all.begin() + 2}), cookies);
    EXPECT_EQ(AsSet({all.begin() + 2, all.begin() + 5}), history);
    EXPECT_EQ(AsSet({all.begin() + 5, all.end()}), content);
}

// The entry-type filter is applied by the adapter on the plain walk, as the Ex walk would.
TEST(UrlCacheAdapter, FiltersByEntryType) {
    const UrlSet cookies = SeededWithPrefix("Cookie:"), history = SeededWithPrefix("Visited:");
    const UrlSet content = SeededWithPrefix("", true);
    // The expected result of the two-bit case below.
    UrlSet cookiesAndHistory = cookies;
    cookiesAndHistory.insert(history.begin(), history.end());
    // Each case pairs an entry-type mask with the URLs a walk over spAll must yield. A mask of
    // bits that no seeded entry has, and an empty mask, must yield nothing rather than everything.
    const struct {
        const char* name;
        TFilterOptions options;
        UrlSet expected;
    } cases[] = {
        {"cookie bit", {COOKIE_ENTRY}, cookies},
        {"history bit", {URLHISTORY_ENTRY}, history},
        {"normal bit", {NORMAL_ENTRY}, content},
        {"cookie and history bits", {COOKIE_ENTRY, URLHISTORY_ENTRY}, cookiesAndHistory},
        {"bits no entry has", {STICKY_ENTRY, SPARSE_ENTRY, OCX_ENTRY}, {}},
        {"empty mask", {}, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(AsSet(Walk(spAll, c.options)), c.expected) << c.name;
    // A freshly made component walks with the mask 0, although its options read back non-empty.
    TIECache fresh(PlatformUrlCache());
    int entries = 0;
    fresh.SetOnEntry([&](TIECache&, bool&) { ++entries; });
    fresh.RetrieveEntries(0);
    EXPECT_EQ(entries, 0);
}

// The caller's two-call protocol: a null or short buffer gets ERROR_INSUFFICIENT_BUFFER and the
// size, without moving the walk on, and the short buffer is not written past its end.
TEST(UrlCacheAdapter, KeepsTheBufferProtocolOfTheExWalk) {
    const UrlSet content = SeededWithPrefix("", true);
    UrlCacheWin32& cache = PlatformUrlCache();
    // The mask the adapter takes, built from the same options the component walks use.
    const uint32_t allTypes = FilterFromOptions(TFilterOptions::All());

    uint32_t size = 0;
    // Null buffer and size 0: no handle, ERROR_INSUFFICIENT_BUFFER, and size filled in. It must
    // exceed the fixed struct because the strings follow it in the same buffer.
    EXPECT_EQ(cache.FindFirstEntry("", allTypes, 0, nullptr, &size), nullptr);
    EXPECT_EQ(cache.LastError(), kErrorInsufficientBuffer);
    ASSERT_GT(size, sizeof(CacheEntryBuffer));

    UrlSet walked;
    // Reads the current entry the hard way: null buffer, a buffer one byte short, then exact.
    const auto readStep = [&](auto call) -> bool {
        uint32_t needed = 0;
        // The comma expression records the failure and returns false, ending the caller's loop.
        if (call(nullptr, &needed)) return ADD_FAILURE() << "a null buffer read succeeded", false;
        // Any other error, such as ERROR_NO_MORE_ITEMS at the end of the walk, ends the reading
        // without a failure.
        if (cache.LastError() != kErrorInsufficientBuffer) return false;
        // One byte short plus 64 guard bytes of 0xAB. For needed = 300, the vector holds 363
        // bytes, the adapter is told 299, and bytes 299 to 362 must stay 0xAB.
        std::vector<unsigned char> shortBuffer(needed - 1 + 64, 0xAB);
        uint32_t shortSize = needed - 1;
        EXPECT_FALSE(call(reinterpret_cast<CacheEntryBuffer*>(shortBuffer.data()), &shortSize));
        EXPECT_EQ(cache.LastError(), kErrorInsufficientBuffer);
        // The short call must report the full size again, not the size it was given.
        EXPECT_EQ(shortSize, needed);
        EXPECT_TRUE(std::all_of(shortBuffer.begin() + (needed - 1), shortBuffer.end(),
                                [](unsigned char b) { return b == 0xAB; }))
            << "written past the buffer";
        std::vector<unsigned char> buffer(needed);
        uint32_t exact = needed;
        if (!call(reinterpret_cast<CacheEntryBuffer*>(buffer.data()), &exact)) return ADD_FAILURE(), false;
        const auto* entry = reinterpret_cast<const CacheEntryBuffer*>(buffer.data());
        const auto* begin = reinterpret_cast<const char*>(buffer.data());
        // The URL pointer must lie inside the caller's buffer, so the entry stays readable after
        // the next call.
        EXPECT_TRUE(entry->lpszSourceUrlName >= begin && entry->lpszSourceUrlName < begin + needed)
            << "the URL does not point into the caller's buffer";
        // insert returns false for a URL already seen: a step that moved the walk on twice would
        // show up here.
        EXPECT_TRUE(walked.insert(entry->lpszSourceUrlName).second) << "delivered twice: " << entry->lpszSourceUrlName;
        return true;
    };

    // Only a successful first call sets find; the failing null and short calls return null and
    // must not overwrite it.
    CacheFindHandle find = nullptr;
    ASSERT_TRUE(readStep([&](CacheEntryBuffer* buffer, uint32_t* s) {
        CacheFindHandle h = cache.FindFirstEntry("", allTypes, 0, buffer, s);
        if (h != nullptr) find = h;
        return h != nullptr;
    }));
    // readStep does all the work; the loop ends when a step returns false.
    while (readStep([&](CacheEntryBuffer* buffer, uint32_t* s) { return cache.FindNextEntry(find, buffer, s); })) {
    }
    EXPECT_EQ(cache.LastError(), kErrorNoMoreItems);
    cache.FindClose(find);
    // The empty pattern walks only the content container here: the 9 content URLs, each exactly
    // once.
    EXPECT_EQ(walked, content);

    size = 0;
    // A pattern that matches nothing ends at once with ERROR_NO_MORE_ITEMS, even for a null
    // buffer, rather than asking for a size.
    EXPECT_EQ(cache.FindFirstEntry("NoSuchPattern:", allTypes, 0, nullptr, &size), nullptr);
    EXPECT_EQ(cache.LastError(), kErrorNoMoreItems);

    // The look-up keeps the same protocol.
    const std::string url = "http://www.alpha.test/index.htm";
    walked.clear();
    // The look-up by URL goes through the same three calls as a walk step.
    ASSERT_TRUE(readStep([&](CacheEntryBuffer* buffer, uint32_t* s) { return cache.GetEntryInfo(url.c_str(), buffer, s); }));
    EXPECT_EQ(walked, UrlSet{url});
}

TEST(UrlCacheAdapter, LooksUpAndDeletesByUrl) {
    // Runs the one-time clear and seed first, so the extra entry below is not wiped by it later.
    BaseCache();
    const auto seeded = wintest::Seed("content http://www.lookup.test/page.htm page.htm 1234\n");
    const std::string url = "http://www.lookup.test/page.htm";
    ASSERT_EQ(seeded.count(url), 1u);

    TIECache cache(PlatformUrlCache());
    // On success, GetEntryInfo leaves the found entry in EntryInfo.
    ASSERT_EQ(cache.GetEntryInfo(url), kCacheOk);
    const TEntryInfo found = cache.EntryInfo();
    EXPECT_EQ(found.SourceUrlName, url);
    // The path that cacheseed printed for the URL is the one the cache stores.
    EXPECT_EQ(found.LocalFileName, seeded.at(url));
    EXPECT_EQ(found.Size, 1234u);
    EXPECT_EQ(found.FileExtension, "htm");
    EXPECT_EQ(found.EntryType & 0x1u, 0x1u);
    // cacheseed commits with "now" and an expiry one year later, both converted to local days.
    EXPECT_NEAR(found.ExpireTime - found.LastModifiedTime, 365.0, 1.0);
    EXPECT_GT(found.LastModifiedTime, 46000.0);  // after 2025-12-09: a real conversion, not 0

    // A successful delete resets EntryInfo to the default-built value.
    EXPECT_EQ(cache.DeleteEntry(url), kCacheOk);
    EXPECT_EQ(cache.EntryInfo(), TEntryInfo{});
    // Loads a known entry so that the failed look-up's effect on EntryInfo can be seen.
    ASSERT_EQ(cache.GetEntryInfo("http://www.alpha.test/feed"), kCacheOk);
    EXPECT_EQ(cache.GetEntryInfo(url), kErrorFileNotFound);
    EXPECT_EQ(cache.EntryInfo().SourceUrlName, "http://www.alpha.test/feed") << "a failed look-up changed EntryInfo";
    // A second delete of the same URL fails with ERROR_FILE_NOT_FOUND.
    EXPECT_EQ(cache.DeleteEntry(url), kErrorFileNotFound);
}

// Hostile URLs: 6,000 characters, bytes 0x80-0xFF, an entry deleted in the middle of a walk.
TEST(UrlCacheAdapter, CopesWithLongAndHighByteUrlsAndEntriesVanishingDuringAWalk) {
    const std::string longUrl = wintest::LongUrl();
    const std::string highUrl = "http://www.caf\xE9.test/\xC0\xFF\x80.htm";
    // Both hostile URLs come from the base fixture itself.
    ASSERT_EQ(BaseCache().count(longUrl), 1u);
    ASSERT_EQ(BaseCache().count(highUrl), 1u);

    const std::vector<std::string> walked = Walk(spUrl, TFilterOptions::All());
    EXPECT_EQ(std::count(walked.begin(), walked.end(), longUrl), 1);
    EXPECT_EQ(std::count(walked.begin(), walked.end(), highUrl), 1);
    TIECache cache(PlatformUrlCache());
    for (const std::string& url : {longUrl, highUrl}) {
        // The length is streamed rather than the URL, so a failure does not print 6,000
        // characters.
        ASSERT_EQ(cache.GetEntryInfo(url), kCacheOk) << url.size();
        EXPECT_EQ(cache.EntryInfo().SourceUrlName, url);
        EXPECT_EQ(cache.EntryInfo().LocalFileName, BaseCache().at(url));
    }
    // One character longer than a stored URL must not match it as a prefix.
    EXPECT_EQ(cache.GetEntryInfo(longUrl + "b"), kErrorFileNotFound);
    EXPECT_EQ(cache.DeleteEntry(std::string(6000, '\xFF')), kErrorFileNotFound);

    // At the first "vanish" entry the handler deletes the other three through another component.
    const auto seeded = wintest::Seed(
        "content http://vanish.test/1.htm - 1\ncontent http://vanish.test/2.htm - 1\n"
        "content http://vanish.test/3.htm - 1\ncontent http://vanish.test/4.htm - 1\n");
    // Four fresh entries on top of the base cache.
    ASSERT_EQ(seeded.size(), 4u);
    // Two components over one adapter: the deleter changes the cache while the walker's walk is
    // open.
    TIECache walker(PlatformUrlCache()), deleter(PlatformUrlCache());
    walker.SetFilterOptions(TFilterOptions::All());
    walker.SetSearchPattern(spUrl);
    UrlSet deleted;
    std::vector<std::string> delivered;
    walker.SetOnEntry([&](TIECache& sender, bool&) {
        const std::string url = sender.EntryInfo().SourceUrlName;
        // No URL may arrive after the deleter removed it.
        EXPECT_EQ(deleted.count(url), 0u) << "delivered after its deletion: " << url;
        delivered.push_back(url);
        // Deletes only at the first vanish entry, while deleted is still empty; every later call
        // just records.
        if (!deleted.empty() || seeded.count(url) == 0) return;
        // Records only the deletes that report kCacheOk, so the size check below sees how many
        // really went.
        for (const auto& [vanish, path] : seeded)
            if (vanish != url && deleter.DeleteEntry(vanish) == kCacheOk) deleted.insert(vanish);
    });
    walker.RetrieveEntries(0);
    EXPECT_EQ(deleted.size(), 3u);
    // walked holds the 9 base content URLs, so 10 deliveries are expected.
    EXPECT_EQ(delivered.size(), walked.size() + 1);  // the old content plus the survivor
    // Removes the survivor; the deletes of the gone three fail and are ignored. The base cache is
    // left as seeded for the next tests.
    for (const auto& [vanish, path] : seeded) deleter.DeleteEntry(vanish);
}

}  // namespace
}  // namespace brisora
