// The notification, the last-clean line and the numbers kept of a clean.
#include "engine/CleanResultText.h"

#include <cmath>
#include <ctime>
#include <limits>
#include <utility>
#include <vector>

namespace brisora {
namespace {

// Singular only for exactly 1, so 0 reads "0 traces".
std::string Counted(std::uint64_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

const char* WasWere(std::size_t count) { return count == 1 ? "was" : "were"; }

// The words after a count in the combined line: "2 in use, 1 outside the cache".
const char* ShortReason(LeftBecause reason) {
    switch (reason) {
        case LeftBecause::InUse:
            return "in use";
        case LeftBecause::OutsideCache:
            return "outside the cache";
        case LeftBecause::AccessDenied:
            return "access denied";
        case LeftBecause::NotAFile:
            return "not a file";
        case LeftBecause::NotExamined:
            return "not examined";
        case LeftBecause::NotReached:
            return "not reached";
    }
    // A value outside the enumeration reads as "not examined".
    return "not examined";
}

// The line for files left for one reason only.
std::string OneReasonLine(LeftBecause reason, std::size_t count) {
    // For example, 1 in use gives "1 file in use was left; it goes at the next clean".
    const std::string files = Counted(count, "file", "files");
    const char* goes = count == 1 ? "it goes" : "they go";
    switch (reason) {
        case LeftBecause::InUse:
            return files + " in use " + WasWere(count) + " left; " + goes + " at the next clean";
        case LeftBecause::NotReached:
            return files + " " + WasWere(count) + " not reached; " + goes + " at the next clean";
        case LeftBecause::OutsideCache:
            return files + " outside the cache " + WasWere(count) + " left in place";
        // AccessDenied, NotAFile and NotExamined share one wording, for example "2 files were
        // left: access denied".
        default:
            return files + " " + WasWere(count) + " left: " + ShortReason(reason);
    }
}

std::string LeftLine(const CleanResult& result) {
    std::vector<std::pair<LeftBecause, std::size_t>> reasons;
    // The order the user most needs to hear about first.
    for (LeftBecause reason : {LeftBecause::InUse, LeftBecause::OutsideCache, LeftBecause::AccessDenied,
                               LeftBecause::NotAFile, LeftBecause::NotExamined, LeftBecause::NotReached})
        if (result.Left(reason) > 0) reasons.emplace_back(reason, result.Left(reason));
    if (reasons.empty()) return {};
    // A single reason gets its own sentence. Several are combined: InUse 2 and OutsideCache 1 give
    // "3 files were left: 2 in use, 1 outside the cache".
    if (reasons.size() == 1) return OneReasonLine(reasons[0].first, reasons[0].second);
    std::size_t total = 0;
    for (const auto& [reason, count] : reasons) total += count;
    std::string line = Counted(total, "file", "files") + " " + WasWere(total) + " left: ";
    for (std::size_t i = 0; i < reasons.size(); ++i) {
        if (i > 0) line += ", ";
        line += std::to_string(reasons[i].second) + " " + ShortReason(reasons[i].first);
    }
    return line;
}

std::string RemovedText(const CleanResult& result) {
    std::string text = Counted(result.TracesRemoved(), "trace", "traces");
    // Bytes are shown only when some were overwritten, for example "5 traces (1.5 KB)". History
    // deletions add no bytes.
    if (result.bytesOverwritten > 0) text += " (" + ByteCountText(result.bytesOverwritten) + ")";
    return text;
}

std::string FirstLine(const CleanResult& result) {
    const bool removed = result.TracesRemoved() > 0;
    switch (result.ending) {
        case CleanEnding::Stopped:
            return removed ? "Stopped after removing " + RemovedText(result) : "Clean stopped: nothing removed";
        case CleanEnding::Failed:
            return removed ? "Clean ended early after removing " + RemovedText(result)
                           : "Clean ended early: nothing removed";
        // Declined ignores the counts: nothing ran after the "No".
        case CleanEnding::Declined:
            return "Clean cancelled: nothing removed";
        case CleanEnding::Finished:
            break;
    }
    if (removed) return "Removed " + RemovedText(result);
    // A finished run with files left still removed nothing, which differs from finding nothing at
    // all.
    return result.filesLeft == 0 ? "Nothing to remove" : "Nothing was removed";
}

std::uint32_t Saturated(std::size_t count) {
    constexpr std::uint32_t most = std::numeric_limits<std::uint32_t>::max();
    // Clamps at 4294967295 rather than wrapping when the count does not fit in 32 bits.
    return count > most ? most : static_cast<std::uint32_t>(count);
}

// Days since 1970-01-01 of a proleptic Gregorian date.
std::int64_t DaysFromCivil(std::int64_t year, int month, int day) {
    // Counts years from March, so a leap day is the last day of its year. Traced for 1970-01-01:
    // year 1969, era 4, yearOfEra 369, dayOfYear 306, dayOfEra 135080, and 584388 + 135080 -
    // 719468 = 0.
    year -= month <= 2;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yearOfEra = year - era * 400;
    const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

std::string TwoDigits(int value) {
    // Only the last two decimal digits are kept, so 5 gives "05".
    return std::string(1, static_cast<char>('0' + value / 10 % 10)) + static_cast<char>('0' + value % 10);
}

std::string When(const LocalDateTime& at, const LocalDateTime& now) {
    const std::string time = TwoDigits(at.hour) + ":" + TwoDigits(at.minute);
    // Compares calendar days, not 24-hour spans: 23:59 seen at 00:01 the next day is "yesterday".
    // A date after `now` gives a negative count and the full date.
    const std::int64_t daysAgo = DaysFromCivil(now.year, now.month, now.day) - DaysFromCivil(at.year, at.month, at.day);
    if (daysAgo == 0) return "today " + time;
    if (daysAgo == 1) return "yesterday " + time;
    // ISO 8601: the same in every locale, and it sorts.
    std::string year = std::to_string(at.year);
    // Pads a short year, so year 999 reads "0999".
    if (year.size() < 4) year.insert(0, 4 - year.size(), '0');
    return year + "-" + TwoDigits(at.month) + "-" + TwoDigits(at.day) + " " + time;
}

}  // namespace

std::string ByteCountText(std::uint64_t bytes) {
    // Below 1024 the exact count is shown, for example "1023 bytes".
    if (bytes < 1024) return Counted(bytes, "byte", "bytes");
    static const char* const units[] = {"KB", "MB", "GB", "TB"};
    double value = static_cast<double>(bytes) / 1024.0;
    std::size_t unit = 0;
    // Rounded to tenths first, so that 1023.96 KB reads "1.0 MB", not "1024.0 KB".
    while (unit + 1 < std::size(units) && std::round(value * 10.0) >= 1024.0 * 10.0) {
        value /= 1024.0;
        ++unit;
    }
    // Integer tenths: the decimal point is a dot whatever the C locale says.
    const auto tenths = static_cast<std::uint64_t>(std::llround(value * 10.0));
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " " + units[unit];
}

CleanNotificationText NotificationText(const CleanResult& result) {
    // The third part is empty when no file was left.
    return {"Brisora", FirstLine(result), LeftLine(result)};
}

LastClean LastCleanOf(const CleanResult& result, std::int64_t endedAt) {
    // The counts are clamped, so a huge run still stores as the largest 32-bit value.
    return {endedAt, Saturated(result.TracesRemoved()), Saturated(result.filesLeft)};
}

LocalDateTime ToLocalDateTime(std::int64_t unixSeconds) {
    const auto seconds = static_cast<std::time_t>(unixSeconds);
    std::tm local{};
#ifdef _WIN32
    // A failed conversion gives a default-constructed LocalDateTime instead of raising.
    if (localtime_s(&local, &seconds) != 0) return {};
#else
    if (!localtime_r(&seconds, &local)) return {};
#endif
    // std::tm counts years from 1900 and months from 0.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min};
}

std::string LastCleanSummary(const LastClean& last, const LocalDateTime& cleanedAt, const LocalDateTime& now) {
    // A time of 0 marks that no clean was recorded.
    if (last.time == 0) return "Last clean: none yet";
    // " - ", not an em dash: the 8-bit code page of the system may have none.
    std::string line = "Last clean: " + When(cleanedAt, now) + " - ";
    if (last.removed == 0 && last.left == 0) return line + "nothing to remove";
    line += last.removed == 0 ? std::string("nothing removed") : Counted(last.removed, "trace", "traces") + " removed";
    // For example, 3 removed and 2 left gives "Last clean: today 14:05 - 3 traces removed, 2
    // left".
    if (last.left > 0) line += ", " + std::to_string(last.left) + " left";
    return line;
}

std::string LastCleanSummary(const LastClean& last, std::int64_t nowUnixSeconds) {
    // Both times are converted with the same local time zone, so the day comparison in When uses
    // one calendar.
    return LastCleanSummary(last, ToLocalDateTime(last.time), ToLocalDateTime(nowUnixSeconds));
}

}  // namespace brisora
