// In-memory file system for native tests.
#include "fakes/FakeFileSystem.h"

#include "platform/PathNames.h"

#include <algorithm>

namespace brisora {

// A handle on one path that looks its file up again by path on each call. Once the file is erased,
// File's map::at throws std::out_of_range.
class FakeRemovalFile : public IRemovalFile {
public:
    FakeRemovalFile(FakeFileSystem& fs, std::string path) : fs_(fs), path_(std::move(path)) {}
    // A handle dropped without Close still records "Close" and applies a pending delete. closed_
    // makes sure this happens only once.
    ~FakeRemovalFile() override { Close(); }

    FileLinkInfo LinkInfo() override {
        fs_.Record("LinkInfo");
        const FakeFile& file = fs_.File(path_);
        return {file.isReparsePoint, file.linkCount};
    }
    std::string FinalPath() override {
        const FakeFile& file = fs_.File(path_);
        // When finalPath is unset, the name's full path is returned. A set but empty finalPath is
        // returned as it is.
        return file.finalPath ? *file.finalPath : fs_.FullPath(path_);
    }
    bool ResetAttributes() override {
        fs_.Record("ResetAttributes");
        FakeFile& file = fs_.File(path_);
        // On failure readOnly stays set, so a later OpenForWriting is still denied.
        if (file.denyAttributes) return false;
        file.readOnly = false;
        return true;
    }
    bool OpenForWriting(FileFailure* why = nullptr) override {
        fs_.Record("OpenForWriting");
        const FakeFile& file = fs_.File(path_);
        // Writability is decided once, at open. When the file is both read-only and locked, the
        // reason given is InUse.
        writable_ = !file.readOnly && !file.lockedForWriting;
        if (!writable_ && why) *why = file.lockedForWriting ? FileFailure::InUse : FileFailure::Denied;
        return writable_;
    }
    bool SeekTo(std::uint64_t offset) override {
        fs_.Record("SeekTo " + std::to_string(offset));
        // The position moves even on a handle that isn't writable; only the result reports the
        // failure.
        position_ = offset;
        return writable_;
    }
    bool Write(const std::uint8_t* data, std::size_t count) override {
        // The write is logged before the failure checks, so a failed write still appears in the
        // log.
        fs_.RecordWrite(count);
        FakeFile& file = fs_.File(path_);
        if (!writable_ || file.failWrites) return false;
        if (file.holdsContent) {
            // Writing past the end grows the content: with "abcd", position 2 and 4 bytes written,
            // the content becomes 6 bytes long.
            if (position_ + count > file.content.size()) file.content.resize(position_ + count);
            std::copy(data, data + count, file.content.begin() + static_cast<std::ptrdiff_t>(position_));
            file.size = file.content.size();
        } else {
            // For a file whose bytes aren't held, only its length is tracked: the larger of the
            // old size and the end of this write.
            file.size = std::max(file.size, position_ + count);
        }
        position_ += count;
        // Only successful writes count toward the pass total.
        fs_.bytesThisPass_ += count;
        return true;
    }
    bool FlushToDisk() override {
        fs_.Record("Flush");
        const FakeFile& file = fs_.File(path_);
        // A snapshot and a pass total are pushed on every flush, even a failing one, and the
        // counter is then reset. This gives one entry per flush in both vectors.
        fs_.flushedContents.push_back(file.holdsContent ? file.content : std::to_string(file.size));
        fs_.bytesWrittenPerPass.push_back(fs_.bytesThisPass_);
        fs_.bytesThisPass_ = 0;
        return writable_ && !file.failFlushes;
    }
    bool Delete() override {
        fs_.Record("Delete");
        const FakeFile& file = fs_.File(path_);
        // Delete only marks the file; the removal happens at Close, as with a delete-on-close
        // handle.
        deleteOnClose_ = !file.readOnly && !file.lockedForWriting;
        return deleteOnClose_;
    }
    void Close() override {
        if (closed_) return;
        closed_ = true;
        fs_.Record("Close");
        if (deleteOnClose_) fs_.files_.erase(path_);
    }

private:
    FakeFileSystem& fs_;
    std::string path_;
    std::uint64_t position_ = 0;
    bool writable_ = false;
    bool deleteOnClose_ = false;
    bool closed_ = false;
};

namespace {

// Only ASCII letters fold, so any other byte must match exactly.
char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

FakeFile& FakeFileSystem::AddFile(const std::string& path, std::string content) {
    // Adding over an existing path keeps that entry's other fields, such as the flags and
    // holdsContent.
    FakeFile& file = files_[path];
    file.size = content.size();
    file.content = std::move(content);
    return file;
}

FakeFile& FakeFileSystem::AddLargeFile(const std::string& path, std::uint64_t size) {
    FakeFile& file = files_[path];
    file.size = size;
    // The bytes aren't held; any earlier content is left in place and is no longer used.
    file.holdsContent = false;
    return file;
}

void FakeFileSystem::Record(const std::string& line) {
    // Resets the repeat count, so a write after any other operation starts a new log line.
    lastWriteRepeats_ = 0;
    log.push_back(line);
    if (sharedLog) sharedLog->push_back(line);
}

void FakeFileSystem::RecordWrite(std::size_t count) {
    // Three writes of 4096 in a row log "Write 4096", then rewrite that line as "Write 4096 x2"
    // and then "Write 4096 x3", in both logs.
    if (lastWriteRepeats_ > 0 && count == lastWriteCount_) {
        ++lastWriteRepeats_;
        std::string line = "Write " + std::to_string(count) + " x" + std::to_string(lastWriteRepeats_);
        log.back() = line;
        if (sharedLog) sharedLog->back() = line;
        return;
    }
    Record("Write " + std::to_string(count));
    lastWriteCount_ = count;
    lastWriteRepeats_ = 1;
}

std::optional<std::uint64_t> FakeFileSystem::FindFileSize(const std::string& path) {
    Record("FindFileSize");
    auto found = files_.find(path);
    if (found == files_.end()) return std::nullopt;
    return found->second.size;
}

std::unique_ptr<IRemovalFile> FakeFileSystem::OpenForRemoval(const std::string& path, FileFailure* why) {
    Record("Open");
    auto found = files_.find(path);
    // The file is erased before the checks, so the open fails as Missing.
    if (found != files_.end() && found->second.vanishesAtOpen) {
        files_.erase(found);
        found = files_.end();
    }
    // A later assignment wins: denyOpening is reported over lockedForRemoval. A folder is reported
    // only when no file stands at the path.
    FileFailure failure = FileFailure::Missing;
    if (found == files_.end() && folders_.count(path)) failure = FileFailure::NotAFile;
    if (found != files_.end() && found->second.lockedForRemoval) failure = FileFailure::InUse;
    if (found != files_.end() && found->second.denyOpening) failure = FileFailure::Denied;
    if (found == files_.end() || found->second.lockedForRemoval || found->second.denyOpening) {
        if (why) *why = failure;
        return nullptr;
    }
    return std::make_unique<FakeRemovalFile>(*this, path);
}

bool FakeFileSystem::FileExists(const std::string& path) {
    Record("FileExists");
    return Exists(path);
}

PathInspection FakeFileSystem::Inspect(const std::string& path) {
    Record("Inspect");
    using Kind = PathInspection::Kind;
    // A folder wins over a file of the same name. A file whose inspection is denied reports
    // Unknown, with no path.
    if (folders_.count(path)) return {Kind::Folder, {}};
    auto found = files_.find(path);
    if (found == files_.end()) return {Kind::Nothing, {}};
    const FakeFile& file = found->second;
    if (file.denyInspection) return {Kind::Unknown, {}};
    return {Kind::File, file.finalPath ? *file.finalPath : FullPath(path)};
}

std::string FakeFileSystem::FullPath(const std::string& path) {
    std::string absolute = path;
    std::replace(absolute.begin(), absolute.end(), '/', '\\');
    // Any path without a drive and backslash gets the prefix: "cache/a.gif" becomes
    // "C:\work\cache\a.gif", and "D:x" becomes "C:\work\D:x".
    if (absolute.size() < 3 || absolute[1] != ':' || absolute[2] != '\\') absolute = "C:\\work\\" + absolute;
    // The drive (e.g. "C:") and the remainder after its backslash are handed to JoinResolvingDots
    // separately.
    return JoinResolvingDots(absolute.substr(0, 2), std::string_view(absolute).substr(3), '\\');
}

std::string FakeFileSystem::ResolvedFolderPath(const std::string& folder) {
    // The first linked folder whose name matches without regard to case gives its target. Only the
    // exact folder name matches, not a path below it.
    for (const auto& [name, target] : folderTargets_)
        if (SameName(name, folder)) return target;
    return folder;
}

bool FakeFileSystem::SameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

bool FakeFileSystem::IsBelow(const std::string& path, const std::string& folder) {
    // The path must be strictly longer than the folder, so a folder is never below itself.
    if (folder.empty() || path.size() <= folder.size()) return false;
    // "C:\\" ends in its separator already; any other folder is followed by one.
    if (folder.back() != '\\' && path[folder.size()] != '\\') return false;
    // IsBelow("C:\cache\a.gif", "c:\CACHE") is true. For "C:\cache2\x", the character after the
    // prefix is '2', so the result is false.
    return SameName(path.substr(0, folder.size()), folder);
}

}  // namespace brisora
