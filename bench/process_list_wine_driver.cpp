// Times one process listing (each method) and one browser-watcher tick under Wine, with a
// number of extra idle processes running. Run by bench/process_list_wine.sh.
//   process_list_wine_driver [ROUNDS [EXTRA_PROCESSES]]   median of ROUNDS listings
//   process_list_wine_driver idle                         (the extra processes: waits to be ended)
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/WineClock.h"
#include "app/BrowserWatcher.h"
#include "platform/ProcessList.h"
#include "platform/win32/ProcessListWin32.h"

namespace {

using namespace brisora;


struct Timing {
    double median, p90;
};

template <typename Work>
Timing Measure(int rounds, Work work) {
    work();  // warm-up: binds the libraries, faults the code in
    std::vector<double> times = bench::TimedRounds(rounds, work);
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times[times.size() * 9 / 10]};
}

// The main window as far as a tick needs it; the browser never runs here, so no clean.
class IdleHost final : public IWatcherHost {
public:
    void SetTimerEnabled(bool) override {}
    bool IEAutoDetection() const override { return true; }
    void RunCleanHandler() override {}
};

// Extra processes so that the list is nearer a desktop's length than a fresh Wine prefix's.
class IdleProcesses {
public:
    explicit IdleProcesses(int count) {
        char self[MAX_PATH] = {};
        GetModuleFileNameA(nullptr, self, MAX_PATH);
        for (int i = 0; i < count; ++i) {
            STARTUPINFOA startup = {};
            startup.cb = sizeof(startup);
            PROCESS_INFORMATION process = {};
            std::string commandLine = "\"";
            commandLine.append(self).append("\" idle");
            if (!CreateProcessA(self, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
                continue;
            CloseHandle(process.hThread);
            processes_.push_back(process.hProcess);
        }
        Sleep(500);  // let them all finish starting
    }
    ~IdleProcesses() {
        for (HANDLE process : processes_) TerminateProcess(process, 0);
        for (HANDLE process : processes_) {
            WaitForSingleObject(process, 5000);
            CloseHandle(process);
        }
    }
    IdleProcesses(const IdleProcesses&) = delete;
    IdleProcesses& operator=(const IdleProcesses&) = delete;

private:
    std::vector<HANDLE> processes_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "idle") == 0) {
        Sleep(10 * 60 * 1000);
        return 0;
    }
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    const int extra = argc > 2 ? std::max(0, std::atoi(argv[2])) : 0;
    IdleProcesses idle(extra);

    std::vector<std::string> names;
    SystemProcessList().ListRunningProcesses(names);
    std::printf("processes listed: %zu (%d extra idle ones started), median of %d rounds\n", names.size(), extra, rounds);

    const struct {
        const char* name;
        ProcessListPlan plan;
    } plans[] = {
        {"ToolHelp32", {ProcessListMethod::ToolHelp32, false, false}},
        {"ToolHelp32 + GetModuleBaseNameA (2000)", {ProcessListMethod::ToolHelp32, true, false}},
        {"PSAPI (NT 4)", {ProcessListMethod::Psapi, false, false}},
    };
    for (const auto& p : plans) {
        const Timing t = Measure(rounds, [&] { ListRunningProcessesWith(p.plan, names); });
        std::printf("  %-40s median %7.3f ms  p90 %7.3f ms\n", p.name, t.median, t.p90);
    }

    TWatcherFlags flags;
    IdleHost host;
    const Timing tick = Measure(rounds, [&] { WatcherTick(flags, SystemProcessList(), host); });
    std::printf("  %-40s median %7.3f ms  p90 %7.3f ms  = %.4f%% of a 5 s period\n", "watcher tick (system method)",
                tick.median, tick.p90, tick.median / 5000.0 * 100.0);
    return 0;
}
