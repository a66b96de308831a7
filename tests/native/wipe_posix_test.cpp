// WipeFile on real POSIX files: a symbolic link (the stand-in for a reparse point) and a second
// hard link lose only this name, their data stays; a read-only file is wiped and deleted;
// nothing outside the cache folder is touched, whatever the name says; a FIFO never blocks.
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

// A cache folder and a folder outside it, removed afterwards.
class PosixWipeTest : public ::testing::Test {
protected:
    PosixWipeTest() {
        fs::create_directories(cache);
        fs::create_directories(outside);
    }
    ~PosixWipeTest() override { fs::remove_all(root); }

    void Wipe(const std::string& name) {
        IFileSystem& files = SystemFileSystem();
        WipeFile(files, CacheBoundary(files, {cache.string()}), name, nullptr, nullptr, false, slDoD);
    }

    const fs::path root = fs::temp_directory_path() / ("brisora-wipe-" + std::to_string(getpid()));
    const fs::path cache = root / "cache";
    const fs::path outside = root / "documents";
};

struct NameCase {
    const char* name;
    // Makes the name the wipe is given for `data`; returns it.
    fs::path (*makeName)(const fs::path& in, const fs::path& out, const fs::path& data);
    bool dataInCache;
    bool nameGoes;
    bool dataSurvives;
};

TEST_F(PosixWipeTest, WipesOnlyWhatBelongsToThisNameInsideTheCache) {
    const NameCase cases[] = {
        {"read-only file", [](const fs::path&, const fs::path&, const fs::path& data) { return data; }, true, true,
         false},
        {"symbolic link", [](const fs::path& in, const fs::path&, const fs::path& data) {
             fs::create_symlink(data, in / "name.bin");
             return in / "name.bin";
         }, false, true, true},
        {"second hard link", [](const fs::path& in, const fs::path&, const fs::path& data) {
             fs::create_hard_link(data, in / "name.bin");
             return in / "name.bin";
         }, true, true, true},
        {"file in a folder that links out", [](const fs::path& in, const fs::path& out, const fs::path&) {
             fs::create_directory_symlink(out, in / "AB12");
             return in / "AB12" / "data.bin";
         }, false, false, true},
        {"a path that climbs out with ..", [](const fs::path& in, const fs::path&, const fs::path&) {
             fs::create_directory(in / "AB12");
             return in / "AB12" / ".." / ".." / "documents" / "data.bin";
         }, false, false, true},
        {"a file outside the cache", [](const fs::path&, const fs::path&, const fs::path& data) { return data; },
         false, false, true},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path data = (c.dataInCache ? cache : outside) / "data.bin";
        const std::string content(9000, 'q');
        std::ofstream(data, std::ios::binary) << content;
        chmod(data.c_str(), 0444);
        const fs::path name = c.makeName(cache, outside, data);

        Wipe(name.string());

        EXPECT_EQ(fs::exists(fs::symlink_status(name)), !c.nameGoes);
        EXPECT_EQ(fs::exists(data), c.dataSurvives);
        if (c.dataSurvives) {
            EXPECT_EQ(ReadAll(data), content);
        }
        if (!c.dataInCache) {  // outside the cache not even the mode changes
            EXPECT_EQ(fs::status(data).permissions() & fs::perms::owner_write, fs::perms::none);
        }
        fs::remove_all(cache);
        fs::remove_all(outside);
        fs::create_directories(cache);
        fs::create_directories(outside);
    }
}

// Opening a FIFO for writing waits for a reader forever; a wipe must refuse it at once.
TEST_F(PosixWipeTest, AFifoIsLeftAloneWithoutBlocking) {
    const fs::path fifo = cache / "pipe.htm";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);

    Wipe(fifo.string());

    EXPECT_TRUE(fs::is_fifo(fifo));
}

// What the analysis sees at a path is what the removal would open there: a symbolic link is the
// link itself (the stand-in for a reparse point), a folder and a FIFO are no files, and looking
// changes nothing.
TEST_F(PosixWipeTest, InspectionSeesWhatTheRemovalOpensAndChangesNothing) {
    using Kind = PathInspection::Kind;
    IFileSystem& files = SystemFileSystem();
    const fs::path data = cache / "data.bin";
    std::ofstream(data, std::ios::binary) << "kept";
    chmod(data.c_str(), 0444);
    fs::create_symlink(outside / "elsewhere.bin", cache / "link.bin");
    ASSERT_EQ(mkfifo((cache / "pipe.htm").c_str(), 0644), 0);

    for (const fs::path& name : {data, cache / "link.bin"}) {
        SCOPED_TRACE(name.string());
        const PathInspection inspection = files.Inspect(name.string());
        auto opened = files.OpenForRemoval(name.string());
        ASSERT_TRUE(opened);
        EXPECT_EQ(inspection.kind, Kind::File);
        EXPECT_EQ(inspection.finalPath, opened->FinalPath());
    }
    EXPECT_EQ(files.Inspect(cache.string()).kind, Kind::Folder);
    EXPECT_EQ(files.Inspect((cache / "pipe.htm").string()).kind, Kind::Other);
    EXPECT_EQ(files.Inspect((cache / "missing.bin").string()).kind, Kind::Nothing);
    EXPECT_EQ(ReadAll(data), "kept");
    EXPECT_EQ(fs::status(data).permissions() & fs::perms::owner_write, fs::perms::none);
}

}  // namespace
}  // namespace brisora
