// A clean never writes or deletes a file outside the URL cache, whatever an entry's path or a
// link on the disk says: real entries committed through WinINet, real Unix symlinks under Wine,
// a real all-traces clean at the strongest level.
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/CleanRun.h"
#include "engine/StopFlag.h"
#include "fakes/FakeCleanRunWindows.h"
#include "platform/CacheFolders.h"
#include "platform/FileSystem.h"
#include "win/cache_entry_support.h"
#include "win/file_support.h"
#include "platform/win32/UrlCacheWin32.h"

namespace brisora {
namespace {

using wintest::ClimbingPath;
using wintest::CommitEntry;
using wintest::CreateContentEntry;
using wintest::EntryExists;
using wintest::FolderOf;
using wintest::MakeSymlink;
using wintest::ProfileFolder;
using wintest::ReadWholeFile;
using wintest::WriteWholeFile;

struct OutsideCase {
    const char* name;
    // Given the entry's own cache file, makes the entry's local path reach `outsideFile`.
    std::string (*redirect)(const std::string& cacheFile, const std::string& outsideFile);
    std::string outsideFolder;
};

TEST(CacheBoundaryUnderWine, ACleanLeavesEveryFileOutsideTheCacheByteIdentical) {
    char tempFolder[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, tempFolder);
    const std::string temp = std::string(tempFolder) + "brisora-outside\\";
    const std::string favorites = ProfileFolder(CSIDL_FAVORITES) + "brisora-outside\\";
    const OutsideCase cases[] = {
        {"symlinked file",
         [](const std::string& cacheFile, const std::string& outsideFile) {
             DeleteFileA(cacheFile.c_str());
             MakeSymlink(outsideFile, cacheFile);
             return cacheFile;
         },
         temp},
        {"file in a symlinked folder",
         [](const std::string& cacheFile, const std::string& outsideFile) {
             const std::string link = FolderOf(cacheFile) + "LINKED";
             MakeSymlink(FolderOf(outsideFile), link);
             return link + "\\" + outsideFile.substr(outsideFile.find_last_of('\\') + 1);
         },
         temp},
        {"path that climbs out with ..",
         [](const std::string& cacheFile, const std::string& outsideFile) {
             return ClimbingPath(FolderOf(cacheFile), outsideFile);
         },
         temp},
        {"symlink into another folder of the profile",
         [](const std::string& cacheFile, const std::string& outsideFile) {
             DeleteFileA(cacheFile.c_str());
             MakeSymlink(outsideFile, cacheFile);
             return cacheFile;
         },
         favorites},
    };

    std::vector<std::string> urls, outsideFiles;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        CreateDirectoryA(cases[i].outsideFolder.c_str(), nullptr);
        const std::string outsideFile = cases[i].outsideFolder + "precious-" + std::to_string(i) + ".txt";
        WriteWholeFile(outsideFile, "the user's own data " + std::to_string(i));
        const std::string url = "http://outside.test/" + std::to_string(i);
        const std::string cacheFile = CreateContentEntry(url, "cached");
        CommitEntry(url, cases[i].redirect(cacheFile, outsideFile));
        urls.push_back(url);
        outsideFiles.push_back(outsideFile);
    }
    // A plain cached file beside them: the clean does run and does remove it.
    const std::string plainUrl = "http://inside.test/plain";
    const std::string plainFile = CreateContentEntry(plainUrl, "cached");
    CommitEntry(plainUrl, plainFile);

    std::vector<std::string> log;
    FakeCleanRunWindows windows(log);
    TOptions options;
    options.RemoveAll = true;
    options.SecLevel = slDoD;
    CleanRunServices services{PlatformUrlCache(), SystemFileSystem(), windows, options, nullptr, UrlCacheFolders()};
    CleanResult report;
    StopRequested = false;
    RemoveTraces("Removing traces...", false, services, &report);
    StopRequested = true;

    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(ReadWholeFile(outsideFiles[i]), "the user's own data " + std::to_string(i));
        EXPECT_TRUE(EntryExists(urls[i]));  // left for the next run, like a file that is held
    }
    EXPECT_EQ(GetFileAttributesA(plainFile.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_FALSE(EntryExists(plainUrl));
    EXPECT_EQ(report.filesRemoved, 1u);
    EXPECT_EQ(report.filesLeft, std::size(cases));
}

}  // namespace
}  // namespace brisora
