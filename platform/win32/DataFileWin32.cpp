// Data files through the ANSI file API: sharing mode 0 for exclusive reads, MoveFileEx to replace,
// the program's folder read wide and spelled so that the ANSI calls reach it.
#include "platform/DataFile.h"
#include "platform/win32/ProgramFolder.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <limits>

#include "platform/TextCase.h"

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

// Another program holds the file for moments at a time (a clean or the editor reading it, a
// second brisora-cli, a virus scanner): opening it then fails with a sharing violation, and
// replacing it with access denied as well; a moment later either goes through. (An open that is
// denied access is a directory or a real denial: not worth waiting for.)
enum class Held { OnSharing, OnSharingOrAccess };

bool HeldForAMoment(DWORD error, Held held) {
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
           (held == Held::OnSharingOrAccess && error == ERROR_ACCESS_DENIED);
}

// Runs `attempt` until it succeeds, fails for another reason, or about two seconds have passed;
// the last error is the last attempt's.
template <class Attempt>
bool RetryWhileHeld(Held held, Attempt attempt) {
    DWORD pause = 5;
    for (DWORD waited = 0;; waited += pause, pause = std::min<DWORD>(pause * 2, 100)) {
        if (attempt()) return true;
        const DWORD error = GetLastError();
        if (!HeldForAMoment(error, held) || waited >= 2000) {
            SetLastError(error);
            return false;
        }
        Sleep(pause);
    }
}

// Owns a named mutex; released at the end.
class MutexLock final : public IDataLock {
public:
    explicit MutexLock(UniqueHandle mutex) : mutex_(std::move(mutex)) {}
    ~MutexLock() override { ReleaseMutex(mutex_.get()); }

private:
    UniqueHandle mutex_;
};

// One name per file for the whole session. A mutex name can't hold '\', so it carries a hash
// of the full path in lower case.
std::string UpdateMutexName(const std::string& path) {
    std::string full(MAX_PATH, '\0');
    DWORD length = GetFullPathNameA(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length >= full.size()) {
        full.resize(length);
        length = GetFullPathNameA(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    }
    full.resize(length > 0 && length < full.size() ? length : 0);
    if (full.empty()) full = path;
    uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (const char c : AsciiLowerCase(full)) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    char name[64];
    std::snprintf(name, sizeof name, "Local\\Brisora.DataFileUpdate.%016llx", static_cast<unsigned long long>(hash));
    return name;
}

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
        UniqueHandle file;
        RetryWhileHeld(Held::OnSharing, [&] {
            file = OpenHandle(path, GENERIC_READ, OPEN_EXISTING);
            return file != nullptr;
        });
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
        return RetryWhileHeld(Held::OnSharingOrAccess, [&] {
            return MoveFileExA(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
        });
    }

    std::unique_ptr<IDataLock> LockForUpdate(const std::string& path) override {
        UniqueHandle mutex(CreateMutexA(nullptr, FALSE, UpdateMutexName(path).c_str()));
        if (!mutex) return nullptr;
        // WAIT_ABANDONED: the last holder ended during its update. The file is whole all the
        // same, since a save only ever replaces it whole.
        const DWORD waited = WaitForSingleObject(mutex.get(), 10000);
        if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) return nullptr;
        return std::make_unique<MutexLock>(std::move(mutex));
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
