// Data files through the ANSI file API: sharing mode 0 for exclusive reads, MoveFileEx to replace,
// the program's folder read wide and spelled so that the ANSI calls reach it.
#include "platform/DataFile.h"
#include "platform/win32/ProgramFolder.h"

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
    bool PathExists(const std::string& path) override {
        if (GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES) return true;
        // Only "nothing there" means missing; a path that can't be examined is an error to report.
        DWORD error = GetLastError();
        return error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND;
    }

    std::unique_ptr<IDataReader> OpenExclusiveRead(const std::string& path) override {
        UniqueHandle file = OpenHandle(path, GENERIC_READ, OPEN_EXISTING);
        // Without FILE_FLAG_BACKUP_SEMANTICS a directory doesn't open; devices (CON, NUL) do.
        if (!file || GetFileType(file.get()) != FILE_TYPE_DISK) return nullptr;
        return std::make_unique<DataReaderWin32>(std::move(file));
    }

    std::unique_ptr<IDataWriter> CreateNewFile(const std::string& path) override {
        UniqueHandle file = OpenHandle(path, GENERIC_WRITE, CREATE_NEW);
        if (!file) return nullptr;
        return std::make_unique<DataWriterWin32>(std::move(file));
    }

    bool MoveIntoPlace(const std::string& source, const std::string& target) override {
        // Write-through: the call returns only once the rename itself is on the disk.
        return MoveFileExA(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    }

    bool RemoveFile(const std::string& path) override {
        if (DeleteFileA(path.c_str())) return true;
        // DeleteFile refuses a read-only file: clear the attributes of a file (never a directory).
        DWORD attributes = GetFileAttributesA(path.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) ||
            !(attributes & FILE_ATTRIBUTE_READONLY))
            return false;
        return SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL) && DeleteFileA(path.c_str());
    }

    std::string ExecutableDirectory() override {
        // Read wide: the ANSI call answers '?' for whatever the code page lacks, a path to nowhere.
        std::wstring directory = ExecutableDirectoryWide();
        if (directory.empty()) return {};
        return AnsiProgramFolder(directory, ShortFormOf);
    }
};

}  // namespace

IDataFiles& SystemDataFiles() {
    static DataFilesWin32 files;
    return files;
}

}  // namespace brisora
