// Odd cache entries made through WinINet and Unix tools under Wine.
#include "cache_entry_support.h"

#include <windows.h>
#include <shlobj.h>
#include <wininet.h>

#include <gtest/gtest.h>

#include <cctype>
#include <vector>

#include "file_support.h"

namespace brisora::wintest {

namespace {

// Wine's own export: the Unix path behind a Windows one.
std::string UnixPath(const std::string& windowsPath) {
    using ToUnix = char*(CDECL*)(const WCHAR*);
    // The export is looked up once per process through a function-local static; outside Wine
    // GetProcAddress finds nothing, the pointer stays null and every call returns an empty string.
    static const auto toUnix =
        reinterpret_cast<ToUnix>(reinterpret_cast<void*>(
            GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
    // An empty result makes MakeSymlink fail its assertion instead of running ln without a path.
    if (!toUnix) return {};
    // Each char is widened to one WCHAR as it stands, with no code-page conversion.
    std::wstring wide(windowsPath.begin(), windowsPath.end());
    char* unixPath = toUnix(wide.c_str());
    if (!unixPath) return {};
    std::string result = unixPath;
    // The string Wine returns lives on the process heap, so it is copied into the result before
    // being freed here.
    HeapFree(GetProcessHeap(), 0, unixPath);
    return result;
}

// Runs a Unix tool: Wine starts a Unix binary given by its Unix path.
void RunUnix(const std::string& tool, const std::vector<std::string>& arguments) {
    // The tool's own path is also the first word of the command line, and each argument is wrapped
    // in double quotes so a path with spaces stays one argument.
    std::string commandLine = tool;
    for (const std::string& argument : arguments) commandLine += " \"" + argument + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // ASSERT_TRUE in a void function returns from it on failure, so nothing is waited on or closed
    // when the process never started.
    ASSERT_TRUE(CreateProcessA(tool.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                               &startup, &process))
        << commandLine;
    // Waits at most ten seconds and ignores the result; MakeSymlink polls for the link itself
    // instead.
    WaitForSingleObject(process.hProcess, 10000);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}

}  // namespace

// Asks with a null buffer and zero size: an existing entry either succeeds or fails with
// ERROR_INSUFFICIENT_BUFFER, and any other error, such as not found, counts as no entry.
bool EntryExists(const std::string& url) {
    DWORD size = 0;
    return GetUrlCacheEntryInfoA(url.c_str(), nullptr, &size) || GetLastError() == ERROR_INSUFFICIENT_BUFFER;
}

// WinINet chooses the file name and cache folder from the URL and the "txt" extension; the path it
// fills in is where the content is written.
std::string CreateContentEntry(const std::string& url, const std::string& content) {
    char path[MAX_PATH] = {};
    EXPECT_TRUE(CreateUrlCacheEntryA(url.c_str(), 0, "txt", path, 0)) << url;
    WriteWholeFile(path, content);
    return path;
}

// Expiry and modification times are zero; the path is committed as the caller gives it, which is
// how the tests point entries outside the cache.
void CommitEntry(const std::string& url, const std::string& localPath) {
    FILETIME none{};
    ASSERT_TRUE(CommitUrlCacheEntryA(url.c_str(), localPath.c_str(), none, none, NORMAL_CACHE_ENTRY, nullptr, 0,
                                     nullptr, nullptr))
        << url << " -> " << localPath << " error " << GetLastError();
}

void MakeSymlink(const std::string& target, const std::string& link) {
    const std::string unixTarget = UnixPath(target);
    const std::string unixLink = UnixPath(link);
    ASSERT_FALSE(unixTarget.empty());
    ASSERT_FALSE(unixLink.empty());
    // -s makes a symbolic link, -f replaces whatever already sits at the link path, and -n keeps
    // ln from following an existing link to a folder and putting the new link inside it.
    RunUnix("/bin/ln", {"-sfn", unixTarget, unixLink});
    // The tool's process may outlive the wait Wine reports; the link is what counts.
    for (int i = 0; i < 100 && GetFileAttributesA(link.c_str()) == INVALID_FILE_ATTRIBUTES; ++i) Sleep(50);
    // After up to 100 polls of 50 ms, five seconds in all, the link must be visible from the
    // Windows side.
    ASSERT_NE(GetFileAttributesA(link.c_str()), INVALID_FILE_ATTRIBUTES) << link;
}

// With no backslash find_last_of gives npos, and npos + 1 wraps to 0, so the result is empty.
std::string FolderOf(const std::string& path) { return path.substr(0, path.find_last_of('\\') + 1); }

// Example: from "C:\a\cache\x\" and to "C:\a\tmp\f.txt" share "C:\a\" (common = 5); "cache\x\"
// holds two backslashes, giving "C:\a\cache\x\..\..\tmp\f.txt".
std::string ClimbingPath(const std::string& from, const std::string& to) {
    std::size_t common = 0;
    // Letters compare without case, as Windows paths do; common ends just after the last backslash
    // inside the shared prefix.
    for (std::size_t i = 0; i < from.size() && i < to.size() && toupper(from[i]) == toupper(to[i]); ++i)
        if (from[i] == '\\') common = i + 1;
    std::string path = from;
    for (std::size_t i = common; i < from.size(); ++i)
        if (from[i] == '\\') path += "..\\";
    return path + to.substr(common);
}

// The call's result is not checked: on failure path stays empty and the function returns a lone
// backslash.
std::string ProfileFolder(int id) {
    char path[MAX_PATH] = {};
    SHGetFolderPathA(nullptr, id, nullptr, SHGFP_TYPE_CURRENT, path);
    return std::string(path) + "\\";
}

// Patch returns the four bytes it overwrote, or an empty string when the index could not be
// opened, read or written; Damaged() tests for exactly four bytes.
DamagedIndex::DamagedIndex() {
    path_ = ProfileFolder(CSIDL_INTERNET_CACHE) + "Content.IE5\\index.dat";
    original_ = Patch("\xF0\xFF\xFF\x7F");
}

DamagedIndex::~DamagedIndex() { Patch(original_); }

std::string DamagedIndex::Patch(const std::string& bytes) {
    // The field sits 0x20 bytes into index.dat; the pointer is set there again before writing
    // because the read moved it on by four.
    constexpr LONG kHashTableOffsetField = 0x20;
    HANDLE file = CreateFileA(path_.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return {};
    char old[4] = {};
    DWORD done = 0;
    SetFilePointer(file, kHashTableOffsetField, nullptr, FILE_BEGIN);
    const bool read = ::ReadFile(file, old, 4, &done, nullptr) && done == 4;
    SetFilePointer(file, kHashTableOffsetField, nullptr, FILE_BEGIN);
    // Nothing is written unless the old bytes were read whole, so a field is never overwritten
    // without its old value in hand.
    const bool written = read && ::WriteFile(file, bytes.data(), 4, &done, nullptr) && done == 4;
    CloseHandle(file);
    return written ? std::string(old, 4) : std::string();
}

}  // namespace brisora::wintest
