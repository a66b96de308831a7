// In-memory file system for native tests.
#include "fakes/FakeFileSystem.h"

#include <algorithm>

namespace brisora {

class FakeOverwriteFile : public IOverwriteFile {
public:
    FakeOverwriteFile(FakeFileSystem& fs, std::string path) : fs_(fs), path_(std::move(path)) {}
    ~FakeOverwriteFile() override { Close(); }

    FileLinkInfo LinkInfo() override {
        fs_.Record("LinkInfo");
        const FakeFile& file = fs_.File(path_);
        return {file.isReparsePoint, file.linkCount};
    }
    bool SeekTo(std::uint64_t offset) override {
        fs_.Record("SeekTo " + std::to_string(offset));
        position_ = offset;
        return true;
    }
    bool Write(const std::uint8_t* data, std::size_t count) override {
        fs_.RecordWrite(count);
        FakeFile& file = fs_.File(path_);
        if (file.failWrites) return false;
        if (file.holdsContent) {
            if (position_ + count > file.content.size()) file.content.resize(position_ + count);
            std::copy(data, data + count, file.content.begin() + static_cast<std::ptrdiff_t>(position_));
            file.size = file.content.size();
        } else {
            file.size = std::max(file.size, position_ + count);
        }
        position_ += count;
        fs_.bytesThisPass_ += count;
        return true;
    }
    bool FlushToDisk() override {
        fs_.Record("Flush");
        const FakeFile& file = fs_.File(path_);
        fs_.flushedContents.push_back(file.holdsContent ? file.content : std::to_string(file.size));
        fs_.bytesWrittenPerPass.push_back(fs_.bytesThisPass_);
        fs_.bytesThisPass_ = 0;
        return !file.failFlushes;
    }
    void Close() override {
        if (closed_) return;
        closed_ = true;
        fs_.Record("Close");
    }

private:
    FakeFileSystem& fs_;
    std::string path_;
    std::uint64_t position_ = 0;
    bool closed_ = false;
};

FakeFile& FakeFileSystem::AddFile(const std::string& path, std::string content) {
    FakeFile& file = files_[path];
    file.size = content.size();
    file.content = std::move(content);
    return file;
}

FakeFile& FakeFileSystem::AddLargeFile(const std::string& path, std::uint64_t size) {
    FakeFile& file = files_[path];
    file.size = size;
    file.holdsContent = false;
    return file;
}

void FakeFileSystem::Record(const std::string& line) {
    lastWriteRepeats_ = 0;
    log.push_back(line);
    if (sharedLog) sharedLog->push_back(line);
}

void FakeFileSystem::RecordWrite(std::size_t count) {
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

bool FakeFileSystem::ResetAttributes(const std::string& path) {
    Record("ResetAttributes");
    auto found = files_.find(path);
    if (found == files_.end() || found->second.denyAttributes) return false;
    found->second.readOnly = false;
    return true;
}

std::optional<std::uint64_t> FakeFileSystem::FindFileSize(const std::string& path) {
    Record("FindFileSize");
    auto found = files_.find(path);
    if (found == files_.end()) return std::nullopt;
    return found->second.size;
}

std::unique_ptr<IOverwriteFile> FakeFileSystem::OpenForOverwrite(const std::string& path) {
    Record("Open");
    auto found = files_.find(path);
    if (found == files_.end() || found->second.readOnly || found->second.lockedForWriting) return nullptr;
    return std::make_unique<FakeOverwriteFile>(*this, path);
}

bool FakeFileSystem::RemoveFile(const std::string& path) {
    Record("Remove");
    auto found = files_.find(path);
    if (found == files_.end() || found->second.readOnly || found->second.lockedForWriting) return false;
    files_.erase(found);
    return true;
}

bool FakeFileSystem::FileExists(const std::string& path) {
    Record("FileExists");
    return Exists(path);
}

}  // namespace brisora
