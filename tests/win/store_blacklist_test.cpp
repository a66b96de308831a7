// The black-list file on the real file system: bytes on disk, a file held by another program or
// no file at all, leftovers of interrupted saves, a huge file, and saves cut off on the way.
#include <windows.h>
#include <psapi.h>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/DataFile.h"
#include "store/BlackList.h"

namespace brisora {
namespace {

using Bytes = std::vector<uint8_t>;

// "abc", all five kinds, level 2.
const Bytes AbcFile = {0x01, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x61, 0x62, 0x63,
                       0x01, 0x01, 0x01, 0x01, 0x01, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00};

// Closes the handle when it goes out of scope, so an ASSERT that returns early doesn't leave a
// file open. Holding INVALID_HANDLE_VALUE makes it an empty holder.
struct Handle {
    HANDLE h;
    ~Handle() {
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    }
};

Bytes ReadFileBytes(const std::string& path) {
    // Opens with read sharing only. If the file can't be opened the result is empty, so a missing
    // file compares like an empty one.
    Handle file{CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr)};
    if (file.h == INVALID_HANDLE_VALUE) return {};
    // A single read of at most 4096 bytes, enough for the small files compared here; a longer file
    // would be cut.
    Bytes bytes(4096);
    DWORD got = 0;
    ReadFile(file.h, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr);
    bytes.resize(got);
    return bytes;
}

void WriteFileBytes(const std::string& path, const Bytes& bytes) {
    // CREATE_ALWAYS truncates an existing file. The handle is closed when the function returns,
    // and the ASSERTs return early on failure.
    Handle file{CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr)};
    ASSERT_NE(file.h, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(file.h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
}

// One item for `site` with all five kinds switched on, the two zero fields and `level`; ("abc", 2)
// saves as AbcFile.
TBlackList OneEntry(const std::string& site, int32_t level) {
    TBlackList list;
    list.push_back(std::make_unique<TBlackListItem>(TBlackListItem{site, true, true, true, true, true, 0, 0, level}));
    return list;
}

// The real files, except that the final rename fails: the save is cut off after the new
// content is completely on the disk.
class ReplaceFails final : public IDataFiles {
public:
    bool PathExists(const std::string& path) override { return real.PathExists(path); }
    std::unique_ptr<IDataReader> OpenExclusiveRead(const std::string& path) override {
        return real.OpenExclusiveRead(path);
    }
    std::unique_ptr<IDataWriter> CreateNewFile(const std::string& path) override { return real.CreateNewFile(path); }
    // Keeps the finished temporary file's bytes and reports failure without moving anything, so
    // SaveBlackList fails at its very last step.
    bool MoveIntoPlace(const std::string& source, const std::string&) override {
        tempBytes = ReadFileBytes(source);
        return false;
    }
    bool RemoveFile(const std::string& path) override { return real.RemoveFile(path); }
    std::unique_ptr<IDataLock> LockForUpdate(const std::string& path) override { return real.LockForUpdate(path); }
    std::string ExecutableDirectory() override { return real.ExecutableDirectory(); }

    // The system's files, to which every other call is forwarded.
    IDataFiles& real = SystemDataFiles();
    Bytes tempBytes;
};

class BlackListOnDisk : public ::testing::Test {
protected:
    void SetUp() override {
        char temp[MAX_PATH] = {};
        ASSERT_GT(GetTempPathA(MAX_PATH, temp), 0u);
        // The directory is named from the process id and the test's name. CreateDirectoryA fails
        // if it already exists, which stops the test instead of mixing in leftovers.
        dir_ = std::string(temp) + "brisora-store-" + std::to_string(GetCurrentProcessId()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        ASSERT_TRUE(CreateDirectoryA(dir_.c_str(), nullptr));
        path_ = dir_ + "\\blist.dat";
    }
    void TearDown() override { RemoveTree(dir_); }

    // Everything below and the directory itself, whatever attributes were set on the way.
    static void RemoveTree(const std::string& dir) {
        WIN32_FIND_DATAA found;
        HANDLE search = FindFirstFileA((dir + "\\*").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                const std::string name = found.cFileName;
                if (name == "." || name == "..") continue;
                const std::string path = dir + "\\" + name;
                // Attributes are reset first, since a read-only file or directory can't be deleted
                // as it is.
                SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
                // A subdirectory is emptied recursively before it is removed.
                if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                    RemoveTree(path);
                else
                    DeleteFileA(path.c_str());
            } while (FindNextFileA(search, &found));
            FindClose(search);
        }
        SetFileAttributesA(dir.c_str(), FILE_ATTRIBUTE_NORMAL);
        RemoveDirectoryA(dir.c_str());
    }

    // Counts files and directories alike, skipping "." and ".."; a failed search counts 0.
    size_t EntriesInDir() const {
        size_t entries = 0;
        WIN32_FIND_DATAA found;
        HANDLE search = FindFirstFileA((dir_ + "\\*").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE) return 0;
        do {
            const std::string name = found.cFileName;
            if (name != "." && name != "..") ++entries;
        } while (FindNextFileA(search, &found));
        FindClose(search);
        return entries;
    }

    std::string dir_;
    std::string path_;
};

TEST_F(BlackListOnDisk, SavesTheDocumentedBytesAndReplacesAnOldFile) {
    // An old 4-byte file is put in place first, so the save must replace it rather than add to it.
    // Afterwards no temporary file may remain.
    WriteFileBytes(path_, {0x00, 0x00, 0x00, 0x00});
    SaveBlackList(OneEntry("abc", 2), SystemDataFiles(), path_);
    EXPECT_EQ(ReadFileBytes(path_), AbcFile);
    EXPECT_EQ(GetFileAttributesA(TempPathFor(path_).c_str()), INVALID_FILE_ATTRIBUTES);

    TBlackList loaded;
    LoadBlackList(loaded, SystemDataFiles(), path_);
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(*loaded[0], *OneEntry("abc", 2)[0]);

    char exe[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, exe, MAX_PATH);
    std::string beside(exe);
    // The expected path swaps the executable's file name, after the last backslash, for blist.dat.
    beside.replace(beside.find_last_of('\\') + 1, std::string::npos, "blist.dat");
    EXPECT_EQ(BlackListPath(SystemDataFiles()), beside);
}

TEST_F(BlackListOnDisk, AFileHeldWithoutSharingCannotBeOpened) {
    WriteFileBytes(path_, AbcFile);
    // A second handle that shares nothing makes the loader's own open fail.
    Handle held{CreateFileA(path_.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr)};
    ASSERT_NE(held.h, INVALID_HANDLE_VALUE);
    TBlackList list;
    try {
        LoadBlackList(list, SystemDataFiles(), path_);
        ADD_FAILURE() << "no error raised";
    } catch (const std::runtime_error& error) {
        // The error's text must name the path.
        EXPECT_EQ(error.what(), "Cannot open file " + path_);
    }
    // A failed load leaves the list empty.
    EXPECT_TRUE(list.empty());
}

TEST_F(BlackListOnDisk, ADirectoryNamedLikeTheFileCannotBeOpened) {
    // A directory at the path must fail with the same message as a file that is held.
    ASSERT_TRUE(CreateDirectoryA(path_.c_str(), nullptr));
    TBlackList list;
    try {
        LoadBlackList(list, SystemDataFiles(), path_);
        ADD_FAILURE() << "no error raised";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(error.what(), "Cannot open file " + path_);
    }
}

// A temporary file left by an interrupted save, whatever it has become since, never blocks the
// next save. (A read-only directory can't make the creation itself fail here: Windows ignores that
// attribute on directories, and Wine running as root ignores the Unix permissions.)
TEST_F(BlackListOnDisk, AStaleTemporaryFileNeverBlocksASave) {
    // The temporary path the save writes beside path_.
    const std::string temp = TempPathFor(path_);
    const struct {
        const char* name;
        DWORD attributes;  // of a leftover file; 0 for a directory
        bool heldWithoutSharing;
    } cases[] = {
        {"read-only file", FILE_ATTRIBUTE_READONLY, false},
        {"hidden file", FILE_ATTRIBUTE_HIDDEN, false},
        {"read-only hidden system file", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM, false},
        {"directory", 0, false},
        {"file held by another program", FILE_ATTRIBUTE_NORMAL, true},
    };
    // Each case rebuilds the state: a fresh list file, then a leftover at the temporary path in
    // the case's form.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFileBytes(path_, AbcFile);
        if (c.attributes == 0) {
            ASSERT_TRUE(CreateDirectoryA(temp.c_str(), nullptr));
            WriteFileBytes(temp + "\\inside", {0x01});
        } else {
            WriteFileBytes(temp, {0x01});
            ASSERT_TRUE(SetFileAttributesA(temp.c_str(), c.attributes));
        }
        {
            // The held handle stays open only for the save; leaving the block closes it, so the
            // cleanup below can delete the file.
            Handle held{c.heldWithoutSharing ? CreateFileA(temp.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr)
                                             : INVALID_HANDLE_VALUE};
            ASSERT_NO_THROW(SaveBlackList(OneEntry("xyz", 1), SystemDataFiles(), path_));
        }
        TBlackList loaded;
        LoadBlackList(loaded, SystemDataFiles(), path_);
        ASSERT_EQ(loaded.size(), 1u);
        EXPECT_EQ(loaded[0]->Site, "xyz");
        // A leftover file is cleared; what can't be (a directory, a held file) stays, alone.
        const bool clearable = c.attributes != 0 && !c.heldWithoutSharing;
        EXPECT_EQ(EntriesInDir(), clearable ? 1u : 2u) << "a temporary file was left";
        // RemoveTree removes a leftover directory. A leftover file only has its attributes reset
        // there, so the two lines after delete it.
        RemoveTree(temp);
        SetFileAttributesA(temp.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(temp.c_str());
    }
}

// The real reader stops where the count says: a 3 GiB file (sparse, so cheap to make) that holds
// an empty list loads at once, without taking memory.
TEST_F(BlackListOnDisk, AHugeFileWithAnEmptyListTakesNoMemory) {
    {
        Handle file{CreateFileA(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr)};
        ASSERT_NE(file.h, INVALID_HANDLE_VALUE);
        LARGE_INTEGER size;
        // 3ll << 30 is 3,221,225,472 bytes. Moving the end there without writing gives a file that
        // reads back as zeros.
        size.QuadPart = 3ll << 30;
        ASSERT_TRUE(SetFilePointerEx(file.h, size, nullptr, FILE_BEGIN));
        ASSERT_TRUE(SetEndOfFile(file.h));
    }
    PROCESS_MEMORY_COUNTERS before{}, after{};
    ASSERT_TRUE(GetProcessMemoryInfo(GetCurrentProcess(), &before, sizeof before));
    TBlackList list;
    LoadBlackList(list, SystemDataFiles(), path_);
    ASSERT_TRUE(GetProcessMemoryInfo(GetCurrentProcess(), &after, sizeof after));
    EXPECT_TRUE(list.empty());
    // 16u << 20 is 16 MiB. Peaks that grew by less than that show the loader did not read the 3
    // GiB.
    EXPECT_LT(after.PeakPagefileUsage - before.PeakPagefileUsage, 16u << 20);
    EXPECT_LT(after.PeakWorkingSetSize - before.PeakWorkingSetSize, 16u << 20);
}

TEST_F(BlackListOnDisk, ASaveCutOffBeforeTheReplaceKeepsTheOldList) {
    WriteFileBytes(path_, AbcFile);
    ReplaceFails files;
    // The failed replace comes out of the save as a runtime_error.
    EXPECT_THROW(SaveBlackList(OneEntry("xyz", 1), files, path_), std::runtime_error);
    const Bytes xyzLevel1 = {0x01, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x78, 0x79, 0x7A,
                             0x01, 0x01, 0x01, 0x01, 0x01, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00};
    // The temporary file held the complete new list before the replace failed.
    EXPECT_EQ(files.tempBytes, xyzLevel1);
    // The save removed its temporary file after the failure.
    EXPECT_EQ(GetFileAttributesA(TempPathFor(path_).c_str()), INVALID_FILE_ATTRIBUTES);

    TBlackList loaded;
    LoadBlackList(loaded, SystemDataFiles(), path_);
    ASSERT_EQ(loaded.size(), 1u);
    // The old list loads unchanged.
    EXPECT_EQ(loaded[0]->Site, "abc");
}

}  // namespace
}  // namespace brisora
