// The file operations of wiping on POSIX files: a read-only file is one without the owner's
// write permission, and a symbolic link stands for a reparse point.
#include "platform/FileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brisora {
namespace {

class OverwriteFilePosix final : public IOverwriteFile {
public:
    OverwriteFilePosix(int fd, FileLinkInfo link) : fd_(fd), link_(link) {}
    ~OverwriteFilePosix() override { Close(); }
    OverwriteFilePosix(const OverwriteFilePosix&) = delete;
    OverwriteFilePosix& operator=(const OverwriteFilePosix&) = delete;

    FileLinkInfo LinkInfo() override { return link_; }
    bool SeekTo(std::uint64_t offset) override {
        return fd_ >= 0 && lseek(fd_, static_cast<off_t>(offset), SEEK_SET) >= 0;
    }
    bool Write(const std::uint8_t* data, std::size_t count) override {
        return fd_ >= 0 && write(fd_, data, count) == static_cast<ssize_t>(count);
    }
    bool FlushToDisk() override { return fd_ >= 0 && fsync(fd_) == 0; }
    void Close() override {
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
    FileLinkInfo link_;
};

class FileSystemPosix final : public IFileSystem {
public:
    bool ResetAttributes(const std::string& path) override;
    std::optional<std::uint64_t> FindFileSize(const std::string& path) override;
    std::unique_ptr<IOverwriteFile> OpenForOverwrite(const std::string& path) override;
    bool RemoveFile(const std::string& path) override;
    bool FileExists(const std::string& path) override;
};

}  // namespace

bool FileSystemPosix::ResetAttributes(const std::string& path) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) return false;
    if (S_ISLNK(info.st_mode)) return true;  // a link's own mode means nothing
    return chmod(path.c_str(), info.st_mode | S_IWUSR) == 0;
}

std::optional<std::uint64_t> FileSystemPosix::FindFileSize(const std::string& path) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) return std::nullopt;
    return static_cast<std::uint64_t>(info.st_size);
}

std::unique_ptr<IOverwriteFile> FileSystemPosix::OpenForOverwrite(const std::string& path) {
    // O_NOFOLLOW refuses a symbolic link with ELOOP: report it as a link, never open its target.
    const int fd = open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        struct stat info {};
        if (lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
            return std::make_unique<OverwriteFilePosix>(-1, FileLinkInfo{true, 1});
        }
        return nullptr;
    }
    struct stat info {};
    FileLinkInfo link{true, 0};  // unknown counts as linked
    if (fstat(fd, &info) == 0) link = {false, static_cast<std::uint32_t>(info.st_nlink)};
    return std::make_unique<OverwriteFilePosix>(fd, link);
}

bool FileSystemPosix::RemoveFile(const std::string& path) { return unlink(path.c_str()) == 0; }

bool FileSystemPosix::FileExists(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

IFileSystem& SystemFileSystem() {
    static FileSystemPosix fileSystem;
    return fileSystem;
}

}  // namespace brisora
