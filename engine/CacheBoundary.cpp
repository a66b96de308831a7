// The cache boundary: where an opened file really lies, against where its name says it lies.
#include "engine/CacheBoundary.h"

namespace brisora {

CacheBoundary::CacheBoundary(IFileSystem& fs, const std::vector<std::string>& folders) : fs_(fs) {
    for (const std::string& folder : folders) {
        std::string name = fs.FullPath(folder);
        if (name.empty()) continue;
        std::string resolved = fs.ResolvedFolderPath(name);
        // A folder that doesn't exist yet holds no file; its name stands for itself.
        if (resolved.empty()) resolved = name;
        folders_.push_back({std::move(name), std::move(resolved)});
    }
}

bool CacheBoundary::Admits(const std::string& requested, IRemovalFile& opened) const {
    return Admits(requested, opened.FinalPath());
}

bool CacheBoundary::Admits(const std::string& requested, const std::string& final) const {
    if (final.empty()) return false;  // unknown is outside
    const std::string requestedFull = fs_.FullPath(requested);
    if (requestedFull.empty()) return false;
    for (const Folder& folder : folders_) {
        if (!fs_.IsBelow(requestedFull, folder.name)) continue;
        // Where the name leads when only the folder's own links are followed.
        const std::string expected = folder.resolved + requestedFull.substr(folder.name.size());
        if (fs_.SameName(final, expected)) return true;
    }
    return false;
}

}  // namespace brisora
