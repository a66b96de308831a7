// The clean run: analysis under the wait window, the confirmation, the removal loop.
#include "engine/CleanRun.h"

#include <chrono>
#include <memory>

#include "engine/CleanTally.h"
#include "engine/StopFlag.h"
#include "engine/WipeFile.h"

namespace brisora {

namespace {

constexpr unsigned kPauseBeforeEachFileMs = 50;

// Closes whatever window of the run is still open, on every way out of the run.
class RunWindowsGuard {
public:
    RunWindowsGuard(ICleanRunWindows& windows, bool interactive)
        : windows_(windows), interactive_(interactive) {}
    ~RunWindowsGuard() {
        if (!interactive_) return;
        try {
            CloseWait();
            if (progressOpen_) windows_.CloseProgressWindow();
        } catch (...) {
            // A failure while closing must not hide the error that is already travelling.
        }
    }
    void ShowWait(const std::string& text) {
        if (!interactive_) return;
        windows_.ShowWaitWindow(text);
        waitOpen_ = true;
    }
    void CloseWait() {
        if (!waitOpen_) return;
        waitOpen_ = false;
        windows_.CloseWaitWindow();
    }
    void ProgressOpened() { progressOpen_ = true; }
    void CloseProgress() {
        if (!progressOpen_) return;
        progressOpen_ = false;
        windows_.CloseProgressWindow();
    }

private:
    ICleanRunWindows& windows_;
    bool interactive_;
    bool waitOpen_ = false;
    bool progressOpen_ = false;
};

TraceWork StartWork(const TOptions& options) {
    TraceWork work;
    work.RemoveAll = options.RemoveAll;
    work.DefaultLevel = options.SecLevel;
    return work;
}

// Steps shared by the run and the preview: the black list (loaded in both modes, released as
// soon as the analysis is over), the keep list (remove-all mode only), the collection, the vanished files, the order, the plan.
// Returns the number of vanished files whose cache entries were deleted. `sites`, when given,
// receives the black list's site texts (only they stay in memory, for counting sites).
std::size_t Analyse(CleanRunServices& services, TMyIECacheList& list, const CacheBoundary& boundary,
                    RemovalPlan& plan, bool deleteVanishedEntries, std::vector<std::string>* sites = nullptr) {
    TraceWork work = StartWork(services.options);
    {
        TBlackList blackList;
        if (services.loadBlackList) services.loadBlackList(blackList);
        TBlackList keepList;
        if (work.RemoveAll && services.loadKeepList) services.loadKeepList(keepList);
        CollectTraces(list, blackList, keepList, work);
        if (sites && !work.RemoveAll)
            for (const auto& entry : blackList) sites->push_back(entry->Site);
        ClearBlackList(blackList);
    }
    const FileInspections inspections = InspectFiles(work, services.files);
    const std::size_t dropped = DropVanishedFiles(work, inspections, deleteVanishedEntries ? &list : nullptr);
    SortByPathLength(work);
    plan = PlanRemoval(work, inspections, boundary);
    return deleteVanishedEntries ? dropped : 0;
}

LeftBecause LeftReasonOf(WipeOutcome::Kind kind) {
    using Kind = WipeOutcome::Kind;
    switch (kind) {
        case Kind::Removed:  // deleted, but another program's handle keeps the name until it closes
        case Kind::InUse:
            return LeftBecause::InUse;
        case Kind::OutsideCache:
            return LeftBecause::OutsideCache;
        case Kind::NotAFile:
            return LeftBecause::NotAFile;
        case Kind::Vanished:  // gone at the open, back by the check: nothing sure about it
            return LeftBecause::NotExamined;
        case Kind::Denied:
            break;
    }
    return LeftBecause::AccessDenied;
}

// The run itself; returns how it ended. The tally follows every step.
CleanEnding Run(const std::string& caption, bool interactive, CleanRunServices& services, CleanTally& tally,
                RemovalPlan& plan) {
    ICleanRunWindows& windows = services.windows;
    RunWindowsGuard guard(windows, interactive);

    TMyIECacheList list(services.cache);
    const CacheBoundary boundary(services.files, services.cacheFolders);
    guard.ShowWait("Analyzing your computer, please wait...");
    std::vector<std::string> sites;
    tally.VanishedEntries(Analyse(services, list, boundary, plan, true, &sites));
    tally.SetSites(services.options.RemoveAll, std::move(sites));
    guard.CloseWait();

    std::vector<const PlannedFile*> removals;  // confirmation order; removed from the end
    for (const PlannedFile& file : plan.files) {
        if (file.Removed()) removals.push_back(&file);
    }
    tally.Planned(removals);
    // The plan's refusals stay as they are, their entries with them, for the next run.
    for (const PlannedFile& file : plan.files) {
        if (!file.Removed()) tally.FileLeft(file, *file.left);
    }
    if (StopRequested) return CleanEnding::Stopped;
    const std::size_t n = removals.size();
    if (n > 0 && interactive && !windows.ConfirmSecureDelete(plan.RemovedListText())) return CleanEnding::Declined;
    if (n == 0) {
        tally.HistoryDeleted(list.PendingHistory());
        list.DeletePendingHistory();
        return CleanEnding::Finished;
    }

    if (interactive) {
        if (!windows.OpenProgressWindow(caption)) return CleanEnding::Failed;
        guard.ProgressOpened();
        windows.FilesBar().SetRange(static_cast<int>(n));
        windows.FilesBar().SetPosition(0);
        windows.RepaintWindow();
        windows.HandleOnePendingEvent();
    }

    bool stopped = false;
    std::size_t c = 0;
    for (std::size_t i = n; i-- > 0;) {
        if (StopRequested) { stopped = true; break; }
        windows.Wait(kPauseBeforeEachFileMs);
        ++c;
        windows.FileTurn(c, n);
        if (interactive) {
            const std::string counter = std::to_string(c) + " of " + std::to_string(n);
            windows.SetProgressTitle("[" + counter + "] " + caption);
            windows.SetProgressText("Removing " + counter + " files");
            windows.FilesBar().SetPosition(static_cast<int>(c));
            windows.RepaintWindow();
            windows.HandleOnePendingEvent();
        }
        if (StopRequested) { stopped = true; break; }

        const PlannedFile& file = *removals[i];
        // The removal checks the boundary again on the file it opens: what lies at the name
        // may have changed since the analysis looked.
        const WipeOutcome outcome =
            WipeFile(services.files, boundary, file.path, &windows.PassBar(), &windows, interactive, file.level);
        tally.BytesOverwritten(outcome.bytesOverwritten);
        // A file still on disk (held without write sharing, access denied, outside the cache's
        // folders by now) keeps its cache entries, so that the next run finds it again instead
        // of leaving an untraceable file.
        if (services.files.FileExists(file.path)) {
            tally.FileLeft(file, LeftReasonOf(outcome.kind));
        } else {
            if (outcome.kind == WipeOutcome::Kind::Removed) {
                tally.FileRemoved(file);
            } else {
                tally.FileVanished(file);
            }
            for (const std::string& url : file.urls) list.DeleteEntry(url);
        }
        if (StopRequested) { stopped = true; break; }
    }

    guard.CloseProgress();
    // The history the analysis collected goes once every file had its turn; after STOP it
    // waits for the next run, like the files that were not reached.
    if (stopped) return CleanEnding::Stopped;
    tally.HistoryDeleted(list.PendingHistory());
    list.DeletePendingHistory();
    return CleanEnding::Finished;
}

}  // namespace

std::uint64_t SteadyMilliseconds() {
    using namespace std::chrono;
    return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

TracePreview PreviewTraces(CleanRunServices& services) {
    TracePreview preview;
    TMyIECacheList list(services.cache);
    const CacheBoundary boundary(services.files, services.cacheFolders);
    Analyse(services, list, boundary, preview.plan, false);
    preview.history = list.PendingHistory();
    return preview;
}

void RemoveTraces(const std::string& caption, bool interactive, CleanRunServices& services, CleanResult* result) {
    CleanResult local;
    CleanTally tally(result ? *result : local, services.clock);
    RemovalPlan plan;
    CleanEnding ending = CleanEnding::Failed;
    try {
        ending = Run(caption, interactive, services, tally, plan);
    } catch (...) {
        tally.Finish(CleanEnding::Failed, plan);
        throw;
    }
    tally.Finish(ending, plan);
}

}  // namespace brisora
