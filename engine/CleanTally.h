// The result of one clean, counted as the run goes: each file, cache entry and history entry
// once. The addresses it sees stay in memory for counting sites and go with the tally.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/CleanResult.h"
#include "engine/RemovalPlan.h"

namespace brisora {

class CleanTally {
public:
    // Empties `result` and reads the start time from `clock` (may be empty: no time).
    CleanTally(CleanResult& result, const std::function<std::uint64_t()>& clock);
    CleanTally(const CleanTally&) = delete;
    CleanTally& operator=(const CleanTally&) = delete;

    // The black list's site texts (ignored with "all traces": there the hosts count).
    void SetSites(bool removeAll, std::vector<std::string> blackListSites);
    // Entries of files the analysis found gone.
    void VanishedEntries(std::size_t count) { result_.entriesDeleted += count; }
    // The files a removal is planned for: each one that gets no turn counts as not reached.
    void Planned(const std::vector<const PlannedFile*>& removals);
    void FileRemoved(const PlannedFile& file);
    void BytesOverwritten(std::uint64_t bytes) { result_.bytesOverwritten += bytes; }
    void FileVanished(const PlannedFile& file);
    void FileLeft(const PlannedFile& file, LeftBecause reason);
    void HistoryDeleted(const std::vector<std::string>& urls);
    // The end of the run, however it ended: the files never reached, the sites, the time.
    void Finish(CleanEnding ending, const RemovalPlan& plan);

private:
    bool Handled(const PlannedFile& file);
    void EntriesGone(const std::vector<std::string>& urls);
    std::size_t CountSites() const;

    CleanResult& result_;
    const std::function<std::uint64_t()>& clock_;
    std::uint64_t start_;
    bool removeAll_ = false;
    std::vector<std::string> blackListSites_;
    std::vector<std::string> removedUrls_;
    std::unordered_set<std::string> pending_, handled_, deletedEntries_, keptEntries_, history_;
};

}  // namespace brisora
