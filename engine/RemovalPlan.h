// The one decision of what a clean does with each file it found: removed at a level, or left in
// place and why. The preview prints it, the confirmation lists it, the run carries it out.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "base/SecLevel.h"
#include "engine/CacheBoundary.h"
#include "engine/LeftBecause.h"
#include "engine/TraceAnalysis.h"

namespace brisora {

struct PlannedFile {
    std::string path;               // as the first entry that names it has it
    std::vector<std::string> urls;  // every cache entry that names the file, each once
    TSecLevel level = slDoD;        // the strongest level any of those entries asked for
    std::optional<LeftBecause> left;  // set: not touched, its entries stay for the next clean

    bool Removed() const { return !left; }
};

struct RemovalPlan {
    // Each file once, in the confirmation's order (longest path first); a clean removes the
    // files backwards from the end.
    std::vector<PlannedFile> files;

    // The confirmation's text: the removed files, one per line, "\r\n" after each.
    std::string RemovedListText() const;
};

// Decides for every file of `work` (vanished files dropped, sorted): a file the boundary admits
// is removed; one it refuses, a folder, or one that could not be looked at stays. Two names
// that resolve to the same file are one file, kept where the first stands in the order.
RemovalPlan PlanRemoval(const TraceWork& work, const FileInspections& inspections, const CacheBoundary& boundary);

}  // namespace brisora
