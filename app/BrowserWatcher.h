// The browser watcher's tick (tmrIETimer): polls the process list for the browser and runs the
// clean handler once a browser that was seen running is gone. Portable; the main window hosts it.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/ProcessList.h"

namespace brisora {

inline constexpr std::string_view BrowserProcessName = "iexplore.exe";

// Equal length and equal bytes, where only A-Z and a-z count as the same letter. No locale:
// a Turkish dotted capital I or an accented E never matches an ASCII letter.
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);

// `name` (a base name as the process list gives it) is "iexplore.exe" over its whole length.
bool IsBrowserProcessName(std::string_view name);

// tmrIE's interval in milliseconds for the setting IEDetectPeriod (seconds); 0 means the timer
// must never tick. The store accepts any number, so a period <= 0 gives 0 (a Win32 timer of
// interval 0 would tick every 10 ms) and a huge one is capped at the longest Win32 interval.
uint32_t WatcherTimerInterval(int32_t ieDetectPeriodSeconds);

// The main window's flags that the tick reads and changes (both false at window creation).
struct TWatcherFlags {
    bool FBusy = false;         // a clean or a tick is in progress: a tick does nothing
    bool FBrowserSeen = false;  // the browser was seen running since the last clean
};

// What the main window provides to the tick.
class IWatcherHost {
public:
    virtual ~IWatcherHost() = default;

    // Starts or stops tmrIE (at the interval set at window creation; never when that is 0).
    virtual void SetTimerEnabled(bool enabled) = 0;
    // The setting IEAutoDetection as it is now (the user may change it during a clean).
    virtual bool IEAutoDetection() const = 0;
    // The main window's clean handler. It dispatches messages, so the tick can be re-entered
    // from inside it, and it may throw.
    virtual void RunCleanHandler() = 0;
};

// One tick (tmrIETimer). While FBusy is set it does nothing at all. Otherwise it disables the
// timer for its whole length, lists the processes once, marks the browser as seen or, when a
// seen browser is gone, runs the clean handler and clears the mark. At its end, on every path
// (an exception from the listing or the clean travels on afterwards), FBusy is cleared and
// the timer is enabled exactly when IEAutoDetection() is true by then.
void WatcherTick(TWatcherFlags& flags, IProcessList& processes, IWatcherHost& host);

}  // namespace brisora
