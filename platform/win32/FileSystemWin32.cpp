// The file operations of wiping and the clean run on the Win32 ANSI file API.
#include "platform/FileSystem.h"

#include <windows.h>

#include <type_traits>

namespace brisora {
namespace {

struct HandleCloser {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using UniqueFileHandle = std::unique_ptr<std::remove_pointer_t<HANDLE>, HandleCloser>;

struct FindCloser {
    void operator()(HANDLE handle) const { FindClose(handle); }
};
using UniqueFindHandle = std::unique_ptr<std::remove_pointer_t<HANDLE>, FindCloser>;

// No "insert a disk" box while a search touches a removable or missing drive.
class CriticalErrorDialogsSuppressed {
public:
    CriticalErrorDialogsSuppressed() : previous_(SetErrorMode(SEM_FAILCRITICALERRORS)) {}
    ~CriticalErrorDialogsSuppressed() { SetErrorMode(previous_); }
    CriticalErrorDialogsSuppressed(const CriticalErrorDialogsSuppressed&) = delete;
    CriticalErrorDialogsSuppressed& operator=(const CriticalErrorDialogsSuppressed&) = delete;

private:
    UINT previous_;
};

class OverwriteFileWin32 final : public IOverwriteFile {
public:
    explicit OverwriteFileWin32(UniqueFileHandle handle) : handle_(std::move(handle)) {}

    FileLinkInfo LinkInfo() override {
        BY_HANDLE_FILE_INFORMATION info{};
        // Unknown is treated as linked: better to leave data than to overwrite it elsewhere.
        if (!handle_ || !GetFileInformationByHandle(handle_.get(), &info)) return {true, 0};
        return {(info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0, info.nNumberOfLinks};
    }
    bool SeekTo(std::uint64_t offset) override {
        LARGE_INTEGER distance{};
        distance.QuadPart = static_cast<LONGLONG>(offset);
        return handle_ && SetFilePointerEx(handle_.get(), distance, nullptr, FILE_BEGIN);
    }
    bool Write(const std::uint8_t* data, std::size_t count) override {
        DWORD written = 0;
        return handle_ &&
               WriteFile(handle_.get(), data, static_cast<DWORD>(count), &written, nullptr) &&
               written == count;
    }
    bool FlushToDisk() override { return handle_ && FlushFileBuffers(handle_.get()); }
    void Close() override { handle_.reset(); }

private:
    UniqueFileHandle handle_;
};

class FileSystemWin32 final : public IFileSystem {
public:
    bool ResetAttributes(const std::string& path) override;
    std::optional<std::uint64_t> FindFileSize(const std::string& path) override;
    std::unique_ptr<IOverwriteFile> OpenForOverwrite(const std::string& path) override;
    bool RemoveFile(const std::string& path) override;
    bool FileExists(const std::string& path) override;
};

}  // namespace

bool FileSystemWin32::ResetAttributes(const std::string& path) {
    return SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL) != 0;
}

std::optional<std::uint64_t> FileSystemWin32::FindFileSize(const std::string& path) {
    WIN32_FIND_DATAA found{};
    UniqueFindHandle search;
    {
        CriticalErrorDialogsSuppressed suppressed;
        HANDLE handle = FindFirstFileA(path.c_str(), &found);
        if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
        search.reset(handle);
    }
    return (std::uint64_t{found.nFileSizeHigh} << 32) | found.nFileSizeLow;
}

std::unique_ptr<IOverwriteFile> FileSystemWin32::OpenForOverwrite(const std::string& path) {
    // OPEN_EXISTING never truncates; FILE_FLAG_OPEN_REPARSE_POINT opens a link itself, not
    // its target, so LinkInfo can refuse to write through it.
    HANDLE handle = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return nullptr;
    return std::make_unique<OverwriteFileWin32>(UniqueFileHandle(handle));
}

bool FileSystemWin32::RemoveFile(const std::string& path) { return DeleteFileA(path.c_str()) != 0; }

bool FileSystemWin32::FileExists(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

IFileSystem& SystemFileSystem() {
    static FileSystemWin32 fileSystem;
    return fileSystem;
}

}  // namespace brisora
