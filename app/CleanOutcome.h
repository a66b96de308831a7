// What the user is told when a clean has ended: the last-clean line of the main window and the
// tray tool tip, and the summary (a box for a clean that showed its progress window, a tray
// notification for one that showed no window of its own). Counts only, never a name.
#pragma once

#include <windows.h>

#include <string>

#include "engine/CleanResult.h"
#include "store/Options.h"
#include "ui/TrayIcon.h"

namespace brisora {

// Keeps the counts and the time of a clean that ran (not declined, not failed) in `options`.
// False for a run that is not to be reported at all.
bool RecordLastClean(const CleanResult& result, TOptions& options);

// "Last clean: today 14:03 - 52 traces removed, 2 left", as of now.
std::string LastCleanLine(const TOptions& options);

// How the clean came about and what it showed.
struct CleanOccasion {
    bool userStarted = false;    // the button, the tray menu or the shortcut
    bool progressShown = false;  // the run had its progress window
};

// Tells the user how a recorded clean went: a box over `owner` after a progress window (unless
// dialogs have been silenced since), else a notification beside `tray` when the settings ask for
// one; an empty clean only when the user started it.
void PresentCleanResult(HWND owner, TTrayIcon& tray, const CleanResult& result, const CleanOccasion& occasion,
                        const TOptions& options);

}  // namespace brisora
