// Small binary data files beside the executable: streamed reads under exclusive access and
// replacement through a temporary file, so that a failed save never touches the old file.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace brisora {

class IDataReader {
public:
    virtual ~IDataReader() = default;
    // Up to `size` bytes; fewer only at the end of the file or on a read error.
    virtual size_t Read(void* buffer, size_t size) = 0;
};

// Released without Close = closed, ignoring errors.
class IDataWriter {
public:
    virtual ~IDataWriter() = default;
    virtual bool Write(const void* data, size_t size) = 0;  // all or fail
    virtual bool FlushToDisk() = 0;
    virtual bool Close() = 0;
};

// Held while one process reads, changes and saves a data file; released = unlocked.
class IDataLock {
public:
    virtual ~IDataLock() = default;
};

class IDataFiles {
public:
    virtual ~IDataFiles() = default;

    // Anything stands at the path: a file, but also a directory or another object that can't be
    // read as one (which OpenExclusiveRead then refuses). False only when nothing is there.
    virtual bool PathExists(const std::string& path) = 0;
    // Denies every other reader and writer while held; null when the path can't be opened that
    // way (held by another program, access denied) or is no regular file.
    virtual std::unique_ptr<IDataReader> OpenExclusiveRead(const std::string& path) = 0;
    // A new, empty file; null when anything already stands at the path or it can't be created.
    // Never opens what is there, so nothing is ever written through a leftover file or a link.
    virtual std::unique_ptr<IDataWriter> CreateNewFile(const std::string& path) = 0;
    // Atomically puts the (closed) file `source` in place of `target`, replacing any old file;
    // true once the change is on the disk.
    virtual bool MoveIntoPlace(const std::string& source, const std::string& target) = 0;
    // Deletes a file, also a read-only or hidden one; never a directory.
    virtual bool RemoveFile(const std::string& path) = 0;
    // The lock that every update of `path` takes, so that two processes never read, change and
    // save it at the same time (the later save would drop what the earlier one added). Waits
    // while another process holds it, up to some seconds; null when it can't be had. Not
    // re-entrant: a holder never asks again.
    virtual std::unique_ptr<IDataLock> LockForUpdate(const std::string& path) = 0;
    // The directory of the running executable with its trailing separator, spelled so that the
    // other calls can open what lies in it; empty or std::runtime_error when that can't be done.
    virtual std::string ExecutableDirectory() = 0;
};

// The usual name of the temporary file that a save of `path` writes first.
inline std::string TempPathFor(const std::string& path) { return path + ".tmp"; }

// Real files of the system.
IDataFiles& SystemDataFiles();

}  // namespace brisora
