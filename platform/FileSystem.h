// The file operations that wiping and the clean run need: attributes, size, an overwrite
// handle, delete and an existence test. Paths are 8-bit text in the system's code page.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace brisora {

// What the opened name really is. A link (symbolic link, junction: any reparse point) or a
// file with more than one hard link must not be overwritten: its data lives under other names.
struct FileLinkInfo {
    bool isReparsePoint = false;
    std::uint32_t linkCount = 1;
};

// A file opened for overwriting in place; closed when destroyed if not closed before.
class IOverwriteFile {
public:
    virtual ~IOverwriteFile() = default;
    virtual FileLinkInfo LinkInfo() = 0;
    virtual bool SeekTo(std::uint64_t offset) = 0;
    virtual bool Write(const std::uint8_t* data, std::size_t count) = 0;
    virtual bool FlushToDisk() = 0;
    virtual void Close() = 0;
};

class IFileSystem {
public:
    virtual ~IFileSystem() = default;
    // Clears read-only, hidden, system and archive. False when the file is missing or denied.
    virtual bool ResetAttributes(const std::string& path) = 0;
    // The length found by a directory search for the path (first match), with the system's
    // critical-error dialogs suppressed during the search; nothing when not found.
    virtual std::optional<std::uint64_t> FindFileSize(const std::string& path) = 0;
    // Opens an existing file for writing without truncating it, sharing reading and writing,
    // and without following a reparse point. Null when it can't be opened.
    virtual std::unique_ptr<IOverwriteFile> OpenForOverwrite(const std::string& path) = 0;
    virtual bool RemoveFile(const std::string& path) = 0;
    // True for an existing file (not a directory).
    virtual bool FileExists(const std::string& path) = 0;
};

// The system's own file operations (Win32 on Windows, POSIX elsewhere).
IFileSystem& SystemFileSystem();

}  // namespace brisora
