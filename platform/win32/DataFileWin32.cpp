// Data files through the ANSI file API: sharing mode 0 for exclusive reads, MoveFileEx to replace.
#include "platform/DataFile.h"

#include <windows.h>

#include <algorithm>
#include <limits>

namespace brisora {

namespace {

struct HandleCloser {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using UniqueHandle = std::unique_ptr<std::remove_pointer_t<HANDLE>, HandleCloser>;

UniqueHandle OpenHandle(const std::string& path, DWORD access, DWORD disposition) {
    HANDLE handle =
        CreateFileA(path.c_str(), access, 0, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    return UniqueHandle(handle == INVALID_HANDLE_VALUE ? nullptr : handle);
}

constexpr size_t MaxChunk = std::numeric_limits<DWORD>::max() / 2;

class DataReaderWin32 final : public IDataReader {
public:
    explicit DataReaderWin32(UniqueHandle file) : file_(std::move(file)) {}

    size_t Read(void* buffer, size_t size) override {
        auto* bytes = static_cast<char*>(buffer);
        size_t total = 0;
        while (total < size) {
            DWORD got = 0;
            DWORD want = static_cast<DWORD>(std::min(size - total, MaxChunk));
            if (!ReadFile(file_.get(), bytes + total, want, &got, nullptr) || got == 0) break;
            total += got;
        }
        return total;
    }

private:
    UniqueHandle file_;
};

class DataWriterWin32 final : public IDataWriter {
public:
    explicit DataWriterWin32(UniqueHandle file) : file_(std::move(file)) {}

    bool Write(const void* data, size_t size) override {
        const auto* bytes = static_cast<const char*>(data);
        while (size > 0) {
            DWORD written = 0;
            DWORD want = static_cast<DWORD>(std::min(size, MaxChunk));
            if (!file_ || !WriteFile(file_.get(), bytes, want, &written, nullptr) || written == 0) return false;
            bytes += written;
            size -= written;
        }
        return true;
    }

    bool FlushToDisk() override { return file_ && FlushFileBuffers(file_.get()); }

    bool Close() override {
        if (!file_) return false;
        return CloseHandle(file_.release()) != 0;
    }

private:
    UniqueHandle file_;
};

class DataFilesWin32 final : public IDataFiles {
public:
    bool FileExists(const std::string& path) override {
        DWORD attributes = GetFileAttributesA(path.c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
    }

    std::unique_ptr<IDataReader> OpenExclusiveRead(const std::string& path) override {
        UniqueHandle file = OpenHandle(path, GENERIC_READ, OPEN_EXISTING);
        if (!file) return nullptr;
        return std::make_unique<DataReaderWin32>(std::move(file));
    }

    std::unique_ptr<IDataWriter> CreateTempFor(const std::string& path) override {
        UniqueHandle file = OpenHandle(TempPathFor(path), GENERIC_WRITE, CREATE_ALWAYS);
        if (!file) return nullptr;
        return std::make_unique<DataWriterWin32>(std::move(file));
    }

    bool ReplaceWithTemp(const std::string& path) override {
        // Write-through: the call returns only once the rename itself is on the disk.
        return MoveFileExA(TempPathFor(path).c_str(), path.c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    }

    bool RemoveFile(const std::string& path) override { return DeleteFileA(path.c_str()) != 0; }

    std::string ExecutableDirectory() override {
        std::string path(MAX_PATH, '\0');
        for (;;) {
            DWORD length = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
            if (length == 0) return {};
            if (length < path.size()) {
                path.resize(length);
                break;
            }
            path.resize(path.size() * 2);  // truncated: try again with more room
        }
        return path.substr(0, path.find_last_of("\\/") + 1);
    }
};

}  // namespace

IDataFiles& SystemDataFiles() {
    static DataFilesWin32 files;
    return files;
}

}  // namespace brisora
