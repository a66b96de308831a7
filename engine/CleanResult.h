// What one clean did, as counts only: the engine fills it for every run, whoever started it,
// and the front ends turn it into their own words. It names no site, address or file.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "base/SecLevel.h"
#include "engine/LeftBecause.h"

namespace brisora {

// How a run ended.
enum class CleanEnding {
    Finished,  // every planned file had its turn (an empty clean too)
    Stopped,   // STOP or log-off ended it
    Declined,  // the user answered "No" to the confirmation
    Failed,    // an error ended it (the error reaches the caller), or its progress window failed
};

// Each file, cache entry and history entry counts once, however many black-list entries
// listed it.
struct CleanResult {
    // Traces removed. Files are cached files and cookies together; cookiesRemoved is the part
    // of them whose entries are cookies.
    std::size_t filesRemoved = 0;
    std::size_t cookiesRemoved = 0;
    std::size_t historyDeleted = 0;   // history entries handed to the cache for deletion
    std::size_t entriesDeleted = 0;   // cache entries of removed and of vanished files
    std::uint64_t bytesOverwritten = 0;
    // Distinct sites the removed traces belong to: the black-list entries that matched them,
    // or with "all traces" the distinct host names of their addresses.
    std::size_t sites = 0;
    // Bit (1 << level) for each level a removed file was wiped at.
    std::uint32_t levelsUsed = 0;
    std::uint64_t milliseconds = 0;  // from the start of the analysis to the end of the run

    // Files still on disk after the run, by reason; filesLeft is their sum. Their cache
    // entries stay (entriesKept), so the next clean finds them again.
    std::size_t filesLeft = 0;
    std::array<std::size_t, LeftBecauseCount> leftBecause{};
    std::size_t entriesKept = 0;
    // Planned files that were gone by their turn: nothing of them is left, their entries went.
    std::size_t filesVanished = 0;

    CleanEnding ending = CleanEnding::Finished;

    std::size_t CachedFilesRemoved() const { return filesRemoved - cookiesRemoved; }
    // Removed files and deleted history entries: what the user calls traces.
    std::size_t TracesRemoved() const { return filesRemoved + historyDeleted; }
    std::size_t Left(LeftBecause reason) const { return leftBecause[static_cast<std::size_t>(reason)]; }
    bool UsedLevel(TSecLevel level) const { return (levelsUsed >> level) & 1u; }
    // Nothing removed and nothing left: the clean found nothing to do (files that vanished by
    // themselves are not the clean's doing).
    bool NothingFound() const { return TracesRemoved() == 0 && filesLeft == 0; }
};

}  // namespace brisora
