// The file operations of wiping and the clean run on the Win32 ANSI file API.
#pragma once

#include "platform/FileSystem.h"

namespace brisora {

class FileSystemWin32 final : public IFileSystem {
public:
    bool ResetAttributes(const std::string& path) override;
    std::optional<std::uint64_t> FindFileSize(const std::string& path) override;
    std::unique_ptr<IOverwriteFile> OpenForOverwrite(const std::string& path) override;
    bool RemoveFile(const std::string& path) override;
    bool FileExists(const std::string& path) override;
};

}  // namespace brisora
