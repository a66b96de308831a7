// The clean run: analyse, confirm, then wipe file by file with progress and STOP.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/CleanResult.h"
#include "engine/CleanRunWindows.h"
#include "engine/RemovalPlan.h"
#include "platform/FileSystem.h"
#include "platform/UrlCache.h"
#include "store/BlackList.h"
#include "store/Options.h"

namespace brisora {

// Milliseconds from a fixed point of the steady clock.
std::uint64_t SteadyMilliseconds();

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
    // The time a run takes is read from this; tests give a clock of their own.
    std::function<std::uint64_t()> clock = SteadyMilliseconds;
    // LoadKeepList of the program's file, asked only in remove-all mode: its error (a damaged
    // file) ends the run before anything is removed. Empty: nothing is kept.
    std::function<void(TBlackList&)> loadKeepList = nullptr;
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
// windows are closed, and reach the caller. `result`, when given, is filled on every way out:
// a finished run, STOP, "No", and an error (then with what was done until it).
void RemoveTraces(const std::string& caption, bool interactive, CleanRunServices& services,
                  CleanResult* result = nullptr);

}  // namespace brisora
