// The file operations of wiping on POSIX files, for native benchmarks and tests on real files.
#pragma once

#include "platform/FileSystem.h"

namespace brisora {

class FileSystemPosix final : public IFileSystem {
public:
    bool ResetAttributes(const std::string& path) override;
    std::optional<std::uint64_t> FindFileSize(const std::string& path) override;
    std::unique_ptr<IOverwriteFile> OpenForOverwrite(const std::string& path) override;
    bool RemoveFile(const std::string& path) override;
    bool FileExists(const std::string& path) override;
};

}  // namespace brisora
