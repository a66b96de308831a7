// Small binary data files beside the executable: whole reads under exclusive access and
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

class IDataFiles {
public:
    virtual ~IDataFiles() = default;

    virtual bool FileExists(const std::string& path) = 0;
    // Denies every other reader and writer while held; null when the file can't be opened
    // that way (held by another program, access denied).
    virtual std::unique_ptr<IDataReader> OpenExclusiveRead(const std::string& path) = 0;
    // A new, empty file in the directory of `path`, named by TempPathFor(path); null on failure.
    virtual std::unique_ptr<IDataWriter> CreateTempFor(const std::string& path) = 0;
    // Atomically puts the (closed) temporary file of `path` in its place, replacing any old file.
    virtual bool ReplaceWithTemp(const std::string& path) = 0;
    virtual bool RemoveFile(const std::string& path) = 0;
    // The directory of the running executable, with its trailing separator.
    virtual std::string ExecutableDirectory() = 0;
};

inline std::string TempPathFor(const std::string& path) { return path + ".tmp"; }

// Real files of the system.
IDataFiles& SystemDataFiles();

}  // namespace brisora
