// Times, on the real URL cache under Wine, Build for every cached site in one TMyIECacheList
// against three plain walks of the whole cache. Run by bench/discovery_wine.sh.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/WineClock.h"
#include "engine/CachedSites.h"
#include "engine/MyIECacheList.h"
#include "platform/win32/UrlCacheWin32.h"

namespace {


template <typename Work>
double MedianMs(int rounds, Work work) {
    // The median of the round times damps the spread of single rounds.
    return brisora::bench::Median(brisora::bench::TimedRounds(rounds, work));
}

}  // namespace

int main(int argc, char** argv) {
    using namespace brisora;
    // A non-numeric argument reads as 0 and is raised to 1; with no argument, 5 rounds are run.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    IUrlCache& cache = PlatformUrlCache();

    CachedSites sites(cache);
    // The site list and entry counts are read before any timing, so they are not part of either
    // measurement.
    sites.Load();
    const std::vector<std::string>& names = sites.SiteNames();
    const size_t entries = sites.ContentCount() + sites.CookieCount() + sites.HistoryCount();

    size_t listed = 0;
    const double buildMs = MedianMs(rounds, [&] {
        // One list per round, reused for every site.
        TMyIECacheList list(cache);
        list.SetPageContent(true);
        list.SetImagesAndMedia(true);
        list.SetOtherFiles(true);
        list.SetCookies(true);
        list.SetHistory(true);
        // Reset in each round, so the printed count is the last round's.
        listed = 0;
        for (const std::string& site : names) {
            std::vector<std::string> files, urls;
            list.SetSite(site);
            list.Build(&files, &urls);
            listed += files.size();
        }
        listed += list.PendingHistory().size();
    });

    size_t walked = 0;
    const double walksMs = MedianMs(rounds, [&] {
        TIECache walker(cache);
        walker.SetFilterOptions(TFilterOptions::All());
        walker.SetSearchPattern(spAll);
        // Also reset per round, so the printed figure is three walks' worth of entries from the
        // last round.
        walked = 0;
        walker.SetOnEntry([&](TIECache&, bool&) { ++walked; });
        for (int walk = 0; walk < 3; ++walk) walker.RetrieveEntries(0);
    });

    std::printf("cache entries        %zu (%zu content, %zu cookies, %zu history)\n", entries, sites.ContentCount(),
                sites.CookieCount(), sites.HistoryCount());
    std::printf("sites                %zu\n", names.size());
    std::printf("build, all sites     %.1f ms  (one list, %zu files and history entries listed)\n", buildMs, listed);
    std::printf("3 plain walks        %.1f ms  (%zu entries delivered)\n", walksMs, walked);
    // Below 1 means building for every site costs less than three plain walks.
    std::printf("ratio build / walks  %.2f\n", buildMs / walksMs);
    std::printf("median of %d rounds, plain walk through the adapter's stand-in: %s\n", rounds,
                PlatformUrlCache().UsesPlainWalk() ? "yes" : "no");
    return 0;
}
