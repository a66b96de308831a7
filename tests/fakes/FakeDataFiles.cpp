// In-memory data files for native tests.
#include "fakes/FakeDataFiles.h"

#include <algorithm>
#include <cstring>

namespace brisora {

namespace {
class FakeDataReader final : public IDataReader {
public:
    explicit FakeDataReader(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}

    size_t Read(void* buffer, size_t size) override {
        size_t count = std::min(size, bytes_.size() - position_);
        if (count > 0) std::memcpy(buffer, bytes_.data() + position_, count);
        position_ += count;
        return count;
    }

private:
    std::vector<uint8_t> bytes_;
    size_t position_ = 0;
};
}  // namespace

// Writes land in the temporary file at once, as they would on a disk.
class FakeDataWriter final : public IDataWriter {
public:
    FakeDataWriter(FakeDataFiles& files, std::string path) : files_(files), path_(std::move(path)) {}

    bool Write(const void* data, size_t size) override {
        if (files_.Fails(DataFileOp::Write)) return false;
        const auto* bytes = static_cast<const uint8_t*>(data);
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

std::unique_ptr<IDataReader> FakeDataFiles::OpenExclusiveRead(const std::string& path) {
    auto found = files.find(path);
    if (found == files.end() || held.count(path)) return nullptr;
    return std::make_unique<FakeDataReader>(found->second);
}

std::unique_ptr<IDataWriter> FakeDataFiles::CreateTempFor(const std::string& path) {
    if (Fails(DataFileOp::CreateTemp)) return nullptr;
    files[TempPathFor(path)].clear();
    return std::make_unique<FakeDataWriter>(*this, TempPathFor(path));
}

bool FakeDataFiles::ReplaceWithTemp(const std::string& path) {
    if (Fails(DataFileOp::Replace)) return false;
    auto temp = files.find(TempPathFor(path));
    if (temp == files.end()) return false;
    files[path] = std::move(temp->second);
    files.erase(TempPathFor(path));
    return true;
}

bool FakeDataFiles::RemoveFile(const std::string& path) {
    if (Fails(DataFileOp::Remove)) return false;
    return files.erase(path) != 0;
}

bool FakeDataFiles::Fails(DataFileOp op) {
    ++calls_[op];
    return failures_.count(op) != 0;
}

}  // namespace brisora
