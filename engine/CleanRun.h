// The clean run: analyse, confirm, then wipe file by file with progress and STOP.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "engine/CleanRunWindows.h"
#include "engine/RemovalPlan.h"
#include "platform/FileSystem.h"
#include "platform/UrlCache.h"
#include "store/BlackList.h"
#include "store/Options.h"

namespace brisora {

// What one run works with. The windows are asked to show something only in interactive runs;
// their Wait is the pause before each file in every run.
struct CleanRunServices {
    IUrlCache& cache;
    IFileSystem& files;
    ICleanRunWindows& windows;
    const TOptions& options;                          // RemoveAll and SecLevel, read once
    std::function<void(TBlackList&)> loadBlackList;  // LoadBlackList of the program's file
    // The URL cache's own folders (UrlCacheFolders): no file outside them is written or deleted.
    std::vector<std::string> cacheFolders;
};

// What a run did, for callers that report it (the program itself shows nothing). Each file
// and entry counts once, however many black-list entries listed it.
struct CleanRunReport {
    std::size_t filesRemoved = 0;        // wiped, or found already gone at their turn
    std::size_t filesLeft = 0;           // left by the plan (outside the cache's folders, not a
                                         // file), or still on disk after their turn (held,
                                         // denied): entries kept
    std::size_t entriesDeleted = 0;      // cache entries of removed and of vanished files
    std::size_t historyDeleted = 0;      // history entries handed to the cache for deletion
};

// The analysis without side effects: what a run with these settings would remove and leave
// (the run's own plan, longest path first), and the history URLs it would delete.
struct TracePreview {
    RemovalPlan plan;
    std::vector<std::string> history;
};
TracePreview PreviewTraces(CleanRunServices& services);

// Removes the traces of every black-listed site at its level, or all traces at the settings'
// level. Errors other than the file-system failures a wipe swallows end the run after its
// windows are closed, and reach the caller.
void RemoveTraces(const std::string& caption, bool interactive, CleanRunServices& services,
                  CleanRunReport* report = nullptr);

}  // namespace brisora
