// What a clean removes and what it leaves, decided once from what lies at each path.
#include "engine/RemovalPlan.h"

#include <algorithm>
#include <unordered_map>

namespace brisora {

std::string RemovalPlan::RemovedListText() const {
    std::string text;
    for (const PlannedFile& file : files) {
        if (!file.Removed()) continue;
        text += file.path;
        text += "\r\n";
    }
    return text;
}

namespace {

std::optional<LeftBecause> Verdict(const std::string& path, const PathInspection& inspection,
                                   const CacheBoundary& boundary) {
    using Kind = PathInspection::Kind;
    switch (inspection.kind) {
        case Kind::File:
            if (inspection.finalPath.empty()) return LeftBecause::NotExamined;
            if (!boundary.Admits(path, inspection.finalPath)) return LeftBecause::OutsideCache;
            return std::nullopt;
        case Kind::Folder:
        case Kind::Other:
            return LeftBecause::NotAFile;
        case Kind::Nothing:  // dropped with the vanished files before the plan is made
            return std::nullopt;
        case Kind::Unknown:
            break;
    }
    return LeftBecause::NotExamined;
}

}  // namespace

RemovalPlan PlanRemoval(const TraceWork& work, const FileInspections& inspections, const CacheBoundary& boundary) {
    RemovalPlan plan;
    // The file a name resolves to is the key: the same file under two spellings is one file.
    std::unordered_map<std::string, std::size_t> planned;
    for (std::size_t i = 0; i < work.Count(); ++i) {
        const std::string& path = work.Files[i];
        const PathInspection& inspection = inspections.at(path);
        const std::string& key = inspection.finalPath.empty() ? path : inspection.finalPath;
        const auto [at, isNew] = planned.try_emplace(key, plan.files.size());
        if (isNew) {
            plan.files.push_back({path, {work.Urls[i]}, work.WipeLevelOf(i), Verdict(path, inspection, boundary)});
            continue;
        }
        PlannedFile& file = plan.files[at->second];
        if (std::find(file.urls.begin(), file.urls.end(), work.Urls[i]) == file.urls.end())
            file.urls.push_back(work.Urls[i]);
        file.level = std::max(file.level, work.WipeLevelOf(i));
    }
    return plan;
}

}  // namespace brisora
