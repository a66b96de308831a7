// Site trace list: 200 site builds on one list against three plain walks of the same 50,000 entries.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/IECache.h"
#include "engine/MyIECacheList.h"
#include "tests/fakes/FakeUrlCache.h"

namespace {

using brisora::TIECache;
using brisora::TMyIECacheList;
using brisora::fakes::FakeUrlCache;

// 50,000 entries spread over 2,000 hosts. kHosts / kSites = 10, so every tenth host becomes a
// site.
constexpr int kEntries = 50000;
constexpr int kHosts = 2000;
constexpr int kSites = 200;

// Built once and shared by both benchmarks, so they read the identical cache.
struct Fixture {
    FakeUrlCache cache;
    std::vector<std::string> sites;
};

// A cache like a browser's after some months: mostly content, some cookies and history, spread
// unevenly over the hosts (a few hosts hold many entries), with the usual file kinds.
void Fill(Fixture& f) {
    // A fixed seed gives every run the same cache contents.
    std::mt19937 random(20261212);
    const char* tlds[] = {".com", ".net", ".org", ".de", ".co.uk"};
    const char* prefixes[] = {"www.", "", "cdn.", "img.", "static."};
    const char* exts[] = {".gif", ".jpg", ".png", ".htm", ".html", ".js", ".css", ".php", "", ".swf", ".txt"};
    std::vector<std::string> hosts;
    for (int h = 0; h < kHosts; ++h) {
        const std::string name = "site" + std::to_string(h * 7919 % 100003) + tlds[h % 5];
        hosts.push_back(name);
        // Hosts 0, 10, 20, ... 1990 are taken, giving exactly kSites = 200 sites.
        if (h % (kHosts / kSites) == 0) f.sites.push_back(name);
    }
    // The mean index is (1 - 0.002) / 0.002 = 499, so the low-numbered hosts draw most entries.
    // The modulo in the next line folds the rare larger draws back into range.
    std::geometric_distribution<int> skew(0.002);
    const std::string cacheDir = "C:\\Users\\user\\AppData\\Local\\Microsoft\\Windows\\INetCache\\";
    for (int i = 0; i < kEntries; ++i) {
        const std::string& host = hosts[skew(random) % kHosts];
        const std::string n = std::to_string(i);
        // Values 0-2 make a cookie (15%), 3-5 a history entry (15%), and 6-19 content (70%).
        const unsigned kind = random() % 20;
        if (kind < 3) {
            // One entry per URL, as in a real cache: a cookie per host and path.
            f.cache.AddCookie("Cookie:user@" + host + "/p" + n + "/",
                              cacheDir + "INetCookies\\user@" + host + "[" + n + "].txt");
        } else if (kind < 6) {
            // The prefix cycles with i, so one host appears under several host forms.
            f.cache.AddHistory("Visited: user@http://" + std::string(prefixes[i % 5]) + host + "/page" + n + ".html");
        } else {
            const std::string ext = exts[random() % std::size(exts)];
            // The random session query makes each content URL distinct. Files go into sixteen
            // subfolders, X0 to X15.
            f.cache.AddContent("http://" + std::string(prefixes[random() % 5]) + host + "/assets/v" + n +
                                   "/resource" + n + ext + "?session=" + std::to_string(random() % 100000),
                               cacheDir + "IE\\" + "X" + std::to_string(random() % 16) + "ABCDE\\resource" + n +
                                   "[1]" + ext);
        }
    }
}

Fixture& SharedFixture() {
    static Fixture fixture;
    // The function-local static runs Fill exactly once, on first use and outside any timed loop.
    static const bool filled = (Fill(fixture), true);
    (void)filled;
    return fixture;
}

void BM_ListBuilds200Sites(benchmark::State& state) {
    Fixture& f = SharedFixture();
    size_t collected = 0;
    for (auto _ : state) {
        // A fresh list for each iteration is reused for all 200 sites, so the time covers one list
        // serving many builds.
        TMyIECacheList list(f.cache);
        for (const std::string& site : f.sites) {
            // All five kinds are requested again before every site.
            list.SetPageContent(true);
            list.SetImagesAndMedia(true);
            list.SetOtherFiles(true);
            list.SetCookies(true);
            list.SetHistory(true);
            list.SetSite(site);
            std::vector<std::string> files, urls;
            list.Build(&files, &urls);
            // Summing the output keeps the work observable and feeds the per-run counter.
            collected += files.size();
        }
        // History the list holds after the builds is counted along with the files.
        collected += list.PendingHistory().size();
    }
    // Divided by the iteration count, so the counter shows the items of one run of 200 builds.
    state.counters["items_per_run"] = static_cast<double>(collected) / static_cast<double>(state.iterations());
}
// The machine is shared: each benchmark is repeated and compared by its fastest repetition,
// the one least disturbed by other work.
double Fastest(const std::vector<double>& times) { return *std::min_element(times.begin(), times.end()); }

// Only the aggregates are printed. The custom "min" aggregate is the value RatioReporter picks up.
BENCHMARK(BM_ListBuilds200Sites)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ComputeStatistics("min", Fastest)
    ->DisplayAggregatesOnly();

void BM_ThreePlainWalks(benchmark::State& state) {
    Fixture& f = SharedFixture();
    size_t entries = 0;
    for (auto _ : state) {
        TIECache ie(f.cache);
        // Every filter combined with the all pattern, so each walk delivers the whole cache.
        ie.SetFilterOptions(brisora::TFilterOptions::All());
        ie.SetSearchPattern(brisora::spAll);
        // Only entries with a non-empty source URL are counted. The bool& is left untouched, so no
        // walk is cut short.
        ie.SetOnEntry([&](TIECache& sender, bool&) { entries += sender.EntryInfo().SourceUrlName.size() != 0; });
        // Three walks per iteration form the baseline the 200 builds are held against.
        for (int walk = 0; walk < 3; ++walk) ie.RetrieveEntries(0);
    }
    state.counters["entries_per_run"] = static_cast<double>(entries) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ThreePlainWalks)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ComputeStatistics("min", Fastest)
    ->DisplayAggregatesOnly();

// Prints as usual and keeps each benchmark's fastest real and CPU time for the ratio line.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    struct Times {
        double real = 0, cpu = 0;
    };
    // Only the "min" aggregate rows are kept, keyed by the bare function name, which is what main
    // looks up. Printing is left to the console reporter.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "min")
                times[run.run_name.function_name] = {run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, Times> times;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto builds = reporter.times.find("BM_ListBuilds200Sites");
    const auto walks = reporter.times.find("BM_ThreePlainWalks");
    // Both must have run, since a benchmark filter can exclude either one. For example, builds at
    // 120 ms against walks at 150 ms print 0.800.
    if (builds != reporter.times.end() && walks != reporter.times.end())
        std::printf("200 site builds / 3 plain walks: real %.3f, CPU %.3f (below 1 is the goal)\n",
                    builds->second.real / walks->second.real, builds->second.cpu / walks->second.cpu);
    benchmark::Shutdown();
    return 0;
}
