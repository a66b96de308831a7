// The file operations that wiping and the clean run need: a file opened for its removal, its
// size, an existence test, and the path forms that tell where an opened file really lies.
// Paths are 8-bit text in the system's code page.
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

// Why the system would not open a file for its removal, or not let it be written.
enum class FileFailure {
    Missing,   // nothing lies at the name (any more)
    InUse,     // another program holds it without sharing what the removal needs
    Denied,    // access denied, or any other refusal
    NotAFile,  // a folder, a device or a pipe
};

// A file opened for its removal. Every step after the open acts on this open file, never on
// its name again, so the file that was checked is the file that is written and deleted.
// Closed when destroyed if not closed before.
class IRemovalFile {
public:
    virtual ~IRemovalFile() = default;
    virtual FileLinkInfo LinkInfo() = 0;
    // The path the system resolved for the open file (every link followed), in the form of
    // IFileSystem::FullPath; empty when the system can't tell.
    virtual std::string FinalPath() = 0;
    // Clears read-only, hidden, system and archive; the time stamps stay.
    virtual bool ResetAttributes() = 0;
    // Adds write access to this open file, sharing reading and writing. False when it can't
    // be written (held by a program that doesn't share writing, access denied); `why`, when
    // given, then says which.
    virtual bool OpenForWriting(FileFailure* why = nullptr) = 0;
    virtual bool SeekTo(std::uint64_t offset) = 0;
    virtual bool Write(const std::uint8_t* data, std::size_t count) = 0;
    virtual bool FlushToDisk() = 0;
    // Removes the name the file was opened by; the data goes with the last name, once closed.
    virtual bool Delete() = 0;
    virtual void Close() = 0;
};

// What lies at a path, found by reading its attributes only: nothing is opened for writing or
// deleting, and nothing changes.
struct PathInspection {
    enum class Kind {
        Nothing,  // no such file or folder
        File,
        Folder,
        Other,    // a device or a pipe
        Unknown,  // something is there, but it can't be examined (access denied)
    };
    Kind kind = Kind::Nothing;
    // For a file: where the system resolves it when opened by this name, exactly as
    // IRemovalFile::FinalPath gives it for the file OpenForRemoval opens; empty when it can't tell.
    std::string finalPath;
};

class IFileSystem {
public:
    virtual ~IFileSystem() = default;
    // The length found by a directory search for the path (first match), with the system's
    // critical-error dialogs suppressed during the search; nothing when not found.
    virtual std::optional<std::uint64_t> FindFileSize(const std::string& path) = 0;
    // Opens an existing file (never a folder or a device) with the access its removal needs,
    // sharing reading, writing and deletion, without following a reparse point at its last
    // component. Read-only files open too. Null when it can't be opened; `why`, when given,
    // then says why.
    virtual std::unique_ptr<IRemovalFile> OpenForRemoval(const std::string& path, FileFailure* why = nullptr) = 0;
    // True for an existing file (not a directory).
    virtual bool FileExists(const std::string& path) = 0;
    // What lies at `path`, opened the way OpenForRemoval opens it (a link at the last component
    // as OpenForRemoval treats it) but with attribute access only.
    virtual PathInspection Inspect(const std::string& path) = 0;

    // The path made absolute, "." and ".." resolved by name (no link followed), long names,
    // no trailing separator. Empty when it can't be formed.
    virtual std::string FullPath(const std::string& path) = 0;
    // An existing folder's path with every link resolved, in the same form; empty when the
    // folder can't be opened.
    virtual std::string ResolvedFolderPath(const std::string& folder) = 0;
    // Whether two paths in that form name the same entry, compared as this file system
    // compares names.
    virtual bool SameName(const std::string& a, const std::string& b) = 0;
    // Whether `path` lies below `folder` (not the folder itself), both in that form; a match
    // means `path` starts with a name for `folder` of the same length, then a separator.
    virtual bool IsBelow(const std::string& path, const std::string& folder) = 0;
};

// The system's own file operations (Win32 on Windows, POSIX elsewhere).
IFileSystem& SystemFileSystem();

}  // namespace brisora
