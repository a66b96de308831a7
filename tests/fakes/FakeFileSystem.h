// In-memory file system for native tests: records every operation in order, keeps each file's
// bytes, snapshots the content at every flush, and injects failures, links and hard links.
// Paths are Windows-like (C:\cache\a.gif), compared without regard to ASCII case.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/FileSystem.h"

namespace brisora {

struct FakeFile {
    std::string content;         // the bytes, unless the file is too large to hold
    std::uint64_t size = 0;      // the length; equals content.size() when the bytes are held
    bool holdsContent = true;
    bool readOnly = false;
    bool isReparsePoint = false;
    // Where the system says the open file really lies (a link followed on the way); none:
    // where its name says; empty: the system can't tell.
    std::optional<std::string> finalPath;
    std::uint32_t linkCount = 1;
    bool denyAttributes = false;  // resetting attributes fails (access denied)
    bool lockedForWriting = false;  // held by another program that doesn't share writing
    bool lockedForRemoval = false;  // held by another program that doesn't share deletion
    bool failWrites = false;
    bool failFlushes = false;
    bool denyInspection = false;  // its attributes can't be read (access denied)
    bool denyOpening = false;     // opening it for removal is denied
    bool vanishesAtOpen = false;  // another program deletes it just before the removal opens it
};

class FakeFileSystem : public IFileSystem {
public:
    FakeFile& AddFile(const std::string& path, std::string content);
    // A file whose bytes aren't held: only its writes are counted.
    FakeFile& AddLargeFile(const std::string& path, std::uint64_t size);
    bool Exists(const std::string& path) const { return files_.count(path) > 0; }
    FakeFile& File(const std::string& path) { return files_.at(path); }

    // A folder named like a file: what a cache entry may name instead of its file.
    void AddFolder(const std::string& path) { folders_.insert(path); }

    // A folder that is a link: its files really lie below `target`.
    void LinkFolder(const std::string& folder, const std::string& target) { folderTargets_[folder] = target; }

    // Operations in order: "Open", "ResetAttributes", "FindFileSize", "LinkInfo",
    // "OpenForWriting", "SeekTo 0", "Write 4096 x3" (consecutive equal writes folded), "Flush",
    // "Delete", "Close", "FileExists", "Inspect". Path look-ups and comparisons are not recorded.
    std::vector<std::string> log;
    // The file's bytes at each flush (its length as text when the bytes aren't held).
    std::vector<std::string> flushedContents;
    // Total bytes written between flushes.
    std::vector<std::uint64_t> bytesWrittenPerPass;
    // Where the next log lines also go (the progress fakes share one order).
    std::vector<std::string>* sharedLog = nullptr;

    std::optional<std::uint64_t> FindFileSize(const std::string& path) override;
    std::unique_ptr<IRemovalFile> OpenForRemoval(const std::string& path, FileFailure* why = nullptr) override;
    bool FileExists(const std::string& path) override;
    PathInspection Inspect(const std::string& path) override;
    // Relative paths lie below C:\work; a slash counts as a backslash.
    std::string FullPath(const std::string& path) override;
    std::string ResolvedFolderPath(const std::string& folder) override;
    bool SameName(const std::string& a, const std::string& b) override;
    bool IsBelow(const std::string& path, const std::string& folder) override;

    void Record(const std::string& line);
    void RecordWrite(std::size_t count);

private:
    std::map<std::string, FakeFile> files_;
    std::map<std::string, std::string> folderTargets_;
    std::set<std::string> folders_;
    std::size_t lastWriteCount_ = 0;
    std::size_t lastWriteRepeats_ = 0;
    std::uint64_t bytesThisPass_ = 0;
    friend class FakeRemovalFile;
};

}  // namespace brisora
