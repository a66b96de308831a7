// TIECache against the in-memory cache: filter, patterns, two-call reads, codes, entry records.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/IECache.h"
#include "tests/fakes/FakeUrlCache.h"

namespace brisora {
namespace {

using fakes::FakeUrlCache;
using fakes::FakeCacheEntry;
using fakes::FakeOperation;

class IECacheTest : public ::testing::Test {
protected:
    void SetUp() override { detail::ResetLibraryCheck(); }
    void TearDown() override { detail::ResetLibraryCheck(); }

    // A component configured the way the trace list configures it.
    TIECache& Configured(TSearchPattern pattern) {
        ie.SetFilterOptions(TFilterOptions::All());
        ie.SetSearchPattern(pattern);
        return ie;
    }
    std::vector<std::string> Walk() {
        std::vector<std::string> seen;
        ie.SetOnEntry([&](TIECache& sender, bool&) { seen.push_back(sender.EntryInfo().SourceUrlName); });
        ie.RetrieveEntries(0);
        return seen;
    }

    FakeUrlCache fake;
    TIECache ie{fake};
};

TEST(FilterTest, OptionSetsGiveThePlatformMask) {
    struct Case {
        TFilterOptions options;
        uint32_t filter;
    };
    const Case cases[] = {
        {TFilterOptions::All(), 0x00330037},
        {{}, 0},
        {{NORMAL_ENTRY}, 0x1},
        {{STABLE_ENTRY}, 0x2},
        {{STICKY_ENTRY}, 0x4},
        {{COOKIE_ENTRY}, 0x00100000},
        {{URLHISTORY_ENTRY}, 0x00200000},
        {{TRACK_OFFLINE_ENTRY}, 0x10},
        {{TRACK_ONLINE_ENTRY}, 0x20},
        {{SPARSE_ENTRY}, 0x00010000},
        {{OCX_ENTRY}, 0x00020000},
    };
    for (const Case& c : cases) EXPECT_EQ(FilterFromOptions(c.options), c.filter) << c.options.Bits();
}

TEST_F(IECacheTest, FreshComponentReportsDefaultSetButWalksWithFilterZero) {
    fake.AddContent("http://a/", "C:\\a");
    ie.SetSearchPattern(spUrl);
    EXPECT_EQ(ie.FilterOptions().Bits(), 125);
    EXPECT_EQ(ie.Filter(), 0u);
    EXPECT_TRUE(Walk().empty());
    EXPECT_EQ(fake.LastFilter(), 0u);

    ie.SetFilterOptions(ie.FilterOptions());  // assigning recomputes
    EXPECT_EQ(ie.Filter(), 0x00300035u);
    EXPECT_EQ(Walk(), std::vector<std::string>{"http://a/"});
}

TEST_F(IECacheTest, PatternsPassedToThePlatform) {
    struct Case {
        TSearchPattern pattern;
        const char* passed;  // null: no pattern at all
    };
    const Case cases[] = {{spAll, nullptr}, {spCookies, "Cookie:"}, {spHistory, "Visited:"}, {spUrl, ""}};
    fake.AddContent("http://a/", "C:\\a");
    fake.AddCookie("Cookie:u@a/", "C:\\c.txt");
    fake.AddHistory("Visited: u@http://a/");
    for (const Case& c : cases) {
        Configured(c.pattern);
        Walk();
        if (c.passed == nullptr)
            EXPECT_EQ(fake.LastPatternOrNull(), nullptr);
        else
            EXPECT_STREQ(fake.LastPatternOrNull(), c.passed) << int(c.pattern);
    }
    Configured(spAll);
    EXPECT_EQ(Walk(), (std::vector<std::string>{"Cookie:u@a/", "Visited: u@http://a/", "http://a/"}));
}

TEST_F(IECacheTest, WalkEndsOnCancelAndOnEmptyCacheFiresNothing) {
    Configured(spUrl);
    fake.AddCookie("Cookie:u@a/", "C:\\c.txt");
    ASSERT_EQ(ie.GetEntryInfo("Cookie:u@a/"), 0u);
    EXPECT_TRUE(Walk().empty());  // no content entries
    EXPECT_EQ(ie.EntryInfo().SourceUrlName, "Cookie:u@a/");
    EXPECT_EQ(fake.OpenWalks(), 0);

    fake.AddContent("http://a/", "C:\\a");
    fake.AddContent("http://b/", "C:\\b");
    int calls = 0;
    ie.SetOnEntry([&](TIECache&, bool& cancel) {
        ++calls;
        cancel = true;
    });
    ie.RetrieveEntries(0);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(ie.EntryInfo().SourceUrlName, "http://a/");
    EXPECT_EQ(fake.OpenWalks(), 0);

    // A throwing handler ends the walk; nothing escapes.
    calls = 0;
    ie.SetOnEntry([&](TIECache&, bool&) {
        ++calls;
        throw std::runtime_error("handler");
    });
    ie.RetrieveEntries(0);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(fake.OpenWalks(), 0);
}

// Under Wine every cache call costs about 0.7 ms, so a read reuses the buffer of the reads before
// it: the size query (null buffer, size 0) only when the entry does not fit, the platform told
// exactly the size it asked for, an entry that grows in between read again, a bounded number of times.
TEST_F(IECacheTest, ReadsReuseTheirBufferAndAskForMoreRoomOnlyWhenTheEntryNeedsIt) {
    Configured(spUrl);
    fake.AddContent("http://a/", "C:\\a");
    const uint32_t roomForA = sizeof(CacheEntryBuffer) + 10 + 5;  // the fixed part, "http://a/" and "C:\a" with NULs
    ASSERT_EQ(ie.GetEntryInfo("http://a/"), 0u);
    EXPECT_EQ(fake.GetEntryInfoCalls(), 2);  // size query, read
    EXPECT_EQ(fake.LastBufferSize(), roomForA);

    fake.ResetCounters();
    fake.AddContent("http://b/", "C:\\b");  // the same size: one call into the same room
    ASSERT_EQ(ie.GetEntryInfo("http://b/"), 0u);
    EXPECT_EQ(fake.GetEntryInfoCalls(), 1);
    EXPECT_EQ(fake.LastBufferSize(), roomForA);

    fake.ResetCounters();
    fake.AddContent("http://c/", "C:\\cc").growAfterSizeQuery = 8;  // bigger, and grows once more
    ASSERT_EQ(ie.GetEntryInfo("http://c/"), 0u);
    EXPECT_EQ(fake.GetEntryInfoCalls(), 3);
    EXPECT_EQ(fake.LastBufferSize(), roomForA + 1 + 8);
    EXPECT_EQ(ie.EntryInfo().LocalFileName, "C:\\cc");

    fake.ResetCounters();
    FakeCacheEntry& growing = fake.AddContent("http://d/", "C:\\dddddddddddddddddddd");
    growing.growAfterSizeQuery = 8;
    growing.keepsGrowing = true;
    EXPECT_EQ(ie.GetEntryInfo("http://d/"), 122u);
    EXPECT_EQ(fake.GetEntryInfoCalls(), 4);
    EXPECT_EQ(ie.EntryInfo().SourceUrlName, "http://c/");  // a failure keeps the previous entry

    // Mid-walk: the walk stops at the entry that keeps growing, reports why, and closes its handle.
    fake.AddContent("http://e/", "C:\\e");
    EXPECT_EQ(Walk(), (std::vector<std::string>{"http://a/", "http://b/", "http://c/"}));
    EXPECT_EQ(ie.WalkResult(), 122u);
    EXPECT_EQ(fake.OpenWalks(), 0);
    growing.keepsGrowing = false;
    growing.growAfterSizeQuery = 0;
    EXPECT_EQ(Walk().size(), 5u);
    EXPECT_EQ(ie.WalkResult(), 259u);

    // The first step of a fresh component: a size query with a null buffer and size 0, then the read.
    FakeUrlCache other;
    TIECache first(other);
    first.SetFilterOptions(TFilterOptions::All());
    first.SetSearchPattern(spUrl);
    other.AddContent("http://x/", "C:\\x").growAfterSizeQuery = 1;
    EXPECT_EQ(first.FindFirstEntry(0), 0u);
    EXPECT_EQ(other.FindFirstCalls(), 3);
    EXPECT_EQ(other.OpenWalks(), 1);
}

TEST_F(IECacheTest, ResultCodes) {
    Configured(spUrl);
    EXPECT_EQ(ie.FindNextEntry(), 6u);  // no walk open: the platform is not asked
    EXPECT_EQ(ie.FindFirstEntry(0), 259u);  // nothing matches
    fake.AddContent("http://a/", "C:\\a");
    fake.FailNext(FakeOperation::FindFirst, 5);
    EXPECT_EQ(ie.FindFirstEntry(0), 5u);
    ASSERT_EQ(ie.FindFirstEntry(0), 0u);
    EXPECT_EQ(ie.FindNextEntry(), 259u);

    ASSERT_EQ(ie.GetEntryInfo("http://a/"), 0u);
    EXPECT_EQ(ie.GetEntryInfo("http://missing/"), 2u);
    EXPECT_EQ(ie.EntryInfo().LocalFileName, "C:\\a");  // a miss keeps the previous entry
    fake.FailNext(FakeOperation::DeleteEntry, 5);
    EXPECT_EQ(ie.DeleteEntry("http://a/"), 5u);
    EXPECT_EQ(ie.EntryInfo().LocalFileName, "C:\\a");
    EXPECT_EQ(ie.DeleteEntry("http://a/"), 0u);
    EXPECT_EQ(ie.EntryInfo(), TEntryInfo{});
    EXPECT_FALSE(fake.Contains("http://a/"));
    EXPECT_EQ(ie.DeleteEntry("http://a/"), 2u);
}

TEST_F(IECacheTest, MissingLibraryIsUnavailableAndAskedAgainUntilFound) {
    Configured(spUrl);
    fake.AddContent("http://a/", "C:\\a");
    fake.SetLibraryPresent(false);
    const int probes = fake.ProbeCalls();
    EXPECT_FALSE(ie.LibraryFound());
    EXPECT_EQ(ie.FindFirstEntry(0), 2u);
    EXPECT_EQ(ie.FindNextEntry(), 2u);
    EXPECT_EQ(ie.GetEntryInfo("http://a/"), 2u);
    EXPECT_EQ(ie.DeleteEntry("http://a/"), 0u);
    EXPECT_TRUE(Walk().empty());
    EXPECT_EQ(fake.FindFirstCalls() + fake.GetEntryInfoCalls() + fake.DeleteCalls(), 0);
    EXPECT_TRUE(fake.Contains("http://a/"));
    EXPECT_EQ(fake.ProbeCalls(), probes + 6);  // a negative answer is not remembered

    fake.SetLibraryPresent(true);
    EXPECT_TRUE(ie.LibraryFound());
    fake.SetLibraryPresent(false);  // a positive one is, for the whole process
    EXPECT_TRUE(TIECache(fake).LibraryFound());
    EXPECT_EQ(fake.ProbeCalls(), probes + 7);
}

TEST_F(IECacheTest, EntryRecordConversion) {
    fakes::FakeCacheEntry entry;
    entry.url = "http://a/p";
    entry.type = 0x00100001;
    entry.useCount = 3;
    entry.hitRate = 4;
    entry.sizeLow = 10;
    entry.sizeHigh = 1;
    entry.header = std::string("HTTP/1.1 200\0hidden", 19);
    entry.extension = "gif";
    entry.exemptDelta = 77;
    entry.lastModified = {0x15755e10, 0x01d710b4};  // 2021-03-04 05:06:07.089 UTC
    entry.expire = {0, 0x80000000};                  // not convertible
    entry.lastAccess = {1, 0};                       // converts to calendar fields that are no date
    entry.lastSync = {0, 0};                         // 1601-01-01
    fake.Add(fakes::FakeContainer::Content, entry);
    fake.SetUtcOffsetMinutes(60);
    fake.SetTimeConversion(1, CacheSystemTime{2021, 2, 0, 30, 0, 0, 0, 0});

    ASSERT_EQ(ie.GetEntryInfo("http://a/p"), 0u);
    const TEntryInfo& info = ie.EntryInfo();
    EXPECT_EQ(info.SourceUrlName, "http://a/p");
    EXPECT_EQ(info.LocalFileName, "");  // null local file name
    EXPECT_EQ(info.EntryType, 0x00100001u);
    EXPECT_EQ(info.UseCount, 3u);
    EXPECT_EQ(info.HitRate, 4u);
    EXPECT_EQ(info.Size, 10u);
    EXPECT_EQ(info.HeaderInfo, "HTTP/1.1 200");
    EXPECT_EQ(info.FileExtension, "gif");
    EXPECT_EQ(info.ExemptDelta, 77u);
    EXPECT_DOUBLE_EQ(info.LastModifiedTime, 44259.254248715275);  // local 06:06:07.089
    EXPECT_EQ(info.ExpireTime, 0.0);
    EXPECT_EQ(info.LastAccessTime, 0.0);
    EXPECT_DOUBLE_EQ(info.LastSyncTime, -109205.04166666667);  // before 1899: minus the time of day

    // Times are converted when first read: each entry still gets its own, and a failed look-up
    // in between leaves the previous entry whole.
    const TEntryInfo first = info;
    fake.AddContent("http://b/", "C:\\b").lastModified = {0, 0};
    ASSERT_EQ(ie.GetEntryInfo("http://b/"), 0u);
    ASSERT_EQ(ie.GetEntryInfo("http://a/p"), 0u);
    EXPECT_EQ(ie.GetEntryInfo("http://missing/"), 2u);
    EXPECT_EQ(ie.EntrySourceUrlName(), "http://a/p");
    EXPECT_EQ(ie.EntryInfo(), first);
    ASSERT_EQ(ie.GetEntryInfo("http://b/"), 0u);
    EXPECT_DOUBLE_EQ(ie.EntryInfo().LastModifiedTime, -109205.04166666667);
    EXPECT_EQ(ie.EntryLocalFileName(), "C:\\b");
}

}  // namespace
}  // namespace brisora
