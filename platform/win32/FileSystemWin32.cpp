// The file operations of wiping and the clean run on the Win32 ANSI file API.
#include "platform/FileSystem.h"

#include <windows.h>

#include <string_view>
#include <type_traits>
#include <vector>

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

constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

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

// Calls an ANSI path function that reports the length it needs; empty on failure.
template <typename Call>
std::string GrowingPathCall(Call call) {
    std::vector<char> buffer(MAX_PATH + 1);
    for (int attempt = 0; attempt < 3; ++attempt) {
        const DWORD length = call(buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) return {};
        if (length < buffer.size()) return std::string(buffer.data(), length);
        buffer.resize(length + 1);
    }
    return {};
}

// "\\?\C:\x" is "C:\x" and "\\?\UNC\server\share" is "\\server\share": the form FullPath gives.
std::string WithoutLongPathPrefix(std::string path) {
    constexpr std::string_view unc = "\\\\?\\UNC\\";
    constexpr std::string_view plain = "\\\\?\\";
    if (path.compare(0, unc.size(), unc) == 0) return "\\\\" + path.substr(unc.size());
    if (path.compare(0, plain.size(), plain) == 0) return path.substr(plain.size());
    return path;
}

std::string WithoutTrailingSeparator(std::string path) {
    // "C:\" keeps its separator: without it, it would mean the drive's current folder.
    while (path.size() > 3 && (path.back() == '\\' || path.back() == '/')) path.pop_back();
    return path;
}

std::string FinalPathOf(HANDLE handle) {
    std::string final = GrowingPathCall([handle](char* buffer, DWORD size) {
        return GetFinalPathNameByHandleA(handle, buffer, size, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    });
    return final.empty() ? final : WithoutTrailingSeparator(WithoutLongPathPrefix(std::move(final)));
}

std::wstring Widened(const std::string& text) {
    if (text.empty()) return {};
    const int length = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    return wide;
}

FileFailure FailureOf(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
            return FileFailure::Missing;
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_USER_MAPPED_FILE:
            return FileFailure::InUse;
        default:
            return FileFailure::Denied;
    }
}

void Tell(FileFailure* why, FileFailure failure) {
    if (why) *why = failure;
}

class RemovalFileWin32 final : public IRemovalFile {
public:
    explicit RemovalFileWin32(UniqueFileHandle handle) : handle_(std::move(handle)) {}

    FileLinkInfo LinkInfo() override {
        BY_HANDLE_FILE_INFORMATION info{};
        // Unknown is treated as linked: better to leave data than to overwrite it elsewhere.
        if (!handle_ || !GetFileInformationByHandle(handle_.get(), &info)) return {true, 0};
        return {(info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0, info.nNumberOfLinks};
    }
    std::string FinalPath() override { return handle_ ? FinalPathOf(handle_.get()) : std::string(); }
    bool ResetAttributes() override {
        // Zero times leave the time stamps as they are.
        FILE_BASIC_INFO basic{};
        basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
        return handle_ && SetFileInformationByHandle(handle_.get(), FileBasicInfo, &basic, sizeof basic);
    }
    bool OpenForWriting(FileFailure* why) override {
        if (!handle_) {
            Tell(why, FileFailure::Denied);
            return false;
        }
        // ReOpenFile opens the very file of the checked handle, not whatever the name means now.
        HANDLE writer = ReOpenFile(handle_.get(), GENERIC_WRITE, ShareAll, 0);
        if (writer == INVALID_HANDLE_VALUE) {
            Tell(why, FailureOf(GetLastError()));
            return false;
        }
        writer_.reset(writer);
        return true;
    }
    bool SeekTo(std::uint64_t offset) override {
        LARGE_INTEGER distance{};
        distance.QuadPart = static_cast<LONGLONG>(offset);
        return writer_ && SetFilePointerEx(writer_.get(), distance, nullptr, FILE_BEGIN);
    }
    bool Write(const std::uint8_t* data, std::size_t count) override {
        DWORD written = 0;
        return writer_ &&
               WriteFile(writer_.get(), data, static_cast<DWORD>(count), &written, nullptr) &&
               written == count;
    }
    bool FlushToDisk() override { return writer_ && FlushFileBuffers(writer_.get()); }
    bool Delete() override {
        // Through the handle: the name goes when the last handle closes. Under Wine, as with
        // DeleteFileA, a followed Unix symlink would lose its target, not itself; the boundary
        // check has refused such a file before this point.
        FILE_DISPOSITION_INFO disposition{};
        disposition.DeleteFile = TRUE;
        return handle_ &&
               SetFileInformationByHandle(handle_.get(), FileDispositionInfo, &disposition, sizeof disposition);
    }
    void Close() override {
        writer_.reset();
        handle_.reset();
    }

private:
    UniqueFileHandle handle_;  // attributes and delete access; the checked one
    UniqueFileHandle writer_;  // the same file with write access, while overwriting
};

class FileSystemWin32 final : public IFileSystem {
public:
    std::optional<std::uint64_t> FindFileSize(const std::string& path) override;
    std::unique_ptr<IRemovalFile> OpenForRemoval(const std::string& path, FileFailure* why) override;
    bool FileExists(const std::string& path) override;
    PathInspection Inspect(const std::string& path) override;
    std::string FullPath(const std::string& path) override;
    std::string ResolvedFolderPath(const std::string& folder) override;
    bool SameName(const std::string& a, const std::string& b) override;
    bool IsBelow(const std::string& path, const std::string& folder) override;
};

}  // namespace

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

std::unique_ptr<IRemovalFile> FileSystemWin32::OpenForRemoval(const std::string& path, FileFailure* why) {
    // Attribute and delete access open a read-only file too. FILE_FLAG_OPEN_REPARSE_POINT opens
    // a link itself on Windows (Wine follows a Unix symlink all the same: the boundary check
    // catches that through the final path). Without FILE_FLAG_BACKUP_SEMANTICS a folder fails.
    HANDLE handle = CreateFileA(path.c_str(), FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES | DELETE,
                                ShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        Tell(why, FailureOf(GetLastError()));
        return nullptr;
    }
    UniqueFileHandle owned(handle);
    if (GetFileType(handle) != FILE_TYPE_DISK) {  // a device or a pipe
        Tell(why, FileFailure::NotAFile);
        return nullptr;
    }
    return std::make_unique<RemovalFileWin32>(std::move(owned));
}

bool FileSystemWin32::FileExists(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

PathInspection FileSystemWin32::Inspect(const std::string& path) {
    // The flags of OpenForRemoval, so that the final path is the one the removal will check;
    // FILE_FLAG_BACKUP_SEMANTICS lets a folder open too, to tell it apart from a missing file.
    // Attribute access alone takes no part in sharing: a file held by another program opens.
    HANDLE handle = CreateFileA(path.c_str(), FILE_READ_ATTRIBUTES, ShareAll, nullptr, OPEN_EXISTING,
                                FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    using Kind = PathInspection::Kind;
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        // Every other failure means nothing usable lies there, as for GetFileAttributesA.
        const bool present = error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION;
        return {present ? Kind::Unknown : Kind::Nothing, {}};
    }
    UniqueFileHandle owned(handle);
    if (GetFileType(handle) != FILE_TYPE_DISK) return {Kind::Other, {}};
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(handle, &info)) return {Kind::Unknown, {}};
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return {Kind::Folder, {}};
    return {Kind::File, FinalPathOf(handle)};
}

std::string FileSystemWin32::FullPath(const std::string& path) {
    std::string full = GrowingPathCall([&path](char* buffer, DWORD size) {
        return GetFullPathNameA(path.c_str(), size, buffer, nullptr);
    });
    if (full.empty()) return full;
    full = WithoutLongPathPrefix(std::move(full));
    // An entry may name its file by short (8.3) names; the final path always has long ones.
    // GetLongPathNameA expands names only and follows no link.
    std::string longName = GrowingPathCall([&full](char* buffer, DWORD size) {
        return GetLongPathNameA(full.c_str(), buffer, size);
    });
    return WithoutTrailingSeparator(longName.empty() ? full : longName);
}

std::string FileSystemWin32::ResolvedFolderPath(const std::string& folder) {
    HANDLE handle = CreateFileA(folder.c_str(), FILE_READ_ATTRIBUTES, ShareAll, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return {};
    UniqueFileHandle owned(handle);
    return FinalPathOf(handle);
}

bool FileSystemWin32::SameName(const std::string& a, const std::string& b) {
    // Names compare as the file system compares them: ordinal, without regard to case.
    const std::wstring wideA = Widened(a);
    const std::wstring wideB = Widened(b);
    return CompareStringOrdinal(wideA.data(), static_cast<int>(wideA.size()), wideB.data(),
                                static_cast<int>(wideB.size()), TRUE) == CSTR_EQUAL;
}

bool FileSystemWin32::IsBelow(const std::string& path, const std::string& folder) {
    if (folder.empty() || path.size() <= folder.size()) return false;
    // "C:\" ends in its separator already; any other folder is followed by one.
    const bool folderEndsInSeparator = folder.back() == '\\';
    if (!folderEndsInSeparator && path[folder.size()] != '\\') return false;
    return SameName(path.substr(0, folder.size()), folder);
}

IFileSystem& SystemFileSystem() {
    static FileSystemWin32 fileSystem;
    return fileSystem;
}

}  // namespace brisora
