// Data files on POSIX: an advisory lock stands in for exclusive sharing; rename replaces atomically.
#include "platform/DataFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace brisora {

namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() { Close(); }
    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    int release() {
        int fd = fd_;
        fd_ = -1;
        return fd;
    }
    bool Close() {
        if (fd_ < 0) return false;
        int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

std::string DirectoryOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
}

class DataReaderPosix final : public IDataReader {
public:
    explicit DataReaderPosix(int fd) : fd_(fd) {}

    size_t Read(void* buffer, size_t size) override {
        auto* bytes = static_cast<char*>(buffer);
        size_t total = 0;
        while (total < size) {
            ssize_t got = ::read(fd_.get(), bytes + total, size - total);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;
            total += static_cast<size_t>(got);
        }
        return total;
    }

private:
    FileDescriptor fd_;
};

class DataWriterPosix final : public IDataWriter {
public:
    explicit DataWriterPosix(int fd) : fd_(fd) {}

    bool Write(const void* data, size_t size) override {
        const auto* bytes = static_cast<const char*>(data);
        while (size > 0) {
            ssize_t written = ::write(fd_.get(), bytes, size);
            if (written < 0 && errno == EINTR) continue;
            if (written <= 0) return false;
            bytes += written;
            size -= static_cast<size_t>(written);
        }
        return true;
    }

    bool FlushToDisk() override { return fd_ && ::fsync(fd_.get()) == 0; }
    bool Close() override { return fd_.Close(); }

private:
    FileDescriptor fd_;
};

// An advisory lock on the directory that holds the file: the file itself is replaced by each
// save, so a lock on it would guard a name that no longer exists.
class DirectoryLock final : public IDataLock {
public:
    explicit DirectoryLock(int fd) : fd_(fd) {}

private:
    FileDescriptor fd_;  // closing it releases the lock
};

class DataFilesPosix final : public IDataFiles {
public:
    bool PathExists(const std::string& path) override {
        struct stat info {};
        // Only "nothing there" means missing; a path that can't be examined is an error to report.
        return ::lstat(path.c_str(), &info) == 0 || (errno != ENOENT && errno != ENOTDIR);
    }

    std::unique_ptr<IDataReader> OpenExclusiveRead(const std::string& path) override {
        // Non-blocking, so that a named pipe at the path can't make the open wait for a writer.
        FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
        struct stat info {};
        if (!fd || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return nullptr;
        if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) return nullptr;
        int flags = ::fcntl(fd.get(), F_GETFL);
        if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) return nullptr;
        return std::make_unique<DataReaderPosix>(fd.release());
    }

    std::unique_ptr<IDataWriter> CreateNewFile(const std::string& path) override {
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) return nullptr;
        return std::make_unique<DataWriterPosix>(fd);
    }

    bool MoveIntoPlace(const std::string& source, const std::string& target) override {
        if (::rename(source.c_str(), target.c_str()) != 0) return false;
        // The rename lives in the directory: flush that too, so it survives a power loss. The new
        // file is in place by now whatever this flush says, so its outcome can't undo the replace.
        FileDescriptor directory(::open(DirectoryOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (directory) ::fsync(directory.get());
        return true;
    }

    std::unique_ptr<IDataLock> LockForUpdate(const std::string& path) override {
        FileDescriptor directory(::open(DirectoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!directory) return nullptr;
        for (int waited = 0; ::flock(directory.get(), LOCK_EX | LOCK_NB) != 0; waited += 10) {
            if (errno != EWOULDBLOCK || waited >= 10000) return nullptr;
            ::usleep(10000);
        }
        return std::make_unique<DirectoryLock>(directory.release());
    }

    // unlink ignores the file's own permissions; it never removes a directory.
    bool RemoveFile(const std::string& path) override { return ::unlink(path.c_str()) == 0; }

    std::string ExecutableDirectory() override {
        std::string path(4096, '\0');
        ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
        if (length <= 0 || static_cast<size_t>(length) >= path.size()) return {};
        path.resize(static_cast<size_t>(length));
        return path.substr(0, path.find_last_of('/') + 1);
    }
};

}  // namespace

IDataFiles& SystemDataFiles() {
    static DataFilesPosix files;
    return files;
}

}  // namespace brisora
