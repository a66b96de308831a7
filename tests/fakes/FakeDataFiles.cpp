// In-memory data files for native tests.
#include "fakes/FakeDataFiles.h"

#include <algorithm>
#include <cstring>

namespace brisora {

namespace {
// A reader that stops early at this many bytes, so that a loader reading a generated
// gigabyte file whole fails its test instead of exhausting the machine.
constexpr uint64_t ReadLimit = 64ull << 20;

// Serves the held bytes first, then generated zeros up to the padded size. No read goes past
// ReadLimit, so a padded 1 GiB file reads as 64 MiB and then returns 0.
class FakeDataReader final : public IDataReader {
public:
    // The size is the larger of the held length and the padded size, capped at ReadLimit: 10 held
    // bytes with no padding read as 10 bytes. This depends on bytes_ being declared before size_.
    FakeDataReader(std::vector<uint8_t> bytes, uint64_t size, uint64_t& bytesRead)
        : bytes_(std::move(bytes)), size_(std::min(std::max<uint64_t>(size, bytes_.size()), ReadLimit)),
          bytesRead_(bytesRead) {}

    size_t Read(void* buffer, size_t size) override {
        // Clips the request to what remains, so each call at the end returns 0 and leaves the
        // position unchanged.
        auto count = static_cast<size_t>(std::min<uint64_t>(size, size_ - position_));
        auto* out = static_cast<uint8_t*>(buffer);
        for (size_t done = 0; done < count;) {  // the held bytes, then the generated zeros
            uint64_t at = position_ + done;
            // Splits the request at the end of the held bytes. With 10 held bytes, position 6 and
            // count 8, the first piece copies 4 bytes and the second writes 4 zeros.
            size_t piece = at < bytes_.size() ? std::min(count - done, static_cast<size_t>(bytes_.size() - at))
                                              : count - done;
            if (at < bytes_.size())
                std::memcpy(out + done, bytes_.data() + at, piece);
            else
                std::memset(out + done, 0, piece);
            done += piece;
        }
        position_ += count;
        // One counter is shared by every reader of the same FakeDataFiles, so a test sees the
        // total read across all opens.
        bytesRead_ += count;
        return count;
    }

private:
    std::vector<uint8_t> bytes_;
    uint64_t size_;
    uint64_t position_ = 0;
    uint64_t& bytesRead_;
};
}  // namespace

// Writes land in the temporary file at once, as they would on a disk.
class FakeDataWriter final : public IDataWriter {
public:
    FakeDataWriter(FakeDataFiles& files, std::string path) : files_(files), path_(std::move(path)) {}

    // Appends to the path's bytes. Fails counts the call even when the write succeeds.
    bool Write(const void* data, size_t size) override {
        if (files_.Fails(DataFileOp::Write)) return false;
        const auto* bytes = static_cast<const uint8_t*>(data);
        // operator[] makes the entry exist again if the path was removed while this writer was
        // open.
        auto& file = files_.files[path_];
        file.insert(file.end(), bytes, bytes + size);
        return true;
    }
    bool FlushToDisk() override { return !files_.Fails(DataFileOp::FlushToDisk); }
    bool Close() override { return !files_.Fails(DataFileOp::Close); }

private:
    FakeDataFiles& files_;
    std::string path_;
};

int FakeDataFiles::Calls(DataFileOp op) const {
    auto found = calls_.find(op);
    return found == calls_.end() ? 0 : found->second;
}

bool FakeDataFiles::PathExists(const std::string& path) {
    return files.count(path) != 0 || directories.count(path) != 0;
}

std::unique_ptr<IDataReader> FakeDataFiles::OpenExclusiveRead(const std::string& path) {
    auto found = files.find(path);
    // A held file can't be opened, just like a missing one; both give null.
    if (found == files.end() || held.count(path)) return nullptr;
    auto padded = zeroPaddedSizes.find(path);
    return std::make_unique<FakeDataReader>(found->second, padded == zeroPaddedSizes.end() ? 0 : padded->second,
                                            bytesRead);
}

std::unique_ptr<IDataWriter> FakeDataFiles::CreateNewFile(const std::string& path) {
    // A path taken by a file or a directory is refused. Otherwise the entry starts empty, and
    // every CreateNewFile call is counted before the checks.
    if (Fails(DataFileOp::CreateTemp) || PathExists(path)) return nullptr;
    files[path].clear();
    return std::make_unique<FakeDataWriter>(*this, path);
}

bool FakeDataFiles::MoveIntoPlace(const std::string& source, const std::string& target) {
    // Taken before the failure check, so the lock count is recorded even when the replace is made
    // to fail.
    locksHeldAtReplace = locksHeld;
    if (Fails(DataFileOp::Replace)) return false;
    auto moved = files.find(source);
    // An existing target is overwritten unless it is held or is a directory. A held source also
    // makes the move fail.
    if (moved == files.end() || held.count(source) || directories.count(target) || held.count(target)) return false;
    files[target] = std::move(moved->second);
    files.erase(source);
    return true;
}

bool FakeDataFiles::RemoveFile(const std::string& path) {
    if (Fails(DataFileOp::Remove) || held.count(path)) return false;
    // The read-only mark goes along with the file. The result is false when no file stood at the
    // path.
    readOnly.erase(path);
    return files.erase(path) != 0;
}

// Every call is counted, whether it fails or not. Once FailOn is set for an op, every later call
// of that op fails.
bool FakeDataFiles::Fails(DataFileOp op) {
    ++calls_[op];
    return failures_.count(op) != 0;
}

namespace {
class FakeDataLock final : public IDataLock {
public:
    // The shared counter rises for as long as the lock object lives and falls when it is
    // destroyed.
    explicit FakeDataLock(int& held) : held_(held) { ++held_; }
    ~FakeDataLock() override { --held_; }

private:
    int& held_;
};
}  // namespace

// The path is ignored: all locks share the single locksHeld counter.
std::unique_ptr<IDataLock> FakeDataFiles::LockForUpdate(const std::string&) {
    if (Fails(DataFileOp::Lock)) return nullptr;
    return std::make_unique<FakeDataLock>(locksHeld);
}

}  // namespace brisora
