// The black-list file through the POSIX data files: replace by rename, nothing left behind, a
// file locked by another holder.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/DataFile.h"
#include "store/BlackList.h"

namespace brisora {
namespace {

// Saving an empty list first makes the second save replace a file that already exists instead of
// creating one. The bytes are then read straight from disk, and the last load runs against a lock
// taken outside the loader.
TEST(BlackListPosixFiles, SaveReplacesLoadReadsAndALockedFileIsReported) {
    char pattern[] = "/tmp/brisora-blacklist-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    const std::string path = dir + "/blist.dat";
    // These are the system data files, so the save and load below work on the directory that
    // mkdtemp made.
    IDataFiles& files = SystemDataFiles();

    TBlackList list;
    list.push_back(std::make_unique<TBlackListItem>(TBlackListItem{"abc", true, true, true, true, true, 0, 0, 2}));
    SaveBlackList({}, files, path);
    SaveBlackList(list, files, path);

    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), {}};
    // A 4-byte count of 1, then one record: a 4-byte length of 3, the site abc, the five switches,
    // the two reserved bytes and a 4-byte level of 2. That is 4 + 3 + 5 + 2 + 4 = 18 bytes after
    // the count, 22 in all.
    const std::vector<unsigned char> expected = {0x01, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x61, 0x62, 0x63,
                                                 0x01, 0x01, 0x01, 0x01, 0x01, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00};
    EXPECT_EQ(bytes, expected);
    // After a successful save nothing may stay at the temporary path; access returns nonzero when
    // no entry exists there.
    EXPECT_NE(access(TempPathFor(path).c_str(), F_OK), 0);

    TBlackList loaded;
    LoadBlackList(loaded, files, path);
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(*loaded[0], *list[0]);

    // A second descriptor holds an exclusive flock on the saved file, and the load is expected to
    // throw while that lock is held rather than read the file.
    const int holder = open(path.c_str(), O_RDONLY);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(flock(holder, LOCK_EX), 0);
    EXPECT_THROW(LoadBlackList(loaded, files, path), std::runtime_error);
    // Closing the descriptor releases the lock before the cleanup below.
    close(holder);

    unlink(path.c_str());
    rmdir(dir.c_str());
}

// A fresh directory, removed with all it holds.
struct ScratchDirectory {
    // mkdtemp rewrites the Xs in place; if it fails, path stays empty and the destructor removes
    // nothing.
    ScratchDirectory() {
        char pattern[] = "/tmp/brisora-blacklist-XXXXXX";
        if (mkdtemp(pattern)) path = pattern;
    }
    ~ScratchDirectory() {
        // The error_code overload keeps remove_all from throwing out of a destructor, and a failed
        // cleanup is ignored.
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
    std::string path;
};

// Reads the whole file as raw bytes; a file that can't be opened yields an empty vector.
std::vector<unsigned char> FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Something that is no data file stands at the path: it exists, yet it can't be read.
TEST(BlackListPosixFiles, ADirectoryOrPipeNamedLikeTheFileCannotBeOpened) {
    const struct {
        const char* name;
        // Each maker returns 0 on success, as mkdir and mkfifo do, and the loop asserts that
        // before it loads.
        int (*make)(const char*);
    } cases[] = {
        {"directory", [](const char* path) { return mkdir(path, 0755); }},
        {"named pipe", [](const char* path) { return mkfifo(path, 0644); }},  // an open would wait for a writer
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDirectory dir;
        const std::string path = dir.path + "/blist.dat";
        ASSERT_EQ(c.make(path.c_str()), 0);
        TBlackList list;
        try {
            LoadBlackList(list, SystemDataFiles(), path);
            // Reached only if the load returned, which is what would happen if the entry were
            // taken for a missing file.
            ADD_FAILURE() << "no error raised";
        } catch (const std::runtime_error& error) {
            // The message names the full path, so a directory and a pipe fail in the same way.
            EXPECT_EQ(error.what(), "Cannot open file " + path);
        }
    }
}

// Each case leaves something at the temporary path that a plain overwrite or unlink could not
// clear: a read-only file, or a directory that is not empty.
TEST(BlackListPosixFiles, AStaleTemporaryFileOrDirectoryNeverBlocksASave) {
    const struct {
        const char* name;
        void (*leave)(const std::string&);
    } cases[] = {
        {"read-only file", [](const std::string& temp) {
             // The unnamed stream closes at the end of this statement, so the file is complete
             // before chmod makes it read-only.
             std::ofstream(temp) << "stale";
             chmod(temp.c_str(), 0444);
         }},
        {"directory with a file in it", [](const std::string& temp) {
             mkdir(temp.c_str(), 0755);
             // The file inside keeps rmdir from removing the directory.
             std::ofstream(temp + "/inside") << "kept";
         }},
    };
    TBlackList list;
    list.push_back(std::make_unique<TBlackListItem>(TBlackListItem{"abc", true, true, true, true, true, 0, 0, 2}));
    const std::vector<unsigned char> expected = {0x01, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x61, 0x62, 0x63,
                                                 0x01, 0x01, 0x01, 0x01, 0x01, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDirectory dir;
        const std::string path = dir.path + "/blist.dat";
        // TempPathFor gives the path the save writes to before its rename, and the stale entry is
        // put there first.
        c.leave(TempPathFor(path));
        ASSERT_NO_THROW(SaveBlackList(list, SystemDataFiles(), path));
        EXPECT_EQ(FileBytes(path), expected);

        size_t entries = 0;
        // At most two entries may remain: the saved file and the stale entry, if the save could
        // not remove it.
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path)) ++entries;
        EXPECT_LE(entries, 2u) << "a temporary file was left";
    }
}

}  // namespace
}  // namespace brisora
