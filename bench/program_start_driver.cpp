// Start, idle CPU and memory of brisora.exe beside a minimal tray program, measured from outside
// as another process sees them. Run by bench/program_wine.sh.
//   program_start_driver start ROUNDS PROGRAM MINIMAL       paired start rounds, medians and ratio
//   program_start_driver idle SECONDS DETECT PERIOD PROGRAM [MINIMAL]
//       CPU time and working set over SECONDS of idling, with IEAutoDetection=DETECT and
//       IEDetectPeriod=PERIOD set before the start
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/WineClock.h"

namespace {

using brisora::bench::NowMs;

// How each program's "ready" window is recognised, and how it is asked to exit as a user would.
struct TProgramKind {
    const char* label;
    const char* windowClass;
    int requiredChild;  // a control id the window must already hold, or 0
    UINT exitMessage;
    WPARAM exitWParam;
};
// brisora.exe: its main window (the dialog holding "Remove traces now!", id 210); Exit is id 217.
constexpr TProgramKind kProgram{"brisora.exe", "#32770", 210, WM_COMMAND, 217};
constexpr TProgramKind kMinimal{"minimal", "BrisoraBenchMinimal", 0, WM_CLOSE, 0};

struct TWindowSearch {
    const TProgramKind* kind;
    HWND found;
};

BOOL CALLBACK MatchWindow(HWND window, LPARAM data) {
    auto& search = *reinterpret_cast<TWindowSearch*>(data);
    char cls[64] = {};
    GetClassNameA(window, cls, sizeof cls);
    if (std::strcmp(cls, search.kind->windowClass) != 0) return TRUE;
    if (search.kind->requiredChild && !GetDlgItem(window, search.kind->requiredChild)) return TRUE;
    search.found = window;
    return FALSE;
}

// Wine stamps its debug output (+timestamp) with NtGetTickCount; the launch lines carry the same
// clock so that bench/program_wine.sh can match a launch with its Shell_NotifyIcon trace line.
// (GetTickCount only follows the shared tick, updated every 16 ms or so.)
unsigned long TraceTick() {
    using Fn = ULONG(WINAPI*)();
    static const auto tick = reinterpret_cast<Fn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtGetTickCount")));
    return tick ? tick() : GetTickCount();
}

double ToMs(const FILETIME& time) {
    ULARGE_INTEGER value;
    value.LowPart = time.dwLowDateTime;
    value.HighPart = time.dwHighDateTime;
    return static_cast<double>(value.QuadPart) / 10000.0;
}

struct TSample {
    double cpuMs = 0;         // user + kernel time of the process so far
    double workingSetKb = 0;  // resident now
    double privateKb = 0;     // committed private memory (PagefileUsage)
};

TSample SampleOf(HANDLE process) {
    TSample sample;
    FILETIME created, exited, kernel, user;
    if (GetProcessTimes(process, &created, &exited, &kernel, &user)) sample.cpuMs = ToMs(kernel) + ToMs(user);
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (GetProcessMemoryInfo(process, &counters, sizeof counters)) {
        sample.workingSetKb = static_cast<double>(counters.WorkingSetSize) / 1024.0;
        sample.privateKb = static_cast<double>(counters.PagefileUsage) / 1024.0;
    }
    return sample;
}

// One started program: started by path from its own folder, ended by its own exit command.
class TChild {
public:
    TChild(const TProgramKind& kind, const std::string& path) : FKind(kind) {
        std::string folder = path.substr(0, path.find_last_of("\\/") + 1);
        std::string commandLine = "\"" + path + "\"";
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process{};
        FStartMs = NowMs();
        FStartTick = TraceTick();
        if (!CreateProcessA(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                            folder.empty() ? nullptr : folder.c_str(), &startup, &process)) {
            std::fprintf(stderr, "cannot start %s, error %lu\n", path.c_str(), GetLastError());
            std::exit(2);
        }
        CloseHandle(process.hThread);
        FProcess = process.hProcess;
        FThreadId = process.dwThreadId;
        FId = process.dwProcessId;
    }
    ~TChild() {
        if (FWindow) PostMessageA(FWindow, FKind.exitMessage, FKind.exitWParam, 0);
        if (WaitForSingleObject(FProcess, 10000) != WAIT_OBJECT_0) {
            std::fprintf(stderr, "%s did not exit; ended\n", FKind.label);
            TerminateProcess(FProcess, 99);
            WaitForSingleObject(FProcess, 5000);
        }
        CloseHandle(FProcess);
        // Wine's explorer and X finish tearing down the icon and the windows after the exit;
        // the next start should not compete with that.
        Sleep(200);
    }
    TChild(const TChild&) = delete;
    TChild& operator=(const TChild&) = delete;

    // Milliseconds from CreateProcess until the window exists. Both programs create it on their
    // first thread just before adding the tray icon, so only that thread's windows are polled:
    // a cheap query that takes little from the starting program on a busy machine.
    double WaitForWindow() {
        const double deadline = FStartMs + 30000;
        while (NowMs() < deadline) {
            TWindowSearch search{&FKind, nullptr};
            EnumThreadWindows(FThreadId, MatchWindow, reinterpret_cast<LPARAM>(&search));
            if (search.found) {
                FWindow = search.found;
                return NowMs() - FStartMs;
            }
            Sleep(1);
        }
        std::fprintf(stderr, "%s: no window within 30 s\n", FKind.label);
        std::exit(3);
    }
    // Milliseconds from CreateProcess until the program waits in its message loop.
    double WaitForLoop() {
        WaitForInputIdle(FProcess, 30000);
        return NowMs() - FStartMs;
    }
    double StartMs() const { return FStartMs; }
    // "launch ROUND LABEL PID TICK": PID as Wine's +pid prints it, TICK as +timestamp does.
    void PrintLaunch(int round) const {
        std::printf("launch %d %s %04lx %lu.%03lu\n", round, FKind.label, FId, FStartTick / 1000, FStartTick % 1000);
    }

    TSample Sample() const { return SampleOf(FProcess); }

private:
    const TProgramKind& FKind;
    HANDLE FProcess = nullptr;
    DWORD FThreadId = 0;
    DWORD FId = 0;
    HWND FWindow = nullptr;
    double FStartMs = 0;
    unsigned long FStartTick = 0;
};

void SetSetting(const char* name, DWORD value) {
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Halvorn\\Brisora", 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS) {
        std::fprintf(stderr, "cannot open the settings key\n");
        std::exit(2);
    }
    RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(key);
}

// Settings that keep a start quiet: no clean at start, detection as asked.
void PrepareSettings(DWORD detect, DWORD period) {
    SetSetting("AutoCleanOnProgStartUp", 0);
    SetSetting("IEAutoDetection", detect);
    SetSetting("IEDetectPeriod", period);
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct TStartFigures {
    std::vector<double> window, loop, workingSetKb, privateKb;
};

void StartOnce(int round, const TProgramKind& kind, const std::string& path, TStartFigures& figures) {
    TChild child(kind, path);
    child.PrintLaunch(round);
    figures.window.push_back(child.WaitForWindow());
    figures.loop.push_back(child.WaitForLoop());
    const TSample sample = child.Sample();
    figures.workingSetKb.push_back(sample.workingSetKb);
    figures.privateKb.push_back(sample.privateKb);
}

void PrintStart(const char* label, const TStartFigures& f) {
    std::printf("  %-12s window %7.1f ms (min %6.1f, max %6.1f)  message loop %7.1f ms  working set %6.0f KB  private %6.0f KB\n",
                label, Median(f.window), *std::min_element(f.window.begin(), f.window.end()),
                *std::max_element(f.window.begin(), f.window.end()), Median(f.loop), Median(f.workingSetKb),
                Median(f.privateKb));
}

int RunStart(int rounds, const std::string& program, const std::string& minimal) {
    PrepareSettings(0, 5);
    // Not counted: the first window of a session starts Wine's desktop and fills the file cache.
    TStartFigures warmUp;
    StartOnce(0, kProgram, program, warmUp);
    StartOnce(0, kMinimal, minimal, warmUp);

    TStartFigures programFigures, minimalFigures;
    std::vector<double> ratios;
    for (int round = 0; round < rounds; ++round) {
        // Alternate which goes first, so that neither always follows the other's exit.
        if (round % 2 == 0) {
            StartOnce(round + 1, kProgram, program, programFigures);
            StartOnce(round + 1, kMinimal, minimal, minimalFigures);
        } else {
            StartOnce(round + 1, kMinimal, minimal, minimalFigures);
            StartOnce(round + 1, kProgram, program, programFigures);
        }
        ratios.push_back(programFigures.window.back() / minimalFigures.window.back());
        std::printf("round %2d: brisora.exe %7.1f ms, minimal %7.1f ms, ratio %.2f\n", round + 1,
                    programFigures.window.back(), minimalFigures.window.back(), ratios.back());
    }
    std::printf("start until the main window exists (tray icon added next), medians of %d paired rounds:\n", rounds);
    PrintStart("brisora.exe", programFigures);
    PrintStart("minimal", minimalFigures);
    const double ratio = Median(programFigures.window) / Median(minimalFigures.window);
    std::printf("  ratio of medians %.2f (median of per-round ratios %.2f); goal under 2: %s\n", ratio, Median(ratios),
                ratio < 2.0 ? "met" : "missed");
    return 0;
}

// Wine 8 answers GetProcessTimes for any process handle with the caller's own CPU times (only
// the creation and exit times are the other process's); then the figure says nothing.
void PrintIdle(const char* label, const TSample& begin, const TSample& end, const TSample& selfBegin,
               const TSample& selfEnd, double seconds, int ticks) {
    const double cpu = end.cpuMs - begin.cpuMs;
    if (begin.cpuMs == selfBegin.cpuMs && end.cpuMs == selfEnd.cpuMs) {
        std::printf("  %-12s GetProcessTimes: gives this driver's own times here, not the program's", label);
    } else {
        std::printf("  %-12s GetProcessTimes %5.1f ms over %.0f s", label, cpu, seconds);
        if (ticks > 0) std::printf(" = %.2f ms per tick (%d ticks)", cpu / ticks, ticks);
    }
    std::printf("; working set %6.0f KB -> %6.0f KB, private %6.0f KB -> %6.0f KB\n", begin.workingSetKb,
                end.workingSetKb, begin.privateKb, end.privateKb);
}

int RunIdle(double seconds, DWORD detect, DWORD period, const std::string& program, const std::string& minimal) {
    PrepareSettings(detect, period);
    TChild programChild(kProgram, program);
    programChild.WaitForWindow();
    programChild.WaitForLoop();
    std::unique_ptr<TChild> minimalChild;
    if (!minimal.empty()) {
        minimalChild = std::make_unique<TChild>(kMinimal, minimal);
        minimalChild->WaitForWindow();
        minimalChild->WaitForLoop();
    }
    // The detection timer is set as the main window is created and ticks every period from
    // there: sampling half a period after the start puts every tick well inside the span, so the
    // span of whole periods holds exactly seconds/period ticks whatever each tick's length.
    const double half = period ? 500.0 * period : 2500.0;
    const double firstSample = programChild.StartMs() + half;
    if (NowMs() < firstSample) Sleep(static_cast<DWORD>(firstSample - NowMs()));
    const TSample selfBegin = SampleOf(GetCurrentProcess());
    const TSample programBegin = programChild.Sample();
    const TSample minimalBegin = minimalChild ? minimalChild->Sample() : TSample{};
    // The script samples the Linux side (nanosecond run times) between these marks.
    std::printf("span begins\n");
    std::fflush(stdout);
    Sleep(static_cast<DWORD>(seconds * 1000));
    const TSample selfEnd = SampleOf(GetCurrentProcess());
    const TSample programEnd = programChild.Sample();
    const TSample minimalEnd = minimalChild ? minimalChild->Sample() : TSample{};
    std::printf("span ends\n");
    std::fflush(stdout);
    Sleep(1000);  // the programs still run while the script takes its closing sample

    const int ticks = detect && period ? static_cast<int>(seconds / period) : 0;
    std::printf("idle, IEAutoDetection=%lu IEDetectPeriod=%lu:\n", static_cast<unsigned long>(detect),
                static_cast<unsigned long>(period));
    PrintIdle("brisora.exe", programBegin, programEnd, selfBegin, selfEnd, seconds, ticks);
    if (minimalChild) PrintIdle("minimal", minimalBegin, minimalEnd, selfBegin, selfEnd, seconds, 0);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "start" && argc == 5) return RunStart(std::max(1, std::atoi(argv[2])), argv[3], argv[4]);
    if (mode == "idle" && (argc == 6 || argc == 7))
        return RunIdle(std::atof(argv[2]), std::strtoul(argv[3], nullptr, 10), std::strtoul(argv[4], nullptr, 10),
                       argv[5], argc == 7 ? argv[6] : "");
    std::fprintf(stderr,
                 "usage: program_start_driver start ROUNDS PROGRAM MINIMAL\n"
                 "       program_start_driver idle SECONDS DETECT PERIOD PROGRAM [MINIMAL]\n");
    return 1;
}
