// The words of a clean's result: byte counts, the tray notification for each shape of result,
// the last-clean line and the numbers the settings keep.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <initializer_list>
#include <limits>
#include <string>
#include <utility>

#include "engine/CleanResultText.h"

namespace brisora {
namespace {

TEST(CleanResultText, ByteCountsIn1024BasedUnitsWithOneDecimal) {
    constexpr std::uint64_t KB = 1024, MB = KB * 1024, GB = MB * 1024, TB = GB * 1024;
    // Each row pairs a byte count with its expected text: below 1 KB the count is exact with
    // "byte" or "bytes", above it one decimal. The largest value, 2^64 - 1, still shows in TB
    // (2^64 / 2^40 = 16777216), so TB is the top unit.
    const std::pair<std::uint64_t, const char*> rows[] = {
        {0, "0 bytes"},
        {1, "1 byte"},
        {1023, "1023 bytes"},
        {KB, "1.0 KB"},
        {KB + KB / 2, "1.5 KB"},
        {MB - 1, "1.0 MB"},  // 1023.999 KB rounds up into the next unit, never "1024.0 KB"
        {3 * MB + MB / 10, "3.1 MB"},
        {GB + GB / 2, "1.5 GB"},
        {1023 * GB, "1023.0 GB"},
        {2 * TB, "2.0 TB"},
        {std::numeric_limits<std::uint64_t>::max(), "16777216.0 TB"},
    };
    // Streaming the byte count into the failure message names the row that broke.
    for (const auto& [bytes, text] : rows) EXPECT_EQ(ByteCountText(bytes), text) << bytes;
}

// A result as the run leaves it: filesLeft is the sum of the reasons.
CleanResult Result(std::size_t files, std::size_t history, std::uint64_t bytes,
                   std::initializer_list<std::pair<LeftBecause, std::size_t>> left = {},
                   CleanEnding ending = CleanEnding::Finished) {
    CleanResult result;
    result.filesRemoved = files;
    result.historyDeleted = history;
    result.bytesOverwritten = bytes;
    // Each reason's count lands at the index of its enum value, and filesLeft grows with it, so
    // every result built here keeps filesLeft equal to the sum over leftBecause.
    for (const auto& [reason, count] : left) {
        result.leftBecause[static_cast<std::size_t>(reason)] = count;
        result.filesLeft += count;
    }
    result.ending = ending;
    return result;
}

TEST(CleanResultText, NotificationForEachShapeOfResult) {
    constexpr std::uint64_t MB = 1024 * 1024;
    using R = LeftBecause;
    struct Row {
        const char* shape;
        CleanResult result;
        const char* line1;
        const char* line2;
    };
    // The first line counts files and history entries together as traces (50 + 2 = 52). It drops
    // the byte figure when nothing was overwritten. The second line appears only when files were
    // left, with in-use files listed first when there are several reasons.
    const Row rows[] = {
        {"nothing removed, nothing left", Result(0, 0, 0), "Nothing to remove", ""},
        {"removed, nothing left", Result(50, 2, 3 * MB + MB / 10), "Removed 52 traces (3.1 MB)", ""},
        {"one trace", Result(1, 0, 812), "Removed 1 trace (812 bytes)", ""},
        {"history alone: no bytes", Result(0, 3, 0), "Removed 3 traces", ""},
        {"a big clean", Result(4000, 0, 5 * 1024 * MB + 512 * MB), "Removed 4000 traces (5.5 GB)", ""},
        {"only left, one file", Result(0, 0, 0, {{R::InUse, 1}}), "Nothing was removed",
         "1 file in use was left; it goes at the next clean"},
        {"both", Result(52, 0, 3 * MB + MB / 10, {{R::InUse, 2}}), "Removed 52 traces (3.1 MB)",
         "2 files in use were left; they go at the next clean"},
        {"outside the cache", Result(2, 0, 2048, {{R::OutsideCache, 1}}), "Removed 2 traces (2.0 KB)",
         "1 file outside the cache was left in place"},
        {"access denied", Result(0, 0, 0, {{R::AccessDenied, 2}}), "Nothing was removed",
         "2 files were left: access denied"},
        {"several reasons, in use first",
         Result(7, 0, 100, {{R::OutsideCache, 1}, {R::NotAFile, 1}, {R::InUse, 2}}), "Removed 7 traces (100 bytes)",
         "4 files were left: 2 in use, 1 outside the cache, 1 not a file"},
        {"stopped after some", Result(4, 0, 2048, {{R::NotReached, 3}}, CleanEnding::Stopped),
         "Stopped after removing 4 traces (2.0 KB)", "3 files were not reached; they go at the next clean"},
        {"stopped before any", Result(0, 0, 0, {{R::NotReached, 1}}, CleanEnding::Stopped),
         "Clean stopped: nothing removed", "1 file was not reached; it goes at the next clean"},
        {"declined", Result(0, 0, 0, {{R::NotReached, 2}}, CleanEnding::Declined), "Clean cancelled: nothing removed",
         "2 files were not reached; they go at the next clean"},
        {"ended by an error", Result(1, 0, 0, {{R::InUse, 1}, {R::NotReached, 1}}, CleanEnding::Failed),
         "Clean ended early after removing 1 trace", "2 files were left: 1 in use, 1 not reached"},
    };
    for (const Row& row : rows) {
        // Tags any failed expectation with the row's shape, since all rows share one loop.
        SCOPED_TRACE(row.shape);
        const CleanNotificationText text = NotificationText(row.result);
        // The title is the same for every shape of result.
        EXPECT_EQ(text.title, "Brisora");
        EXPECT_EQ(text.line1, row.line1);
        EXPECT_EQ(text.line2, row.line2);
    }
}

TEST(CleanResultText, LastCleanKeepsTracesAndFilesLeftSaturated) {
    // Removed counts files plus history (50 + 2 = 52), and left is the sum of the reasons (2 + 1 =
    // 3).
    CleanResult result = Result(50, 2, 0, {{LeftBecause::InUse, 2}, {LeftBecause::OutsideCache, 1}});
    const LastClean last = LastCleanOf(result, 1797170580);
    EXPECT_EQ(last.time, 1797170580);
    EXPECT_EQ(last.removed, 52u);
    EXPECT_EQ(last.left, 3u);

    // Five billion does not fit in 32 bits, so the count is held at 4294967295 instead of
    // wrapping.
    result.filesRemoved = std::size_t{5'000'000'000};
    EXPECT_EQ(LastCleanOf(result, 1).removed, 4294967295u);
}

TEST(CleanResultText, LastCleanLine) {
    // A fixed "now" of 2026-12-13 18:30 keeps the day names independent of the real clock.
    const LocalDateTime now{2026, 12, 13, 18, 30};
    struct Row {
        LastClean last;
        LocalDateTime at;
        LocalDateTime now;
        const char* line;
    };
    // A LastClean is {time, removed, left}, and a time of 0 means no clean yet. The day name
    // follows calendar days, not 24-hour spans: 2026-12-31 is yesterday on 2027-01-01. The 2024
    // leap day makes 02-28 two days before 03-01, so the date is shown. A left count of 0 drops
    // the "left" part.
    const Row rows[] = {
        {{1, 52, 2}, {2026, 12, 13, 14, 3}, now, "Last clean: today 14:03 - 52 traces removed, 2 left"},
        {{1, 1, 0}, {2026, 12, 13, 0, 0}, now, "Last clean: today 00:00 - 1 trace removed"},
        {{1, 0, 0}, {2026, 12, 12, 23, 59}, now, "Last clean: yesterday 23:59 - nothing to remove"},
        {{1, 0, 3}, {2026, 12, 31, 9, 5}, {2027, 1, 1, 0, 1}, "Last clean: yesterday 09:05 - nothing removed, 3 left"},
        {{1, 4, 0}, {2024, 2, 28, 9, 5}, {2024, 3, 1, 8, 0}, "Last clean: 2024-02-28 09:05 - 4 traces removed"},
        {{1, 4, 0}, {2026, 3, 1, 9, 5}, {2026, 3, 2, 8, 0}, "Last clean: yesterday 09:05 - 4 traces removed"},
        // A clock set back: the date, never "today" for a day to come.
        {{1, 4, 0}, {2026, 12, 14, 9, 5}, now, "Last clean: 2026-12-14 09:05 - 4 traces removed"},
        {{0, 0, 0}, {}, now, "Last clean: none yet"},
    };
    // This overload takes both moments as local date-times, so no time zone is involved.
    for (const Row& row : rows) EXPECT_EQ(LastCleanSummary(row.last, row.at, row.now), row.line);
}

// The tray's tool tip holds 127 characters, its hint first; every character is plain ASCII, the
// same in every code page.
TEST(CleanResultText, TheLongestLineFitsTheToolTipUnderItsHint) {
    const std::string hint = "Click to show, right-click for menu";
    // Both counts at their 32-bit maximum, and a date twelve days back so the full date is printed
    // instead of "today" or "yesterday", give the longest line this format can produce.
    const std::string line = LastCleanSummary({1, 4294967295u, 4294967295u}, {2026, 12, 1, 23, 59}, {2026, 12, 13, 8, 0});
    EXPECT_EQ(line, "Last clean: 2026-12-01 23:59 - 4294967295 traces removed, 4294967295 left");
    // The 1 is the separator between the hint and the line.
    EXPECT_LE(hint.size() + 1 + line.size(), 127u);
    // Printable ASCII is 0x20 through 0x7E.
    for (char c : line) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << line;
}

TEST(CleanResultText, TimesAreShownOnTheMachinesClock) {
    // In a POSIX TZ string the offset's sign is inverted, so "UTC-2" means local time is UTC plus
    // two hours. tzset makes localtime read the new value.
    setenv("TZ", "UTC-2", 1);  // two hours east of UTC
    tzset();
    // 14:03 UTC becomes 16:03 local.
    const LocalDateTime at = ToLocalDateTime(1797170580);  // 2026-12-13 14:03 UTC
    EXPECT_EQ(at.year, 2026);
    EXPECT_EQ(at.month, 12);
    EXPECT_EQ(at.day, 13);
    EXPECT_EQ(at.hour, 16);
    EXPECT_EQ(at.minute, 3);
    // 23:00 UTC is already the next day here.
    EXPECT_EQ(LastCleanSummary({1797170580, 5, 0}, 1797170580 + 9 * 3600),
              "Last clean: yesterday 16:03 - 5 traces removed");
    // Dropping the override and calling tzset again keeps later tests from running two hours east
    // of UTC.
    unsetenv("TZ");
    tzset();
}

}  // namespace
}  // namespace brisora
