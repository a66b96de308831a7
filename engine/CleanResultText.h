// The words a clean's result is shown in: the tray notification, the one-line summary of the
// last clean (main window, tray tool tip), and the numbers the settings keep of it. Counts and
// times only: no text here ever names a site, an address or a file.
#pragma once

#include <cstdint>
#include <string>

#include "engine/CleanResult.h"

namespace brisora {

// "0 bytes", "1 byte", "812 bytes", "3.1 KB", "3.1 MB", "1.5 GB", "2.0 TB" (1024-based, one
// decimal).
std::string ByteCountText(std::uint64_t bytes);

// A title and at most two short lines; `line2` is empty when there is nothing more to say.
struct CleanNotificationText {
    std::string title;
    std::string line1;
    std::string line2;
};
CleanNotificationText NotificationText(const CleanResult& result);

// What the settings keep of the last clean: numbers only.
struct LastClean {
    std::int64_t time = 0;      // when it ended, seconds since 1970-01-01 UTC; 0: no clean yet
    std::uint32_t removed = 0;  // traces removed (files and history entries)
    std::uint32_t left = 0;     // files left in place
};
// The counts of `result` (saturated at the largest 32-bit value) at `endedAt`.
LastClean LastCleanOf(const CleanResult& result, std::int64_t endedAt);

// A calendar date and time of day on the user's clock.
struct LocalDateTime {
    int year = 1970;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    int hour = 0;
    int minute = 0;
};
// `unixSeconds` on this machine's clock (its time zone); the epoch when it can't be converted.
LocalDateTime ToLocalDateTime(std::int64_t unixSeconds);

// "Last clean: today 14:03 - 52 traces removed, 2 left", "yesterday 09:15", or the date as
// 2026-12-01; "Last clean: none yet" before the first. Plain ASCII, at most 80 characters, so
// that it fits a tray tool tip (127 characters) under the icon's hint.
std::string LastCleanSummary(const LastClean& last, const LocalDateTime& cleanedAt, const LocalDateTime& now);
// The same, with both times converted on this machine's clock.
std::string LastCleanSummary(const LastClean& last, std::int64_t nowUnixSeconds);

}  // namespace brisora
