// The file operations of wiping on POSIX files: a read-only file is one without the owner's
// write permission, and a symbolic link stands for a reparse point.
#include "platform/FileSystem.h"
#include "platform/PathNames.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>


namespace brisora {
namespace {

std::string DescriptorPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

FileFailure FailureOf(int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR:
            return FileFailure::Missing;
        case ETXTBSY:
        case EBUSY:
            return FileFailure::InUse;
        case EISDIR:
            return FileFailure::NotAFile;
        default:
            return FileFailure::Denied;
    }
}

void Tell(FileFailure* why, FileFailure failure) {
    if (why) *why = failure;
}

class RemovalFilePosix final : public IRemovalFile {
public:
    // `fd` is -1 for a symbolic link, which is never opened: only its name can be removed.
    RemovalFilePosix(std::string path, int fd, FileLinkInfo link)
        : path_(std::move(path)), fd_(fd), link_(link) {}
    ~RemovalFilePosix() override { Close(); }
    RemovalFilePosix(const RemovalFilePosix&) = delete;
    RemovalFilePosix& operator=(const RemovalFilePosix&) = delete;

    FileLinkInfo LinkInfo() override { return link_; }
    std::string FinalPath() override;
    bool ResetAttributes() override {
        if (fd_ < 0) return link_.isReparsePoint;  // a link's own mode means nothing
        struct stat info {};
        return fstat(fd_, &info) == 0 && fchmod(fd_, info.st_mode | S_IWUSR) == 0;
    }
    bool OpenForWriting(FileFailure* why) override {
        if (fd_ < 0) {
            Tell(why, FileFailure::Denied);
            return false;
        }
        // Through the descriptor's own entry: the same file, whatever its name means by now.
        writer_ = open(DescriptorPath(fd_).c_str(), O_WRONLY | O_CLOEXEC);
        if (writer_ < 0) Tell(why, FailureOf(errno));
        return writer_ >= 0;
    }
    bool SeekTo(std::uint64_t offset) override {
        return writer_ >= 0 && lseek(writer_, static_cast<off_t>(offset), SEEK_SET) >= 0;
    }
    bool Write(const std::uint8_t* data, std::size_t count) override {
        return writer_ >= 0 && write(writer_, data, count) == static_cast<ssize_t>(count);
    }
    bool FlushToDisk() override { return writer_ >= 0 && fsync(writer_) == 0; }
    // POSIX has no delete through a descriptor; the name is removed as it was checked.
    bool Delete() override { return unlink(path_.c_str()) == 0; }
    void Close() override {
        if (writer_ >= 0) close(writer_);
        if (fd_ >= 0) close(fd_);
        writer_ = fd_ = -1;
    }

private:
    std::string path_;
    int fd_;
    int writer_ = -1;
    FileLinkInfo link_;
};

class FileSystemPosix final : public IFileSystem {
public:
    std::optional<std::uint64_t> FindFileSize(const std::string& path) override;
    std::unique_ptr<IRemovalFile> OpenForRemoval(const std::string& path, FileFailure* why) override;
    bool FileExists(const std::string& path) override;
    PathInspection Inspect(const std::string& path) override;
    std::string FullPath(const std::string& path) override;
    std::string ResolvedFolderPath(const std::string& folder) override;
    bool SameName(const std::string& a, const std::string& b) override { return a == b; }
    bool IsBelow(const std::string& path, const std::string& folder) override;
};

std::string RemovalFilePosix::FinalPath() {
    if (fd_ < 0) return SystemFileSystem().FullPath(path_);  // the link itself, as Windows opens it
    char target[PATH_MAX];
    const ssize_t length = readlink(DescriptorPath(fd_).c_str(), target, sizeof target);
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof target) return {};
    return std::string(target, static_cast<std::size_t>(length));
}

}  // namespace

std::optional<std::uint64_t> FileSystemPosix::FindFileSize(const std::string& path) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) return std::nullopt;
    return static_cast<std::uint64_t>(info.st_size);
}

std::unique_ptr<IRemovalFile> FileSystemPosix::OpenForRemoval(const std::string& path, FileFailure* why) {
    // O_NONBLOCK: opening a FIFO would otherwise wait for a writer forever. O_NOFOLLOW refuses
    // a symbolic link (ELOOP): it stands for a reparse point whose name alone may go.
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        struct stat info {};
        if (lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode))
            return std::make_unique<RemovalFilePosix>(path, -1, FileLinkInfo{true, 1});
        Tell(why, FailureOf(error));
        return nullptr;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {  // a folder, a FIFO, a device
        close(fd);
        Tell(why, FileFailure::NotAFile);
        return nullptr;
    }
    return std::make_unique<RemovalFilePosix>(path, fd,
                                              FileLinkInfo{false, static_cast<std::uint32_t>(info.st_nlink)});
}

bool FileSystemPosix::FileExists(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

PathInspection FileSystemPosix::Inspect(const std::string& path) {
    using Kind = PathInspection::Kind;
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) return {errno == EACCES ? Kind::Unknown : Kind::Nothing, {}};
    // A symbolic link stands for a reparse point, which OpenForRemoval takes as itself.
    if (S_ISLNK(info.st_mode)) return {Kind::File, FullPath(path)};
    if (S_ISDIR(info.st_mode)) return {Kind::Folder, {}};
    if (!S_ISREG(info.st_mode)) return {Kind::Other, {}};
    char resolved[PATH_MAX];
    return {Kind::File, realpath(path.c_str(), resolved) ? std::string(resolved) : std::string()};
}

std::string FileSystemPosix::FullPath(const std::string& path) {
    if (path.empty()) return {};
    std::string absolute = path;
    if (path.front() != '/') {
        char cwd[PATH_MAX];
        if (!getcwd(cwd, sizeof cwd)) return {};
        absolute = std::string(cwd) + "/" + path;
    }
    // "." and ".." by name, as Windows resolves them; no link is followed.
    return JoinResolvingDots("", absolute, '/');
}

std::string FileSystemPosix::ResolvedFolderPath(const std::string& folder) {
    char resolved[PATH_MAX];
    return realpath(folder.c_str(), resolved) ? std::string(resolved) : std::string();
}

bool FileSystemPosix::IsBelow(const std::string& path, const std::string& folder) {
    if (folder.empty() || path.size() <= folder.size() || path.compare(0, folder.size(), folder) != 0)
        return false;
    return folder.back() == '/' || path[folder.size()] == '/';
}

IFileSystem& SystemFileSystem() {
    static FileSystemPosix fileSystem;
    return fileSystem;
}

}  // namespace brisora
