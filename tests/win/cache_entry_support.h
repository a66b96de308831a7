// Cache entries a browser would never make, for the Wine tests of the cache boundary: entries
// whose path climbs out with "..", Unix symbolic links in the cache's folders, entries whose
// file is a folder; and a damaged cache index. Everything goes through WinINet and the real
// file system.
#pragma once

#include <string>

namespace brisora::wintest {

bool EntryExists(const std::string& url);

// A content entry reserved and its file written (not yet committed); the file lies in a cache
// folder WinINet chose. Returns the file's path.
std::string CreateContentEntry(const std::string& url, const std::string& content);
// Commits `url` with `localPath`, which WinINet takes as it is ("..\" segments too).
void CommitEntry(const std::string& url, const std::string& localPath);

// A Unix symbolic link at `link` (a Windows path) to `target` (a Windows path), made by
// /bin/ln: CreateSymbolicLinkA is a stub in Wine 8 that reports success and makes nothing.
void MakeSymlink(const std::string& target, const std::string& link);

// The folder of `path`, with its backslash.
std::string FolderOf(const std::string& path);
// `from` (a folder, with its backslash) followed by as many "..\" as lead to `to`'s folder,
// then the rest of `to`: a path that starts in the cache and ends outside it.
std::string ClimbingPath(const std::string& from, const std::string& to);
// A shell folder of the profile (CSIDL_*), with its backslash.
std::string ProfileFolder(int id);

// While it lives, the content index's hash-table offset points far past the file: Wine's
// WinINet trusts it, and every walk of the cache faults inside the library.
class DamagedIndex {
public:
    DamagedIndex();
    ~DamagedIndex();
    DamagedIndex(const DamagedIndex&) = delete;
    DamagedIndex& operator=(const DamagedIndex&) = delete;
    bool Damaged() const { return original_.size() == 4; }

private:
    // Writes four bytes over the field, returning what was there.
    std::string Patch(const std::string& bytes);
    std::string path_;
    std::string original_;
};

}  // namespace brisora::wintest
