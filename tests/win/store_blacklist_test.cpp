// The black-list file on the real file system: bytes on disk, a file held by another program,
// and saves that fail before and after the temporary file was written.
#include <windows.h>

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

struct Handle {
    HANDLE h;
    ~Handle() {
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    }
};

Bytes ReadFileBytes(const std::string& path) {
    Handle file{CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr)};
    if (file.h == INVALID_HANDLE_VALUE) return {};
    Bytes bytes(4096);
    DWORD got = 0;
    ReadFile(file.h, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr);
    bytes.resize(got);
    return bytes;
}

void WriteFileBytes(const std::string& path, const Bytes& bytes) {
    Handle file{CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr)};
    ASSERT_NE(file.h, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(file.h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
}

TBlackList OneEntry(const std::string& site, int32_t level) {
    TBlackList list;
    list.push_back(std::make_unique<TBlackListItem>(TBlackListItem{site, true, true, true, true, true, 0, 0, level}));
    return list;
}

// The real files, except that the final rename fails: the save is cut off after the new
// content is completely on the disk.
class ReplaceFails final : public IDataFiles {
public:
    bool FileExists(const std::string& path) override { return real.FileExists(path); }
    std::unique_ptr<IDataReader> OpenExclusiveRead(const std::string& path) override {
        return real.OpenExclusiveRead(path);
    }
    std::unique_ptr<IDataWriter> CreateTempFor(const std::string& path) override { return real.CreateTempFor(path); }
    bool ReplaceWithTemp(const std::string& path) override {
        tempBytes = ReadFileBytes(TempPathFor(path));
        return false;
    }
    bool RemoveFile(const std::string& path) override { return real.RemoveFile(path); }
    std::string ExecutableDirectory() override { return real.ExecutableDirectory(); }

    IDataFiles& real = SystemDataFiles();
    Bytes tempBytes;
};

class BlackListOnDisk : public ::testing::Test {
protected:
    void SetUp() override {
        char temp[MAX_PATH] = {};
        ASSERT_GT(GetTempPathA(MAX_PATH, temp), 0u);
        dir_ = std::string(temp) + "brisora-store-" + std::to_string(GetCurrentProcessId()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        ASSERT_TRUE(CreateDirectoryA(dir_.c_str(), nullptr));
        path_ = dir_ + "\\blist.dat";
    }
    void TearDown() override {
        SetFileAttributesA(dir_.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(path_.c_str());
        DeleteFileA(TempPathFor(path_).c_str());
        RemoveDirectoryA(dir_.c_str());
    }

    std::string dir_;
    std::string path_;
};

TEST_F(BlackListOnDisk, SavesTheDocumentedBytesAndReplacesAnOldFile) {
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
    beside.replace(beside.find_last_of('\\') + 1, std::string::npos, "blist.dat");
    EXPECT_EQ(BlackListPath(SystemDataFiles()), beside);
}

TEST_F(BlackListOnDisk, AFileHeldWithoutSharingCannotBeOpened) {
    WriteFileBytes(path_, AbcFile);
    Handle held{CreateFileA(path_.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr)};
    ASSERT_NE(held.h, INVALID_HANDLE_VALUE);
    TBlackList list;
    try {
        LoadBlackList(list, SystemDataFiles(), path_);
        ADD_FAILURE() << "no error raised";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(error.what(), "Cannot open file " + path_);
    }
    EXPECT_TRUE(list.empty());
}

TEST_F(BlackListOnDisk, NoTemporaryFileMeansNoChange) {
    WriteFileBytes(path_, AbcFile);
    // Another program holds the temporary file's name without sharing: it can't be created. (A
    // read-only directory can't stand in here: Windows ignores that attribute on directories,
    // and Wine running as root ignores the Unix permissions.)
    WriteFileBytes(TempPathFor(path_), {});
    Handle held{CreateFileA(TempPathFor(path_).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr)};
    ASSERT_NE(held.h, INVALID_HANDLE_VALUE);
    try {
        SaveBlackList(OneEntry("other", 4), SystemDataFiles(), path_);
        ADD_FAILURE() << "no error raised";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(error.what(), "Cannot create file " + path_);
    }
    EXPECT_EQ(ReadFileBytes(path_), AbcFile);
}

TEST_F(BlackListOnDisk, ASaveCutOffBeforeTheReplaceKeepsTheOldList) {
    WriteFileBytes(path_, AbcFile);
    ReplaceFails files;
    EXPECT_THROW(SaveBlackList(OneEntry("xyz", 1), files, path_), std::runtime_error);
    const Bytes xyzLevel1 = {0x01, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x78, 0x79, 0x7A,
                             0x01, 0x01, 0x01, 0x01, 0x01, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00};
    EXPECT_EQ(files.tempBytes, xyzLevel1);
    EXPECT_EQ(GetFileAttributesA(TempPathFor(path_).c_str()), INVALID_FILE_ATTRIBUTES);

    TBlackList loaded;
    LoadBlackList(loaded, SystemDataFiles(), path_);
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0]->Site, "abc");
}

}  // namespace
}  // namespace brisora
