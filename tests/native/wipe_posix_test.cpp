// WipeFile on real POSIX files: a symbolic link (the stand-in for a reparse point) and a second
// hard link lose only this name, their data stays; a read-only file is wiped and deleted.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/WipeFile.h"
#include "platform/FileSystem.h"

namespace brisora {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

struct LinkCase {
    const char* name;
    void (*makeName)(const fs::path& data, const fs::path& name);  // null: the name is the data
    bool dataSurvives;
};

TEST(WipeOnPosixFiles, WipesOnlyWhatBelongsToThisName) {
    const LinkCase cases[] = {
        {"symbolic link", [](const fs::path& data, const fs::path& name) { fs::create_symlink(data, name); }, true},
        {"second hard link", [](const fs::path& data, const fs::path& name) { fs::create_hard_link(data, name); }, true},
        {"read-only file", nullptr, false},
    };
    const fs::path dir = fs::temp_directory_path() / ("brisora-wipe-" + std::to_string(getpid()));
    fs::create_directories(dir);
    IFileSystem& files = SystemFileSystem();
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path data = dir / "data.bin";
        const fs::path name = c.makeName ? dir / "name.bin" : data;
        const std::string content(9000, 'q');
        std::ofstream(data, std::ios::binary) << content;
        if (c.makeName) c.makeName(data, name);
        chmod(name.c_str(), 0444);

        WipeFile(files, name.string(), nullptr, nullptr, false, slDoD);

        EXPECT_FALSE(fs::exists(fs::symlink_status(name)));
        EXPECT_EQ(fs::exists(data), c.dataSurvives);
        if (c.dataSurvives) {
            EXPECT_EQ(ReadAll(data), content);
        }
        fs::remove(data);
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace brisora
