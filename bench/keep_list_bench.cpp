// The remove-all analysis (what a clean's preview and confirmation list) over a 34,000-entry
// in-memory cache, with a 100-site keep list beside the same analysis without it, in one run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/CleanRun.h"
#include "fakes/FakeCleanRunWindows.h"
#include "fakes/FakeFileSystem.h"
#include "fakes/FakeUrlCache.h"
#include "store/Options.h"

namespace {

using namespace brisora;

constexpr int kEntries = 34000;
constexpr int kHosts = 2000;
// Every 20th host is kept, since kHosts / kKeptSites = 20.
constexpr int kKeptSites = 100;

// The keep list is shared, but each analysis receives copies of its entries.
struct Fixture {
    fakes::FakeUrlCache cache;
    FakeFileSystem files;
    TBlackList keepList;
};

// A cache like a browser's after some months (as in discovery_bench): mostly content, some cookies
// and history, spread unevenly over the hosts. Every file exists, inside the cache's folder.
void Fill(Fixture& f) {
    // A fixed seed, different from the discovery benchmark's, gives every run the same cache.
    std::mt19937 random(20261213);
    const char* tlds[] = {".com", ".net", ".org", ".de", ".co.uk"};
    const char* prefixes[] = {"www.", "", "cdn.", "img.", "static."};
    const char* exts[] = {".gif", ".jpg", ".png", ".htm", ".html", ".js", ".css", ".php", "", ".swf", ".txt"};
    std::vector<std::string> hosts;
    for (int h = 0; h < kHosts; ++h) hosts.push_back("site" + std::to_string(h * 7919 % 100003) + tlds[h % 5]);
    // Kept: every 20th host, each by its cookies, and every fourth of them by everything.
    for (int k = 0; k < kKeptSites; ++k) {
        // k = 0, 4, 8, ..., 96 sets all, so 25 entries keep everything and 75 keep only their
        // cookies.
        const bool all = k % 4 == 0;
        f.keepList.push_back(std::make_unique<TBlackListItem>(
            TBlackListItem{hosts[static_cast<size_t>(k * (kHosts / kKeptSites))], all, all, all, true, all}));
    }
    // Mean index 499, as in discovery_bench, so low-numbered hosts, several of them kept, hold
    // most entries.
    std::geometric_distribution<int> skew(0.002);
    const std::string cacheDir = "C:\\cache\\";
    for (int i = 0; i < kEntries; ++i) {
        const std::string& host = hosts[static_cast<size_t>(skew(random) % kHosts)];
        const std::string n = std::to_string(i);
        // 15% cookies, 15% history, 70% content.
        const unsigned kind = random() % 20;
        if (kind < 3) {
            const std::string path = cacheDir + "INetCookies\\user@" + host + "[" + n + "].txt";
            f.cache.AddCookie("Cookie:user@" + host + "/p" + n + "/", path);
            // Cookie and content files are registered with the fake file system, so the analysis
            // finds them present; history entries have no file.
            f.files.AddFile(path, "c");
        } else if (kind < 6) {
            f.cache.AddHistory("Visited: user@http://" + std::string(prefixes[i % 5]) + host + "/page" + n + ".html");
        } else {
            const std::string ext = exts[random() % std::size(exts)];
            const std::string path =
                cacheDir + "IE\\X" + std::to_string(random() % 16) + "ABCDE\\resource" + n + "[1]" + ext;
            f.cache.AddContent("http://" + std::string(prefixes[random() % 5]) + host + "/assets/v" + n + "/resource" +
                                   n + ext + "?session=" + std::to_string(random() % 100000),
                               path);
            f.files.AddFile(path, "x");
        }
    }
}

Fixture& SharedFixture() {
    static Fixture fixture;
    static const bool filled = (Fill(fixture), true);
    (void)filled;
    return fixture;
}

void RemoveAllAnalysis(benchmark::State& state, bool withKeepList) {
    Fixture& f = SharedFixture();
    // A fresh default Options object with RemoveAll switched on; the global settings are not used.
    TOptions options;
    options.RemoveAll = true;
    std::vector<std::string> log;
    // The fake window layer records into the log vector, which must outlive the services.
    FakeCleanRunWindows windows{log};
    CleanRunServices services{f.cache, f.files, windows, options, nullptr, {"C:\\cache"}};
    if (withKeepList)
        services.loadKeepList = [&f](TBlackList& list) {
            for (const auto& item : f.keepList) list.push_back(std::make_unique<TBlackListItem>(*item));
        };
    size_t removed = 0;
    for (auto _ : state) {
        // The whole preview analysis is repeated in every iteration.
        const TracePreview preview = PreviewTraces(services);
        // Summed so the work stays observable and feeds the per-run counter.
        removed += preview.plan.files.size();
    }
    state.counters["files_per_run"] = static_cast<double>(removed) / static_cast<double>(state.iterations());
}

// Both variants run the same code and differ only in whether a keep-list loader is set.
void BM_RemoveAllAnalysis(benchmark::State& state) { RemoveAllAnalysis(state, false); }
void BM_RemoveAllAnalysisWith100KeptSites(benchmark::State& state) { RemoveAllAnalysis(state, true); }

// The machine is shared: each benchmark is repeated and compared by its fastest repetition.
double Fastest(const std::vector<double>& times) { return *std::min_element(times.begin(), times.end()); }

BENCHMARK(BM_RemoveAllAnalysis)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ComputeStatistics("min", Fastest)
    ->DisplayAggregatesOnly();
BENCHMARK(BM_RemoveAllAnalysisWith100KeptSites)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ComputeStatistics("min", Fastest)
    ->DisplayAggregatesOnly();

// Only the CPU time of each "min" aggregate is kept, since the goal is stated in CPU time.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "min")
                cpu[run.run_name.function_name] = run.GetAdjustedCPUTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> cpu;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto without = reporter.cpu.find("BM_RemoveAllAnalysis");
    const auto with = reporter.cpu.find("BM_RemoveAllAnalysisWith100KeptSites");
    // Printed only if both ran. For example, 55 ms with the list against 50 ms without gives
    // 1.100, exactly at the goal's limit.
    if (without != reporter.cpu.end() && with != reporter.cpu.end())
        std::printf("with the keep list / without: CPU %.3f (at most 1.10 is the goal)\n", with->second / without->second);
    benchmark::Shutdown();
    return 0;
}
