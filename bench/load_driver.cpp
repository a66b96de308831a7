// The load benchmark's driver under Wine: writes its black list, and times the clean run's analysis
// beside the platform's floor (one plain walk plus one look-up per entry). Run by bench/load_wine.sh.
//   load_driver blacklist          writes blist.dat beside the executable (1,000 sites)
//   load_driver compare [ROUNDS]   median times of the floor and of the analysis, side by side
//   load_driver keep [ROUNDS]      a remove-all analysis with a 100-site keep list beside one without
#include <windows.h>
#include <psapi.h>
#include <wininet.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/WineClock.h"
#include "engine/MyIECacheList.h"
#include "engine/TraceAnalysis.h"
#include "platform/win32/UrlCacheWin32.h"
#include "store/BlackList.h"

namespace {

using namespace brisora;

using bench::Median;
using bench::NowMs;

// The black list of bench/load_fixture.awk's hosts: three of every four cached hosts (every fifth
// of those with cookies and history only), the fourth replaced by a site the cache does not hold.
TBlackList LoadBlackListItems() {
    TBlackList list;
    for (int n = 0; n < 1000; ++n) {
        auto item = std::make_unique<TBlackListItem>();
        char site[64];
        if (n % 4 == 3) {
            std::snprintf(site, sizeof site, "absent%04d.test", n);
        } else if (n % 3 == 0) {
            std::snprintf(site, sizeof site, "load%04d.test", n);  // the host's "www." is not part of the site
        } else if (n % 3 == 1) {
            std::snprintf(site, sizeof site, "cdn.load%04d.example", n);
        } else {
            std::snprintf(site, sizeof site, "load%04d.invalid", n);
        }
        item->Site = site;
        const bool content = n % 5 != 0;
        item->WebPages = item->WebImages = item->WebOther = content;
        item->Cookies = item->History = true;
        item->SecLevel = 0;
        list.push_back(std::move(item));
    }
    return list;
}

// Counts the calls trace discovery makes through the cache interface.
class CountingUrlCache final : public IUrlCache {
public:
    explicit CountingUrlCache(IUrlCache& inner) : inner_(inner) {}
    bool ProbeLibrary() override { return inner_.ProbeLibrary(); }
    CacheFindHandle FindFirstEntry(const char* pattern, uint32_t filter, int64_t group, CacheEntryBuffer* buffer,
                                   uint32_t* size) override {
        ++walkCalls;
        return inner_.FindFirstEntry(pattern, filter, group, buffer, size);
    }
    bool FindNextEntry(CacheFindHandle find, CacheEntryBuffer* buffer, uint32_t* size) override {
        ++walkCalls;
        return inner_.FindNextEntry(find, buffer, size);
    }
    void FindClose(CacheFindHandle find) override { inner_.FindClose(find); }
    bool GetEntryInfo(const char* url, CacheEntryBuffer* buffer, uint32_t* size) override {
        ++lookupCalls;
        return inner_.GetEntryInfo(url, buffer, size);
    }
    bool DeleteEntry(const char* url) override { return inner_.DeleteEntry(url); }
    uint32_t LastError() override { return inner_.LastError(); }
    bool FileTimeToLocalSystemTime(const CacheFileTime& utc, CacheSystemTime& local) override {
        return inner_.FileTimeToLocalSystemTime(utc, local);
    }
    long walkCalls = 0, lookupCalls = 0;

private:
    IUrlCache& inner_;
};

// A WinINet read into a kept buffer: the size query only when the buffer is too small, with slack
// behind the room told to Wine (which may write a byte or two past a short buffer).
struct FloorBuffer {
    std::vector<char> storage;
    DWORD room = 0;
    template <typename Call>
    bool Read(Call call) {
        for (;;) {
            DWORD size = room;
            if (call(room ? reinterpret_cast<INTERNET_CACHE_ENTRY_INFOA*>(storage.data()) : nullptr, &size))
                return room != 0;
            if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || size <= room) return false;
            storage.assign(size + 16, 0);
            room = size;
        }
    }
    const INTERNET_CACHE_ENTRY_INFOA* Info() const {
        return reinterpret_cast<const INTERNET_CACHE_ENTRY_INFOA*>(storage.data());
    }
};

struct FloorResult {
    size_t entries = 0, found = 0;
};

// The platform's floor: every entry of every container once, each looked up once by its URL.
FloorResult Floor() {
    FloorResult result;
    FloorBuffer walk, lookup;
    HANDLE find = nullptr;
    if (!walk.Read([&](INTERNET_CACHE_ENTRY_INFOA* info, DWORD* size) {
            find = FindFirstUrlCacheEntryA(nullptr, info, size);
            return find != nullptr;
        }))
        return result;
    do {
        ++result.entries;
        const std::string url = walk.Info()->lpszSourceUrlName ? walk.Info()->lpszSourceUrlName : "";
        if (lookup.Read([&](INTERNET_CACHE_ENTRY_INFOA* info, DWORD* size) {
                return GetUrlCacheEntryInfoExA(url.c_str(), info, size, nullptr, nullptr, nullptr, 0) != FALSE;
            }))
            ++result.found;
    } while (walk.Read([&](INTERNET_CACHE_ENTRY_INFOA* info, DWORD* size) {
        return FindNextUrlCacheEntryA(find, info, size) != FALSE;
    }));
    FindCloseUrlCache(find);
    return result;
}

size_t PeakWorkingSetMb() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return counters.PeakWorkingSetSize / (1024 * 1024);
}

int Compare(int rounds) {
    TBlackList blackList;
    LoadBlackList(blackList);
    std::vector<double> floorMs, analysisMs;
    FloorResult floor;
    size_t files = 0, history = 0;
    long walkCalls = 0, lookupCalls = 0;
    for (int round = 0; round < rounds; ++round) {
        double start = NowMs();
        floor = Floor();
        floorMs.push_back(NowMs() - start);

        CountingUrlCache counting(PlatformUrlCache());
        start = NowMs();
        TMyIECacheList list(counting);
        TraceWork work;
        CollectTraces(list, blackList, work);
        analysisMs.push_back(NowMs() - start);
        files = work.Count();
        history = list.PendingHistory().size();
        walkCalls = counting.walkCalls;
        lookupCalls = counting.lookupCalls;
    }
    const double floorMedian = Median(floorMs), analysisMedian = Median(analysisMs);
    std::printf("black list           %zu sites\n", blackList.size());
    std::printf("floor                %.0f ms  (one walk of %zu entries, %zu look-ups)\n", floorMedian, floor.entries,
                floor.found);
    std::printf("analysis             %.0f ms  (%zu files, %zu history entries; %ld walk and %ld look-up calls)\n",
                analysisMedian, files, history, walkCalls, lookupCalls);
    std::printf("ratio analysis/floor %.2f  (median of %d rounds, alternating)\n", analysisMedian / floorMedian, rounds);
    std::printf("peak working set     %zu MB\n", PeakWorkingSetMb());
    return 0;
}

// A keep list of 100 of the fixture's hosts (every tenth), each keeping every kind.
TBlackList KeepListItems() {
    TBlackList list;
    for (int n = 0; n < 1000; n += 10) {
        auto item = std::make_unique<TBlackListItem>();
        char site[64];
        std::snprintf(site, sizeof site, n % 3 == 1 ? "cdn.load%04d.example" : n % 3 == 0 ? "load%04d.test" : "load%04d.invalid", n);
        item->Site = site;
        item->WebPages = item->WebImages = item->WebOther = item->Cookies = item->History = true;
        list.push_back(std::move(item));
    }
    return list;
}

// The remove-all analysis with and without the keep list, in alternating order.
int KeepCost(int rounds) {
    const TBlackList noBlackList, keepList = KeepListItems();
    std::vector<double> withoutMs, withMs;
    size_t filesWithout = 0, filesWith = 0;
    const auto analyse = [&](bool keep) {
        TMyIECacheList list(PlatformUrlCache());
        TraceWork work;
        work.RemoveAll = true;
        const double start = NowMs();
        if (keep)
            CollectTraces(list, noBlackList, keepList, work);
        else
            CollectTraces(list, noBlackList, work);
        (keep ? withMs : withoutMs).push_back(NowMs() - start);
        (keep ? filesWith : filesWithout) = work.Count();
    };
    for (int round = 0; round < rounds; ++round) {
        analyse(round % 2 == 1);
        analyse(round % 2 == 0);
    }
    const double without = Median(withoutMs), with = Median(withMs);
    std::printf("remove-all analysis  %.0f ms  (%zu files)\n", without, filesWithout);
    std::printf("with 100-site keep   %.0f ms  (%zu files)\n", with, filesWith);
    std::printf("ratio with/without   %.3f  (median of %d rounds each, alternating)\n", with / without, rounds);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    try {
        if (mode == "blacklist") {
            SaveBlackList(LoadBlackListItems());
            return 0;
        }
        if (mode == "compare") return Compare(argc > 2 ? std::max(1, std::atoi(argv[2])) : 3);
        if (mode == "keep") return KeepCost(argc > 2 ? std::max(1, std::atoi(argv[2])) : 3);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "load_driver: %s\n", error.what());
        return 1;
    }
    std::fprintf(stderr, "usage: load_driver blacklist | compare [ROUNDS] | keep [ROUNDS]\n");
    return 2;
}
