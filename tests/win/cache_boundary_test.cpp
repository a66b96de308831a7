// A clean never writes or deletes a file outside the URL cache, whatever an entry's path or a
// link on the disk says: real entries committed through WinINet, real Unix symlinks under Wine,
// a real all-traces clean at the strongest level.
#include <windows.h>
#include <shlobj.h>
#include <wininet.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/CleanRun.h"
#include "engine/StopFlag.h"
#include "fakes/FakeCleanRunWindows.h"
#include "platform/CacheFolders.h"
#include "platform/FileSystem.h"
#include "win/file_support.h"
#include "platform/win32/UrlCacheWin32.h"

namespace brisora {
namespace {

using wintest::ReadWholeFile;
using wintest::WriteWholeFile;

bool EntryExists(const std::string& url) {
    DWORD size = 0;
    return GetUrlCacheEntryInfoA(url.c_str(), nullptr, &size) || GetLastError() == ERROR_INSUFFICIENT_BUFFER;
}

// Wine's own export: the Unix path behind a Windows one.
std::string UnixPath(const std::string& windowsPath) {
    using ToUnix = char*(CDECL*)(const WCHAR*);
    static const auto toUnix =
        reinterpret_cast<ToUnix>(reinterpret_cast<void*>(
            GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
    if (!toUnix) return {};
    std::wstring wide(windowsPath.begin(), windowsPath.end());
    char* unixPath = toUnix(wide.c_str());
    if (!unixPath) return {};
    std::string result = unixPath;
    HeapFree(GetProcessHeap(), 0, unixPath);
    return result;
}

// Runs a Unix tool: Wine starts a Unix binary given by its Unix path. (CreateSymbolicLinkA is a
// stub in Wine 8 that reports success and makes nothing.)
void RunUnix(const std::string& tool, const std::vector<std::string>& arguments) {
    std::string commandLine = tool;
    for (const std::string& argument : arguments) commandLine += " \"" + argument + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(CreateProcessA(tool.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                               &startup, &process))
        << commandLine;
    WaitForSingleObject(process.hProcess, 10000);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}

// A Unix symbolic link at `link` (a Windows path) to `target` (a Windows path).
void MakeSymlink(const std::string& target, const std::string& link) {
    const std::string unixTarget = UnixPath(target);
    const std::string unixLink = UnixPath(link);
    ASSERT_FALSE(unixTarget.empty());
    ASSERT_FALSE(unixLink.empty());
    RunUnix("/bin/ln", {"-sfn", unixTarget, unixLink});
    // The tool's process may outlive the wait Wine reports; the link is what counts.
    for (int i = 0; i < 100 && GetFileAttributesA(link.c_str()) == INVALID_FILE_ATTRIBUTES; ++i) Sleep(50);
    ASSERT_NE(GetFileAttributesA(link.c_str()), INVALID_FILE_ATTRIBUTES) << link;
}

// A content entry committed through WinINet; the file lies in a cache folder WinINet chose.
std::string CreateContentEntry(const std::string& url, const std::string& content) {
    char path[MAX_PATH] = {};
    EXPECT_TRUE(CreateUrlCacheEntryA(url.c_str(), 0, "txt", path, 0)) << url;
    WriteWholeFile(path, content);
    return path;
}

void CommitEntry(const std::string& url, const std::string& localPath) {
    FILETIME none{};
    ASSERT_TRUE(CommitUrlCacheEntryA(url.c_str(), localPath.c_str(), none, none, NORMAL_CACHE_ENTRY, nullptr, 0,
                                     nullptr, nullptr))
        << url << " -> " << localPath << " error " << GetLastError();
}

std::string FolderOf(const std::string& path) { return path.substr(0, path.find_last_of('\\') + 1); }

// `from` (a folder, with its backslash) followed by as many "..\" as lead to `to`'s folder, then
// the rest of `to`: a path that starts in the cache and ends outside it.
std::string ClimbingPath(const std::string& from, const std::string& to) {
    std::size_t common = 0;
    for (std::size_t i = 0; i < from.size() && i < to.size() && toupper(from[i]) == toupper(to[i]); ++i)
        if (from[i] == '\\') common = i + 1;
    std::string path = from;
    for (std::size_t i = common; i < from.size(); ++i)
        if (from[i] == '\\') path += "..\\";
    return path + to.substr(common);
}

std::string ProfileFolder(int id) {
    char path[MAX_PATH] = {};
    SHGetFolderPathA(nullptr, id, nullptr, SHGFP_TYPE_CURRENT, path);
    return std::string(path) + "\\";
}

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
    CleanRunReport report;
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
