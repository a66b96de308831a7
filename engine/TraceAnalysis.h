// What a clean run would remove: the black list (or everything) turned into a work list of
// files with their cache URLs and levels, vanished files dropped, longest path first.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/MyIECacheList.h"
#include "base/SecLevel.h"
#include "platform/FileSystem.h"
#include "store/BlackList.h"

namespace brisora {

struct TraceWork {
    bool RemoveAll = false;
    uint8_t DefaultLevel = slRandomWipe;  // the low byte of the settings' level
    std::vector<std::string> Files;  // local file paths
    std::vector<std::string> Urls;   // Urls[i] owns Files[i]
    std::vector<uint8_t> Levels;     // black-list mode only: Levels[i] for Files[i]

    std::size_t Count() const { return Files.size() < Urls.size() ? Files.size() : Urls.size(); }
    uint8_t LevelOf(std::size_t i) const { return RemoveAll ? DefaultLevel : Levels[i]; }
    // The level file i is really wiped at: a stored value outside the defined levels counts
    // as the strongest.
    TSecLevel WipeLevelOf(std::size_t i) const { return EffectiveSecLevel(LevelOf(i)); }
    void Swap(std::size_t i, std::size_t j);
};

// Asks `list` for the files of every black-list entry in list order (each entry's switches,
// site and level), or for all traces when `work.RemoveAll` is set. A file that several entries
// list keeps every copy, each at the strongest of their levels. History URLs gather in the
// list's PendingHistory().
void CollectTraces(TMyIECacheList& list, const TBlackList& blackList, TraceWork& work);
// The same, and in remove-all mode every file that `keepList` keeps stays out of the work: the
// files its entries find by the black list's site match and kind switches (history is not part
// of remove-all mode, so an entry's history switch changes nothing), and with them every other
// entry's copy of such a file, since removing it would take the kept trace with it. In
// black-list mode `keepList` is not looked at.
void CollectTraces(TMyIECacheList& list, const TBlackList& blackList, const TBlackList& keepList, TraceWork& work);

// What lies at each distinct path of the work list, looked at once (attributes only).
using FileInspections = std::unordered_map<std::string, PathInspection>;
FileInspections InspectFiles(const TraceWork& work, IFileSystem& files);

// Drops, last index first, the files of which nothing is left (a folder is not dropped: it is
// something the entry names, and stays with its entry). With `deleteEntriesOf` their cache
// entries go too (a clean run); without it nothing changes anywhere (a preview). Returns the
// number of distinct cache URLs of the dropped files.
std::size_t DropVanishedFiles(TraceWork& work, const FileInspections& inspections, TMyIECacheList* deleteEntriesOf);

// Orders the work list by the byte length of the paths, longest first. The quicksort keeps
// its own order among paths of equal length, which the confirmation shows and the removal
// follows backwards.
void SortByPathLength(TraceWork& work);

}  // namespace brisora
