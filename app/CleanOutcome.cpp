// The last-clean line and the summary after a clean.
#include "app/CleanOutcome.h"

#include <ctime>

#include "engine/CleanResultText.h"
#include "ui/Application.h"

namespace brisora {

namespace {

// Joins the title's two lines with a newline; an empty second line gives the first line alone,
// with no trailing break.
std::string Lines(const CleanNotificationText& text) {
    return text.line2.empty() ? text.line1 : text.line1 + "\n" + text.line2;
}

}  // namespace

bool RecordLastClean(const CleanResult& result, TOptions& options) {
    // Declined and failed runs leave the stored last clean as it was and return false, so the
    // caller tells the user nothing about them.
    if (result.ending == CleanEnding::Declined || result.ending == CleanEnding::Failed) return false;
    const LastClean last = LastCleanOf(result, static_cast<std::int64_t>(std::time(nullptr)));
    // The registry keeps a DWORD: seconds since 1970 fit it until 2106.
    options.LastCleanTime = static_cast<uint32_t>(last.time);
    options.LastCleanRemoved = last.removed;
    options.LastCleanLeft = last.left;
    return true;
}

std::string LastCleanLine(const TOptions& options) {
    // Rebuilt from the stored fields and formatted against the current time, so the same settings
    // can read differently on a later day.
    const LastClean last{options.LastCleanTime, options.LastCleanRemoved, options.LastCleanLeft};
    return LastCleanSummary(last, static_cast<std::int64_t>(std::time(nullptr)));
}

void PresentCleanResult(HWND owner, TTrayIcon& tray, const CleanResult& result, const CleanOccasion& occasion,
                        const TOptions& options) {
    const CleanNotificationText text = NotificationText(result);
    // A run with a progress window gets a box while confirmations are on, and nothing at all once
    // they are silenced. A run without one gets a balloon only when notifications are on, and, if
    // it found nothing, only when the user started it.
    if (occasion.progressShown && options.ShowConfirms) {
        MessageBoxA(owner, Lines(text).c_str(), text.title.c_str(), MB_OK | MB_ICONINFORMATION | MB_SETFOREGROUND);
        return;
    }
    if (occasion.progressShown || !options.ShowCleanNotification) return;
    if (result.NothingFound() && !occasion.userStarted) return;
    tray.ShowBalloon(text.title, Lines(text), ApplicationIcon(32));
}

}  // namespace brisora
