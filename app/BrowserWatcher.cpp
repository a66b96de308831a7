// The browser watcher's tick and its exact name match.
#include "app/BrowserWatcher.h"

#include <algorithm>
#include <string>
#include <vector>

namespace brisora {

namespace {

constexpr char FoldAsciiLetter(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The longest interval a Win32 timer keeps (USER_TIMER_MAXIMUM); longer ones are cut to it anyway.
constexpr uint32_t LongestTimerInterval = 0x7FFFFFFF;

bool BrowserListed(const std::vector<std::string>& names) {
    return std::any_of(names.begin(), names.end(), [](const std::string& name) { return IsBrowserProcessName(name); });
}

// Steps 3 to 5 of the tick.
void PollBrowser(TWatcherFlags& flags, IProcessList& processes, IWatcherHost& host) {
    std::vector<std::string> names;
    if (!processes.ListRunningProcesses(names)) return;  // a failed listing changes nothing
    if (BrowserListed(names)) {
        flags.FBrowserSeen = true;
    } else if (flags.FBrowserSeen) {
        try {
            host.RunCleanHandler();
        } catch (...) {
            // The clean handler clears the mark on failure too; so does the tick, or a clean
            // that keeps failing would be retried (and reported) at every tick.
            flags.FBrowserSeen = false;
            throw;
        }
        flags.FBrowserSeen = false;
    }
}

// Step 6. The timer follows the setting as it is now: a user who turned detection off during
// the clean is obeyed.
void EndTick(TWatcherFlags& flags, IWatcherHost& host) {
    flags.FBusy = false;
    host.SetTimerEnabled(host.IEAutoDetection());
}

}  // namespace

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return FoldAsciiLetter(x) == FoldAsciiLetter(y); });
}

bool IsBrowserProcessName(std::string_view name) { return EqualsIgnoringAsciiCase(name, BrowserProcessName); }

uint32_t WatcherTimerInterval(int32_t ieDetectPeriodSeconds) {
    if (ieDetectPeriodSeconds <= 0) return 0;
    const uint64_t milliseconds = static_cast<uint64_t>(ieDetectPeriodSeconds) * 1000u;
    return static_cast<uint32_t>(std::min<uint64_t>(milliseconds, LongestTimerInterval));
}

void WatcherTick(TWatcherFlags& flags, IProcessList& processes, IWatcherHost& host) {
    // Re-entered from the clean handler's message dispatching, or a tick while a manual clean
    // runs: the busy tick or clean owns the timer and the flags.
    if (flags.FBusy) return;
    host.SetTimerEnabled(false);  // the next tick comes one full interval after this one ends
    flags.FBusy = true;
    try {
        PollBrowser(flags, processes, host);
    } catch (...) {
        EndTick(flags, host);
        throw;
    }
    EndTick(flags, host);
}

}  // namespace brisora
