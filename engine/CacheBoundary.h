// The boundary a clean never crosses: it writes and deletes only files that really lie inside
// the URL cache's own folders, whatever a cache entry's path or a link on the disk says.
#pragma once

#include <string>
#include <vector>

#include "platform/FileSystem.h"

namespace brisora {

class CacheBoundary {
public:
    // `folders` are the cache's folders as the system names them (UrlCacheFolders), never
    // anything derived from the entries. Each is resolved once: links at or above a folder are
    // the system's own set-up (a moved profile) and trusted; links below it are not.
    CacheBoundary(IFileSystem& fs, const std::vector<std::string>& folders);

    // True when `opened`, opened by the name `requested`, lies below one of the folders and is
    // the very file that name means there: no ".." segment left the folder, and no link or
    // junction on the way (a folder or the file itself) took the name elsewhere. Checked on the
    // open file, so nothing can be swapped in between the check and the writes.
    bool Admits(const std::string& requested, IRemovalFile& opened) const;
    // The same for a file the system resolves to `finalPath` (PathInspection::finalPath): the
    // analysis's decision, made without opening anything for its removal.
    bool Admits(const std::string& requested, const std::string& finalPath) const;

private:
    struct Folder {
        std::string name;      // absolute, as the system names it
        std::string resolved;  // the same folder with its links resolved
    };
    IFileSystem& fs_;
    std::vector<Folder> folders_;
};

}  // namespace brisora
