// WipeFile on real files under the Win32 file API: read-only, locked, vanished and hard-linked
// files, the content on disk after every pass, and 64-bit sizes from the directory search.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/RandomFill.h"
#include "engine/WipeFile.h"
#include "platform/FileSystem.h"
#include "win/file_support.h"

namespace brisora {
namespace {

using wintest::ReadWholeFile;
using wintest::WriteWholeFile;

// Builds one folder per process under the temp path, so test processes running side by side never
// share files. CreateDirectoryA's result is ignored, so each fixture instance reuses the folder an
// earlier test made. The trailing backslash lets callers append a file name directly.
std::string TempDirectory() {
    char buffer[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, buffer);
    std::string dir = std::string(buffer) + "brisora-wipe-" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(dir.c_str(), nullptr);
    return dir + "\\";
}


// Any result other than INVALID_FILE_ATTRIBUTES counts, so a folder also counts as existing here,
// unlike FileExists further down.
bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Cycles through 'a' to 'z', so size 28 gives "abc...zab". No byte is 0x00 or 0xFF, so the content
// differs from every fixed-value pass and a skipped pass shows in the comparison.
std::string Pattern(std::size_t size) {
    std::string content(size, '\0');
    for (std::size_t i = 0; i < size; ++i) content[i] = static_cast<char>('a' + i % 26);
    return content;
}

// Implements both interfaces so one object can be passed for both pointer arguments of WipeFile.
// It keeps the range and every position in call order. Repainting and event pumping do nothing.
class RecordingBar : public IProgressBar, public IUserInterfacePump {
public:
    void SetRange(int maximum) override { range = maximum; }
    void SetPosition(int position) override { positions.push_back(position); }
    void RepaintWindow() override {}
    void HandleOnePendingEvent() override {}
    // -1 means SetRange was never called.
    int range = -1;
    std::vector<int> positions;
};

// Members initialise in declaration order: fs, then dir, then boundary, which uses both. Moving
// boundary above dir would build it from an empty string.
class WipeOnDisk : public ::testing::Test {
protected:
    IFileSystem& fs = SystemFileSystem();
    const std::string dir = TempDirectory();
    const CacheBoundary boundary{fs, {dir}};  // the test's folder stands in for the cache
};

TEST_F(WipeOnDisk, ReadOnlyFileIsWipedAndDeleted) {
    const std::string path = dir + "readonly.dat";
    WriteWholeFile(path, Pattern(5000));
    // Read-only plus hidden, so WipeFile has to clear the attributes before it can overwrite and
    // delete the file.
    ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
    RecordingBar bar;

    const WipeOutcome outcome = WipeFile(fs, boundary, path, &bar, &bar, true, slDoD);

    EXPECT_FALSE(Exists(path));
    // Eight positions for the seven slDoD passes (see the pass count below): 0 at the start, then
    // one step after each pass.
    EXPECT_EQ(bar.positions, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(outcome.kind, WipeOutcome::Kind::Removed);
    // Counts the file's size once (5000), not once per pass (7 x 5000).
    EXPECT_EQ(outcome.bytesOverwritten, 5000u);
}

TEST_F(WipeOnDisk, FileHeldWithoutWriteSharingStaysUnchanged) {
    const std::string path = dir + "locked.dat";
    const std::string content = Pattern(5000);
    WriteWholeFile(path, content);
    // Shares reading only, so any open that asks for write or delete access fails while this
    // handle is open.
    HANDLE holder = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);

    const WipeOutcome outcome = WipeFile(fs, boundary, path, nullptr, nullptr, false, slTwoPass);

    // Closed before the cleanup, because DeleteFileA cannot remove the file while the handle
    // without delete sharing is open.
    CloseHandle(holder);
    EXPECT_TRUE(Exists(path));
    EXPECT_EQ(ReadWholeFile(path), content);
    EXPECT_EQ(outcome.kind, WipeOutcome::Kind::InUse);
    DeleteFileA(path.c_str());
}

// A holder that shares deletion but not writing: the open for removal succeeds, the write
// access is what the system refuses.
TEST_F(WipeOnDisk, FileHeldWithDeleteButWithoutWriteSharingIsInUse) {
    const std::string path = dir + "locked-writes.dat";
    const std::string content = Pattern(100);
    WriteWholeFile(path, content);
    HANDLE holder = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);

    const WipeOutcome outcome = WipeFile(fs, boundary, path, nullptr, nullptr, false, slZeroWipe);

    CloseHandle(holder);
    EXPECT_EQ(outcome.kind, WipeOutcome::Kind::InUse);
    EXPECT_EQ(ReadWholeFile(path), content);
    DeleteFileA(path.c_str());
}

// The folder sits beside the cache folder, not below it, so the boundary rejects the path before
// anything is opened, and the text reads back unchanged.
TEST_F(WipeOnDisk, AFileOutsideTheCacheIsRefused) {
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);  // beside the folder that stands in for the cache
    const std::string outsideDir = std::string(temp) + "brisora-wipe-outside-" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(outsideDir.c_str(), nullptr);
    const std::string path = outsideDir + "\\notes.txt";
    WriteWholeFile(path, "the user's own");

    const WipeOutcome outcome = WipeFile(fs, boundary, path, nullptr, nullptr, false, slDoD);

    EXPECT_EQ(outcome.kind, WipeOutcome::Kind::OutsideCache);
    EXPECT_EQ(ReadWholeFile(path), "the user's own");
    DeleteFileA(path.c_str());
    RemoveDirectoryA(outsideDir.c_str());
}

TEST_F(WipeOnDisk, VanishedFileOnlyMovesTheIndicatorToItsEnd) {
    // Nothing is written, so the path never exists.
    const std::string path = dir + "vanished.dat";
    RecordingBar bar;

    const WipeOutcome outcome = WipeFile(fs, boundary, path, &bar, &bar, true, slTwoPass);

    EXPECT_EQ(outcome.kind, WipeOutcome::Kind::Vanished);
    EXPECT_FALSE(Exists(path));
    // slTwoPass sets a range of 2. The indicator jumps from 0 straight to 2, with no per-pass
    // steps.
    EXPECT_EQ(bar.range, 2);
    EXPECT_EQ(bar.positions, (std::vector<int>{0, 2}));
}

TEST_F(WipeOnDisk, SecondHardLinkKeepsItsData) {
    const std::string path = dir + "linked.dat";
    const std::string other = dir + "other-name.dat";
    const std::string content = Pattern(9000);
    WriteWholeFile(path, content);
    // Both names now lead to the same 9000 bytes on disk.
    ASSERT_TRUE(CreateHardLinkA(other.c_str(), path.c_str(), nullptr));

    // The outcome is ignored: only the effects matter. The wiped name is gone, and the other name
    // still reads the original content.
    WipeFile(fs, boundary, path, nullptr, nullptr, false, slDoD);

    EXPECT_FALSE(Exists(path));
    EXPECT_EQ(ReadWholeFile(other), content);
    DeleteFileA(other.c_str());
}

// Reads the file through a second handle after every flush: what each pass left on the disk.
class PassReadingFileSystem : public IFileSystem {
public:
    // Keeps only a reference, so the real file system must outlive this wrapper.
    explicit PassReadingFileSystem(IFileSystem& real) : real_(real) {}
    // One entry per FlushToDisk call, holding the whole file as read back after that flush.
    std::vector<std::string> passes;

    std::optional<std::uint64_t> FindFileSize(const std::string& path) override { return real_.FindFileSize(path); }
    bool FileExists(const std::string& path) override { return real_.FileExists(path); }
    PathInspection Inspect(const std::string& path) override { return real_.Inspect(path); }
    std::string FullPath(const std::string& path) override { return real_.FullPath(path); }
    std::string ResolvedFolderPath(const std::string& folder) override { return real_.ResolvedFolderPath(folder); }
    bool SameName(const std::string& a, const std::string& b) override { return real_.SameName(a, b); }
    bool IsBelow(const std::string& path, const std::string& folder) override { return real_.IsBelow(path, folder); }
    // Only the removal file is wrapped. On failure nullptr passes straight through, and why has
    // already been filled by the real file system.
    std::unique_ptr<IRemovalFile> OpenForRemoval(const std::string& path, FileFailure* why) override {
        auto file = real_.OpenForRemoval(path, why);
        if (!file) return nullptr;
        // The Reader refers to passes, so this object must outlive every Reader it hands out.
        return std::make_unique<Reader>(std::move(file), path, passes);
    }

private:
    class Reader : public IRemovalFile {
    public:
        Reader(std::unique_ptr<IRemovalFile> file, std::string path, std::vector<std::string>& passes)
            : file_(std::move(file)), path_(std::move(path)), passes_(passes) {}
        FileLinkInfo LinkInfo() override { return file_->LinkInfo(); }
        std::string FinalPath() override { return file_->FinalPath(); }
        bool ResetAttributes() override { return file_->ResetAttributes(); }
        bool OpenForWriting(FileFailure* why) override { return file_->OpenForWriting(why); }
        bool SeekTo(std::uint64_t offset) override { return file_->SeekTo(offset); }
        bool Write(const std::uint8_t* data, std::size_t count) override { return file_->Write(data, count); }
        // Flushes first and reads afterwards, so the snapshot shows what the flush left on disk.
        // The flush result is returned unchanged, so WipeFile sees the real outcome.
        bool FlushToDisk() override {
            const bool flushed = file_->FlushToDisk();
            // Opens the file again by path while the removal handle is still open, so this
            // succeeds only if that handle shares reading.
            passes_.push_back(ReadWholeFile(path_));
            return flushed;
        }
        bool Delete() override { return file_->Delete(); }
        void Close() override { file_->Close(); }

    private:
        std::unique_ptr<IRemovalFile> file_;
        std::string path_;
        std::vector<std::string>& passes_;
    };
    IFileSystem& real_;
};

TEST_F(WipeOnDisk, EveryPassReachesTheDiskInPlace) {
    const std::string path = dir + "passes.dat";
    // 4097 bytes means every pass writes a full 4096-byte block plus a one-byte tail.
    WriteWholeFile(path, Pattern(4097));
    PassReadingFileSystem reading(fs);
    // A fixed seed makes the random pass reproducible.
    SetRandomSeed(0);

    WipeFile(reading, boundary, path, nullptr, nullptr, false, slDoD);

    // Seven flushes for slDoD, one per pass. Every snapshot is 4097 bytes at the original path, so
    // the passes overwrite in place rather than writing a new file.
    ASSERT_EQ(reading.passes.size(), 7u);
    // Index 0 is all 0x00, index 1 is all 0xFF, and so on alternating up to index 5 (0xFF).
    for (int pass = 0; pass < 6; ++pass) {
        EXPECT_EQ(reading.passes[pass], std::string(4097, pass % 2 == 0 ? '\x00' : '\xFF')) << "pass " << pass + 1;
    }
    // The random pass: a fresh 4096 bytes for the block, another fill for the last byte.
    const std::string& random = reading.passes[6];
    ASSERT_EQ(random.size(), 4097u);
    EXPECT_EQ(random.substr(0, 8), std::string("\x00\x08\xDB\x33\x45\xAB\x51\x29", 8));
    // Draws 8192 bytes from seed 0, the same as two consecutive fills. The tail byte must equal
    // expected[4096], the first byte of the second fill, so the generator carries on from where
    // the block left off.
    std::uint32_t seed = 0;
    std::string expected(2 * 4096, '\0');
    for (char& byte : expected) byte = static_cast<char>(NextRandomByte(seed));
    EXPECT_EQ(random, expected.substr(0, 4097));  // the vector fill, as built by this compiler
    // No 0xFF byte at all, so nothing of the preceding 0xFF pass survived the random pass.
    EXPECT_EQ(random.find('\xFF'), std::string::npos);
    // The file is removed once all seven passes have been flushed.
    EXPECT_FALSE(Exists(path));
}

TEST_F(WipeOnDisk, DirectorySearchGivesSixtyFourBitSizes) {
    const std::string path = dir + "large.dat";
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    LARGE_INTEGER length{};
    length.QuadPart = (LONGLONG{1} << 32) + 10;  // sparse: nothing is written
    ASSERT_TRUE(SetFilePointerEx(file, length, nullptr, FILE_BEGIN));
    ASSERT_TRUE(SetEndOfFile(file));
    CloseHandle(file);

    // 2^32 + 10 = 4294967306. A size taken only from the low 32 bits would read as 10.
    EXPECT_EQ(fs.FindFileSize(path), std::optional<std::uint64_t>((std::uint64_t{1} << 32) + 10));
    // A missing file gives nullopt, not a size of 0.
    EXPECT_EQ(fs.FindFileSize(dir + "missing.dat"), std::nullopt);
    EXPECT_TRUE(fs.FileExists(path));
    // A folder is not a file here, unlike the Exists helper above.
    EXPECT_FALSE(fs.FileExists(dir));
    DeleteFileA(path.c_str());
}

// The path forms the cache boundary compares: names as the file system compares them.
TEST_F(WipeOnDisk, PathFormsCompareAsTheFileSystemDoes) {
    const std::string path = dir + "Long File Name.dat";
    WriteWholeFile(path, "x");
    char shortName[MAX_PATH] = {};
    ASSERT_GT(GetShortPathNameA(path.c_str(), shortName, MAX_PATH), 0u);

    // The 8.3 short form and the long form of the same file compare equal once both go through
    // FullPath.
    EXPECT_TRUE(fs.SameName(fs.FullPath(shortName), fs.FullPath(path))) << shortName;
    // "." is dropped, "b\.." cancels out, and the trailing backslash is removed.
    EXPECT_EQ(fs.FullPath("C:\\a\\.\\b\\..\\c\\"), "C:\\a\\c");
    // ".." above the root stops at the root: the three steps up from C:\a end at C:\.
    EXPECT_EQ(fs.FullPath("C:\\a\\..\\..\\..\\x"), "C:\\x");
    EXPECT_TRUE(fs.SameName("C:\\Users\\\xC9T\xC9", "c:\\users\\\xE9t\xE9"));  // ETE with acutes, both cases
    // A path that is a prefix of another is not the same name.
    EXPECT_FALSE(fs.SameName("C:\\a", "C:\\a\\b"));
    EXPECT_TRUE(fs.IsBelow("C:\\Cache\\x", "c:\\cache"));
    EXPECT_TRUE(fs.IsBelow("C:\\x", "C:\\"));
    // "cache2" starts with "cache" but is not below it. The comparison is by path component, not
    // by string prefix.
    EXPECT_FALSE(fs.IsBelow("C:\\cache2\\x", "C:\\cache"));
    // A folder is not below itself.
    EXPECT_FALSE(fs.IsBelow("C:\\cache", "C:\\cache"));

    auto opened = fs.OpenForRemoval(shortName);
    ASSERT_TRUE(opened);
    // FinalPath resolves the short name the file was opened with to the same name as the long
    // form.
    EXPECT_TRUE(fs.SameName(opened->FinalPath(), fs.FullPath(path))) << opened->FinalPath();
    // Closes the removal handle before DeleteFileA runs.
    opened.reset();
    EXPECT_FALSE(fs.OpenForRemoval(dir)) << "a folder is never opened for removal";
    DeleteFileA(path.c_str());
}

// What the analysis sees at a path is what the removal would open there, found without taking
// the file from anyone: a file held without any sharing is still examined, and nothing changes.
TEST_F(WipeOnDisk, InspectionSeesWhatTheRemovalOpensAndChangesNothing) {
    using Kind = PathInspection::Kind;
    const std::string path = dir + "Inspected File.dat";
    WriteWholeFile(path, "kept");
    // Read-only is set so the test can check afterwards that neither the removal open nor Inspect
    // cleared it.
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY);
    char shortName[MAX_PATH] = {};
    ASSERT_GT(GetShortPathNameA(path.c_str(), shortName, MAX_PATH), 0u);
    std::string removalFinal;
    {
        auto opened = fs.OpenForRemoval(shortName);
        ASSERT_TRUE(opened);
        removalFinal = opened->FinalPath();
    }
    // Share mode 0 allows no other open to read, write or delete. Inspect must still report the
    // file.
    HANDLE held = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);

    const PathInspection file = fs.Inspect(shortName);
    const PathInspection folder = fs.Inspect(dir);
    const PathInspection missing = fs.Inspect(dir + "missing.dat");
    CloseHandle(held);

    EXPECT_EQ(file.kind, Kind::File);
    // The inspection resolves the short name to the same final path the removal open reported.
    EXPECT_EQ(file.finalPath, removalFinal);
    EXPECT_EQ(folder.kind, Kind::Folder);
    EXPECT_EQ(missing.kind, Kind::Nothing);
    EXPECT_EQ(GetFileAttributesA(path.c_str()) & FILE_ATTRIBUTE_READONLY, DWORD{FILE_ATTRIBUTE_READONLY});
    EXPECT_EQ(ReadWholeFile(path), "kept");
    // Clears read-only so DeleteFileA can remove the file.
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(path.c_str());
}

}  // namespace
}  // namespace brisora
